// SPDX-License-Identifier: GPL-3.0-or-later
#include "fontio/GlyphImport.h"

#include "base/Files.h"
#include "base/Program.h"
#include "fontcore/FontData.h"
#include "fontio/GlyphDots.h"
#include "support/ImportedSet.h"
#include "support/Models.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace quillet::fontio {
namespace {

const std::string kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kDejaVuSansMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
const std::string kLiberationSans =
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";
const std::string kNotoSans = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
const std::string kKnownDots = std::string(QUILLET_TEST_DATA) + "/known-dots.bdf";

std::string FontFile(const std::string& path) {
    std::string font;
    EXPECT_TRUE(ReadWholeFile(path, font)) << path << ": fonts-dejavu-core is not installed";
    return font;
}

using test::ImportedSet;

class GlyphImportTest : public ::testing::Test {
protected:
    test::TestHost host;

    void Import(ImportedSet& set, int font, const std::string& fontPath, const std::u32string& text,
                const ImportOptions& options = {}) {
        test::StartOnStandard(set.p, host);
        if (font == 1)
            SelectFont(set.p, host, 1);
        set.font = font;
        set.width = set.p.Geometry(font).SizeW;
        set.height = set.p.Geometry(font).SizeH;
        std::string error;
        ASSERT_TRUE(ImportGlyphs(set.p, FontFile(fontPath),
                                 std::vector<char32_t>(text.begin(), text.end()), options,
                                 set.result, error))
            << error;
        ASSERT_EQ(set.result.size(), text.size());
    }
};

TEST_F(GlyphImportTest, BoxDrawingFrameJoins) {
    struct Case {
        const char* name;
        std::string font;
        int fontIndex;
        ImportOptions options;
    } cases[] = {
        {"Sans, Font-A", kDejaVuSans, 0, {}},
        {"Sans, Font-B", kDejaVuSans, 1, {}},
        {"Sans, a pixel size for the letters", kDejaVuSans, 0, {0, false, 12}},
        {"Sans Mono, every glyph in place", kDejaVuSansMono, 0, {0, true, 0}},
    };
    // Letters in the set too: they must not move the frame.
    const std::u32string frame = U"─│┌┐└┘├┤┬┴┼Hg";
    enum {
        kLine,
        kBar,
        kDownRight,
        kDownLeft,
        kUpRight,
        kUpLeft,
        kTeeRight,
        kTeeLeft,
        kTeeDown,
        kTeeUp,
        kCross
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImportedSet set;
        Import(set, c.fontIndex, c.font, frame, c.options);
        const int right = set.width - 1, bottom = set.height - 1;

        // The horizontal line: whole rows from edge to edge, and nothing else.
        const std::set<int> lineRows = set.InkRows(kLine);
        ASSERT_FALSE(lineRows.empty());
        for (int r : lineRows)
            EXPECT_EQ(set.ColumnsAt(kLine, r).size(), static_cast<size_t>(set.width))
                << r << set.Picture(kLine);
        // The vertical line: whole columns from top to bottom.
        const std::set<int> barColumns = set.InkColumns(kBar);
        ASSERT_FALSE(barColumns.empty());
        for (int col : barColumns)
            EXPECT_EQ(set.RowsAt(kBar, col).size(), static_cast<size_t>(set.height))
                << col << set.Picture(kBar);

        // Each corner and tee meets its neighbours on the lines' rows and columns.
        struct Join {
            int slot;
            bool left, right, up, down;
        } joins[] = {
            {kDownRight, false, true, false, true}, {kDownLeft, true, false, false, true},
            {kUpRight, false, true, true, false},   {kUpLeft, true, false, true, false},
            {kTeeRight, false, true, true, true},   {kTeeLeft, true, false, true, true},
            {kTeeDown, true, true, false, true},    {kTeeUp, true, true, true, false},
            {kCross, true, true, true, true},
        };
        for (const Join& j : joins) {
            SCOPED_TRACE(set.Picture(j.slot));
            EXPECT_EQ(set.RowsAt(j.slot, 0), j.left ? lineRows : std::set<int>());
            EXPECT_EQ(set.RowsAt(j.slot, right), j.right ? lineRows : std::set<int>());
            EXPECT_EQ(set.ColumnsAt(j.slot, 0), j.up ? barColumns : std::set<int>());
            EXPECT_EQ(set.ColumnsAt(j.slot, bottom), j.down ? barColumns : std::set<int>());
        }
        for (const ImportedCharacter& imported : set.result) {
            EXPECT_EQ(imported.state, GlyphState::Drawn);
            EXPECT_EQ(imported.fit, GlyphFit::Whole);
        }
    }
}

// The most common length of the runs of dots along rows (the thickness of
// upright stems) or along columns (of horizontal strokes).
int CommonRun(const ImportedSet& set, int slot, bool alongRows) {
    std::map<int, int> counts;
    const int lines = alongRows ? set.height : set.width;
    const int length = alongRows ? set.width : set.height;
    for (int line = 0; line < lines; ++line) {
        int run = 0;
        for (int at = 0; at <= length; ++at) {
            const bool dot =
                at < length && (alongRows ? set.Dot(slot, line, at) : set.Dot(slot, at, line));
            if (dot) {
                ++run;
            } else if (run > 0) {
                ++counts[run];
                run = 0;
            }
        }
    }
    int common = 0;
    for (const auto& [run, count] : counts)
        if (common == 0 || count > counts[common])
            common = run;
    return common;
}

TEST_F(GlyphImportTest, StemsOfOneSetHaveOneThickness) {
    struct Case {
        const char* name;
        std::string file;
        int font;
        int pixelSize;
    } cases[] = {
        {"Font-A", kDejaVuSans, 0, 0},
        {"Font-B", kDejaVuSans, 1, 0},
        {"Font-A at 16 pixels", kDejaVuSans, 0, 16},
        {"Font-A at 20 pixels", kDejaVuSans, 0, 20},
        {"Noto, Font-A", kNotoSans, 0, 0},
        {"Noto, Font-B", kNotoSans, 1, 0},
        {"Liberation, Font-A", kLiberationSans, 0, 0},
        {"Liberation, Font-B", kLiberationSans, 1, 0},
    };
    // Cyrillic letters of different widths, and Latin ones.
    const std::u32string sample = U"СТЭБВЦШПHETLnmu";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImportedSet set;
        ImportOptions options;
        options.pixelSize = c.pixelSize;
        Import(set, c.font, c.file, sample, options);
        const int stem = CommonRun(set, 0, true), stroke = CommonRun(set, 0, false);
        EXPECT_GE(stem, 1);
        for (size_t i = 0; i < sample.size(); ++i) {
            const int slot = static_cast<int>(i);
            SCOPED_TRACE(set.Picture(slot));
            EXPECT_EQ(CommonRun(set, slot, true), stem);
            EXPECT_EQ(CommonRun(set, slot, false), stroke);
        }
    }
}

TEST_F(GlyphImportTest, FontBFillsItsCellAndReportsWhatItCannotDrawLegibly) {
    ImportedSet set;
    // Wide letters, a narrow one, W narrowed but legible, and per mille.
    const std::u32string text = U"ADHNOUlW‰";
    Import(set, 1, kDejaVuSans, text);
    int widest = 0;
    for (int slot = 0; slot < 8; ++slot) {
        const std::set<int> cols = set.InkColumns(slot);
        ASSERT_FALSE(cols.empty());
        const int width = *cols.rbegin() - *cols.begin() + 1;
        // Wider than the standard width of 7 the model gives, as far as the
        // glyph's own shape and the cell allow.
        if (text[static_cast<size_t>(slot)] != U'l') {
            EXPECT_GE(width, 8) << set.Picture(slot);
        }
        widest = std::max(widest, width);
        EXPECT_EQ(set.result[static_cast<size_t>(slot)].fit, GlyphFit::Whole) << set.Picture(slot);
    }
    EXPECT_EQ(widest, 9);
    EXPECT_EQ(set.InkColumns(6).size(), 1u) << set.Picture(6); // l keeps its one column
    // Two circles, a stroke and a third circle run together in nine columns.
    EXPECT_EQ(set.result[8].state, GlyphState::Drawn);
    EXPECT_EQ(set.result[8].fit, GlyphFit::Squeezed) << set.Picture(8);
}

TEST_F(GlyphImportTest, KeptPositionsFollowTheFontsMetrics) {
    ImportedSet set, centred;
    ImportOptions keep;
    keep.keepPositions = true;
    const std::u32string text = U"_.H";
    Import(set, 0, kDejaVuSansMono, text, keep);
    Import(centred, 0, kDejaVuSansMono, text);
    // The low line joins its neighbours at the cell's foot, where the font
    // has it; trimmed and centred, it keeps to the standard width.
    const std::set<int> low = set.InkRows(0);
    ASSERT_FALSE(low.empty());
    EXPECT_EQ(*low.rbegin(), set.height - 1) << set.Picture(0);
    for (int r : low)
        EXPECT_EQ(set.ColumnsAt(0, r).size(), static_cast<size_t>(set.width)) << set.Picture(0);
    EXPECT_LE(centred.InkColumns(0).size(), 10u) << centred.Picture(0);
    // The full stop and H stand on one baseline; H is as wide as the font draws it.
    const std::set<int> stop = set.InkRows(1), h = set.InkRows(2);
    ASSERT_FALSE(stop.empty());
    ASSERT_FALSE(h.empty());
    EXPECT_EQ(*stop.rbegin(), *h.rbegin());
    const std::set<int> hCols = set.InkColumns(2);
    EXPECT_LE(std::abs(*hCols.begin() - (set.width - 1 - *hCols.rbegin())), 1) << set.Picture(2);
    for (const ImportedCharacter& c : set.result)
        EXPECT_EQ(c.fit, GlyphFit::Whole);

    // Larger than the cell at a pixel size asked for: the edges are cut and said so.
    ImportedSet large;
    keep.pixelSize = 30;
    Import(large, 0, kDejaVuSansMono, U"H─", keep);
    EXPECT_EQ(large.result[0].fit, GlyphFit::Cut) << large.Picture(0);
    EXPECT_EQ(large.result[1].fit, GlyphFit::Whole); // box drawing stays fitted to the cell
    EXPECT_EQ(large.InkColumns(1).size(), static_cast<size_t>(large.width));
}

TEST_F(GlyphImportTest, LettersKeepTheirRowsAmongBoxDrawing) {
    // Ink stands on row 17 and descenders reach row 21 (from 0), in both
    // fonts; box drawing in the set, fitted to the whole cell, moves nothing.
    struct Case {
        std::string file;
        int font;
    } cases[] = {
        {kDejaVuSans, 0}, {kDejaVuSans, 1}, {kNotoSans, 0}, {kNotoSans, 1}, {kLiberationSans, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + (c.font ? " Font-B" : " Font-A"));
        ImportedSet letters, framed;
        Import(letters, c.font, c.file, U"HgÅ");
        Import(framed, c.font, c.file, U"HgÅ┌─█╬");
        ASSERT_FALSE(letters.InkRows(0).empty());
        EXPECT_EQ(*letters.InkRows(0).rbegin(), 17) << letters.Picture(0);
        EXPECT_EQ(*letters.InkRows(1).rbegin(), 21) << letters.Picture(1);
        for (int slot = 0; slot < 3; ++slot)
            EXPECT_EQ(framed.Picture(slot), letters.Picture(slot));
    }
}

TEST_F(GlyphImportTest, PixelSizeSetsTheSizeOfTheWholeSet) {
    ImportedSet fitted, small;
    Import(fitted, 0, kDejaVuSans, U"HxgÅ");
    ImportOptions options;
    options.pixelSize = 12;
    Import(small, 0, kDejaVuSans, U"HxgÅ", options);
    // Cap height: 1493 of 2048 units per em.
    const std::set<int> h = small.InkRows(0);
    EXPECT_EQ(static_cast<int>(h.size()), 9) << small.Picture(0);
    EXPECT_GT(fitted.InkRows(0).size(), h.size());

    struct Case {
        std::string font;
        int size;
        std::string error;
    } cases[] = {
        {kDejaVuSans, 40, "at 40 pixels the glyphs need "},
        {kDejaVuSans, kLargestPixelSize + 1, "the pixel size is not one from 1 to 48"},
        {kKnownDots, 16, "the font has no bitmaps of 16 pixels (it has 22)"},
    };
    for (const Case& c : cases) {
        Program p;
        test::StartOnStandard(p, host);
        const std::string before = p.FontData[0][10];
        ImportOptions o;
        o.pixelSize = c.size;
        std::vector<ImportedCharacter> result;
        std::string error;
        EXPECT_FALSE(ImportGlyphs(p, FontFile(c.font), {U'H', U'g'}, o, result, error));
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_EQ(p.FontData[0][10], before);
    }
}

// A BDF font of one glyph, "A", `width` x `height` dots all inked.
std::string SolidBdf(int width, int height) {
    const std::string w = std::to_string(width), h = std::to_string(height);
    std::string row((static_cast<size_t>(width) + 7) / 8 * 2, 'F');
    std::string font = "STARTFONT 2.1\nFONT -Quillet-Solid-Medium-R-Normal--" + h + "-" + h +
                       "0-72-72-C-" + w + "0-ISO10646-1\nSIZE " + h + " 72 72\nFONTBOUNDINGBOX " +
                       w + " " + h + " 0 0\nSTARTPROPERTIES 4\nFONT_ASCENT " + h +
                       "\nFONT_DESCENT 0\nCHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\n"
                       "ENDPROPERTIES\nCHARS 1\nSTARTCHAR A\nENCODING 65\nSWIDTH 1000 0\nDWIDTH " +
                       w + " 0\nBBX " + w + " " + h + " 0 0\nBITMAP\n";
    for (int y = 0; y < height; ++y)
        font += row + "\n";
    return font + "ENDCHAR\nENDFONT\n";
}

// A bitmap font too large for the cell is refused, saying by how much.
TEST_F(GlyphImportTest, ABitmapFontTooLargeForTheCellSaysByHowMuch) {
    Program p;
    test::StartOnStandard(p, host);
    SelectFont(p, host, 1);
    const FontGeometry& cell = p.Geometry(1);
    const struct {
        int width, height;
        std::string error;
    } cases[] = {
        {cell.SizeW + 3, 8,
         "U+0041 is " + std::to_string(cell.SizeW + 3) + " dots wide, the cell " +
             std::to_string(cell.SizeW)},
        {8, cell.SizeH + 6,
         "the glyphs need " + std::to_string(cell.SizeH + 6) + " dot rows, the cell has " +
             std::to_string(cell.SizeH)},
    };
    for (const auto& c : cases) {
        std::vector<ImportedCharacter> result;
        std::string error;
        EXPECT_FALSE(ImportGlyphs(p, SolidBdf(c.width, c.height), {U'A'}, {}, result, error));
        EXPECT_EQ(error, c.error);
    }
}

// A bitmap glyph wider than Font-B's cell, placed by its metrics: the ink
// past the cell's edges is lost and said so, and the font's columns beyond
// its cell stay blank.
TEST_F(GlyphImportTest, InkBeyondTheCellIsCutAndLeavesTheColumnsPastItBlank) {
    const std::string wide = "STARTFONT 2.1\n"
                             "FONT -Quillet-Wide-Medium-R-Normal--8-80-72-72-C-120-ISO10646-1\n"
                             "SIZE 8 72 72\n"
                             "FONTBOUNDINGBOX 12 8 0 0\n"
                             "STARTPROPERTIES 4\n"
                             "FONT_ASCENT 8\n"
                             "FONT_DESCENT 0\n"
                             "CHARSET_REGISTRY \"ISO10646\"\n"
                             "CHARSET_ENCODING \"1\"\n"
                             "ENDPROPERTIES\n"
                             "CHARS 1\n"
                             "STARTCHAR bar\n"
                             "ENCODING 65\n"
                             "SWIDTH 1000 0\n"
                             "DWIDTH 12 0\n"
                             "BBX 12 4 0 0\n"
                             "BITMAP\nFFF0\nFFF0\nFFF0\nFFF0\n"
                             "ENDCHAR\n"
                             "ENDFONT\n";
    ImportedSet set;
    test::StartOnStandard(set.p, host);
    SelectFont(set.p, host, 1);
    set.font = 1;
    set.width = set.p.Geometry(1).SizeW;
    set.height = set.p.Geometry(1).SizeH;
    ASSERT_LT(set.width, kFontCols);
    ImportOptions keep;
    keep.keepPositions = true;
    std::string error;
    ASSERT_TRUE(ImportGlyphs(set.p, wide, {U'A'}, keep, set.result, error)) << error;
    ASSERT_EQ(set.result.size(), 1u);
    EXPECT_EQ(set.result[0].state, GlyphState::Drawn);
    EXPECT_EQ(set.result[0].fit, GlyphFit::Cut) << set.Picture(0);
    EXPECT_EQ(set.InkRows(0).size(), 4u) << set.Picture(0);
    EXPECT_EQ(set.InkColumns(0).size(), static_cast<size_t>(set.width)) << set.Picture(0);
    for (int row = 0; row < kFontRows; ++row)
        for (int col = set.width; col < kFontCols; ++col)
            EXPECT_FALSE(set.Dot(0, row, col)) << "row " << row << " column " << col;
}

} // namespace
} // namespace quillet::fontio
