// SPDX-License-Identifier: GPL-3.0-or-later
#include "fontio/PictureImport.h"

#include "base/Program.h"
#include "fontcore/FontData.h"
#include "fontio/GlyphDots.h"
#include "fontio/PngSheet.h"
#include "support/Models.h"
#include "support/Pictures.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>
#include <png.h>

#include <functional>

namespace quillet::fontio {
namespace {

// Puts pictures and exported glyph sheets into font cells and checks the dots that come out. The
// picture tests draw pixels by a rule, write them as a PNG in memory, decode that, put it into a
// block of cells and read the dots back with DotSet. The sheet tests make a round trip instead:
// the dots of one Program are drawn as a sheet, encoded, decoded and put into a second Program.
// The fixture starts every test that uses it on a fresh Program, so no dots carry over from test
// to test. Tests of refusals also compare FontData before and after.
struct Rgba {
    uint8_t r, g, b, a;
};

// A picture drawn by the test, written as an RGBA PNG.
std::string RgbaPng(int w, int h, const std::function<Rgba(int x, int y)>& pixel) {
    std::vector<uint8_t> pixels;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgba p = pixel(x, y);
            pixels.insert(pixels.end(), {p.r, p.g, p.b, p.a});
        }
    // The pixels are packed row by row with no padding, which is what the row stride of 0 in both
    // libpng calls stands for.
    png_image info{};
    info.version = PNG_IMAGE_VERSION;
    info.width = static_cast<png_uint_32>(w);
    info.height = static_cast<png_uint_32>(h);
    info.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // The first call only measures the PNG, so that the string can be made large enough; the
    // second one writes it and sets size to the bytes really used, to which the string is then
    // cut.
    EXPECT_TRUE(png_image_write_get_memory_size(info, size, 0, pixels.data(), 0, nullptr));
    std::string png(size, '\0');
    EXPECT_TRUE(png_image_write_to_memory(&info, png.data(), &size, 0, pixels.data(), 0, nullptr));
    png.resize(size);
    return png;
}

// An opaque grey; v has to lie in 0 to 255, as the cast would wrap a larger value round.
Rgba Grey(int v) {
    const auto g = static_cast<uint8_t>(v);
    return {g, g, g, 255};
}

// A failed decode is recorded but does not stop the test, since ASSERT_TRUE cannot be used in a
// function that returns a value. The caller then goes on with whatever is in the picture.
Picture Decoded(const std::string& png) {
    Picture picture;
    std::string error;
    EXPECT_TRUE(DecodePicture(png, picture, error)) << error;
    return picture;
}

class PictureImportTest : public ::testing::Test {
protected:
    test::TestHost host;
    Program p;

    void SetUp() override { test::StartOnStandard(p, host); }

    // The dots of the block of cells as rows of '#' and '.'.
    std::string Block(int firstSlot, int across, int down, int font = 0) const {
        // Slots run row by row through the block. With 2 x 2 cells of 12 x 24 dots from slot 0x10,
        // the dot at x 13, y 30 is in slot 0x10 + 1 * 2 + 1 = 0x13, at row 6, column 1. The
        // newline in front makes a failed comparison print the block from the left margin.
        const int cw = p.Geometry(font).SizeW, ch = p.Geometry(font).SizeH;
        std::string text = "\n";
        for (int y = 0; y < down * ch; ++y) {
            for (int x = 0; x < across * cw; ++x)
                text += DotSet(p, firstSlot + (y / ch) * across + x / cw, font, y % ch, x % cw)
                            ? '#'
                            : '.';
            text += '\n';
        }
        return text;
    }
    int InkCount(int firstSlot, int across, int down) const {
        const std::string block = Block(firstSlot, across, down);
        return static_cast<int>(std::count(block.begin(), block.end(), '#'));
    }
};

// The limits in the table follow from the percentage of 255: 40 % is 102, so greys 0 and 64 turn
// black and 128 stays paper. The two ends are fixed as well: at 0 not even black gives a dot, and
// at 100 white still gives none.
TEST_F(PictureImportTest, GreyBandsFollowTheThreshold) {
    // 48 x 24 pixels onto 4 x 1 cells of 12 x 24: a pixel a dot. Five bands
    // across, from black to white, each column a band of its own grey.
    const int greys[] = {0, 64, 128, 192, 255};
    // Bands are ten pixels wide, except the last, which has the eight columns 40 to 47.
    const auto band = [&](int x) { return greys[std::min(x / 10, 4)]; };
    const Picture picture = Decoded(RgbaPng(48, 24, [&](int x, int) { return Grey(band(x)); }));
    struct Case {
        int threshold;
        int blackBelow; // bands darker than this grey are black
    } cases[] = {{0, 0}, {20, 64}, {40, 128}, {60, 192}, {90, 255}, {100, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.threshold);
        PictureOptions o;
        o.across = 4;
        o.thresholdPercent = c.threshold;
        PictureOutcome outcome;
        std::string error;
        ASSERT_TRUE(PutPicture(p, picture, o, outcome, error)) << error;
        EXPECT_EQ(outcome.dotsW, 48);
        EXPECT_EQ(outcome.dotsH, 24);
        EXPECT_EQ(outcome.slots, (std::vector<int>{0, 1, 2, 3}));
        // The step of 23 visits just the top and bottom row of the cell, which is enough because
        // the bands do not change from row to row.
        for (int x = 0; x < 48; ++x)
            for (int y = 0; y < 24; y += 23)
                EXPECT_EQ(DotSet(p, x / 12, 0, y, x % 12), band(x) < c.blackBelow)
                    << "dot " << x << "," << y << Block(0, 4, 1);
    }
}

TEST_F(PictureImportTest, BlackOnWhiteKeepsItsShapeAcrossCellsRowByRow) {
    // A black frame one pixel wide round a white picture twice the size of
    // 2 x 2 cells, a black square in the middle: the frame stays on the
    // block's edges, the square on the four cells' shared corner.
    const int w = 48, h = 96;
    // Two pixels each way make one dot, so the two-pixel frame becomes one dot wide, and the
    // square at pixels 16 to 31 across and 32 to 63 down lands on dots 8 to 15 and 16 to 31.
    // Picture and block have the same proportions, so no margin is added.
    const Picture picture = Decoded(RgbaPng(w, h, [&](int x, int y) {
        const bool frame = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
        const bool square = x >= 16 && x < 32 && y >= 32 && y < 64;
        return Grey(frame || square ? 0 : 255);
    }));
    PictureOptions o;
    o.firstSlot = 0x10;
    o.across = 2;
    o.down = 2;
    PictureOutcome outcome;
    std::string error;
    ASSERT_TRUE(PutPicture(p, picture, o, outcome, error)) << error;
    EXPECT_EQ(outcome.slots, (std::vector<int>{0x10, 0x11, 0x12, 0x13}));
    EXPECT_EQ(outcome.thresholdPercent, 50); // black and white: cut at mid-grey
    // Worked out in dots, apart from the picture, but laid out exactly as Block writes it, with
    // the newline in front and after each row; otherwise the strings could not be equal.
    const std::string expected = [] {
        std::string text = "\n";
        for (int y = 0; y < 48; ++y) {
            for (int x = 0; x < 24; ++x) {
                const bool frame = x == 0 || y == 0 || x == 23 || y == 47;
                const bool square = x >= 8 && x < 16 && y >= 16 && y < 32;
                text += frame || square ? '#' : '.';
            }
            text += '\n';
        }
        return text;
    }();
    EXPECT_EQ(Block(0x10, 2, 2), expected);
}

// The height limits the scale: 24 / 10 = 2.4 makes the picture 24 dots wide, and the 24 columns
// left over are split into 12 on either side, so ink runs from column 12 to 35. One row proves the
// position, and the total of 576 dots proves that the other rows are filled too.
TEST_F(PictureImportTest, AspectIsKeptAndTheRestIsPaper) {
    // A black square picture onto 4 x 1 cells (48 x 24 dots): 24 x 24 in the middle.
    const Picture picture = Decoded(RgbaPng(10, 10, [](int, int) { return Grey(0); }));
    PictureOptions o;
    o.across = 4;
    PictureOutcome outcome;
    std::string error;
    ASSERT_TRUE(PutPicture(p, picture, o, outcome, error)) << error;
    for (int x = 0; x < 48; ++x)
        EXPECT_EQ(DotSet(p, x / 12, 0, 10, x % 12), x >= 12 && x < 36) << x << Block(0, 4, 1);
    EXPECT_EQ(InkCount(0, 4, 1), 24 * 24);
}

// At 50 % the cut would be at about 127, which turns both greys of the pair 20 and 80 black and
// leaves both of 150 and 210 white. Leaving thresholdPercent alone makes PutPicture choose the cut
// and report it in the outcome.
TEST_F(PictureImportTest, ThresholdFromTheHistogramSplitsTheTwoGreys) {
    // Dark grey on light grey: no fixed threshold at 50 % would do for both
    // pictures, the histogram's does.
    for (int dark : {20, 150}) {
        SCOPED_TRACE(dark);
        const int light = dark + 60;
        const Picture picture =
            Decoded(RgbaPng(12, 24, [&](int x, int) { return Grey(x < 6 ? dark : light); }));
        PictureOptions o;
        PictureOutcome outcome;
        std::string error;
        ASSERT_TRUE(PutPicture(p, picture, o, outcome, error)) << error;
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ(DotSet(p, 0, 0, 5, x), x < 6) << Block(0, 1, 1);
        // Multiplied out, so that no integer division rounds the limits. For 20 and 80 the
        // percentage must be from 8 to 31, for 150 and 210 from 59 to 82.
        EXPECT_GT(outcome.thresholdPercent * 255, dark * 100);
        EXPECT_LT(outcome.thresholdPercent * 255, light * 100);
    }
}

TEST_F(PictureImportTest, DitheringIsDeterministicAndFollowsTheGrey) {
    const Picture picture =
        Decoded(RgbaPng(24, 24, [](int x, int) { return Grey(x < 12 ? 128 : 0); }));
    PictureOptions o;
    o.across = 2;
    o.dither = true;
    PictureOutcome outcome;
    std::string error;
    ASSERT_TRUE(PutPicture(p, picture, o, outcome, error)) << error;
    const std::string first = Block(0, 2, 1);
    // Mid-grey: about half the dots, and not all in solid runs; black: all.
    int grey = 0, black = 0;
    bool mixedRow = false;
    for (int y = 0; y < 24; ++y) {
        int inRow = 0;
        // The condition picks which counter is added to: the left cell is mid-grey, the right one
        // black.
        for (int x = 0; x < 24; ++x)
            (x < 12 ? grey : black) += DotSet(p, x / 12, 0, y, x % 12);
        for (int x = 0; x < 12; ++x)
            inRow += DotSet(p, 0, 0, y, x);
        // One row with 3 to 9 of its 12 dots set is enough. It rules out a half tone made of fully
        // black and fully white rows, which would pass the count alone.
        mixedRow = mixedRow || (inRow > 2 && inRow < 10);
    }
    // A cell has 12 * 24 = 288 dots, so half is 144; the black cell must have every dot, with no
    // speckles from the dithering.
    EXPECT_NEAR(grey, 144, 12) << first;
    EXPECT_EQ(black, 288) << first;
    EXPECT_TRUE(mixedRow) << first;
    // The same picture gives the same dots, whatever was in the cells before.
    for (int slot : {0, 1})
        for (int r = 1; r <= kFontRows; ++r)
            p.FontData[static_cast<size_t>(slot)][static_cast<size_t>(r)] = std::string(24, '1');
    // The cells were just filled with ink, so any dot that the put failed to clear would show up
    // here as a difference.
    ASSERT_TRUE(PutPicture(p, picture, o, outcome, error)) << error;
    EXPECT_EQ(Block(0, 2, 1), first);
}

// The transparent pixels carry black as their colour, so ignoring alpha would give ink in the
// plain case. Laying them on white before inverting would give ink in the inverted case. Only
// treating them as paper after the inversion passes both.
TEST_F(PictureImportTest, TransparentPixelsArePaperAlsoInverted) {
    // Left third opaque black, middle third transparent black, right third opaque white.
    const Picture picture = Decoded(RgbaPng(12, 24, [](int x, int) -> Rgba {
        if (x < 4)
            return {0, 0, 0, 255};
        if (x < 8)
            return {0, 0, 0, 0};
        return {255, 255, 255, 255};
    }));
    for (bool invert : {false, true}) {
        SCOPED_TRACE(invert);
        PictureOptions o;
        o.invert = invert;
        // A fixed cut keeps the histogram out of this test.
        o.thresholdPercent = 50;
        PictureOutcome outcome;
        std::string error;
        ASSERT_TRUE(PutPicture(p, picture, o, outcome, error)) << error;
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ(DotSet(p, 0, 0, 7, x), invert ? x >= 8 : x < 4) << Block(0, 1, 1);
    }
}

TEST_F(PictureImportTest, FontBCellsAndTheOtherFontUntouched) {
    // A stored row has 24 characters, the first 12 for Font-A and the last 12 for Font-B. Rows are
    // counted from 1. Ink in the Font-A half of slot 0 shows whether a put into Font-B disturbs
    // it.
    for (int r = 1; r <= kFontRows; ++r)
        p.FontData[0][static_cast<size_t>(r)] = std::string(12, '1') + std::string(12, '0');
    // PictureOptions is given no font here: the put goes to the font selected in the Program, so
    // this has to come first.
    SelectFont(p, host, 1);
    const Picture picture = Decoded(RgbaPng(18, 24, [](int, int) { return Grey(0); }));
    PictureOptions o;
    o.across = 2;
    PictureOutcome outcome;
    std::string error;
    ASSERT_TRUE(PutPicture(p, picture, o, outcome, error)) << error;
    // Two Font-B cells of 9 dots each. In the rows below, that is nine ones after the Font-A half,
    // and the last three characters stay 0 because they lie outside the cell.
    EXPECT_EQ(outcome.dotsW, 18);
    for (int r = 1; r <= kFontRows; ++r) {
        EXPECT_EQ(p.FontData[0][static_cast<size_t>(r)], "111111111111111111111000");
        EXPECT_EQ(p.FontData[1][static_cast<size_t>(r)], "000000000000111111111000");
    }
}

TEST_F(PictureImportTest, BadPicturesAndBlocksAreRefusedWithNothingChanged) {
    const std::string good = RgbaPng(20, 20, [](int x, int) { return Grey(x * 12); });
    // The options are given by position: first slot, cells across, cells down, threshold in
    // percent, then the two flags. From 0x7C only the codes 0x7C to 0x7F remain, which is where "4
    // are left" comes from. The two size cases differ on purpose: 100000 x 10 is only a million
    // pixels but has a very long side, while 8000 x 8000 has moderate sides but 64 million pixels.
    struct Case {
        const char* name;
        std::string bytes;
        PictureOptions options;
        const char* message;
    } cases[] = {
        {"not a picture", "GIF89a....", {}, "not a PNG picture"},
        {"empty", "", {}, "not a PNG picture"},
        {"truncated", good.substr(0, good.size() / 2), {}, "damaged or cut short"},
        {"too wide", test::HeaderOnlyPng(100000, 10), {}, "claims 100000 x 10 pixels"},
        {"too many pixels", test::HeaderOnlyPng(8000, 8000), {}, "claims 8000 x 8000 pixels"},
        {"only the signature", "\x89PNG\r\n\x1a\n", {}, "damaged or cut short"},
        {"too many cells", good, {0x7C, 4, 2, -1, false, false}, "need 8 codes, but 4 are left"},
        {"from the last code", good, {0x7F, 2, 1, -1, false, false}, "but 1 is left"},
        {"threshold", good, {0, 1, 1, 101, false, false}, "percentage from 0 to 100"},
    };
    const auto before = p.FontData;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Picture picture;
        PictureOutcome outcome;
        std::string error;
        const bool decoded = DecodePicture(c.bytes, picture, error);
        // Either step may refuse. The broken pictures should stop at the decoding, while the last
        // three cases decode well and are refused by PutPicture because of their options.
        EXPECT_FALSE(decoded && PutPicture(p, picture, c.options, outcome, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(p.FontData, before);
    }
    // From a file, the message names it.
    test::TempDir dir;
    // Forty bytes hold the PNG signature (8) and the whole header chunk (25), so the size can
    // still be read and the break comes after it.
    dir.Write("cut.png", good.substr(0, 40));
    PictureOutcome outcome;
    std::string error;
    EXPECT_FALSE(ImportPictureFile(p, dir.File("cut.png"), {}, outcome, error));
    // Searching backwards from position 0 can only match at the very start, so this asks whether
    // the message begins with the path.
    EXPECT_EQ(error.rfind(dir.File("cut.png") + ": ", 0), 0u) << error;
    EXPECT_FALSE(ImportPictureFile(p, dir.File("missing.png"), {}, outcome, error));
    EXPECT_NE(error.find(dir.File("missing.png")), std::string::npos) << error;
    PictureOptions tooMany;
    // One more than the 128 codes of a font. The picture itself is good, so this shows that a
    // refusal by the options gets the file name in front too.
    tooMany.across = 129;
    dir.Write("good.png", good);
    EXPECT_FALSE(ImportPictureFile(p, dir.File("good.png"), tooMany, outcome, error));
    EXPECT_EQ(error.rfind(dir.File("good.png") + ": ", 0), 0u) << error;
    EXPECT_EQ(p.FontData, before);
}

TEST(PictureCellsTest, ParsesAcrossAndDown) {
    int a = 0, d = 0;
    EXPECT_TRUE(ParseCells("4x1", a, d));
    EXPECT_EQ(a, 4);
    EXPECT_EQ(d, 1);
    EXPECT_TRUE(ParseCells("2X3", a, d));
    EXPECT_EQ(a * 10 + d, 23);
    // Both numbers must be there and above zero, with nothing else around them: no sign, no space,
    // no third number. The last entry is well formed but too large.
    for (const char* bad : {"", "4", "x1", "4x", "0x1", "1x0", "-1x2", "4x1x1", "4 x 1", "200x1"})
        EXPECT_FALSE(ParseCells(bad, a, d)) << bad;
}

// A set of glyphs with dots everywhere a simple rule puts them.
void FillPattern(Program& p, int seed) {
    // Two of every five values give ink. With seed 1, row 1 of slot 0 starts 01001, as (3 + 2c) %
    // 5 is 3, 0, 2, 4, 1. Seeds with different remainders by 5 give different patterns; a seed of
    // 4 would multiply c by 5 and make each row solid. All 24 columns are written, so both fonts
    // are filled, even beyond the width of narrower cells.
    for (int slot = 0; slot < 128; ++slot)
        for (int r = 1; r <= kFontRows; ++r) {
            std::string row(24, '0');
            for (int c = 0; c < 24; ++c)
                row[static_cast<size_t>(c)] =
                    ((slot * 7 + r * 3 + c * (seed + 1)) % 5 < 2) ? '1' : '0';
            p.FontData[static_cast<size_t>(slot)][static_cast<size_t>(r)] = row;
        }
}

// Only the cell's dots of a font: what a sheet can carry.
std::vector<std::string> CellDots(const Program& p, int font) {
    // FillPattern also sets columns outside the cell, which a sheet does not show, so comparing
    // FontData directly would fail even after a perfect round trip.
    std::vector<std::string> dots;
    const FontGeometry& g = p.Geometry(font);
    for (int slot = 0; slot < 128; ++slot)
        for (int r = 0; r < g.SizeH; ++r) {
            std::string row;
            for (int c = 0; c < g.SizeW; ++c)
                row += DotSet(p, slot, font, r, c) ? '1' : '0';
            dots.push_back(row);
        }
    return dots;
}

// The receiving Program starts with another pattern than the one drawn, so equal dots can only
// have come from the sheet. It gets the same record as the source, because the size of a sheet
// depends on the model's cells and PutSheet refuses a size that does not fit.
TEST_F(PictureImportTest, AnUnchangedSheetGivesBackItsDots) {
    const std::string small = test::PatchedStandard(
        {{1, "Small     "}, {13, "010016008014010002002016"}, {37, "007020007020007003001020"}});
    struct Case {
        const char* name;
        std::string record; // empty: Standard
        std::vector<int> fonts;
    } cases[] = {
        {"Font-A", "", {0}},
        {"Font-B", "", {1}},
        {"both", "", {0, 1}},
        {"small cells, both", small, {0, 1}},
        {"small cells, Font-B", small, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Program made;
        test::StartOnStandard(made, host);
        if (!c.record.empty())
            test::ApplyRecord(made, host, c.record);
        FillPattern(made, 1);
        std::string png, error;
        ASSERT_TRUE(EncodePng(DrawSheet(made, c.fonts), png, error)) << error;

        Program back;
        test::StartOnStandard(back, host);
        if (!c.record.empty())
            test::ApplyRecord(back, host, c.record);
        FillPattern(back, 3);
        const Picture sheet = Decoded(png);
        std::vector<int> fonts;
        // With -1 PutSheet takes every font it finds on the sheet and lists them in fonts; a font
        // number, as further down, takes just that one.
        ASSERT_TRUE(PutSheet(back, sheet, -1, fonts, error)) << error;
        EXPECT_EQ(fonts, c.fonts);
        for (int font : c.fonts)
            EXPECT_EQ(CellDots(back, font), CellDots(made, font)) << font;
        // One font of a sheet of both leaves the other as it was.
        if (c.fonts.size() == 2) {
            Program one;
            test::StartOnStandard(one, host);
            if (!c.record.empty())
                test::ApplyRecord(one, host, c.record);
            FillPattern(one, 3);
            const std::vector<std::string> otherBefore = CellDots(one, 0);
            ASSERT_TRUE(PutSheet(one, sheet, 1, fonts, error)) << error;
            EXPECT_EQ(fonts, std::vector<int>{1});
            EXPECT_EQ(CellDots(one, 1), CellDots(made, 1));
            EXPECT_EQ(CellDots(one, 0), otherBefore);
        }
    }
}

TEST_F(PictureImportTest, AnEditedSheetGivesTheEditedDots) {
    FillPattern(p, 0);
    GreyImage image = DrawSheet(p, {0});
    const SheetPanel panel = LayOutSheet(p, {0}).panels[0];
    // Painted over in an image editor: dot (row 3, col 4) of code 85h in dark
    // grey, dot (0, 0) of code 80h in light grey, and a stray stroke over the
    // grid lines beside a dot that was blank.
    const auto paint = [&](int slot, int row, int col, uint8_t value, int inset) {
        for (int y = inset; y < kSheetDotPixels - inset; ++y)
            for (int x = inset; x < kSheetDotPixels - inset; ++x)
                image.pixels[static_cast<size_t>((panel.DotY(slot, row) + y) * image.width +
                                                 panel.DotX(slot, col) + x)] = value;
    };
    const bool wasDot = DotSet(p, 5, 0, 3, 4), wasCorner = DotSet(p, 0, 0, 0, 0);
    // The colour is chosen against the present state, so each dot flips whichever way the pattern
    // set it: the light value clears a dot, the dark one sets it. None of them is pure black or
    // white, as an image editor may leave them.
    paint(5, 3, 4, wasDot ? 230 : 60, 0);
    paint(0, 0, 0, wasCorner ? 200 : 90, 0);
    std::string png, error;
    ASSERT_TRUE(EncodePng(image, png, error)) << error;
    Program back;
    test::StartOnStandard(back, host);
    std::vector<int> fonts;
    ASSERT_TRUE(PutSheet(back, Decoded(png), 0, fonts, error)) << error;
    EXPECT_NE(DotSet(back, 5, 0, 3, 4), wasDot);
    EXPECT_NE(DotSet(back, 0, 0, 0, 0), wasCorner);
    // The neighbour keeps its state, so painting right up to the edge of one square does not spill
    // into the next.
    EXPECT_EQ(DotSet(back, 5, 0, 3, 5), DotSet(p, 5, 0, 3, 5));
}

// Three refusals: a sheet for other cells, a sheet one pixel row short, and a sheet of the right
// size that lacks the font asked for. Each must leave the dots alone.
TEST_F(PictureImportTest, SheetsOfAnotherSizeOrWithoutTheFontAreRefused) {
    FillPattern(p, 0);
    std::string png, error;
    ASSERT_TRUE(EncodePng(DrawSheet(p, {0}), png, error)) << error;
    const Picture fontA = Decoded(png);
    const std::string small =
        test::PatchedStandard({{1, "Small     "}, {13, "010016008014010002002016"}, {37, "000"}});
    Program other;
    test::StartOnStandard(other, host);
    test::ApplyRecord(other, host, small);
    const auto before = other.FontData;
    std::vector<int> fonts;
    EXPECT_FALSE(PutSheet(other, fontA, -1, fonts, error));
    EXPECT_NE(error.find("a sheet of 841 x 839 pixels is not one that export makes for model "
                         "Small: those are "),
              std::string::npos)
        << error;
    EXPECT_EQ(other.FontData, before);

    // Grey and alpha hold one value per pixel, so both must lose a row's worth together with the
    // height, or the picture would contradict itself. The result is 841 x 838, one row off a valid
    // sheet.
    const Picture cut = [&] {
        Picture picture = fontA;
        picture.height -= 1;
        picture.grey.resize(picture.grey.size() - static_cast<size_t>(picture.width));
        picture.alpha.resize(picture.grey.size());
        return picture;
    }();
    const auto mine = p.FontData;
    EXPECT_FALSE(PutSheet(p, cut, -1, fonts, error));
    EXPECT_NE(error.find("841 x 838"), std::string::npos) << error;
    EXPECT_FALSE(PutSheet(p, fontA, 1, fonts, error));
    EXPECT_NE(error.find("Font-A only, not Font-B"), std::string::npos) << error;
    EXPECT_EQ(p.FontData, mine);
}

} // namespace
} // namespace quillet::fontio
