// SPDX-License-Identifier: GPL-3.0-or-later
// Model selection: the dialog's list and the Set > Model ... command that
// applies the chosen record, falling back to Standard when it is invalid.
#include "editors/DlgModel.h"
#include "base/Cells.h"
#include "base/Program.h"
#include "fontcore/FontData.h"
#include "fontcore/Model.h"
#include "support/Models.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

namespace quillet::test {
namespace {

// Font-A 10 x 24 only (every Font-B field zero).
const std::string kNarrow = PatchedStandard(
    {{1, "Narrow    "}, {13, "010024008021010003"}, {37, "000000000000000000000000"}});
// Row scan, Font-B 10 x 20.
const std::string kWide = PatchedStandard({{1, "Wide      "}, {11, "RT"}, {37, "010020"}});
// Font-A BytesColH 4 is out of range.
const std::string kBroken = PatchedStandard({{1, "Broken    "}, {28, "004"}});

struct ModelSelection : ::testing::Test {
    ModelSelection() {
        StartOnStandard(p, host);
        p.ModelTable[2] = kNarrow;
        p.ModelTable[3] = kWide;
        p.ModelTable[4] = kBroken;
        p.ModelCount = 4;
    }
    // The user picks list position `index` and presses Set.
    void Choose(int index) {
        host.onModalIdle = [this, index](ModalDialog& dialog) {
            auto& d = dynamic_cast<DlgModel&>(dialog);
            listed = d.CboModel;
            shownIndex = d.CboModelIndex;
            d.CboModelIndex = index;
            d.CmdSet_Click(host);
            return true;
        };
        MnuSetModel_Click(p, host);
    }
    Program p;
    TestHost host;
    std::vector<std::string> listed;
    int shownIndex = -2;
};

TEST_F(ModelSelection, ListsTheTableAndSelectsTheModelInUse) {
    p.CurrentModel = 3;
    p.CancelFlag = false;
    DlgModel d(p);
    d.Form_Load(host);
    EXPECT_EQ(d.CboModel, (std::vector<std::string>{" Standard", " Narrow", " Wide", " Broken"}));
    EXPECT_EQ(d.CboModelIndex, 2);
    EXPECT_TRUE(p.CancelFlag);
    EXPECT_EQ(d.LblMessage, "Select the model.");

    p.ModelCount = 1;
    d.Form_Load(host);
    EXPECT_EQ(d.CboModel, std::vector<std::string>{" Standard"});
}

TEST_F(ModelSelection, AModelWithoutFontBLeavesOnlyFontA) {
    Choose(1);
    EXPECT_EQ(shownIndex, 0);
    EXPECT_EQ(p.CurrentModel, 2);
    EXPECT_FALSE(p.HasFontB);
    EXPECT_FALSE(p.Main.Menu("MnuSetFont").enabled);
    EXPECT_EQ(p.Main.LblModelName.text, "Narrow");
    EXPECT_EQ(p.Main.LblFontName.text, "Font-A  (10x24)");
    EXPECT_EQ(p.Main.LblMessage.text, " Model was set to Narrow.");
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(ModelSelection, AnInvalidRecordIsReportedAndStandardTakesItsPlace) {
    Choose(1); // a model other than Standard in force first
    Choose(3);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "There is an Error in the model data.");
    EXPECT_EQ(host.messages[0].title, "Model Error!!");
    EXPECT_EQ(host.messages[0].icon, MsgIcon::Warning);
    EXPECT_EQ(p.CurrentModel, 1);
    EXPECT_FALSE(p.CancelFlag);
    EXPECT_EQ(p.Main.LblModelName.text, "Standard");
    EXPECT_TRUE(p.HasFontB);
    EXPECT_EQ(p.Main.LblFontName.text, "Font-A  (12x24)");
    EXPECT_EQ(p.Main.LblMessage.text, " Model was set to Standard.");
}

TEST_F(ModelSelection, CancelChangesNothing) {
    Choose(2);
    const std::string fontLabel = p.Main.LblFontName.text;
    host.onModalIdle = [this](ModalDialog& dialog) {
        auto& d = dynamic_cast<DlgModel&>(dialog);
        d.CboModelIndex = 1;
        d.CmdCancel_Click(host);
        return true;
    };
    MnuSetModel_Click(p, host);
    EXPECT_EQ(p.CurrentModel, 3);
    EXPECT_EQ(p.Main.LblModelName.text, "Wide");
    EXPECT_EQ(p.Main.LblFontName.text, fontLabel);
    EXPECT_TRUE(p.RowScanFlag);
    EXPECT_EQ(p.Main.LblMessage.text, " Model change");
}

TEST_F(ModelSelection, FontBInForceSwitchesToFontA) {
    SelectFont(p, host, 1);
    Choose(2);
    EXPECT_EQ(p.CurrentFont, 0);
    EXPECT_TRUE(p.Main.Menu("MnuSetFontFont", 0).checked);
    EXPECT_FALSE(p.Main.Menu("MnuSetFontFont", 1).checked);
    EXPECT_EQ(p.Main.LblMessage.text, " Font data was set to Font-A  (12x24)");

    // Choosing the model in use applies it again.
    p.RowScanFlag = false;
    Choose(2);
    EXPECT_TRUE(p.RowScanFlag);
    EXPECT_EQ(p.Main.LblMessage.text, " Model was set to Wide.");
}

// A model without Font-B puts Font-A in force by itself; the cells and the
// file shown must follow, or the Font-B glyphs would pass for Font-A ones.
TEST_F(ModelSelection, LosingFontBRedrawsTheCellsAsFontA) {
    SelectFont(p, host, 1);
    p.FontData[0][1] = "000000000000111111111000"; // Font-B dots only
    p.CurrentFilePath = "/tmp/fontb.cgh";
    p.Main.LblFileName.text = "fontb.cgh";
    p.Main.Menu("MnuFileSave").enabled = true;
    RedrawAllCells(p, host);
    ASSERT_EQ(p.Main.PicFont[0].picture.Pixel(1, 1), colors::Red);

    Choose(1);
    EXPECT_EQ(p.CurrentFont, 0);
    EXPECT_EQ(p.Main.PicFont[0].picture.Pixel(1, 1), colors::White);
    EXPECT_EQ(p.Main.LblFileName.text, "- - -");
    EXPECT_EQ(p.CurrentFilePath, "");
    EXPECT_FALSE(p.Main.Menu("MnuFileSave").enabled);
    EXPECT_TRUE(p.Main.Menu("MnuSetFontFont", 0).checked);
    EXPECT_EQ(p.Main.LblMessage.text, " Font data was set to Font-A  (10x24)");
    EXPECT_EQ(p.FontData[0][1], "000000000000111111111000"); // the glyphs stay
}

} // namespace
} // namespace quillet::test
