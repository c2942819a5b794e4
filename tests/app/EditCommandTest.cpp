// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MainForm.h"
#include "base/Program.h"
#include "editors/DlgEdit.h"
#include "fontcore/FontData.h"
#include "support/Models.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quillet;
using quillet::test::TempDir;
using quillet::test::TestHost;

namespace {

// The "&Edit ..." command of a started program; the user's part in the
// editor is a function of the dialog's logic.
struct EditCommandTest : ::testing::Test {
    TempDir dir;
    Program p;
    TestHost host;
    // form is built from p and host, so both must be declared before it: members are initialised
    // in order of declaration.
    MainForm form{p, host};
    std::vector<std::string> statusSeen;
    std::string codeLabelSeen;

    // The status hook goes in after StartOnStandard, so texts shown while starting are not
    // recorded.
    EditCommandTest() {
        p.ProgramFolder = dir.path();
        quillet::test::StartOnStandard(p, host);
        host.onDoEvents = [this] { statusSeen.push_back(p.Main.LblMessage.text); };
    }
    // Installs a hook that plays the user once the editor runs: it notes the code label before act
    // can change anything, then runs act, which ends the dialog with Set, Cancel or the close box.
    // The hook stays until the next call, so act is captured by value. The cast to a reference
    // throws std::bad_cast if another dialog turns up.
    void UserDoes(std::function<void(DlgEdit&)> act) {
        host.onModalIdle = [this, act](ModalDialog& dialog) {
            auto& editor = dynamic_cast<DlgEdit&>(dialog);
            codeLabelSeen = editor.LblCharCode.text;
            act(editor);
            return true;
        };
    }
    // Pixel (7, 7) lies in the dot at column 1, row 1, so a blank first row becomes 100000000000.
    static void DrawFirstDot(DlgEdit& e) {
        e.PicDT_MouseDown(kLeftButton, 7, 7);
        e.PicDT_MouseUp(0);
    }
    // Pixels of a cell match dots one to one, with column and row both counted from 1; a set dot
    // is red.
    bool CellDot(int slot, int c, int r) const {
        return p.Main.PicFont[slot].picture.Pixel(c, r) == colors::Red;
    }
};

} // namespace

TEST_F(EditCommandTest, SetWritesTheGlyphBackAndMarksTheCell) {
    form.PicFont_Click(37);
    statusSeen.clear();
    const int64_t before = host.totalWaitedMs;
    UserDoes([](DlgEdit& e) {
        DrawFirstDot(e);
        e.CmdSet_Click();
    });
    form.MenuClick("MnuEditEdit");

    EXPECT_EQ(host.modalsRun, std::vector<std::string>{"DlgEdit"});
    // Slot 0 is code 80h and slot 37 is 25h, so the label is 80h + 25h = A5h.
    EXPECT_EQ(codeLabelSeen, "A5h");
    ASSERT_FALSE(statusSeen.empty());
    EXPECT_EQ(statusSeen.front(), " Font editing...  A5h");
    EXPECT_EQ(host.totalWaitedMs - before, 300);
    EXPECT_EQ(p.Main.LblMessage.text, " ");
    // A row string holds Font-A in characters 0 to 11 and Font-B in 12 to 23.
    EXPECT_EQ(p.FontData[37][1].substr(0, 12), "100000000000");
    EXPECT_TRUE(CellDot(37, 1, 1));
    EXPECT_EQ(p.Main.PicFont[37].picture.Background(), colors::Yellow);
    EXPECT_EQ(p.EditMark(37, 0), '1');
    EXPECT_EQ(p.EditMark(37, 1), '0');
    EXPECT_TRUE(p.ModifiedFlag);
    EXPECT_FALSE(p.Main.Menu("MnuSetModel").enabled);

    // Yellow shows the selection and covers the edit colour, so cyan appears only after another
    // cell is selected.
    form.PicFont_Click(38);
    EXPECT_EQ(p.Main.PicFont[37].picture.Background(), colors::Cyan);
}

// Set writes the current font's columns of the slot and marks that font's
// cell only; the other font's dots and mark stay as they were.
TEST_F(EditCommandTest, SetAndItsMarkKeepToTheCurrentFont) {
    struct Case {
        int font;
        const char* row1;  // FontData row 1 after a dot drawn at (1, 1)
        const char* marks; // EditMarks A and B after Set
    };
    const Case cases[] = {
        {0,
         "100000000000"
         "010101010101",
         "10"},
        {1,
         "101010101010"
         "100000000000",
         "01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font == 0 ? "Font-A" : "Font-B");
        // The new set drops the dots and marks left by the case before; the Yes is there for the
        // question the command may ask.
        host.answers.push_back(MsgAnswer::Yes);
        form.MenuClick("MnuFileNew");
        form.MenuClick(MainView::Indexed("MnuSetFontFont", c.font));
        // Both halves hold a pattern, so a write to the wrong one shows. For Font-A, Clear and the
        // dot turn 101010101010 into 100000000000 while 010101010101 stays.
        p.FontData[40][1] = "101010101010"
                            "010101010101";
        form.PicFont_Click(40);
        UserDoes([](DlgEdit& e) {
            e.MnuEditClear_Click();
            DrawFirstDot(e);
            e.CmdSet_Click();
        });
        form.MnuEditEdit_Click();
        EXPECT_EQ(p.FontData[40][1], c.row1);
        EXPECT_EQ((std::string{p.EditMark(40, 0), p.EditMark(40, 1)}), c.marks);
        // The other font's cell shows no edit.
        form.PicFont_Click(41);
        form.MenuClick(MainView::Indexed("MnuSetFontFont", 1 - c.font));
        EXPECT_EQ(p.Main.PicFont[40].picture.Background(), colors::White);
        form.MenuClick(MainView::Indexed("MnuSetFontFont", c.font));
        EXPECT_EQ(p.Main.PicFont[40].picture.Background(), colors::Cyan);
    }
}

TEST_F(EditCommandTest, SetWithoutAChangeStillMarksTheGlyph) {
    form.PicFont_Click(5);
    UserDoes([](DlgEdit& e) { e.MenuClick("MnuEditSet"); });
    form.MnuEditEdit_Click();
    // The mark records that Set was used, not that a dot differs.
    EXPECT_EQ(p.EditMark(5, 0), '1');
    EXPECT_TRUE(p.ModifiedFlag);
    form.PicFont_Click(6);
    EXPECT_EQ(p.Main.PicFont[5].picture.Background(), colors::Cyan);
}

TEST_F(EditCommandTest, CancelAndTheCloseBoxLeaveEverythingAsItWas) {
    const std::pair<const char*, void (DlgEdit::*)()> closings[] = {
        {"cancel", &DlgEdit::CmdCancel_Click},
        {"close box", &DlgEdit::Form_Unload},
    };
    form.PicFont_Click(20);
    const auto fontData = p.FontData;
    for (const auto& [name, close] : closings) {
        SCOPED_TRACE(name);
        UserDoes([close](DlgEdit& e) {
            // Drawing and reversing change the editor's own dots; without Set they must reach
            // neither FontData nor the cell.
            DrawFirstDot(e);
            e.MnuEditReverse_Click();
            (e.*close)();
        });
        form.MnuEditEdit_Click();
        EXPECT_EQ(p.FontData, fontData);
        EXPECT_FALSE(CellDot(20, 1, 1));
        EXPECT_FALSE(p.ModifiedFlag);
        EXPECT_TRUE(p.Main.Menu("MnuSetModel").enabled);
        EXPECT_EQ(p.Main.LblMessage.text, " ");
    }
}

TEST_F(EditCommandTest, TheDummyCellIsMarkedButLeavesTheFontUnmodified) {
    // The dummy cell is already selected after the start, so no click is needed.
    ASSERT_EQ(p.SelectedIndex, kDummySlot);
    statusSeen.clear();
    UserDoes([](DlgEdit& e) {
        DrawFirstDot(e);
        e.CmdSet_Click();
    });
    form.MnuEditEdit_Click();
    EXPECT_EQ(statusSeen.front(), " Font editing...  Dummy");
    EXPECT_EQ(codeLabelSeen, "Dummy");
    EXPECT_EQ(p.FontData[kDummySlot][1].substr(0, 12), "100000000000");
    EXPECT_TRUE(CellDot(kDummySlot, 1, 1));
    EXPECT_EQ(p.EditMark(kDummySlot, 0), '1');
    // Unlike a code cell, the dummy cell gets its mark without setting ModifiedFlag, so the model
    // can still be changed.
    EXPECT_FALSE(p.ModifiedFlag);
    EXPECT_TRUE(p.Main.Menu("MnuSetModel").enabled);
}

TEST_F(EditCommandTest, SetRedrawsTheCellRowsOneToH) {
    // The patch at position 13, counted from 1, makes Font-A 10 dots wide (010) and 21 high (021).
    quillet::test::ApplyRecord(p, host, quillet::test::PatchedStandard({{13, "010021"}}));
    ASSERT_FALSE(p.CancelFlag);
    form.PicFont_Click(9);
    p.FontData[9][22] = "100000000000000000000000"; // below H: kept, not shown
    UserDoes([](DlgEdit& e) {
        e.MnuEditReverse_Click();
        e.CmdSet_Click();
    });
    form.MnuEditEdit_Click();
    // Reversing the blank glyph sets dots up to column 10, row 21; column 11 and row 22 lie
    // outside the cell and stay undrawn.
    EXPECT_TRUE(CellDot(9, 10, 21));
    EXPECT_FALSE(CellDot(9, 11, 1));
    EXPECT_FALSE(CellDot(9, 1, 22));
    EXPECT_EQ(p.FontData[9][22], "100000000000000000000000");
}

TEST_F(EditCommandTest, ADoubleClickSelectsTheCellAndOpensTheEditorOnIt) {
    UserDoes([](DlgEdit& e) {
        DrawFirstDot(e);
        e.CmdSet_Click();
    });
    form.PicFont_DblClick(100);
    EXPECT_EQ(p.SelectedIndex, 100);
    // Slot 100 is 64h, and 80h + 64h = E4h.
    EXPECT_EQ(codeLabelSeen, "E4h");
    EXPECT_EQ(p.FontData[100][1].substr(0, 12), "100000000000");
    EXPECT_EQ(p.EditMark(100, 0), '1');
}

TEST_F(EditCommandTest, ALockedProgramOpensNoEditor) {
    form.Form_Load({dir.File("quillet"), ""});
    ASSERT_TRUE(form.Locked());
    // Emptied here so that only a dialog opened by the two commands below would count.
    host.modalsRun.clear();
    form.PicFont_DblClick(3);
    form.MenuClick("MnuEditEdit");
    EXPECT_TRUE(host.modalsRun.empty());
}
