// SPDX-License-Identifier: GPL-3.0-or-later
#include "fontcore/GlyphImage.h"

#include "base/Program.h"
#include "fontcore/FontData.h"
#include "support/Models.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace quillet;
using quillet::test::TestHost;

namespace {

struct GlyphTest : ::testing::Test {
    Program p;
    TestHost host;
    GlyphTest() { quillet::test::StartOnStandard(p, host); }
    // Row and column count from 1. Text row 0 holds no dots, so the row is used as it is, while
    // the column loses 1 and moves by 12 for Font-B: font 1, column 1 is character 12.
    void SetDot(int slot, int font, int row, int col) {
        p.FontData[slot][row][12 * font + col - 1] = '1';
    }
};

// n counts hex digits, not bytes; two digits make a byte.
std::string Zeros(size_t n) {
    return std::string(n, '0');
}

} // namespace

TEST_F(GlyphTest, DocumentedExamples) {
    // The layout's values are row scan, most significant bit first, W, H and font. A column image
    // of 12 x 3 bytes has 72 digits, hence one byte and 70 zeros below.
    const ByteLayout col12x3{false, true, 12, 3, 0};
    const ByteLayout col12x3Lsb{false, false, 12, 3, 0};
    SetDot(0, 0, 1, 1);
    EXPECT_EQ(GlyphImage(p, 0, col12x3), "80" + Zeros(70));
    EXPECT_EQ(GlyphImage(p, 0, col12x3Lsb), "01" + Zeros(70));

    // Column 2 starts after the 3 bytes of column 1, and row 9 opens its second byte. That is byte
    // 4 counted from 0, so digits 8 and 9.
    SetDot(1, 0, 9, 2);
    const std::string img = GlyphImage(p, 1, col12x3);
    EXPECT_EQ(img.substr(8, 2), "80");
    EXPECT_EQ(img, Zeros(8) + "80" + Zeros(62));

    // In row scan column 12 is the fourth dot of the second byte, 10h with the most significant
    // bit first.
    SetDot(2, 0, 1, 12);
    EXPECT_EQ(GlyphImage(p, 2, ByteLayout{true, true, 2, 24, 0}), "0010" + Zeros(92));
}

TEST_F(GlyphTest, AllDotsSet) {
    for (int r = 1; r <= 24; ++r)
        p.FontData[7][r] = std::string(12, '1') + std::string(12, '0');
    EXPECT_EQ(GlyphImage(p, 7, ByteLayout{false, true, 12, 3, 0}), std::string(72, 'F'));
    std::string msb, lsb;
    // Twelve dots fill one byte and half of the next. The unused four bits stay 0, at the low end
    // for F0 and at the high end for 0F.
    for (int r = 0; r < 24; ++r) {
        msb += "FFF0";
        lsb += "FF0F";
    }
    EXPECT_EQ(GlyphImage(p, 7, ByteLayout{true, true, 2, 24, 0}), msb);
    EXPECT_EQ(GlyphImage(p, 7, ByteLayout{true, false, 2, 24, 0}), lsb);
    // Font-B of the same slot is empty and independent.
    EXPECT_EQ(GlyphImage(p, 7, ByteLayout{false, true, 9, 3, 1}), Zeros(54));
}

// The image keeps the length its layout gives, 2 x W x H digits, and a dot outside the layout is
// dropped instead of spilling into another byte.
TEST_F(GlyphTest, LayoutLeavesOutDotsBeyondIt) {
    SetDot(0, 0, 17, 1); // beyond 8 x H rows when H = 2
    EXPECT_EQ(GlyphImage(p, 0, ByteLayout{false, true, 12, 2, 0}), Zeros(48));
    SetDot(1, 0, 1, 9); // beyond 8 x W columns when W = 1
    EXPECT_EQ(GlyphImage(p, 1, ByteLayout{true, true, 1, 24, 0}), Zeros(48));
    SetDot(2, 0, 1, 12); // beyond the W columns sent in column scan
    EXPECT_EQ(GlyphImage(p, 2, ByteLayout{false, true, 11, 3, 0}), Zeros(66));
}

TEST_F(GlyphTest, FontBReadsItsOwnColumns) {
    // The two fonts get dots in different rows, so reading the wrong half of the text would give
    // 40 in place of 80.
    SetDot(4, 1, 1, 1);
    SetDot(4, 0, 2, 1);
    EXPECT_EQ(GlyphImage(p, 4, DownloadLayout(p, 1)), "80" + Zeros(52));
    EXPECT_EQ(GlyphImage(p, 4, DownloadLayout(p, 0)), "40" + Zeros(70));
}

TEST_F(GlyphTest, ImageRoundTripsInEveryScanAndBitOrder) {
    // The fixed seed makes a failure repeatable.
    std::mt19937 rng(12345);
    const ByteLayout layouts[] = {
        {false, true, 12, 3, 0}, {false, false, 12, 3, 0}, {false, true, 9, 3, 1},
        {false, false, 7, 2, 1}, {true, true, 2, 24, 0},   {true, false, 2, 24, 1},
        {true, true, 1, 16, 0},  {true, false, 1, 5, 1},
    };
    for (const auto& l : layouts) {
        // Both fonts' halves are filled with random dots, so a layout that reads the wrong half is
        // very likely to be caught.
        for (int r = 1; r <= 24; ++r)
            for (auto& ch : p.FontData[9][r])
                ch = (rng() & 1) ? '1' : '0';
        const std::string hex = GlyphImage(p, 9, l);
        ASSERT_EQ(hex.size(), static_cast<size_t>(2 * l.W * l.H));
        const DotGrid grid = GlyphFromImage(hex, l);
        int covered = 0;
        for (int r = 0; r < 24; ++r)
            for (int c = 0; c < 12; ++c) {
                // H counts rows in row scan and bytes of 8 rows in column scan; W does the
                // reverse. With 7 x 2 in column scan, columns 1 to 7 and rows 1 to 16 are inside,
                // and the rest must read -1.
                const bool inside = l.rowScan ? (r < l.H && c < 8 * l.W) : (c < l.W && r < 8 * l.H);
                if (!inside) {
                    EXPECT_EQ(grid[r][c], -1) << r << "," << c;
                    continue;
                }
                ++covered;
                EXPECT_EQ(grid[r][c], p.FontData[9][r + 1][12 * l.font + c] - '0')
                    << "layout " << l.rowScan << l.msbFirst << l.W << "x" << l.H << " at " << r
                    << "," << c;
            }
        // Without this a layout that covered no dots would pass on its -1 values alone.
        EXPECT_GT(covered, 0);
        // Lower-case digits read the same.
        std::string lower = hex;
        for (auto& ch : lower)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_EQ(GlyphFromImage(lower, l), grid);
    }
}

// Fixed bytes read back, beside the round trip above: a writer and a reader
// wrong in the same way cannot pass these.
TEST_F(GlyphTest, ImageBytesGiveTheirDocumentedDots) {
    struct Dot {
        int row, col; // from 1
    };
    struct Case {
        ByteLayout layout;
        std::string hex;
        std::vector<Dot> set;
    };
    // C1h is 11000001: dots 1, 2 and 8 when msbFirst, dots 1, 7 and 8 when not.
    const Case cases[] = {
        {{false, true, 12, 3, 0}, "C1" + Zeros(70), {{1, 1}, {2, 1}, {8, 1}}},
        {{false, false, 12, 3, 0}, "C1" + Zeros(70), {{1, 1}, {7, 1}, {8, 1}}},
        // fifth byte: column 2, rows 9 to 16; last byte: column 12, rows 17 to 24
        {{false, true, 12, 3, 0}, Zeros(8) + "80" + Zeros(60) + "01", {{9, 2}, {24, 12}}},
        // fourth byte of a 2-byte column: column 2, rows 9 to 16, 80h is its last dot
        {{false, false, 7, 2, 1}, Zeros(6) + "80" + Zeros(20), {{16, 2}}},
        {{true, true, 2, 24, 0}, "0010C100" + Zeros(88), {{1, 12}, {2, 1}, {2, 2}, {2, 8}}},
        // F8h least significant first: dots 4 to 8 of the second byte, columns 12 to 16
        {{true, false, 2, 24, 1}, "C1F8" + Zeros(92), {{1, 1}, {1, 7}, {1, 8}, {1, 12}}},
        {{true, false, 1, 5, 0}, Zeros(8) + "03", {{5, 1}, {5, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        const DotGrid grid = GlyphFromImage(c.hex, c.layout);
        // The expected grid is built in three layers: -1 for dots the layout does not cover, 0 for
        // those it covers, then 1 for the listed dots. An unset dot is thus told apart from one
        // the image says nothing about.
        DotGrid expected;
        for (auto& row : expected)
            row.fill(-1);
        const ByteLayout& l = c.layout;
        // The limits of 24 and 12 matter where the bytes reach past the glyph, as 2 bytes a row do
        // with 16 columns.
        for (int r = 0; r < (l.rowScan ? l.H : 8 * l.H) && r < 24; ++r)
            for (int col = 0; col < (l.rowScan ? 8 * l.W : l.W) && col < 12; ++col)
                expected[r][col] = 0;
        for (const Dot& d : c.set)
            expected[d.row - 1][d.col - 1] = 1;
        EXPECT_EQ(grid, expected);
    }
}

TEST_F(GlyphTest, RowScanDropsPaddingColumns) {
    // One row of 2 bytes brings 16 set bits. Twelve fill the columns and the last four have no
    // place in the grid; row 2 is not in the image and stays -1.
    const DotGrid grid = GlyphFromImage("FFFF", ByteLayout{true, true, 2, 1, 0});
    for (int c = 0; c < 12; ++c)
        EXPECT_EQ(grid[0][c], 1);
    EXPECT_EQ(grid[1][0], -1);
}

TEST_F(GlyphTest, StandardDownloadImageFillsDataLength) {
    const ByteLayout a = DownloadLayout(p, 0), b = DownloadLayout(p, 1);
    EXPECT_EQ(a.ByteCount(), 36);
    EXPECT_EQ(b.ByteCount(), 27);
    size_t total = 0;
    // The 128 slots stop short of the dummy slot. Each gives 36 + 27 = 63 bytes, half its digits,
    // and 128 x 63 = 8064, which is the model's data length 1F80h.
    for (int slot = 0; slot < 128; ++slot)
        total += (GlyphImage(p, slot, a).size() + GlyphImage(p, slot, b).size()) / 2;
    EXPECT_EQ(total, 8064u);
    EXPECT_EQ(total, static_cast<size_t>(p.DataLength[0] | p.DataLength[1] << 8));
    // The download layout ignores the model's scan letter and bit order.
    p.RowScanFlag = true;
    p.MsbFirst = false;
    EXPECT_EQ(DownloadLayout(p, 0).rowScan, false);
    EXPECT_EQ(DownloadLayout(p, 0).msbFirst, true);
    // The file layout follows the two flags just changed, so the same glyph can have different
    // bytes in a file and in a download.
    const ByteLayout f = FileLayout(p);
    EXPECT_TRUE(f.rowScan);
    EXPECT_FALSE(f.msbFirst);
}
