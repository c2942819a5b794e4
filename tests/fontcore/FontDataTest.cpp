// SPDX-License-Identifier: GPL-3.0-or-later
#include "fontcore/FontData.h"

#include "base/Program.h"
#include "support/Models.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

using namespace quillet;
using quillet::test::TestHost;

namespace {

using quillet::test::PatchedStandard;

// Each test gets its own Program with the Standard model already applied. UseModel can fail part
// way, and CancelFlag tells the outcome, so check it before relying on the state.
struct FontDataTest : ::testing::Test {
    Program p;
    TestHost host;
    FontDataTest() { quillet::test::StartOnStandard(p, host); }
    void UseModel(const std::string& record) { quillet::test::ApplyRecord(p, host, record); }
};

} // namespace

TEST_F(FontDataTest, InitDefaultsSetsTipsAndHidesCareerItems) {
    // The tip is the cell index plus 80h in hex: 25h gives A5h and 127 gives FFh. Cell 128 lies
    // past that range and carries a fixed text.
    EXPECT_EQ(p.Main.PicFont[0].toolTip, "80h");
    EXPECT_EQ(p.Main.PicFont[0x25].toolTip, "A5h");
    EXPECT_EQ(p.Main.PicFont[127].toolTip, "FFh");
    EXPECT_EQ(p.Main.PicFont[128].toolTip, "Dummy");
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(p.Main.Menu("MnuCareer", i).visible);
    EXPECT_FALSE(p.Main.Menu("MnuCareerSepa").visible);
    EXPECT_FALSE(p.Main.Menu("MnuEditPaste").enabled);
    EXPECT_EQ(p.Interface, 1);
    EXPECT_EQ(p.COMBaud, 192);
    EXPECT_EQ(p.LptBase, 888);
    EXPECT_EQ(p.WaitTime, 5);
}

// Every model value is first set to something else, so only InitDefaults
// itself can give the Standard model's Font-A values.
TEST(FontDataInitDefaults, GivesTheStandardFontAModelStateBeforeAnyModel) {
    Program p;
    p.SizeW = 9;
    p.SizeH = 17;
    p.StdW = 7;
    p.StdH = 15;
    p.BytesW = 2;
    p.BytesH = 17;
    p.RowScanFlag = true;
    p.MsbFirst = false;
    p.HasFontB = false;
    p.StartAddress = {1, 2, 3, 4};
    p.DataLength = {5, 6};
    p.CurrentFont = 1;
    p.SelectedIndex = 7;
    p.ModifiedFlag = true;
    InitDefaults(p);
    // Comparing the six values as one vector prints them together when one is wrong. The order is
    // size, standard size, then bytes, width before height.
    EXPECT_EQ(std::vector<int>({p.SizeW, p.SizeH, p.StdW, p.StdH, p.BytesW, p.BytesH}),
              std::vector<int>({12, 24, 10, 21, 12, 3}));
    EXPECT_FALSE(p.RowScanFlag);
    EXPECT_TRUE(p.MsbFirst);
    EXPECT_TRUE(p.HasFontB);
    // Address and length are stored low byte first, so these bytes stand for 6000h and, below,
    // 1F80h.
    EXPECT_EQ(p.StartAddress, (std::array<uint8_t, 4>{0x00, 0x60, 0x00, 0x00}));
    EXPECT_EQ(p.DataLength, (std::array<uint8_t, 2>{0x80, 0x1F}));
    EXPECT_EQ(p.CurrentFont, 0);
    EXPECT_EQ(p.SelectedIndex, kDummySlot);
    EXPECT_FALSE(p.ModifiedFlag);
}

TEST_F(FontDataTest, StandardModelAppliesBothFonts) {
    EXPECT_FALSE(p.CancelFlag);
    EXPECT_EQ(p.Main.LblModelName.text, "Standard");
    EXPECT_EQ(p.Main.LblFontName.text, "Font-A  (12x24)");
    // In column scan BytesW counts columns and BytesH the bytes in each: 24 rows need 3 bytes.
    // Font-B changes the column count to 9 and keeps the 3.
    EXPECT_EQ(p.BytesW, 12);
    EXPECT_EQ(p.BytesH, 3);
    EXPECT_EQ(p.StartAddress, (std::array<uint8_t, 4>{0x00, 0x60, 0x00, 0x00}));
    EXPECT_EQ(p.DataLength, (std::array<uint8_t, 2>{0x80, 0x1F}));
    EXPECT_TRUE(p.HasFontB);
    EXPECT_TRUE(p.Main.Menu("MnuSetFont").enabled);

    SelectFont(p, host, 1);
    EXPECT_EQ(p.Main.LblFontName.text, "Font-B  (9x24)");
    EXPECT_EQ(p.BytesW, 9);
    EXPECT_EQ(p.BytesH, 3);
    EXPECT_EQ(p.SizeW, 9);
    EXPECT_EQ(p.StdW, 7);
}

TEST_F(FontDataTest, NewFontSetClearsEverySlotAndSelectsDummy) {
    // Both a dot row and the two-character entry at index 0 are dirtied, because that entry is
    // separate from the dot rows 1 to 24 and has its own cleared value, "00".
    p.FontData[5][3] = "111111111111111111111111";
    p.FontData[128][0] = "11";
    p.SelectedIndex = 5;
    p.CurrentFilePath = "/x/y.cgh";
    p.Main.Menu("MnuFileSave").enabled = true;
    NewFontSet(p, host); // ModifiedFlag false: no question
    EXPECT_TRUE(host.messages.empty());
    for (int slot = 0; slot < kCellCount; ++slot) {
        EXPECT_EQ(p.FontData[slot][0], "00");
        for (int r = 1; r <= 24; ++r)
            ASSERT_EQ(p.FontData[slot][r], std::string(24, '0'));
    }
    EXPECT_EQ(p.SelectedIndex, 128);
    // Yellow marks the selected cell. Cell 5 was selected before, so its white background shows
    // that the old mark is gone too.
    EXPECT_EQ(p.Main.PicFont[128].picture.Background(), colors::Yellow);
    EXPECT_EQ(p.Main.PicFont[5].picture.Background(), colors::White);
    EXPECT_EQ(p.Main.LblMessage.text, " End of Initialize");
    EXPECT_EQ(p.Main.LblFileName.text, "- - -");
    EXPECT_EQ(p.CurrentFilePath, "");
    EXPECT_FALSE(p.Main.Menu("MnuFileSave").enabled);
    EXPECT_TRUE(p.Main.Menu("MnuSetModel").enabled);
}

TEST_F(FontDataTest, NewFontSetAsksWhenModifiedAndKeepsAllOnNo) {
    p.FontData[5][3] = "111111111111111111111111";
    p.SelectedIndex = 5;
    p.ModifiedFlag = true;
    p.CurrentFilePath = "/x/y.cgh";
    p.Main.LblFileName.text = "y.cgh";
    // With ModelFixed set, the model menu must be disabled after a No and enabled after a Yes,
    // since a new set no longer ties the user to one model.
    p.ModelFixed = true;

    // The host replies to the question from this list, so the answer has to be in place before
    // NewFontSet is called.
    host.answers = {MsgAnswer::No};
    NewFontSet(p, host);
    ASSERT_EQ(host.messages.size(), 1u);
    // q refers into host.messages, so it is read here, before the second call asks its own
    // question.
    const auto& q = host.messages[0];
    EXPECT_EQ(q.text, "Font data which was edited is cleared.\r\nDelete the data?");
    EXPECT_EQ(q.title, "New creating");
    EXPECT_EQ(q.icon, MsgIcon::None);
    EXPECT_EQ(q.buttons, MsgButtons::YesNo);
    EXPECT_EQ(q.defaultButton, MsgAnswer::No);
    EXPECT_EQ(p.FontData[5][3], "111111111111111111111111");
    EXPECT_EQ(p.SelectedIndex, 5);
    EXPECT_EQ(p.CurrentFilePath, "/x/y.cgh");
    EXPECT_EQ(p.Main.LblFileName.text, "y.cgh");
    EXPECT_TRUE(p.ModifiedFlag);
    EXPECT_FALSE(p.Main.Menu("MnuSetModel").enabled);

    host.answers = {MsgAnswer::Yes};
    NewFontSet(p, host);
    EXPECT_EQ(p.FontData[5][3], std::string(24, '0'));
    EXPECT_FALSE(p.ModifiedFlag);
    EXPECT_TRUE(p.Main.Menu("MnuSetModel").enabled);
}

TEST_F(FontDataTest, SelectFontSameFontDoesNothing) {
    // The counts are taken after the fixture has started the program, which may itself draw and
    // run events.
    const int events = host.doEventsCount;
    const auto gen = p.Main.PicFont[0].picture.Generation();
    SelectFont(p, host, 0);
    EXPECT_EQ(host.doEventsCount, events);
    EXPECT_EQ(p.Main.PicFont[0].picture.Generation(), gen);
    // This is compared with 0 and not with an earlier reading, so the fixture's start must not
    // wait either.
    EXPECT_EQ(host.totalWaitedMs, 0);
}

TEST_F(FontDataTest, SwitchingFontsKeepsDotsAndClearsFile) {
    // A row holds Font-A in its first 12 characters and Font-B in the last 12. This one sets
    // columns 1 and 3 of Font-A and column 1 of Font-B, so column 3 tells which font a cell shows.
    p.FontData[3][1] = "101000000000100000000000";
    p.CurrentFilePath = "/x/a.cgh";
    p.Main.LblFileName.text = "a.cgh";
    p.Main.Menu("MnuFileSave").enabled = true;

    SelectFont(p, host, 1);
    EXPECT_EQ(p.CurrentFont, 1);
    EXPECT_TRUE(p.Main.Menu("MnuSetFontFont", 1).checked);
    EXPECT_FALSE(p.Main.Menu("MnuSetFontFont", 0).checked);
    EXPECT_EQ(p.CurrentFilePath, "");
    EXPECT_EQ(p.Main.LblFileName.text, "- - -");
    EXPECT_FALSE(p.Main.Menu("MnuFileSave").enabled);
    EXPECT_EQ(p.Main.LblMessage.text, " Font data was set to Font-B  (9x24)");
    // The exact list asks for one switch on and one off, and also that nothing before this call
    // touched the hourglass.
    EXPECT_EQ(host.hourglassHistory, (std::vector<bool>{true, false}));
    // Cell 3 shows the Font-B dot at column 1 only.
    EXPECT_EQ(p.Main.PicFont[3].picture.Pixel(1, 1), colors::Red);
    EXPECT_EQ(p.Main.PicFont[3].picture.Pixel(3, 1), colors::White);

    SelectFont(p, host, 0);
    // Both halves of the row must survive the trip to Font-B and back; switching changes what is
    // drawn, not the stored dots.
    EXPECT_EQ(p.FontData[3][1], "101000000000100000000000");
    EXPECT_EQ(p.Main.PicFont[3].picture.Pixel(3, 1), colors::Red);
}

TEST_F(FontDataTest, ModelWithoutFontBForcesFontA) {
    SelectFont(p, host, 1);
    // Position 37 starts the Font-B fields. A width of 000 alone means that the model has no
    // Font-B: the digits after it are not zero, yet the record is accepted and they are not
    // stored.
    UseModel(PatchedStandard({{1, "OneFont   "}, {37, "000123456789123456789123"}}));
    EXPECT_FALSE(p.CancelFlag);
    EXPECT_FALSE(p.HasFontB);
    EXPECT_EQ(p.CurrentFont, 0);
    EXPECT_FALSE(p.Main.Menu("MnuSetFont").enabled);
    EXPECT_EQ(p.Main.LblFontName.text, "Font-A  (12x24)");
    // Font-B geometry keeps its earlier values.
    EXPECT_EQ(p.FontBGeometry.SizeW, 9);
}

TEST_F(FontDataTest, FailingFieldLeavesEarlierEffectsOnly) {
    // Row scan, LSB first, Font-A 8 wide; BytesColH 4 fails.
    UseModel(PatchedStandard({{1, "Broken    "}, {11, "RF"}, {13, "008"}, {28, "004"}}));
    // Fields take effect as they are read, so a failure leaves a mixture: name, scan and bit order
    // are new, while the geometry in use is still the old one. That is why CancelFlag must be
    // looked at before the state is used.
    EXPECT_TRUE(p.CancelFlag);
    EXPECT_EQ(p.Main.LblModelName.text, "Broken");
    EXPECT_TRUE(p.RowScanFlag);
    EXPECT_TRUE(p.Main.LblRowScan.visible);
    EXPECT_TRUE(p.Main.Menu("MnuSetRowScan").checked);
    EXPECT_FALSE(p.MsbFirst);
    EXPECT_EQ(p.FontAGeometry.SizeW, 8);     // tested before the failing field
    EXPECT_EQ(p.FontAGeometry.BytesColH, 3); // the failing field is not stored
    EXPECT_EQ(p.Main.LblFontName.text, "Font-A  (12x24)");
    // FontAGeometry already holds 8, but SizeW, BytesW and BytesH are set from it only after the
    // whole record has passed.
    EXPECT_EQ(p.SizeW, 12);
    EXPECT_EQ(p.BytesW, 12);
    EXPECT_EQ(p.BytesH, 3);
}

TEST_F(FontDataTest, StopsAtEmptyNameAndAtAddressAboveTwo) {
    // The name is tested first, so a blank one stops the record before the scan letters "RF" can
    // take effect.
    UseModel(PatchedStandard({{1, "          "}, {11, "RF"}}));
    EXPECT_TRUE(p.CancelFlag);
    EXPECT_EQ(p.Main.LblModelName.text, "Standard");
    EXPECT_FALSE(p.RowScanFlag);

    // The address comes after the Font-A fields: width 10 is stored, then the leading byte 03 is
    // refused and the old address stays.
    UseModel(PatchedStandard({{1, "Addr3     "}, {61, "03"}, {13, "010"}}));
    EXPECT_TRUE(p.CancelFlag);
    EXPECT_EQ(p.Main.LblModelName.text, "Addr3");
    EXPECT_EQ(p.FontAGeometry.SizeW, 10);
    EXPECT_EQ(p.StartAddress[1], 0x60);
    EXPECT_EQ(p.SizeW, 12); // current geometry untouched

    // 02 is the highest leading byte accepted. The text has the high byte first and the arrays the
    // low byte first, so "02ABCDEF" becomes EF CD AB 02 and "1234" becomes 34 12. CancelFlag also
    // returns to false after the failures above.
    UseModel(PatchedStandard({{1, "Addr2     "}, {61, "02ABCDEF"}, {69, "1234"}}));
    EXPECT_FALSE(p.CancelFlag);
    EXPECT_EQ(p.StartAddress, (std::array<uint8_t, 4>{0xEF, 0xCD, 0xAB, 0x02}));
    EXPECT_EQ(p.DataLength, (std::array<uint8_t, 2>{0x34, 0x12}));
}

TEST_F(FontDataTest, FontBFieldOutOfRangeFailsAfterEnablingFontMenu) {
    // Starting from false shows that the record itself turns Font-B on. A width that is not zero
    // does so before its range is tested, and 13 is one more than the 12 columns a font has in a
    // row.
    p.HasFontB = false;
    UseModel(PatchedStandard({{1, "BadB      "}, {37, "013"}}));
    EXPECT_TRUE(p.CancelFlag);
    EXPECT_TRUE(p.HasFontB);
    EXPECT_TRUE(p.Main.Menu("MnuSetFont").enabled);
}

TEST_F(FontDataTest, RowScanModelUsesRowLayout) {
    UseModel(PatchedStandard({{1, "RowModel  "}, {11, "R"}}));
    EXPECT_FALSE(p.CancelFlag);
    // In row scan the meanings change over: BytesW counts the bytes across a row, 2 for 12 dots,
    // and BytesH counts the rows.
    EXPECT_EQ(p.BytesW, 2);
    EXPECT_EQ(p.BytesH, 24);
    EXPECT_TRUE(p.Main.LblRowScan.visible);
}
