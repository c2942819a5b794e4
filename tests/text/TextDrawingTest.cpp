// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Files.h"
#include "fontcore/FontData.h"
#include "fontio/GlyphDots.h"
#include "support/ImportedSet.h"
#include "support/Models.h"
#include "support/TestHost.h"
#include "text/TextImport.h"

#include <gtest/gtest.h>

namespace quillet::text {
namespace {

// Draws Vietnamese, Thai and Arabic with marks and joining forms.
const std::string kFreeSerif = "/usr/share/fonts/truetype/freefont/FreeSerif.ttf";

using Drawn = test::ImportedSet;

int InkCount(const Drawn& d, int slot) {
    int n = 0;
    for (int r = 0; r < d.height; ++r)
        for (int c = 0; c < d.width; ++c)
            n += d.Dot(slot, r, c);
    return n;
}

void Draw(Drawn& d, const std::vector<Cluster>& clusters) {
    test::TestHost host;
    test::StartOnStandard(d.p, host);
    d.width = d.p.Geometry(0).SizeW;
    d.height = d.p.Geometry(0).SizeH;
    std::string font, error;
    ASSERT_TRUE(ReadWholeFile(kFreeSerif, font)) << kFreeSerif << ": fonts-freefont-ttf is missing";
    std::vector<fontio::DrawnCharacter> characters;
    for (const Cluster& c : clusters)
        characters.push_back(DrawingOf(c));
    ASSERT_TRUE(fontio::ImportCharacters(d.p, font, characters, {}, d.result, error)) << error;
    ASSERT_EQ(d.result.size(), clusters.size());
}

TEST(TextDrawingTest, ArabicFormsAreDrawnToJoinFromCellToCell) {
    // beh: initial, medial, final, isolated.
    Drawn d;
    Draw(d, {U"\uFE91", U"\uFE92", U"\uFE90", U"\uFE8F"});
    for (int slot = 0; slot < 4; ++slot) {
        EXPECT_EQ(d.result[slot].state, fontio::GlyphState::Drawn);
        EXPECT_GT(InkCount(d, slot), 0);
    }
    const auto left = [&](int slot) { return d.RowsAt(slot, 0); };
    const auto right = [&](int slot) { return d.RowsAt(slot, d.width - 1); };
    // Initial joins on its left, final on its right, medial on both, on the
    // same rows, so that a medial after an initial and before a final is one stroke.
    EXPECT_FALSE(left(0).empty()) << d.Picture(0);
    EXPECT_TRUE(right(0).empty()) << d.Picture(0);
    EXPECT_EQ(left(1), right(1)) << d.Picture(1);
    EXPECT_FALSE(left(1).empty()) << d.Picture(1);
    for (int row : left(1))
        EXPECT_TRUE(right(2).count(row)) << d.Picture(2);
    EXPECT_TRUE(left(2).empty()) << d.Picture(2);
    EXPECT_EQ(left(0), right(1));
    // The isolated form joins nothing.
    EXPECT_TRUE(left(3).empty() && right(3).empty()) << d.Picture(3);
}

TEST(TextDrawingTest, AClusterIsDrawnWholeInOneCell) {
    // A Thai consonant with vowel and tone above; a Vietnamese letter with
    // two marks; the same consonant alone: the cluster has more ink above it.
    Drawn d;
    Draw(d, {U"\u0E01\u0E35\u0E48", U"\u0E01", U"\u1EC7", U"x\u0303"});
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_EQ(d.result[slot].state, fontio::GlyphState::Drawn) << slot;
    EXPECT_GT(InkCount(d, 0), InkCount(d, 1)) << d.Picture(0) << d.Picture(1);
    EXPECT_EQ(d.result[0].cluster, U"\u0E01\u0E35\u0E48");
    int topCluster = d.height, topAlone = d.height;
    for (int r = d.height - 1; r >= 0; --r)
        for (int c = 0; c < d.width; ++c) {
            if (d.Dot(0, r, c))
                topCluster = r;
            if (d.Dot(1, r, c))
                topAlone = r;
        }
    EXPECT_LT(topCluster, topAlone) << d.Picture(0);
}

TEST(TextDrawingTest, OnlyArabicFormsAreDrawnAsJoiningLetters) {
    const fontio::DrawnCharacter medial = DrawingOf(U"\uFEE0\u064E");
    EXPECT_EQ(medial.shaped, U"\u200D\u0644\u064E\u200D");
    EXPECT_TRUE(medial.joinsLeft && medial.joinsRight);
    const fontio::DrawnCharacter lamAlef = DrawingOf(U"\uFEFC");
    EXPECT_EQ(lamAlef.shaped, U"\u200D\u0644\u0627");
    EXPECT_TRUE(lamAlef.joinsRight && !lamAlef.joinsLeft);
    // A compatibility form of another kind (a superscript two) is not one.
    const fontio::DrawnCharacter other = DrawingOf(U"\u00B2");
    EXPECT_TRUE(other.shaped.empty());
    EXPECT_FALSE(other.joinsLeft || other.joinsRight);
}

} // namespace
} // namespace quillet::text
