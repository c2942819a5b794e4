// SPDX-License-Identifier: GPL-3.0-or-later
// Box drawing from bitmap fonts keeps its place on the cell grid: the
// fixture's glyphs have their ink off the middle of their advance, so a glyph
// centred on its ink would no longer meet its neighbours.
#include "base/Files.h"
#include "base/Program.h"
#include "fontcore/FontData.h"
#include "fontio/GlyphDots.h"
#include "fontio/GlyphImport.h"
#include "support/Models.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <set>

namespace quillet::fontio {
namespace {

std::set<int> Columns(const Program& p, int slot, int font, int row) {
    std::set<int> cols;
    for (int c = 0; c < kFontCols; ++c)
        if (DotSet(p, slot, font, row, c))
            cols.insert(c);
    return cols;
}

std::set<int> Rows(const Program& p, int slot, int font, int col) {
    std::set<int> rows;
    for (int r = 0; r < kFontRows; ++r)
        if (DotSet(p, slot, font, r, col))
            rows.insert(r);
    return rows;
}

std::set<int> Range(int first, int last) {
    std::set<int> values;
    for (int v = first; v <= last; ++v)
        values.insert(v);
    return values;
}

TEST(BitmapBoxDrawingTest, BoxDrawingStaysOnTheCellGrid) {
    const std::u32string frame = U"─│├╴┐";
    enum { kLine, kBar, kTee, kHalf, kCorner };
    for (const char* file : {"box-drawing.bdf", "box-drawing.pcf"})
        for (int font : {0, 1}) {
            SCOPED_TRACE(std::string(file) + (font ? " Font-B" : " Font-A"));
            test::TestHost host;
            Program p;
            test::StartOnStandard(p, host);
            if (font == 1)
                SelectFont(p, host, 1);
            std::string bytes, error;
            ASSERT_TRUE(ReadWholeFile(std::string(QUILLET_TEST_DATA) + "/" + file, bytes));
            std::vector<ImportedCharacter> result;
            ASSERT_TRUE(ImportGlyphs(p, bytes, std::vector<char32_t>(frame.begin(), frame.end()),
                                     {}, result, error))
                << error;
            // The advance of 8 dots, centred in the cell: pen at 2 (Font-A, 12
            // dots) or 0 (Font-B, 9 dots).
            const int pen = (p.Geometry(font).SizeW - 8) / 2;
            int lineRow = -1;
            for (int r = 0; r < kFontRows && lineRow < 0; ++r)
                if (!Columns(p, kLine, font, r).empty())
                    lineRow = r;
            ASSERT_GE(lineRow, 0);
            EXPECT_EQ(Columns(p, kLine, font, lineRow), Range(pen, pen + 7));
            // The bar at its place in the advance, through the font's whole height.
            const std::set<int> bar = Rows(p, kBar, font, pen + 2);
            ASSERT_EQ(bar.size(), 16u);
            EXPECT_EQ(bar, Range(*bar.begin(), *bar.begin() + 15));
            EXPECT_TRUE(bar.count(lineRow));
            // The tee's stem on the bar, its arm on the line to the advance's end.
            EXPECT_EQ(Rows(p, kTee, font, pen + 2), bar);
            EXPECT_EQ(Columns(p, kTee, font, lineRow), Range(pen + 2, pen + 7));
            // The half line from the advance's start; the corner's arm too, and
            // its leg on the bar's column down to the bar's end.
            EXPECT_EQ(Columns(p, kHalf, font, lineRow), Range(pen, pen + 2));
            EXPECT_EQ(Columns(p, kCorner, font, lineRow), Range(pen, pen + 2));
            EXPECT_EQ(Rows(p, kCorner, font, pen + 2), Range(lineRow, *bar.rbegin()));
        }
}

} // namespace
} // namespace quillet::fontio
