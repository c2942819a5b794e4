// SPDX-License-Identifier: GPL-3.0-or-later
#include "editors/DlgEdit.h"

#include "base/Program.h"
#include "base/ScratchFile.h"
#include "fontcore/FontData.h"
#include "support/Models.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <memory>

using namespace quillet;
using quillet::test::PatchedStandard;
using quillet::test::TempDir;
using quillet::test::TestHost;

namespace {

// Font-A 10 x 21 dots with standard size 8 x 18.
const std::string kSmallModel = PatchedStandard({{1, "Small     "}, {13, "010021008018"}});

// Drives the font editor through its own event handlers and compares what it holds with what it
// draws: the dot grid, the large canvas and two small previews. A test seeds the font data, opens
// the editor on a slot, sends mouse, key or menu calls, and then reads the grid and pixels back.
// Edits live in the editor until Set writes them to the font data, so model, font and dots have to
// be in place before the editor is opened. Rows and columns count from 1 throughout.
struct DlgEditTest : ::testing::Test {
    TempDir dir;
    Program p;
    TestHost host;
    std::unique_ptr<DlgEdit> editor;

    DlgEditTest() {
        // Comes before the start so that the temporary folder is the program's from then on; the
        // scratch file of Copy and Paste is looked for there.
        p.ProgramFolder = dir.path();
        quillet::test::StartOnStandard(p, host);
    }
    void UseModel(const std::string& record) {
        quillet::test::ApplyRecord(p, host, record);
        ASSERT_FALSE(p.CancelFlag);
    }
    // The slot is chosen before the editor is built, since the editor takes it from the program.
    // Each call replaces the previous editor, so a reference from an earlier call is dead
    // afterwards.
    DlgEdit& Open(int slot) {
        p.SelectedIndex = slot;
        editor = std::make_unique<DlgEdit>(p);
        editor->Load(host);
        return *editor;
    }
    // Current font's 12 dots of a FontData row; sets them when given.
    std::string& Row(int slot, int row) { return p.FontData[slot][row]; }
    // A stored row holds both fonts side by side in 24 characters: font 0 at 0 to 11, font 1 at 12
    // to 23.
    std::string Dots(int slot, int row) const {
        return p.FontData[slot][row].substr(static_cast<size_t>(p.CurrentFont) * 12, 12);
    }
    // Pass exactly 12 characters; any other length would shift the other font's half of the row.
    void SetDots(int slot, int row, const std::string& dots) {
        Row(slot, row).replace(static_cast<size_t>(p.CurrentFont) * 12, 12, dots);
    }
    // The canvas pixel in the middle of dot (c, r).
    static double Mid(int n) { return 15.0 * (n - 1) + 7; }
    // Samples inside the dot's coloured square: dot 1 is read at pixel 8, dot 12 at 173, both
    // clear of the grid lines at multiples of 15.
    Rgb CanvasDot(int c, int r) const { return editor->PicDT.Pixel(15 * c - 7, 15 * r - 7); }
    // A preview dot covers 2 x 2 pixels starting at pixel 1, and two opposite corners stand for
    // it: dot (1,1) is read at (1,1) and (2,2), dot (12,1) at (23,1) and (24,2).
    static bool PreviewSet(const Canvas& preview, int c, int r) {
        return preview.Pixel(2 * c - 1, 2 * r - 1) == colors::Red &&
               preview.Pixel(2 * c, 2 * r) == colors::Red;
    }
    // Buttons are a bit mask, and the position is the middle of the dot, so rounding at the edges
    // plays no part here.
    void Press(int buttons, int c, int r) { editor->PicDT_MouseDown(buttons, Mid(c), Mid(r)); }
    // With buttons 0 this is a pointer merely passing over the canvas.
    void Move(int buttons, int c, int r) { editor->PicDT_MouseMove(buttons, Mid(c), Mid(r)); }
    // Starts at column 1 and so leaves out column 0, which the slides use as a carrier.
    std::string GridRow(int r, int w = 12) const {
        std::string row;
        for (int c = 1; c <= w; ++c)
            row += editor->Grid()(c, r) ? '1' : '0';
        return row;
    }
};

} // namespace

TEST_F(DlgEditTest, OpeningShowsTheCodeTheMouseHelpAndTheGlyph) {
    SetDots(37, 1, "100000000001");
    SetDots(37, 24, "010000000000");
    p.FontData[37][2] = "000000000000111111111111"; // Font-B dots stay out
    // Cleared first so that the check below proves that opening sets it. The dialog counts as
    // cancelled until Set says otherwise.
    p.CancelFlag = false;
    DlgEdit& e = Open(37);

    EXPECT_TRUE(p.CancelFlag);
    EXPECT_EQ(e.Caption, "Font Edit");
    // Codes start at 80h: slot 37 is 128 + 37 = 165, or A5h.
    EXPECT_EQ(e.LblCharCode.text, "A5h");
    EXPECT_EQ(e.LblComment.text, " === Mouse ===\r\n\r\n  Left: Draw\r\n Right: Erase");
    EXPECT_EQ(e.LblPoint.text, "(dx , dy)");
    EXPECT_EQ(GridRow(1), "100000000001");
    EXPECT_EQ(GridRow(2), "000000000000");
    EXPECT_EQ(GridRow(24), "010000000000");

    EXPECT_EQ(CanvasDot(1, 1), colors::Blue);
    EXPECT_EQ(CanvasDot(12, 1), colors::Blue);
    EXPECT_EQ(CanvasDot(2, 24), colors::Blue);
    EXPECT_EQ(CanvasDot(2, 1), colors::White);
    // The square leaves white round it, inside the green grid.
    EXPECT_EQ(e.PicDT.Pixel(3, 3), colors::Blue);
    EXPECT_EQ(e.PicDT.Pixel(12, 12), colors::Blue);
    EXPECT_EQ(e.PicDT.Pixel(2, 7), colors::White);
    EXPECT_EQ(e.PicDT.Pixel(13, 7), colors::White);
    // A dot's cell is 15 pixels, so lines fall on multiples of 15: the last column's at 12 x 15 =
    // 180, the last row's at 24 x 15 = 360.
    EXPECT_EQ(e.PicDT.Pixel(15, 7), kGridGreen);
    EXPECT_EQ(e.PicDT.Pixel(7, 360), kGridGreen);
    EXPECT_EQ(e.PicDT.Pixel(180, 200), kGridGreen);
    // Standard size 10 x 21: red guides, the full size leaves no green area.
    EXPECT_EQ(e.PicDT.Pixel(150, 100), colors::Red);
    EXPECT_EQ(e.PicDT.Pixel(100, 315), colors::Red);
    EXPECT_EQ(e.PicDT.Pixel(150, 330), kGridGreen);
    EXPECT_EQ(e.PicDT.Pixel(170, 350), colors::White);

    // At opening both previews show the stored glyph; only later edits make them differ.
    for (const Canvas* preview : {&e.PicDT2, &e.PicDT3}) {
        EXPECT_TRUE(PreviewSet(*preview, 1, 1));
        EXPECT_TRUE(PreviewSet(*preview, 12, 1));
        EXPECT_TRUE(PreviewSet(*preview, 2, 24));
        EXPECT_FALSE(PreviewSet(*preview, 2, 1));
        EXPECT_EQ(preview->Pixel(0, 0), colors::White);
    }
}

TEST_F(DlgEditTest, OpeningTheDummyCellAndThePasteState) {
    // A new editor takes its Paste state from the main window when it opens, so the menu is set
    // before each Open.
    p.Main.Menu("MnuEditPaste").enabled = false;
    EXPECT_EQ(Open(kDummySlot).LblCharCode.text, "Dummy");
    EXPECT_FALSE(editor->Menu("MnuEditPaste").enabled);
    p.Main.Menu("MnuEditPaste").enabled = true;
    EXPECT_EQ(Open(0).LblCharCode.text, "80h");
    EXPECT_TRUE(editor->Menu("MnuEditPaste").enabled);
    EXPECT_FALSE(editor->Menu("MnuEditUndo").enabled);
    EXPECT_FALSE(editor->Menu("MnuEditRedo").enabled);
}

TEST_F(DlgEditTest, ASmallFontGreysOutTheRestButLoadsAndShowsEveryDot) {
    UseModel(kSmallModel);
    // Both dots lie outside the 10 x 21 area. They have to survive loading, because Copy, the
    // turns and undo work with them too.
    SetDots(5, 1, "000000000010");  // column 11, beyond W = 10
    SetDots(5, 22, "100000000000"); // row 22, below H = 21
    DlgEdit& e = Open(5);
    EXPECT_EQ(e.Grid()(11, 1), 1);
    EXPECT_EQ(e.Grid()(1, 22), 1);
    EXPECT_EQ(CanvasDot(11, 1), colors::Blue);
    EXPECT_EQ(CanvasDot(1, 22), colors::Blue);
    EXPECT_TRUE(PreviewSet(e.PicDT3, 11, 1));

    EXPECT_EQ(e.PicDT.Pixel(150, 100), kGridGreen) << "the last grid line";
    // The editable area ends with the line at 15 x 10 = 150, so 151 is the first pixel beyond it;
    // 316 is the same just below 15 x 21 = 315.
    EXPECT_EQ(e.PicDT.Pixel(151, 2), kGridGreen) << "green right of W";
    EXPECT_EQ(e.PicDT.Pixel(180, 360), kGridGreen);
    EXPECT_EQ(e.PicDT.Pixel(2, 316), kGridGreen) << "green below H";
    EXPECT_EQ(e.PicDT.Pixel(149, 2), colors::White);
    // The guides for the standard size 8 x 18 lie at 15 x 8 = 120 and 15 x 18 = 270, inside the
    // editable area.
    EXPECT_EQ(e.PicDT.Pixel(120, 100), colors::Red) << "standard width 8";
    EXPECT_EQ(e.PicDT.Pixel(100, 270), colors::Red) << "standard height 18";
    EXPECT_EQ(e.PicDT.Pixel(120, 280), kGridGreen)
        << "below the standard height the line is the grid's";
}

TEST_F(DlgEditTest, MouseStepBoundsButtonsAndPointLabel) {
    UseModel(kSmallModel);
    DlgEdit& e = Open(3);
    // The cases run in order on one editor, so each starts from the dots and the label the one
    // before left. The position is rounded, divided by 15 and raised by one: x 44 gives 2 + 1 = 3,
    // y 179 gives 11 + 1 = 12. Outside the area the label keeps its last good value, "(02,01)".
    struct Case {
        const char* name;
        int buttons;
        double x, y;
        const char* point; // label afterwards
        int c, r, dot;     // the dot under (x, y) and its value afterwards; dot -1: none
    } cases[] = {
        {"no button: the label follows", 0, 30, 165, "(03,12)", 3, 12, 0},
        {"left draws", kLeftButton, 30, 165, "(03,12)", 3, 12, 1},
        {"left again keeps it", kLeftButton, 44, 179, "(03,12)", 3, 12, 1},
        {"middle does nothing", kMiddleButton, 30, 165, "(03,12)", 3, 12, 1},
        {"left and right together do nothing", kLeftButton | kRightButton, 30, 165, "(03,12)", 3,
         12, 1},
        {"right erases", kRightButton, 30, 165, "(03,12)", 3, 12, 0},
        {"rounded first: 14.4 is column 1", kLeftButton, 14.4, 0, "(01,01)", 1, 1, 1},
        {"rounded first: 14.6 is column 2", kLeftButton, 14.6, 0, "(02,01)", 2, 1, 1},
        {"x 160 is column 11, beyond W = 10", kLeftButton, 160, 0, "(02,01)", 11, 1, -1},
        {"y 315 is row 22, below H = 21", kLeftButton, 0, 315, "(02,01)", 1, 22, -1},
        {"left of the canvas", kLeftButton, -3, 0, "(02,01)", 1, 1, -1},
        {"above the canvas", kLeftButton, 0, -7, "(02,01)", 1, 1, -1},
        {"last dot", kLeftButton, 149, 314, "(10,21)", 10, 21, 1},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        // A copy, not a reference, so that a rejected position can be shown to have changed no dot
        // anywhere in the grid.
        const DotGrid before = e.Grid();
        e.PicDT_MouseMove(t.buttons, t.x, t.y);
        EXPECT_EQ(e.LblPoint.text, t.point);
        if (t.dot < 0) {
            EXPECT_TRUE(e.Grid().SameGlyph(before));
            continue;
        }
        EXPECT_EQ(e.Grid()(t.c, t.r), t.dot);
        EXPECT_EQ(CanvasDot(t.c, t.r), t.dot ? colors::Blue : colors::White);
        EXPECT_EQ(PreviewSet(e.PicDT3, t.c, t.r), t.dot == 1);
    }
    EXPECT_FALSE(PreviewSet(e.PicDT2, 3, 12)) << "the base preview never changes";
}

TEST_F(DlgEditTest, DraggingPaintsEachDotPassedAndRepaintsOnlyThoseDots) {
    DlgEdit& e = Open(0);
    // Discards what opening painted; otherwise the first check would get that area instead of the
    // single dot's.
    e.PicDT.TakeChanged();
    Press(kLeftButton, 1, 1);
    // Only the 10 x 10 square inside the cell is repainted. It begins 3 pixels into the cell, so
    // dot 2 begins at 15 + 3 = 18.
    EXPECT_EQ(e.PicDT.TakeChanged(), (PixelRect{3, 3, 10, 10}));
    Move(kLeftButton, 2, 1);
    EXPECT_EQ(e.PicDT.TakeChanged(), (PixelRect{18, 3, 10, 10}));
    Move(kLeftButton, 5, 1); // a jump: no line between the two
    Move(kLeftButton, 5, 2);
    e.PicDT_MouseUp(0);
    EXPECT_EQ(GridRow(1), "110010000000");
    EXPECT_EQ(GridRow(2), "000010000000");

    // Over dots that already hold the value nothing is drawn at all.
    const uint64_t generation = e.PicDT.Generation();
    Press(kLeftButton, 1, 1);
    Move(kLeftButton, 2, 1);
    e.PicDT_MouseUp(0);
    EXPECT_EQ(e.PicDT.Generation(), generation);
    EXPECT_FALSE(e.Menu("MnuEditRedo").enabled);

    // The right button erases each set dot it passes, once.
    Press(kRightButton, 1, 1);
    // Erases along the row, including the clear dots 3 and 4 between the set ones. The way back
    // then meets clear dots only, so the generation has to stand still.
    for (int c = 2; c <= 5; ++c)
        Move(kRightButton, c, 1);
    const uint64_t erased = e.PicDT.Generation();
    for (int c = 5; c >= 1; --c)
        Move(kRightButton, c, 1);
    e.PicDT_MouseUp(0);
    EXPECT_EQ(e.PicDT.Generation(), erased);
    EXPECT_EQ(GridRow(1), "000000000000");
    EXPECT_EQ(GridRow(2), "000010000000");
}

TEST_F(DlgEditTest, RedrawShowsTheEditableAreaOnly) {
    UseModel(kSmallModel);
    SetDots(9, 1, "100000000010");
    DlgEdit& e = Open(9);
    // Reverse flips columns 1 to 10 and leaves column 11 as it was. The views then part: the grid
    // and canvas keep the outside dot, the live preview is drawn anew from the area alone, and the
    // base preview still shows the glyph as opened.
    e.MnuEditReverse_Click();
    EXPECT_EQ(GridRow(1), "011111111110") << "column 11 is outside the area";
    EXPECT_EQ(CanvasDot(1, 1), colors::White);
    EXPECT_EQ(CanvasDot(2, 1), colors::Blue);
    EXPECT_EQ(CanvasDot(11, 1), colors::Blue) << "the canvas keeps what it showed outside";
    EXPECT_FALSE(PreviewSet(e.PicDT3, 11, 1)) << "the live preview shows W x H only";
    EXPECT_TRUE(PreviewSet(e.PicDT3, 10, 21));
    EXPECT_TRUE(PreviewSet(e.PicDT2, 11, 1));
}

TEST_F(DlgEditTest, TurnsReachTheCanvasAndHorizontalTurnAllRows) {
    UseModel(kSmallModel);
    SetDots(9, 1, "110000000000");
    SetDots(9, 22, "100000000000");
    DlgEdit& e = Open(9);
    // Columns mirror within W = 10, so column c goes to 11 - c: the dots in 1 and 2 land in 10 and
    // 9, not at the edge of the 12 stored columns.
    e.MnuEditHTurn_Click();
    EXPECT_EQ(GridRow(1), "000000001100");
    EXPECT_EQ(GridRow(22), "000000000100") << "rows below H turn too";
    EXPECT_EQ(CanvasDot(10, 1), colors::Blue);
    EXPECT_EQ(CanvasDot(1, 1), colors::White);
    // Rows mirror within H = 21, so row 1 goes to row 21. Row 22 lies outside and stays, unlike in
    // the horizontal turn.
    e.MnuEditVTurn_Click();
    EXPECT_EQ(GridRow(21), "000000001100");
    EXPECT_EQ(GridRow(22), "000000000100");
    // Turns both ways at once: row 21 returns to row 1 and columns 9 and 10 to 2 and 1, which
    // undoes the two turns before it.
    e.MnuEdit180Turn_Click();
    EXPECT_EQ(GridRow(1), "110000000000");
    // Four slides, one each way, bring the dots back; the check in between catches slides that do
    // nothing.
    e.CmdSlideDown_Click();
    e.CmdSlideRight_Click();
    EXPECT_EQ(GridRow(2), "011000000000");
    e.CmdSlideUp_Click();
    e.CmdSlideLeft_Click();
    EXPECT_EQ(GridRow(1), "110000000000");
    EXPECT_EQ(CanvasDot(2, 1), colors::Blue);
    EXPECT_EQ(CanvasDot(3, 2), colors::White);
}

TEST_F(DlgEditTest, CopyWritesAllTwelveColumnsOfTheGrid) {
    // The font is switched before the dots are set, since SetDots writes to the half of the
    // current font. Columns 10 and 12 then lie beyond the width of 9 and still have to be copied.
    SelectFont(p, host, 1); // Font-B, 9 dots wide
    ASSERT_EQ(p.SizeW, 9);
    SetDots(2, 1, "100000000101");
    SetDots(2, 24, "000000000001");
    DlgEdit& e = Open(2);
    // Both Paste items are switched off, so that the two checks show which one Copy switches on.
    p.Main.Menu("MnuEditPaste").enabled = false;
    e.Menu("MnuEditPaste").enabled = false;
    e.MnuEditCopy_Click();
    EXPECT_EQ(p.ClipBuffer[1], "100000000101");
    EXPECT_EQ(p.ClipBuffer[24], "000000000001");
    EXPECT_TRUE(e.Menu("MnuEditPaste").enabled);
    EXPECT_FALSE(p.Main.Menu("MnuEditPaste").enabled) << "the main window's waits for Cancel";
    // The file has 24 lines of 12 dots, each ended by CR LF, whatever the size of the font.
    std::string expected = "100000000101\r\n";
    for (int r = 2; r <= 23; ++r)
        expected += "000000000000\r\n";
    expected += "000000000001\r\n";
    EXPECT_EQ(dir.Read(kScratchFileName), expected);
}

TEST_F(DlgEditTest, CopyThatCannotWriteLeavesFileAndPasteState) {
    dir.Write(kScratchFileName, "old");
    DlgEdit& e = Open(0);
    e.Menu("MnuEditPaste").enabled = false;
    {
        // Copy needs 24 lines of 14 bytes, 336 in all, so a limit of 10 makes the write fail. The
        // old content has to outlive the failure, which rules out emptying the file before the new
        // text is written.
        quillet::test::FileSizeLimit limit(10);
        e.MnuEditCopy_Click();
    }
    EXPECT_EQ(dir.Read(kScratchFileName), "old");
    EXPECT_FALSE(e.Menu("MnuEditPaste").enabled);
}

TEST_F(DlgEditTest, PasteTakesTheFileCutToTheFontSize) {
    UseModel(kSmallModel);
    SetDots(4, 1, "000000000010");
    SetDots(4, 22, "111111111111");
    std::string file = "1\r\n"; // a short line: the editor makes it 12 dots
    for (int r = 2; r <= 24; ++r)
        file += "111111111111\r\n";
    dir.Write(kScratchFileName, file);
    // Differs from the file's first line on purpose: the buffer has to be refilled from the file
    // before the paste, not used as it stands.
    p.ClipBuffer[1] = "111111111111";

    DlgEdit& e = Open(4);
    e.MnuEditPaste_Click();
    EXPECT_EQ(p.ClipBuffer[1], "100000000000");
    // Column 1 comes from the file's single "1", columns 2 to 10 from its padding, and column 11
    // keeps the glyph's own dot.
    EXPECT_EQ(GridRow(1), "100000000010") << "columns 2..10 from the padded line, 11 kept";
    for (int r = 2; r <= 21; ++r)
        EXPECT_EQ(GridRow(r), "111111111100") << r;
    EXPECT_EQ(GridRow(22), "111111111111") << "rows below H are kept";
    // The file has ones in this row, so a clear row proves that nothing below H was taken from it.
    EXPECT_EQ(GridRow(23), "000000000000");
    EXPECT_EQ(CanvasDot(10, 21), colors::Blue);
    EXPECT_TRUE(PreviewSet(e.PicDT3, 10, 21));
}

TEST_F(DlgEditTest, PasteWithoutAFileUsesTheBufferAsItIs) {
    // No scratch file exists here. Too short a row counts as clear beyond its end, and the
    // 16-character row is cut at column 12.
    p.ClipBuffer[1] = "011";
    p.ClipBuffer[2] = "1111111111111111";
    DlgEdit& e = Open(0);
    e.MnuEditPaste_Click();
    EXPECT_EQ(GridRow(1), "011000000000");
    EXPECT_EQ(GridRow(2), "111111111111");
    EXPECT_EQ(GridRow(3), "000000000000") << "an empty row is all clear";
}

TEST_F(DlgEditTest, ClearAndCutEmptyTheWholeGrid) {
    UseModel(kSmallModel);
    SetDots(6, 1, "110000000010");
    SetDots(6, 23, "000000000001");
    DlgEdit& e = Open(6);
    // Columns 1, 2 and 11 are set before the slide. Column 1 moves into column 0, 2 into 1 and 11
    // into 10, while 11 itself stays, which gives the "100000000110" that Cut copies below.
    e.CmdSlideLeft_Click(); // leaves a dot in the carrier column 0
    e.MnuEditCut_Click();
    EXPECT_EQ(p.ClipBuffer[1], "100000000110");
    EXPECT_EQ(p.ClipBuffer[23], "000000000001");
    // Starts at 0 on both axes: a dot left in the carrier column could come back with a later
    // slide.
    for (int r = 0; r <= 24; ++r)
        for (int c = 0; c <= 12; ++c)
            ASSERT_EQ(e.Grid()(c, r), 0) << c << "," << r;
    EXPECT_EQ(CanvasDot(1, 1), colors::White);
    EXPECT_EQ(CanvasDot(11, 1), colors::Blue) << "outside W x H the canvas is not repainted";
    EXPECT_FALSE(PreviewSet(e.PicDT3, 2, 1));
    // The live preview has to report a changed area, or its cleared dots would not reach the
    // screen.
    EXPECT_TRUE(e.PicDT3.TakeChanged().width > 0);
}

TEST_F(DlgEditTest, SetWritesRowsOneToHOfTheCurrentFont) {
    UseModel(kSmallModel);
    // The other font's half holds a pattern, so that any write to it would show.
    p.FontData[7][1] = "111111111111"
                       "101010101010";
    p.FontData[7][22] = "000000000011"
                        "000000000000";
    DlgEdit& e = Open(7);
    // Clears columns 1 to 10 of row 1 but leaves the ones in columns 11 and 12 of the grid, so Set
    // meets dots outside the width that it must not store.
    e.MnuEditReverse_Click();
    e.MnuEditHTurn_Click(); // turns row 22 too, which Set does not write
    e.MnuEditSet_Click();
    EXPECT_FALSE(p.CancelFlag);
    EXPECT_TRUE(e.CloseRequested());
    EXPECT_EQ(p.FontData[7][1], "000000000000"
                                "101010101010")
        << "columns W + 1 to 12 are written as 0; the other font is kept";
    EXPECT_EQ(p.FontData[7][2], "111111111100"
                                "000000000000");
    EXPECT_EQ(p.FontData[7][21], "111111111100"
                                 "000000000000");
    EXPECT_EQ(p.FontData[7][22], "000000000011"
                                 "000000000000");
    EXPECT_EQ(p.FontData[7][0], "00") << "the mark is the command's, after the dialog";
}

TEST_F(DlgEditTest, SetRepairsAShortRowInsteadOfWritingPastIt) {
    // Written directly because SetDots needs a full row to replace within. The missing 23
    // characters count as 0, and Set has to bring the row back to 24.
    p.FontData[1][1] = "1";
    DlgEdit& e = Open(1);
    e.MnuEditSet_Click();
    EXPECT_EQ(p.FontData[1][1], "100000000000"
                                "000000000000");
}

TEST_F(DlgEditTest, CancelAndTheCloseBoxLeaveTheFontAndCarryPasteDifferently) {
    // Two results are told apart: whether the font is written and whether the editor's Paste state
    // reaches the main window. Cancel carries the state over but writes nothing; Set writes but
    // leaves the main window's item alone; the close box does neither.
    struct Case {
        const char* name;
        bool mainPasteBefore;
        bool copy;
        void (DlgEdit::*close)();
        bool cancelFlag;
        bool mainPasteAfter;
    } cases[] = {
        {"copy, cancel", false, true, &DlgEdit::CmdCancel_Click, true, true},
        {"copy, cancel from the menu", false, true, &DlgEdit::MnuEditCancel_Click, true, true},
        {"copy, set", false, true, &DlgEdit::CmdSet_Click, false, false},
        {"copy, close box", false, true, &DlgEdit::Form_Unload, true, false},
        {"cancel, nothing copied", false, false, &DlgEdit::CmdCancel_Click, true, false},
        {"set keeps an enabled paste", true, false, &DlgEdit::CmdSet_Click, false, true},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        // Set before Open, because the editor reads it on loading. The dots are reset as well,
        // since a case that ends with Set leaves its drawing in the slot.
        p.Main.Menu("MnuEditPaste").enabled = t.mainPasteBefore;
        SetDots(8, 1, "100000000000");
        DlgEdit& e = Open(8);
        Press(kLeftButton, 2, 1);
        if (t.copy)
            e.MnuEditCopy_Click();
        (e.*t.close)();
        EXPECT_TRUE(e.CloseRequested());
        EXPECT_EQ(p.CancelFlag, t.cancelFlag);
        EXPECT_EQ(p.Main.Menu("MnuEditPaste").enabled, t.mainPasteAfter);
        // The press adds column 2 to the stored column 1, so "11" at the start means written and
        // "10" means left alone.
        EXPECT_EQ(Dots(8, 1), t.cancelFlag ? "100000000000" : "110000000000");
    }
}

TEST_F(DlgEditTest, UndoAndRedoStepThroughStrokesAndTransforms) {
    DlgEdit& e = Open(10);
    // Builds three undo steps: a stroke of three dots, a slide down and an erasing stroke. That
    // makes row 2 first 111 and then 101.
    Press(kLeftButton, 1, 1);
    Move(kLeftButton, 2, 1);
    Move(kLeftButton, 3, 1);
    e.PicDT_MouseUp(0);
    EXPECT_TRUE(e.Menu("MnuEditUndo").enabled);
    e.CmdSlideDown_Click();
    Press(kRightButton, 2, 2);
    e.PicDT_MouseUp(0);
    EXPECT_EQ(GridRow(2), "101000000000");

    e.MnuEditUndo_Click();
    EXPECT_EQ(GridRow(2), "111000000000");
    EXPECT_EQ(CanvasDot(2, 2), colors::Blue);
    EXPECT_TRUE(PreviewSet(e.PicDT3, 2, 2));
    e.MenuClick("MnuEditUndo");
    EXPECT_EQ(GridRow(1), "111000000000") << "the slide undone";
    EXPECT_EQ(CanvasDot(1, 2), colors::White);
    e.MnuEditUndo_Click();
    EXPECT_EQ(GridRow(1), "000000000000") << "the whole stroke undone at once";
    EXPECT_FALSE(e.Menu("MnuEditUndo").enabled);
    // With nothing left to undo the item is disabled, and a click on it has to leave the grid as
    // it is.
    e.MenuClick("MnuEditUndo");
    EXPECT_EQ(GridRow(1), "000000000000");

    // Brings back the stroke and the slide. The erasing stroke remains to be redone until Reverse
    // makes a new step.
    e.MnuEditRedo_Click();
    e.MenuClick("MnuEditRedo");
    EXPECT_EQ(GridRow(2), "111000000000");
    EXPECT_TRUE(e.Menu("MnuEditRedo").enabled);
    e.MnuEditReverse_Click();
    EXPECT_FALSE(e.Menu("MnuEditRedo").enabled) << "a new step drops the redo";
    // Takes back Reverse, so that Set stores the slid stroke.
    e.MnuEditUndo_Click();
    e.MnuEditSet_Click();
    EXPECT_EQ(Dots(10, 2), "111000000000") << "Set writes the grid as it stands";
}

TEST_F(DlgEditTest, UndoBringsBackWhatClearAndPasteTook) {
    UseModel(kSmallModel);
    SetDots(11, 1, "100000000011");
    SetDots(11, 24, "000000000001");
    DlgEdit& e = Open(11);
    // Clear empties dots outside the 10 x 21 area too, so an undo step has to hold the whole grid
    // and not just that area.
    e.MnuEditClear_Click();
    e.MnuEditUndo_Click();
    EXPECT_EQ(GridRow(1), "100000000011") << "dots outside the area come back too";
    EXPECT_EQ(GridRow(24), "000000000001");
    EXPECT_EQ(CanvasDot(1, 1), colors::Blue);

    // Cut fills the clipboard with "100000000011", and Paste takes just 10 columns of it: the dots
    // in 11 and 12 are missing until Cut itself is undone.
    e.MnuEditCut_Click();
    e.MnuEditPaste_Click();
    EXPECT_EQ(GridRow(1), "100000000000");
    e.MnuEditUndo_Click();
    EXPECT_EQ(GridRow(1), "000000000000");
    e.MnuEditUndo_Click();
    EXPECT_EQ(GridRow(1), "100000000011");
}

TEST_F(DlgEditTest, ACommandDuringADragEndsTheStroke) {
    DlgEdit& e = Open(12);
    Press(kLeftButton, 1, 1);
    // Undo has to close the open stroke before it looks for a step; otherwise the dot just drawn
    // would belong to no step and could not be taken back.
    e.MnuEditUndo_Click(); // before the button is released
    EXPECT_EQ(GridRow(1), "000000000000");
    Move(kLeftButton, 2, 1); // the drag goes on: a stroke of its own
    e.PicDT_MouseUp(0);
    EXPECT_EQ(GridRow(1), "010000000000");
    e.MnuEditUndo_Click();
    EXPECT_EQ(GridRow(1), "000000000000");
    e.MnuEditRedo_Click();
    EXPECT_EQ(GridRow(1), "010000000000");
}

// Whatever command comes during a drag (a transform, Clear, Paste), the
// stroke so far is one undo step, the command the next, the rest of the drag
// a stroke of its own.
TEST_F(DlgEditTest, AnyKeyboardCommandDuringADragEndsTheStrokeFirst) {
    struct Case {
        const char* name;
        void (DlgEdit::*command)();
    };
    const Case cases[] = {
        {"Reverse", &DlgEdit::MnuEditReverse_Click}, {"Clear", &DlgEdit::MnuEditClear_Click},
        {"Paste", &DlgEdit::MnuEditPaste_Click},     {"HTurn", &DlgEdit::MnuEditHTurn_Click},
        {"180Turn", &DlgEdit::MnuEdit180Turn_Click}, {"SlideDown", &DlgEdit::CmdSlideDown_Click},
    };
    // Enabled before the editors open, since each takes the state over. The cases never copy or
    // cut, so no scratch file appears and Paste uses the buffer filled here.
    p.Main.Menu("MnuEditPaste").enabled = true;
    for (int r = 1; r <= 24; ++r)
        p.ClipBuffer[static_cast<size_t>(r)] = r % 2 ? "001100000000" : "000000000110";
    // Joins the 24 rows into one text of 288 characters, so that whole glyphs can be compared at
    // once.
    auto all = [this] {
        std::string rows;
        for (int r = 1; r <= 24; ++r)
            rows += GridRow(r);
        return rows;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DlgEdit& e = Open(14);
        const std::string blank = all();
        // The stroke lies at the left edge of rows 1 and 2, so that each command in the table
        // changes the grid. A command without effect could not be told from a missing undo step.
        Press(kLeftButton, 1, 1);
        Move(kLeftButton, 1, 2);
        const std::string stroke = all();
        (e.*c.command)(); // the button still held
        const std::string commanded = all();
        // On to a dot the command left blank, so that the drag changes it.
        const size_t blank0 = commanded.find('0');
        ASSERT_NE(blank0, std::string::npos);
        // Turns the text index back into a dot: index 14 would be column 14 % 12 + 1 = 3 of row 14
        // / 12 + 1 = 2.
        Move(kLeftButton, static_cast<int>(blank0 % 12) + 1, static_cast<int>(blank0 / 12) + 1);
        e.PicDT_MouseUp(0);
        ASSERT_NE(all(), commanded);
        e.MnuEditUndo_Click();
        EXPECT_EQ(all(), commanded) << "the rest of the drag is its own stroke";
        e.MnuEditUndo_Click();
        EXPECT_EQ(all(), stroke) << "the command is its own step";
        e.MnuEditUndo_Click();
        EXPECT_EQ(all(), blank) << "the stroke before it, undone at once";
        // Leaves the slot unwritten, so the next case opens the same blank glyph.
        e.CmdCancel_Click();
    }
}

TEST_F(DlgEditTest, DisabledMenuItemsDoNothing) {
    p.Main.Menu("MnuEditPaste").enabled = false;
    p.ClipBuffer[1] = "111111111111";
    DlgEdit& e = Open(13);
    // Goes through the menu, which checks whether the item is enabled; the handlers are called
    // directly elsewhere. The filled buffer row would show if Paste ran.
    e.MenuClick("MnuEditPaste");
    EXPECT_EQ(GridRow(1), "000000000000");
    e.MenuClick("MnuEditReverse");
    EXPECT_EQ(GridRow(1), "111111111111");
    e.MenuClick("MnuEditSet");
    EXPECT_TRUE(e.CloseRequested());
}

// The dot cursor stays inside the editable area (W = 10, H = 21 here), shows
// its dot in the point label and tells a screen reader what is under it.
TEST_F(DlgEditTest, TheDotCursorMovesInsideTheEditableArea) {
    UseModel(kSmallModel);
    SetDots(3, 2, "010000000000");
    DlgEdit& e = Open(3);
    EXPECT_EQ(e.CursorColumn(), 1);
    EXPECT_EQ(e.CursorRow(), 1);
    EXPECT_EQ(e.LblPoint.text, "(dx , dy)") << "the label waits for the cursor to move";
    EXPECT_EQ(e.CursorName(), "row 1, column 1, clear");
    // One cursor walks through the cases in order, so each position builds on the last. At an edge
    // the arrows stay put instead of wrapping. Home and End stay in the row, PageUp and PageDown
    // stay in the column, First and Last go to the corners, and Open does not move it.
    struct Case {
        NavKey key;
        int c, r;
        const char* point;
    } cases[] = {
        {NavKey::Left, 1, 1, "(01,01)"},       {NavKey::Up, 1, 1, "(01,01)"},
        {NavKey::Right, 2, 1, "(02,01)"},      {NavKey::Down, 2, 2, "(02,02)"},
        {NavKey::End, 10, 2, "(10,02)"},       {NavKey::Right, 10, 2, "(10,02)"},
        {NavKey::PageDown, 10, 21, "(10,21)"}, {NavKey::Down, 10, 21, "(10,21)"},
        {NavKey::Home, 1, 21, "(01,21)"},      {NavKey::PageUp, 1, 1, "(01,01)"},
        {NavKey::Last, 10, 21, "(10,21)"},     {NavKey::First, 1, 1, "(01,01)"},
        {NavKey::Open, 1, 1, "(01,01)"},
    };
    for (const Case& t : cases) {
        e.PicDT_KeyDown(t.key);
        EXPECT_EQ(e.CursorColumn(), t.c) << static_cast<int>(t.key);
        EXPECT_EQ(e.CursorRow(), t.r) << static_cast<int>(t.key);
        EXPECT_EQ(e.LblPoint.text, t.point);
    }
    // From (1,1) to (2,2), the one dot set before opening.
    e.PicDT_KeyDown(NavKey::Right);
    e.PicDT_KeyDown(NavKey::Down);
    EXPECT_EQ(e.CursorName(), "row 2, column 2, set");

    // Drawing or erasing with the mouse brings the cursor to the dot; a
    // pointer passing over the canvas and a dot outside the area do not.
    Move(0, 5, 7);
    EXPECT_EQ(e.CursorName(), "row 2, column 2, set");
    Press(kRightButton, 2, 2);
    EXPECT_EQ(e.CursorName(), "row 2, column 2, clear");
    Move(kRightButton, 5, 7);
    e.PicDT_MouseUp(0);
    EXPECT_EQ(e.CursorName(), "row 7, column 5, clear");
    // Column 11 lies beyond W = 10, so the cursor stays at the last dot the drag reached, (5,7).
    Press(kLeftButton, 11, 3);
    EXPECT_EQ(e.CursorColumn(), 5);
    EXPECT_EQ(e.CursorRow(), 7);
}

// Space draws a clear dot and erases a set one, on the canvas and in the live
// preview as the mouse would, each press one step of undo.
TEST_F(DlgEditTest, SpaceTogglesTheDotUnderTheCursorWithUndo) {
    SetDots(4, 1, "010000000000");
    DlgEdit& e = Open(4);
    // The cursor starts at (1,1), a clear dot, so the first toggle draws; the next one, at (2,1),
    // meets a set dot and erases.
    e.PicDT_KeyDown(NavKey::Toggle);
    EXPECT_EQ(GridRow(1), "110000000000");
    EXPECT_EQ(CanvasDot(1, 1), colors::Blue);
    EXPECT_TRUE(PreviewSet(e.PicDT3, 1, 1));
    EXPECT_FALSE(PreviewSet(e.PicDT2, 1, 1));
    EXPECT_EQ(e.CursorName(), "row 1, column 1, set");
    EXPECT_TRUE(e.Menu("MnuEditUndo").enabled);

    e.PicDT_KeyDown(NavKey::Right);
    e.PicDT_KeyDown(NavKey::Toggle);
    EXPECT_EQ(GridRow(1), "100000000000");
    EXPECT_EQ(CanvasDot(2, 1), colors::White);
    EXPECT_FALSE(PreviewSet(e.PicDT3, 2, 1));

    e.MnuEditUndo_Click();
    EXPECT_EQ(GridRow(1), "110000000000") << "one press undone";
    e.MnuEditUndo_Click();
    EXPECT_EQ(GridRow(1), "010000000000");
    EXPECT_EQ(CanvasDot(1, 1), colors::White);
    EXPECT_FALSE(e.Menu("MnuEditUndo").enabled);
    // Repeats both toggles, leaving row 1 as "100000000000", which Set stores at the end.
    e.MnuEditRedo_Click();
    e.MnuEditRedo_Click();
    EXPECT_EQ(GridRow(1), "100000000000");

    // A toggle during a drag ends the stroke first: both undo on their own.
    Press(kLeftButton, 5, 5);
    e.PicDT_KeyDown(NavKey::Toggle);
    EXPECT_EQ(e.CursorName(), "row 5, column 5, clear");
    e.MnuEditUndo_Click();
    EXPECT_EQ(e.CursorName(), "row 5, column 5, set");
    e.MnuEditUndo_Click();
    EXPECT_EQ(e.CursorName(), "row 5, column 5, clear");

    // Sets (5,5) again, so that Set has a dot drawn by the keyboard to store in row 5.
    e.PicDT_KeyDown(NavKey::Toggle);
    e.CmdSet_Click();
    EXPECT_EQ(Dots(4, 1), "100000000000");
    EXPECT_EQ(Dots(4, 5), "000010000000");
}
