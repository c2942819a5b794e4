// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MainForm.h"
#include "app/Clipboard.h"
#include "base/Cells.h"
#include "base/Program.h"
#include "fontcore/FontData.h"
#include "link/Common.h"
#include "link/InterfaceView.h"
#include "nvmem/DlgRead.h"
#include "nvmem/DlgWrite.h"
#include "support/Models.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace quillet;
using quillet::test::TempDir;
using quillet::test::TestHost;

namespace {

using quillet::test::PatchedStandard;

// A started program on the Standard model, without the title box.
struct MainFormTest : ::testing::Test {
    TempDir dir;
    Program p;
    TestHost host;
    // Tests call the form's handlers and then look at p for fonts, marks and the window's
    // controls, and at host for dialogs, messages and time.
    MainForm form{p, host};

    MainFormTest() {
        // The clipboard's scratch file is written to the program folder, so each test gets its
        // own, gone with the TempDir.
        p.ProgramFolder = dir.path();
        quillet::test::StartOnStandard(p, host);
    }
    void UseModel(const std::string& record) {
        quillet::test::ApplyRecord(p, host, record);
        // A failed assertion leaves only this helper; the test that called it is marked as failed
        // but runs on.
        ASSERT_FALSE(p.CancelFlag);
    }
    // Sets every dot of the current font in the slot (all 12 x 24).
    void Fill(int slot) {
        // A row holds both fonts side by side, 12 characters each, so the current font's part
        // starts at 0 or 12 and the other part stays as it was. No cell is drawn and no mark set;
        // the dots show once something redraws the cell.
        for (int r = 1; r <= 24; ++r)
            p.FontData[slot][r].replace(static_cast<size_t>(p.CurrentFont) * 12, 12,
                                        std::string(12, '1'));
    }
    std::string Dots(int slot, int row) const {
        return p.FontData[slot][row].substr(static_cast<size_t>(p.CurrentFont) * 12, 12);
    }
    // The fonts are numbered 0 and 1, so 1 - CurrentFont is the other one.
    std::string OtherDots(int slot, int row) const {
        return p.FontData[slot][row].substr(static_cast<size_t>(1 - p.CurrentFont) * 12, 12);
    }
    // Rows and columns of the cell that carry a red dot.
    int MaxDotRow(int slot) const {
        // Cells are drawn one pixel a dot with dots starting at pixel 1, so the pixel row found is
        // the font row itself and 0 means that no dot is shown.
        int max = 0;
        const Canvas& c = p.Main.PicFont[slot].picture;
        for (int y = 0; y < c.Height(); ++y)
            for (int x = 0; x < c.Width(); ++x)
                if (c.Pixel(x, y) == colors::Red)
                    max = std::max(max, y);
        return max;
    }
    int MaxDotCol(int slot) const {
        // The result counts columns from 1, while the strings in FontData index them from 0: dot
        // column 9 is character 8 of the font's part.
        int max = 0;
        const Canvas& c = p.Main.PicFont[slot].picture;
        for (int y = 0; y < c.Height(); ++y)
            for (int x = 0; x < c.Width(); ++x)
                if (c.Pixel(x, y) == colors::Red)
                    max = std::max(max, x);
        return max;
    }
};

} // namespace

TEST_F(MainFormTest, SelectingCellsRecoloursAndReportsTheCode) {
    // Gives slot 5 a Font-A mark so that it turns cyan, not white, when the selection moves on.
    // The last case, 128, follows slot 5 to show this.
    p.SetEditMark(5, 0, '1');
    struct Case {
        int index;
        const char* status;
    } cases[] = {{37, " select font = A5h"},
                 {0, " select font = 80h"},
                 {127, " select font = FFh"},
                 {5, " select font = 85h"},
                 {128, " select font = Dummy"}};
    // A started program has the dummy cell selected, so that is the cell the first click has to
    // recolour. Codes are the index plus 80h: 37 is 25h, which gives A5h; the dummy has no code.
    int previous = kDummySlot;
    for (const Case& c : cases) {
        form.PicFont_Click(c.index);
        EXPECT_EQ(p.SelectedIndex, c.index);
        EXPECT_EQ(p.Main.LblMessage.text, c.status);
        EXPECT_EQ(p.Main.PicFont[c.index].picture.Background(), colors::Yellow);
        EXPECT_EQ(p.Main.PicFont[previous].picture.Background(),
                  previous == 5 ? colors::Cyan : colors::White)
            << previous;
        previous = c.index;
    }
}

TEST_F(MainFormTest, ClickingTheSelectedCellChangesNothing) {
    form.PicFont_Click(10);
    // A text the program would not write itself, so even rewriting the usual status for this cell
    // would be noticed.
    p.Main.LblMessage.text = "untouched";
    // The picture's generation is compared because a redraw with the same pixels could not be told
    // from no redraw by looking at colours.
    const uint64_t generation = p.Main.PicFont[10].picture.Generation();
    const int events = host.doEventsCount;
    form.PicFont_Click(10);
    EXPECT_EQ(p.Main.LblMessage.text, "untouched");
    EXPECT_EQ(p.Main.PicFont[10].picture.Generation(), generation);
    EXPECT_EQ(host.doEventsCount, events);
}

TEST_F(MainFormTest, ShortNarrowFontSelectionDrawsHRowsFullRedrawAll24) {
    // Font-A 9 x 16.
    UseModel(PatchedStandard({{1, "Short     "}, {13, "009016"}}));
    // Sets dots beyond 9 x 16 as well, so that the limits seen below come from the drawing and not
    // from the glyph.
    Fill(7);
    form.PicFont_Click(7);
    // Selecting a cell draws only the font's height, 16 rows here, while the full redraw further
    // down shows all 24. The width stops at 9 in both.
    EXPECT_EQ(MaxDotRow(7), 16);
    EXPECT_EQ(MaxDotCol(7), 9);
    // Pixel row 0 and pixel column 0 are a margin without dots; it carries the background colour
    // of the selected cell.
    EXPECT_EQ(p.Main.PicFont[7].picture.Pixel(0, 1), colors::Yellow);
    EXPECT_EQ(p.Main.PicFont[7].picture.Pixel(1, 0), colors::Yellow);

    RedrawAllCells(p, host);
    EXPECT_EQ(MaxDotRow(7), 24);
    EXPECT_EQ(MaxDotCol(7), 9);
    EXPECT_EQ(p.Main.LblMessage.text, " Font change to Font-A");
    EXPECT_FALSE(p.Main.progressVisible);
    EXPECT_EQ(p.Main.progressWidth, 256);
}

TEST_F(MainFormTest, ReviewResetsCurrentFontMarksOnly) {
    // Marks both fonts in the first slot, a middle one and the dummy, so that the reset is seen to
    // cover the dummy and to spare the other font.
    for (int slot : {0, 50, 128}) {
        p.SetEditMark(slot, 0, '1');
        p.SetEditMark(slot, 1, '1');
    }
    Fill(50);
    form.PicFont_Click(0);
    const int64_t before = host.now;
    form.MenuClick("MnuViewReview");
    // The command must let at least 300 units of the host's clock go by; the time is read from the
    // test host, not from the real clock.
    EXPECT_GE(host.now - before, 300);
    for (int slot : {0, 50, 128}) {
        EXPECT_EQ(p.EditMark(slot, 0), '0') << slot;
        EXPECT_EQ(p.EditMark(slot, 1), '1') << slot;
    }
    // Only the marks go. The dots of slot 50 stay and are drawn again, now on white since the slot
    // no longer counts as edited; slot 0 stays yellow because it is selected.
    EXPECT_EQ(Dots(50, 1), std::string(12, '1'));
    EXPECT_EQ(p.Main.PicFont[50].picture.Background(), colors::White);
    EXPECT_EQ(p.Main.PicFont[50].picture.Pixel(1, 1), colors::Red);
    EXPECT_EQ(p.Main.PicFont[0].picture.Background(), colors::Yellow);
    EXPECT_EQ(p.Main.PicFont[128].picture.Background(), colors::White);
    EXPECT_EQ(p.Main.LblMessage.text, " Font change to Font-A");
}

TEST_F(MainFormTest, FontInformationAndRowScanToggle) {
    form.MenuClick("MnuViewFontSize");
    // By columns, each of the 12 columns takes 24 / 8 = 3 bytes. By rows, 12 dots need 2 bytes for
    // each of the 24 rows, hence "2x24bytes" after the toggle.
    EXPECT_EQ(p.Main.LblMessage.text, " Font-A   12x24(10x21)  12x3bytes");

    form.MenuClick("MnuSetRowScan");
    EXPECT_TRUE(p.RowScanFlag);
    EXPECT_TRUE(p.Main.Menu("MnuSetRowScan").checked);
    EXPECT_TRUE(p.Main.LblRowScan.visible);
    EXPECT_EQ(p.Main.LblMessage.text, " Font-A(Row)   12x24(10x21)  2x24bytes");

    form.MenuClick("MnuSetRowScan");
    EXPECT_FALSE(p.RowScanFlag);
    EXPECT_FALSE(p.Main.LblRowScan.visible);
    // Switching back has to work out the byte counts again; leaving the row values 2 and 24 would
    // give wrong sizes with the flag off.
    EXPECT_EQ(p.BytesW, 12);
    EXPECT_EQ(p.BytesH, 3);
    EXPECT_EQ(p.Main.LblMessage.text, " Font-A   12x24(10x21)  12x3bytes");

    form.MenuClick("MnuSetFontFont(1)");
    EXPECT_EQ(p.Main.LblMessage.text, " Font data was set to Font-B  (9x24)");
    form.MenuClick("MnuViewFontSize");
    EXPECT_EQ(p.Main.LblMessage.text, " Font-B   9x24(7x21)  9x3bytes");
}

TEST_F(MainFormTest, CopyOfNarrowGlyphWritesTheScratchFile) {
    form.MenuClick("MnuSetFontFont(1)"); // Font-B, 9 x 24
    // The first 12 characters are Font-A's and the rest Font-B's. Font-B is 9 wide, so the last
    // three ones lie outside the glyph and must come out as "0" in the clipboard.
    p.FontData[3][1] = std::string(12, '0') + "101010101111";
    form.PicFont_Click(3);
    form.MenuClick("MnuEditCopy");

    EXPECT_TRUE(p.Main.Menu("MnuEditPaste").enabled);
    EXPECT_FALSE(p.ModifiedFlag);
    EXPECT_EQ(p.EditMark(3, 1), '0');
    EXPECT_EQ(p.ClipBuffer[1], "101010101000");
    const std::string file = dir.Read("CCCCCCCC.$$$");
    // 24 rows of 12 dots, each with CR and LF, make 24 x 14 = 336 bytes, whatever the width of the
    // copied font. Row r starts at (r - 1) x 14.
    ASSERT_EQ(file.size(), 336u);
    EXPECT_EQ(file.substr(0, 14), "101010101000\r\n");
    for (int r = 2; r <= 24; ++r)
        EXPECT_EQ(file.substr(static_cast<size_t>(r - 1) * 14, 14), "000000000000\r\n") << r;
}

TEST_F(MainFormTest, PasteAcrossWidths) {
    // 9-wide glyph into the 12-wide font: columns 10..12 become "0".
    form.MenuClick("MnuSetFontFont(1)");
    p.FontData[3][1] = std::string(12, '0') + "111111111111";
    form.PicFont_Click(3);
    form.MenuClick("MnuEditCopy");
    form.MenuClick("MnuSetFontFont(0)");
    // The target starts with all dots set, so the zeros in columns 10 to 12 can only come from the
    // paste, and the ones of Font-B show that its half was left alone.
    p.FontData[4][1] = std::string(24, '1');
    form.PicFont_Click(4);
    form.MenuClick("MnuEditPaste");
    EXPECT_EQ(Dots(4, 1), "111111111000");
    EXPECT_EQ(OtherDots(4, 1), std::string(12, '1'));
    EXPECT_EQ(MaxDotCol(4), 9);

    // 12-wide glyph into the 9-wide font: columns 10..12 are dropped.
    p.FontData[5][2] = std::string(12, '1') + std::string(12, '0');
    form.PicFont_Click(5);
    form.MenuClick("MnuEditCopy");
    form.MenuClick("MnuSetFontFont(1)");
    // Here the target starts empty: had the three columns past the width been pasted, they would
    // now be ones.
    p.FontData[6][2] = std::string(24, '0');
    form.PicFont_Click(6);
    form.MenuClick("MnuEditPaste");
    EXPECT_EQ(Dots(6, 2), "111111111000");
    EXPECT_EQ(OtherDots(6, 2), std::string(12, '0'));
}

TEST_F(MainFormTest, CutThenPasteRestoresTheGlyphAndMarksIt) {
    // Font-A 10 x 20: dots outside W x H are emptied by Cut and not restored.
    UseModel(PatchedStandard({{1, "Small     "}, {13, "010020"}}));
    Fill(9);
    // A pattern in the Font-B half that must survive the cut.
    p.FontData[9][1].replace(12, 12, "110011001100");
    form.PicFont_Click(9);
    form.MenuClick("MnuEditCut");
    EXPECT_TRUE(p.ModifiedFlag);
    EXPECT_EQ(p.EditMark(9, 0), '1');
    EXPECT_FALSE(p.Main.Menu("MnuSetModel").enabled);
    EXPECT_TRUE(p.Main.Menu("MnuEditPaste").enabled);
    EXPECT_EQ(MaxDotRow(9), 0);
    EXPECT_EQ(p.Main.PicFont[9].picture.Background(), colors::Yellow);
    // The cut empties the full 12 x 24 of the current font, more than it copies: the clipboard
    // takes only 10 columns and 20 rows, so row 20 has ten ones and row 21 none.
    for (int r = 1; r <= 24; ++r)
        EXPECT_EQ(Dots(9, r), std::string(12, '0')) << r;
    EXPECT_EQ(OtherDots(9, 1), "110011001100");
    EXPECT_EQ(p.ClipBuffer[20], "111111111100");
    EXPECT_EQ(p.ClipBuffer[21], "000000000000");

    form.MenuClick("MnuEditPaste");
    for (int r = 1; r <= 24; ++r)
        EXPECT_EQ(Dots(9, r), r <= 20 ? "111111111100" : "000000000000") << r;
    EXPECT_EQ(MaxDotRow(9), 20);
    EXPECT_EQ(MaxDotCol(9), 10);
    EXPECT_EQ(p.EditMark(9, 0), '1');
    // While the cell is selected its yellow hides the mark; moving the selection away lets the
    // cyan show.
    form.PicFont_Click(0);
    EXPECT_EQ(p.Main.PicFont[9].picture.Background(), colors::Cyan);
}

TEST_F(MainFormTest, DummyCellCutAndClearLeaveTheFontUnmodified) {
    Fill(kDummySlot);
    // No cell has been clicked, so the edit commands work on the dummy, which is selected at the
    // start.
    form.MenuClick("MnuEditCut");
    EXPECT_EQ(p.ClipBuffer[1], std::string(12, '1'));
    EXPECT_EQ(Dots(kDummySlot, 1), std::string(12, '0'));
    Fill(kDummySlot);
    form.MenuClick("MnuEditClear");
    EXPECT_EQ(Dots(kDummySlot, 24), std::string(12, '0'));
    // Clear leaves the clipboard as it was, so this pastes the glyph taken by the cut.
    form.MenuClick("MnuEditPaste");
    EXPECT_EQ(Dots(kDummySlot, 24), std::string(12, '1'));
    // The dummy cell can be edited and pasted like the others, but it is no part of the font: no
    // mark is set and the model can still be changed.
    EXPECT_FALSE(p.ModifiedFlag);
    EXPECT_EQ(p.EditMark(kDummySlot, 0), '0');
    EXPECT_TRUE(p.Main.Menu("MnuSetModel").enabled);
}

TEST_F(MainFormTest, PasteFallsBackOnTheBufferAndReadsShortFiles) {
    Fill(1);
    form.PicFont_Click(1);
    form.MenuClick("MnuEditCopy");
    // With the file gone, the paste has to use the rows that the copy left in ClipBuffer.
    std::filesystem::remove(ScratchFilePath(p));
    form.PicFont_Click(2);
    form.MenuClick("MnuEditPaste");
    EXPECT_EQ(Dots(2, 24), std::string(12, '1'));

    // Two lines replace only clipboard rows 1 and 2.
    dir.Write("CCCCCCCC.$$$", "000000000001\r\n10x\n");
    form.PicFont_Click(3);
    form.MenuClick("MnuEditPaste");
    EXPECT_EQ(p.ClipBuffer[1], "000000000001");
    EXPECT_EQ(p.ClipBuffer[2], "10x");
    EXPECT_EQ(p.ClipBuffer[3], std::string(12, '1'));
    EXPECT_EQ(Dots(3, 1), "000000000001");
    EXPECT_EQ(Dots(3, 2), "100000000000"); // a short row replaces only its columns
    EXPECT_EQ(Dots(3, 3), std::string(12, '1'));

    // The cell shows the glyph as it now stands, the kept columns too.
    dir.Write("CCCCCCCC.$$$", "0\r\n");
    // All dots are set before a one-character line is pasted, so only column 1 changes to "0" and
    // the other eleven stay, in the data and in the drawn cell.
    p.FontData[4][1] = std::string(24, '1');
    form.PicFont_Click(4);
    form.MenuClick("MnuEditPaste");
    EXPECT_EQ(Dots(4, 1), "011111111111");
    const Canvas& cell = p.Main.PicFont[4].picture;
    EXPECT_EQ(cell.Pixel(1, 1), colors::Yellow);
    EXPECT_EQ(cell.Pixel(2, 1), colors::Red);
    EXPECT_EQ(cell.Pixel(12, 1), colors::Red);
}

TEST_F(MainFormTest, ScratchFileLinesAreCutToTwelveDots) {
    dir.Write("CCCCCCCC.$$$", std::string(5000, '1') + "\r\n");
    // The result is the number of lines read. The 5000 characters are cut to 12, so no row in the
    // buffer grows past a font's width.
    EXPECT_EQ(ReadScratchFile(p), 1);
    EXPECT_EQ(p.ClipBuffer[1], std::string(12, '1'));
    // A row shorter than 12 is filled up with zeros on writing, which keeps each row at 14 bytes
    // and the file at 336. The second row starts at byte 14.
    p.ClipBuffer[2] = "1";
    ASSERT_TRUE(WriteScratchFile(p));
    const std::string file = dir.Read("CCCCCCCC.$$$");
    ASSERT_EQ(file.size(), 336u);
    EXPECT_EQ(file.substr(14, 14), "100000000000\r\n");
}

TEST_F(MainFormTest, PasteStateFollowsTheScratchFileWrite) {
    // Clear is no copy: it writes no scratch file and so does not make Paste available.
    form.MenuClick("MnuEditClear");
    EXPECT_FALSE(p.Main.Menu("MnuEditPaste").enabled);
    EXPECT_FALSE(std::filesystem::exists(ScratchFilePath(p)));

    // A folder that cannot take the scratch file.
    p.ProgramFolder = dir.File("missing");
    form.PicFont_Click(4);
    form.MenuClick("MnuEditCut");
    // Cut enables Paste only when the scratch file was written, but Copy enables it even when the
    // write failed, since the glyph is in the buffer. Neither shows a message.
    EXPECT_FALSE(p.Main.Menu("MnuEditPaste").enabled);
    form.MenuClick("MnuEditCopy");
    EXPECT_TRUE(p.Main.Menu("MnuEditPaste").enabled);
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(MainFormTest, ScratchFileWriteFailureKeepsTheOldFile) {
    p.ClipBuffer.fill(std::string(12, '1'));
    ASSERT_TRUE(WriteScratchFile(p));
    const std::string before = dir.Read("CCCCCCCC.$$$");
    p.ClipBuffer.fill(std::string(12, '0'));
    {
        // 100 bytes are fewer than the 336 needed, so the write fails partway. The block ends the
        // limit before the file is read back.
        quillet::test::FileSizeLimit limit(100);
        EXPECT_FALSE(WriteScratchFile(p));
    }
    // Writing straight into the file would have left it cut short or with zeros in it; the old
    // content must stay whole.
    EXPECT_EQ(dir.Read("CCCCCCCC.$$$"), before);
}

TEST_F(MainFormTest, ClearEmptiesTheCurrentFontAndMarksTheCell) {
    Fill(3);
    p.FontData[3][5].replace(12, 12, "101010101010");
    // A known row put in the clipboard by hand; it must come through the clear unchanged, as must
    // the Font-B pattern above.
    p.ClipBuffer[1] = "110000000011";
    form.PicFont_Click(3);
    form.MenuClick("MnuEditClear");
    for (int r = 1; r <= 24; ++r)
        EXPECT_EQ(Dots(3, r), std::string(12, '0')) << r;
    EXPECT_EQ(OtherDots(3, 5), "101010101010");
    EXPECT_EQ(p.EditMark(3, 0), '1');
    EXPECT_EQ(p.EditMark(3, 1), '0');
    EXPECT_TRUE(p.ModifiedFlag);
    EXPECT_FALSE(p.Main.Menu("MnuSetModel").enabled);
    EXPECT_EQ(MaxDotRow(3), 0);
    EXPECT_EQ(p.ClipBuffer[1], "110000000011");
    EXPECT_FALSE(p.Main.Menu("MnuEditPaste").enabled);
    EXPECT_FALSE(std::filesystem::exists(ScratchFilePath(p)));
}

// Copy marks nothing, so the marks after Paste are Paste's own.
TEST_F(MainFormTest, PasteMarksACleanCellAndTheFont) {
    Fill(1);
    form.PicFont_Click(1);
    form.MenuClick("MnuEditCopy");
    // The copy must leave the font unmodified and the model menu enabled, or the checks after the
    // paste would prove nothing.
    ASSERT_FALSE(p.ModifiedFlag);
    ASSERT_TRUE(p.Main.Menu("MnuSetModel").enabled);

    form.PicFont_Click(2);
    form.MenuClick("MnuEditPaste");
    EXPECT_EQ(Dots(2, 24), std::string(12, '1'));
    EXPECT_EQ(p.EditMark(2, 0), '1');
    EXPECT_EQ(p.EditMark(2, 1), '0');
    // Only the target cell is marked; the cell the glyph came from keeps its clean state.
    EXPECT_EQ(p.EditMark(1, 0), '0');
    EXPECT_TRUE(p.ModifiedFlag);
    EXPECT_FALSE(p.Main.Menu("MnuSetModel").enabled);
}

TEST_F(MainFormTest, ALockedProgramIgnoresClicksOnCells) {
    TempDir empty;
    Program locked;
    TestHost lockedHost;
    MainForm lockedForm{locked, lockedHost};
    lockedForm.Form_Load({empty.File("quillet"), ""});
    ASSERT_TRUE(lockedForm.Locked());
    // Read after loading, since the failed start may leave its own status text; the clicks must
    // not replace it.
    const std::string status = locked.Main.LblMessage.text;
    const int before = locked.SelectedIndex;

    lockedForm.PicFont_Click(5);
    lockedForm.PicFont_DblClick(5);
    EXPECT_EQ(locked.SelectedIndex, before);
    EXPECT_EQ(locked.Main.LblMessage.text, status);
    EXPECT_TRUE(lockedHost.modalsRun.size() == 1) << "only the title box ran";
}

// The transfer commands open their dialogs (the transfers themselves are
// tested with the dialogs); reading needs the nibble-mode reverse channel
// on the parallel interface.
TEST_F(MainFormTest, TransferCommandsOpenTheirDialogs) {
    // Presses Stop in whichever transfer dialog is running, so the modal loop ends without a
    // transfer. The pointer casts give null for a dialog of another type.
    host.onModalIdle = [&](quillet::ModalDialog& d) {
        if (auto* w = dynamic_cast<quillet::DlgWrite*>(&d))
            w->CmdStop_Click(host);
        if (auto* r = dynamic_cast<quillet::DlgRead*>(&d))
            r->CmdStop_Click(host);
        return true;
    };
    for (const char* item : {"MnuFileWrite", "MnuFileFMemClear", "MnuFileRead"})
        form.MenuClick(item);
    // Clearing the font memory goes through the write dialog too, which is why DlgWrite stands
    // twice.
    EXPECT_EQ(host.modalsRun, (std::vector<std::string>{"DlgWrite", "DlgWrite", "DlgRead"}));
    EXPECT_EQ(p.Main.LblMessage.text, " End of font receive");

    form.MenuClick("MnuSetOldVer");
    EXPECT_TRUE(p.Main.Menu("MnuSetOldVer").checked);
    EXPECT_EQ(p.Main.LblMessage.text, " Command was set to 'FS+g1/g2'");

    p.Interface = kInterfaceParallel;
    p.LPTBidirection = false;
    // The settings only take effect once applied, so this has to follow the changes to the fields.
    // Without the reverse channel the read command opens no dialog and the count stays at 3; with
    // it the count goes to 4.
    ApplyInterfaceConfig(p, host);
    form.MenuClick("MnuFileRead");
    EXPECT_EQ(host.modalsRun.size(), 3u);
    p.LPTBidirection = true;
    ApplyInterfaceConfig(p, host);
    form.MenuClick("MnuFileRead");
    EXPECT_EQ(host.modalsRun.size(), 4u);
}
