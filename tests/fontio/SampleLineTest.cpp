// SPDX-License-Identifier: GPL-3.0-or-later
#include "fontio/SampleLine.h"

#include "base/Program.h"
#include "fontio/GlyphDots.h"
#include "support/Models.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

namespace quillet::fontio {
namespace {

using Kind = SampleItem::Kind;

TEST(SampleLineTest, TextBecomesTheCodesThePrinterPrints) {
    // The euro sign sits at two codes, and the lowest, 0x00, is the one expected.
    const UnicodeCodes codes = {{0x00, U'\u20AC'}, {0x25, U'\u00D0'}, {0x30, U'\u20AC'}};
    struct Case {
        const char* text;
        std::vector<SampleItem> items;
    } cases[] = {
        {"A\xE2\x82\xAC", {{Kind::StandIn, 0, U'A'}, {Kind::Glyph, 0x00, 0}}},
        {"\xC3\x90z", {{Kind::Glyph, 0x25, 0}, {Kind::StandIn, 0, U'z'}}},
        {"\\xA5\\xff\\x41",
         {{Kind::Glyph, 0x25, 0}, {Kind::Glyph, 0x7F, 0}, {Kind::StandIn, 0, U'A'}}},
        // Not a code: the backslash stands for itself.
        {"\\xG1",
         {{Kind::StandIn, 0, U'\\'},
          {Kind::StandIn, 0, U'x'},
          {Kind::StandIn, 0, U'G'},
          {Kind::StandIn, 0, U'1'}}},
        {"\\x0A\xC3\xA9", {{Kind::Missing, 0, 0x0A}, {Kind::Missing, 0, U'\u00E9'}}},
        {"\xFF", {{Kind::Missing, 0, 0xFFFD}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SampleSequence(c.text, codes), c.items);
    }
}

TEST(SampleLineTest, OwnGlyphsAreBlackStandInsGreyAndMissingFramed) {
    test::TestHost host;
    Program p;
    test::StartOnStandard(p, host);
    SetDot(p, 0x25, 0, 0, 0, true);
    SetDot(p, 0x25, 0, 23, 11, true);
    StandInFace standIn;
    std::string error;
    ASSERT_TRUE(standIn.Make(p, 0, error)) << error;
    ASSERT_TRUE(standIn.Has(U'H'));

    Canvas canvas(kSampleWidth, kSampleHeight);
    constexpr int dot = 2;
    DrawSample(canvas, p, 0,
               {{Kind::Glyph, 0x25, 0}, {Kind::StandIn, 0, U'H'}, {Kind::Missing, 0, U'\u00E9'}},
               standIn, dot);
    const int cellW = 12 * dot;
    // The own glyph: exactly its two dots, each dot x dot pixels.
    int black = 0;
    for (int y = 0; y < kSampleHeight; ++y)
        for (int x = 0; x < kSampleWidth; ++x)
            black += canvas.Pixel(x, y) == kSampleInk;
    EXPECT_EQ(black, 2 * dot * dot);
    EXPECT_EQ(canvas.Pixel(dot, dot), kSampleInk);
    // The line starts one dot in from the left and top, so row 23, column 11 covers pixels 24 to
    // 25 across and 48 to 49 down; this is its last pixel.
    EXPECT_EQ(canvas.Pixel(dot + 11 * dot + 1, dot + 23 * dot + 1), kSampleInk);
    // The stand-in's dots are where the monospaced font draws them, in grey.
    int grey = 0;
    for (int r = 0; r < 24; ++r)
        for (int c = 0; c < 12; ++c) {
            const Rgb at = canvas.Pixel(dot + cellW + c * dot, dot + r * dot);
            EXPECT_EQ(at == kStandInInk, standIn.Dot(U'H', r, c)) << r << "," << c;
            grey += at == kStandInInk;
        }
    EXPECT_GT(grey, 20);
    // A character without a code: its cell framed.
    EXPECT_EQ(canvas.Pixel(dot + 2 * cellW, dot), kMissingFrame);
    EXPECT_EQ(canvas.Pixel(dot + 3 * cellW - 1, dot + 24 * dot - 1), kMissingFrame);
    // The frame belongs to the third cell, x 50 to 73; the next pixel must be untouched.
    EXPECT_EQ(canvas.Pixel(dot + 3 * cellW, dot), colors::White);
}

} // namespace
} // namespace quillet::fontio
