// SPDX-License-Identifier: GPL-3.0-or-later
// The NV commands' bytes and the conversion of answers, against fixed bytes.
#include "nvmem/NvCommands.h"

#include "base/Program.h"
#include "fontcore/FontData.h"
#include "support/Models.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

namespace quillet::test {
namespace {

// Checks the builders of printer commands, the packing of a glyph into its byte image and the
// unpacking of a framed answer back into dots. Each test gets a fresh program set to the Standard
// model, so the expected addresses and lengths start from that model. Glyphs go out through
// GlyphTransferImage and come back through ConvertAnswer. The last test joins the two, while the
// others compare with literal hex text.
struct NvCommands : ::testing::Test {
    NvCommands() { StartOnStandard(p, host); }
    // Rows and columns count from 1. One row string holds both fonts, Font-A at characters 0 to 11
    // and Font-B from 12, so Font-B column 9 is character 20. The dot is written directly, without
    // the edit mark.
    void SetDot(int slot, int font, int row, int col) {
        p.FontData[static_cast<size_t>(slot)][static_cast<size_t>(row)]
                  [static_cast<size_t>(12 * font + col - 1)] = '1';
    }
    Program p;
    TestHost host;
};

// Counts characters, not bytes: a 36-byte image takes 72 hex digits, while in a row of dots each
// character is one dot.
std::string Zeros(size_t digits) {
    return std::string(digits, '0');
}

TEST_F(NvCommands, WriteHeaderCarriesTheModelsAddressAndLengthLowBytesFirst) {
    // Address 00006000h goes out as 00 60 00 00. The length is 128 x (36 + 27) = 8064 = 1F80h,
    // sent as 80 1F.
    EXPECT_EQ(WriteHeader(p), "1C67330000600000801F");
    p.CommandVariant = CommandPair::Old;
    EXPECT_EQ(WriteHeader(p), "1C67310000600000801F");

    ApplyRecord(p, host, PatchedStandard({{61, "02345678"}, {69, "0ABC"}}));
    ASSERT_FALSE(p.CancelFlag);
    EXPECT_EQ(WriteHeader(p), "1C67310078563402BC0A");
    EXPECT_EQ(StartAddressOf(p), 0x02345678u);
}

TEST_F(NvCommands, ReadCommandsAndGlyphSizes) {
    // Three bytes per column of 24 dots: 12 x 3 for Font-A, 9 x 3 for Font-B.
    EXPECT_EQ(GlyphBytes(p, 0), 36);
    EXPECT_EQ(GlyphBytes(p, 1), 27);
    EXPECT_EQ(ReadCommand(false, 0x6900, 36), "1C673400006900002400");
    EXPECT_EQ(ReadCommand(true, 0x7200, 27), "1C673200007200001B00");
    EXPECT_EQ(ReadCommand(false, 0xFEDCBA98, 255), "1C67340098BADCFEFF00");
}

TEST_F(NvCommands, ClearCommandIsEscZAndTheBlockInForce) {
    const std::string standard = "1B5A4E56555345522D434C45415200010000A55AC33C";
    EXPECT_EQ(ClearCommand(p), standard);
    p.CommandVariant = CommandPair::Old;
    EXPECT_EQ(ClearCommand(p), standard);
    // Mixed-case digits are accepted and come out in upper case.
    p.NvClearParameter = *ParseClearParameter("000102030405060708090a0B0c0D0e0F10111213");
    EXPECT_EQ(ClearCommand(p), "1B5A000102030405060708090A0B0C0D0E0F10111213");
    EXPECT_EQ(ClearParameterText(p.NvClearParameter), ClearCommand(p).substr(4));
    // Exactly 40 hex digits are required: these have 0, 39, 2 and 41 characters, and the last has
    // 40 but starts with a space.
    for (const char* bad :
         {"", "000102030405060708090A0B0C0D0E0F1011121", "G0",
          "000102030405060708090A0B0C0D0E0F101112131", " 00102030405060708090A0B0C0D0E0F10111213"})
        EXPECT_FALSE(ParseClearParameter(bad)) << bad;
}

TEST_F(NvCommands, TransferImageIsColumnScanTopDotFirstPerFont) {
    SetDot(0, 0, 1, 1);   // column 1, byte 1, bit 7
    SetDot(0, 0, 9, 2);   // column 2, byte 2, bit 7
    SetDot(0, 0, 24, 12); // column 12, byte 3, bit 0
    // Column 2, row 9 falls in byte 3 x 1 + 1 = 4 counted from 0, hence at digit 8.
    EXPECT_EQ(GlyphTransferImage(p, 0, 0), "80" + Zeros(6) + "80" + Zeros(60) + "01");
    SetDot(0, 1, 8, 9); // Font-B column 9, byte 1, bit 0
    SetDot(0, 1, 17, 1);
    EXPECT_EQ(GlyphTransferImage(p, 0, 1), Zeros(4) + "80" + Zeros(42) + "01" + Zeros(4));
    // A cell never drawn is G zero bytes.
    EXPECT_EQ(GlyphTransferImage(p, 5, 0), Zeros(72));
    EXPECT_EQ(GlyphTransferImage(p, 5, 1), Zeros(54));
}

TEST_F(NvCommands, AcceptedAnswersSetTheDotsAndTheMark) {
    // Worked example: the bytes of the image above, framed by 5F and 00.
    const std::string answer = "5F" + ("80" + Zeros(6) + "80" + Zeros(60) + "01") + "00";
    p.SetEditMark(3, 0, '0');
    ASSERT_TRUE(ConvertAnswer(p, 3, 0, answer));
    EXPECT_EQ(p.EditMark(3, 0), '1');
    EXPECT_TRUE(p.ModifiedFlag);
    EXPECT_EQ(p.FontData[3][1], "100000000000" + Zeros(12));
    EXPECT_EQ(p.FontData[3][9], "010000000000" + Zeros(12));
    EXPECT_EQ(p.FontData[3][24], "000000000001" + Zeros(12));
    EXPECT_EQ(p.FontData[3][2], Zeros(24));

    // Font-B writes its own nine columns only.
    ASSERT_TRUE(ConvertAnswer(p, 3, 1, "5F" + std::string(54, 'F') + "00"));
    EXPECT_EQ(p.FontData[3][1], "100000000000" + std::string(9, '1') + "000");
    EXPECT_EQ(p.FontData[3][24], "000000000001" + std::string(9, '1') + "000");

    // A short answer is padded with zero bytes; 5F 00 alone is a blank glyph.
    ASSERT_TRUE(ConvertAnswer(p, 3, 0, "5FFF00"));
    // The single FF byte fills rows 1 to 8 of column 1; the padding clears the rest of Font-A.
    for (int r = 1; r <= 8; ++r)
        EXPECT_EQ(p.FontData[3][static_cast<size_t>(r)],
                  "100000000000" + std::string(9, '1') + "000");
    EXPECT_EQ(p.FontData[3][9], Zeros(12) + std::string(9, '1') + "000");
    ASSERT_TRUE(ConvertAnswer(p, 3, 0, "5F00"));
    EXPECT_EQ(p.FontData[3][1], Zeros(12) + std::string(9, '1') + "000");
    EXPECT_EQ(p.EditMark(3, 0), '1');
    // An answer longer than one frame is refused, never cut to fit: it may be
    // a late answer and the next one run together.
    p.SetEditMark(4, 1, '1');
    // 28 data bytes where Font-B takes 27. The refusal also takes back the mark set just before.
    EXPECT_FALSE(ConvertAnswer(p, 4, 1, "5F" + Zeros(54) + "FF00"));
    EXPECT_EQ(p.EditMark(4, 1), '0');
    EXPECT_EQ(p.FontData[4][1], Zeros(24));
    EXPECT_FALSE(ConvertAnswer(p, 4, 1, "5F" + Zeros(54) + "005F" + Zeros(54) + "00"));
    EXPECT_TRUE(ConvertAnswer(p, 4, 1, "5F" + std::string(54, 'F') + "00"));
}

TEST_F(NvCommands, AnswersWithoutTheirFrameAreRejectedAndLeaveTheDots) {
    // A dot that would vanish if a refused answer were converted as a blank glyph.
    SetDot(6, 0, 2, 3);
    const auto before = p.FontData[6];
    for (const char* bad :
         {"", "5F", "00", "5F0", "5F0001", "4F00", "5FFF", "5f00", "005F0000", "5F1234"}) {
        // Set again for each case, since a refusal clears it.
        p.SetEditMark(6, 0, '1');
        EXPECT_FALSE(ConvertAnswer(p, 6, 0, bad)) << bad;
        EXPECT_EQ(p.EditMark(6, 0), '0') << bad;
        EXPECT_EQ(p.FontData[6][1], before[1]);
        EXPECT_EQ(p.FontData[6][2], before[2]);
    }
    EXPECT_FALSE(p.ModifiedFlag);
}

// What is written is what is read back; the fixed examples above pin both.
TEST_F(NvCommands, AnImageReadBackGivesTheSameGlyph) {
    // Odd rows go to Font-B, whose columns past 9 fold onto column 9: row 1, column 11 gives 40, a
    // multiple of 5, and sets column 9.
    for (int r = 1; r <= 24; ++r)
        for (int c = 1; c <= 12; ++c)
            if ((r * 7 + c * 3) % 5 == 0)
                SetDot(9, r % 2, r, c <= 9 || r % 2 == 0 ? c : 9);
    const auto drawn = p.FontData[9];
    for (int font : {0, 1}) {
        const std::string image = GlyphTransferImage(p, 9, font);
        // Blanks both fonts, so that matching dots can only come from the answer.
        for (int r = 1; r <= 24; ++r)
            p.FontData[9][static_cast<size_t>(r)] = Zeros(24);
        ASSERT_TRUE(ConvertAnswer(p, 9, font, "5F" + image + "00"));
        for (int r = 1; r <= 24; ++r)
            EXPECT_EQ(p.FontData[9][static_cast<size_t>(r)].substr(12 * font, 12),
                      drawn[static_cast<size_t>(r)].substr(12 * font, 12));
        // Brings back the Font-B half, blanked above, before its own pass.
        p.FontData[9] = drawn;
    }
}

} // namespace
} // namespace quillet::test
