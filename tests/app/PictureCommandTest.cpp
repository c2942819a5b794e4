// SPDX-License-Identifier: GPL-3.0-or-later
// File > Import from picture: a picture into cells and a sheet read back, with
// the preview before anything changes, the same dots as quillet-cli's.
#include "app/DlgImport.h"
#include "app/DlgPicture.h"
#include "app/MainForm.h"
#include "app/Settings.h"
#include "base/Cells.h"
#include "base/Program.h"
#include "fontcore/FontData.h"
#include "fontio/GlyphDots.h"
#include "fontio/PictureImport.h"
#include "fontio/PngSheet.h"
#include "support/Models.h"
#include "support/Pictures.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>

using namespace quillet;
using quillet::test::TempDir;
using quillet::test::TestHost;

namespace {

using test::GreyPng;

// Drives File > Import from picture through the main form, with a scripted host in place of a
// user. UserPicks installs a hook, MenuClick then opens the dialog, and the hook fills it, notes
// its result line and OK state in resultSeen and okSeen, and presses a button. The hook must
// therefore be set before the menu click. Afterwards the tests compare the program's font data,
// edit marks, modified flag and status line with what was there before, with a second Program, or
// with fixed texts. The tests of remembered choices also open DlgPicture directly, without the
// main form.
struct PictureCommandTest : ::testing::Test {
    TempDir dir;
    Program p;
    TestHost host;
    // Built from p and host, so it has to be declared after both: members are constructed in the
    // order of declaration.
    MainForm form{p, host};
    std::string resultSeen;
    bool okSeen = false;

    PictureCommandTest() {
        p.ProgramFolder = dir.path();
        quillet::test::StartOnStandard(p, host);
        // A black disc on white, 40 x 20 pixels: onto 2 x 1 cells, 24 x 24 dots.
        dir.Write("logo.png", GreyPng(40, 20, [](int x, int y) {
                      // In pixels the shape is twice as wide as high: dx reaches 17 (289 < 300)
                      // and dy reaches 8 (4 * 64 = 256), so black covers x 3 to 37 and y 2 to 18
                      // and the corners stay white.
                      const int dx = x - 20, dy = y - 10;
                      return dx * dx + 4 * dy * dy < 300 ? 0 : 255;
                  }));
    }

    // The user fills the dialog, looks, then presses OK or Cancel.
    void UserPicks(const std::function<void(DlgPicture&)>& fill, bool ok,
                   const std::function<void(DlgPicture&)>& look = {}) {
        host.onModalIdle = [=, this](ModalDialog& d) {
            // The cast to a reference throws if another dialog opens, so a wrong window fails the
            // test instead of being filled in.
            auto& dlg = dynamic_cast<DlgPicture&>(d);
            fill(dlg);
            // Read before a button is pressed, so both values describe the dialog as the user sees
            // it when deciding.
            resultSeen = dlg.LblResult;
            okSeen = dlg.CmdOKEnabled;
            if (look)
                look(dlg);
            ok ? dlg.CmdOK_Click(host) : dlg.CmdCancel_Click(host);
            // An OK that cannot import leaves the dialog open: the user gives up.
            if (!dlg.CloseRequested())
                dlg.CmdCancel_Click(host);
            return true;
        };
    }

    // Builds a fill step for UserPicks and does not touch a dialog itself. Each field is assigned
    // and its change handler then called by hand, as typing would do. An empty start leaves the
    // box as the dialog filled it, which is how the tests see the code of the selected cell.
    std::function<void(DlgPicture&)> Picture(const std::string& path, const std::string& cells,
                                             const std::string& start = "") {
        return [=, this](DlgPicture& dlg) {
            dlg.TxtPicture = path;
            dlg.TxtPicture_Change(host);
            dlg.TxtCells = cells;
            dlg.TxtCells_Change(host);
            if (!start.empty()) {
                dlg.TxtStart = start;
                dlg.TxtStart_Change(host);
            }
        };
    }
};

TEST_F(PictureCommandTest, PictureGoesIntoTheCellsAsQuilletCliPutsIt) {
    // Selects slot 10h. Slots count from code 80h, so the dialog should offer 90h as its start.
    form.PicFont_Click(0x10);
    const auto before = p.FontData;
    std::string startSeen;
    UserPicks(Picture(dir.File("logo.png"), "2x1"), true, [&](DlgPicture& dlg) {
        startSeen = dlg.TxtStart;
        // The preview shows the cells before anything changes.
        EXPECT_EQ(p.FontData, before);
        // No dot lies in this corner of the cell, so the pixel shows the background: cyan for a
        // cell the import would change, white for slot 12h, which it would leave alone.
        EXPECT_EQ(dlg.PicPreview.Pixel(DlgImport::CellX(0x10) + 2, DlgImport::CellY(0x10) + 2),
                  colors::Cyan);
        EXPECT_EQ(dlg.PicPreview.Pixel(DlgImport::CellX(0x12) + 2, DlgImport::CellY(0x12) + 2),
                  colors::White);
        // The second cell's whole area is searched for one red dot pixel, so the check does not
        // depend on where scaling puts the dots.
        bool red = false;
        for (int y = 0; y < DlgImport::kPreviewPitchY; ++y)
            for (int x = 0; x < DlgImport::kPreviewPitchX; ++x)
                red = red || dlg.PicPreview.Pixel(DlgImport::CellX(0x11) + x,
                                                  DlgImport::CellY(0x11) + y) == colors::Red;
        EXPECT_TRUE(red);
    });
    form.MenuClick("MnuFileImportPicture");
    EXPECT_EQ(startSeen, "90"); // the selected cell's code
    EXPECT_TRUE(okSeen);
    EXPECT_EQ(resultSeen,
              "logo.png into 2 x 1 cells (24 x 24 dots), codes 90h to 91h, threshold 50 %.");

    // The dots the command line's import gives for the same picture and options.
    Program cli;
    // A second program in the same starting state takes the import straight from fontio, without
    // any dialog, and serves as the expected result.
    quillet::test::StartOnStandard(cli, host);
    fontio::PictureOptions options;
    // Just the first slot and the width are set. The rest stay at their defaults, so equal dots
    // below also show that those defaults agree with the dialog's one row down and 50 % threshold.
    options.firstSlot = 0x10;
    options.across = 2;
    fontio::PictureOutcome outcome;
    std::string error;
    ASSERT_TRUE(fontio::ImportPictureFile(cli, dir.File("logo.png"), options, outcome, error))
        << error;
    int dots = 0;
    for (int slot = 0; slot < kCellCount; ++slot)
        for (int row = 1; row <= kFontRows; ++row) {
            // The two imported slots must match the direct import, and the others must be as they
            // were before. Rows of font data count from 1, hence the loop bounds.
            const bool taken = slot == 0x10 || slot == 0x11;
            ASSERT_EQ(p.FontData[slot][row], taken ? cli.FontData[slot][row] : before[slot][row])
                << slot << " row " << row;
            dots += static_cast<int>(
                std::count(p.FontData[slot][row].begin(), p.FontData[slot][row].end(), '1'));
        }
    // Two blank imports would also be equal, so a fair number of dots must really have arrived.
    EXPECT_GT(dots, 100);
    // Both imported cells are marked as edited in Font-A (font 0), and the mark stops at the cell
    // after them.
    EXPECT_EQ(p.EditMark(0x10, 0), '1');
    EXPECT_EQ(p.EditMark(0x11, 0), '1');
    EXPECT_EQ(p.EditMark(0x12, 0), '0');
    EXPECT_TRUE(p.ModifiedFlag);
    // With imported glyphs in place the model can no longer be changed from the menu.
    EXPECT_FALSE(p.Main.Menu("MnuSetModel").enabled);
    EXPECT_EQ(p.Main.LblMessage.text, " Imported logo.png into 90h to 91h");
}

TEST_F(PictureCommandTest, CancelAndBadInputChangeNothing) {
    // Sixty bytes keep the 8-byte PNG signature and the 25-byte IHDR chunk whole, so the size can
    // still be read and the damage lies after it.
    dir.Write("cut.png", dir.Read("logo.png").substr(0, 60));
    // The claimed size is 2,500,000,000 pixels. The expected answer speaks of that claim, so the
    // refusal has to come from the header's numbers.
    dir.Write("huge.png", quillet::test::HeaderOnlyPng(50000, 50000));
    struct Case {
        std::function<void(DlgPicture&)> fill;
        // False on the first row alone, whose input is good and is cancelled. The other rows press
        // OK on input that cannot be imported, and UserPicks then cancels the dialog that stayed
        // open.
        bool ok;
        std::string result; // what the dialog says
    } cases[] = {
        {Picture(dir.File("logo.png"), "2x1"), false,
         "logo.png into 2 x 1 cells (24 x 24 dots), codes 80h to 81h, threshold 50 %."},
        {Picture(dir.File("cut.png"), "1x1"), true,
         dir.File("cut.png") + ": the picture is damaged or cut short"},
        {Picture(dir.File("huge.png"), "1x1"), true,
         dir.File("huge.png") + ": the picture claims 50000 x 50000 pixels"},
        {Picture(dir.File("none.png"), "1x1"), true,
         "Cannot read the picture " + dir.File("none.png") + "."},
        {Picture(dir.File("logo.png"), "4x2", "FC"), true,
         "4 x 2 cells from code FCh on need 8 codes, but 4 are left up to FFh."},
        {Picture(dir.File("logo.png"), "4by2"), true,
         "The cells are given across and down, such as 4x1."},
        {Picture("", "1x1"), true, "Choose a picture."},
        {[this](DlgPicture& dlg) {
             // The picture and cells are good here, which leaves the threshold of 101 as the one
             // thing to refuse.
             Picture(dir.File("logo.png"), "1x1")(dlg);
             dlg.TxtThreshold = "101";
             dlg.TxtThreshold_Change(host);
         },
         true, "The threshold is a percentage from 0 to 100, or none for one from the picture."},
        {[this](DlgPicture& dlg) {
             // Kind 1 reads the file as an exported sheet, so the same good picture is now refused
             // for its size of 40 x 20.
             dlg.OptKind_Click(host, 1);
             dlg.TxtPicture = dir.File("logo.png");
             dlg.TxtPicture_Change(host);
         },
         true, dir.File("logo.png") + ": a sheet of 40 x 20 pixels is not one that export makes"},
    };
    // Taken once for all cases, which run on the same program: a change that slips through in one
    // shows there and in those after it.
    const auto before = p.FontData;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        UserPicks(c.fill, c.ok);
        form.MenuClick("MnuFileImportPicture");
        // Asks whether the result line begins with the expected text, so the dialog may say more
        // after it.
        EXPECT_EQ(resultSeen.rfind(c.result, 0), 0u) << resultSeen;
        EXPECT_EQ(okSeen, !c.ok); // the cancelled one could have been taken
        EXPECT_EQ(p.FontData, before);
        EXPECT_FALSE(p.ModifiedFlag);
        EXPECT_EQ(p.Main.LblMessage.text, " ");
    }
}

TEST_F(PictureCommandTest, SheetOfBothFontsComesBackIntoBoth) {
    // The sheet is drawn from this program and read into p, so the glyphs can reach p through the
    // PNG alone.
    Program made;
    quillet::test::StartOnStandard(made, host);
    // A pattern that differs from slot to slot, so swapped or shifted cells would show. In slot 1,
    // row 1, column 2 gets a dot because 1 + 1 * 2 = 3. Columns 0 to 11 are Font-A and 12 to 20
    // the nine of Font-B; 21 to 23 belong to neither font and stay empty, since the rows are
    // compared in full below.
    for (int slot = 0; slot < 128; ++slot)
        for (int r = 1; r <= kFontRows; ++r)
            for (int c = 0; c < 24; ++c)
                if (c % 12 < (c < 12 ? 12 : 9) && (slot + r * c) % 3 == 0)
                    made.FontData[slot][r][c] = '1';
    std::string png, error;
    ASSERT_TRUE(fontio::EncodePng(fontio::DrawSheet(made, {0, 1}), png, error)) << error;
    dir.Write("sheet.png", png);
    UserPicks(
        [this](DlgPicture& dlg) {
            dlg.OptKind_Click(host, 1);
            // Cells, threshold and the like mean nothing for a sheet, so choosing that kind
            // switches the picture options off.
            EXPECT_FALSE(dlg.PictureOptionsEnabled);
            dlg.TxtPicture = dir.File("sheet.png");
            dlg.TxtPicture_Change(host);
        },
        true);
    form.MenuClick("MnuFileImportPicture");
    EXPECT_EQ(resultSeen, "Font-A and Font-B of the sheet into codes 80h to FFh.");
    for (int slot = 0; slot < 128; ++slot) {
        for (int r = 1; r <= kFontRows; ++r)
            ASSERT_EQ(p.FontData[slot][r], made.FontData[slot][r]) << slot << " row " << r;
        // One sheet fills both fonts, so all 128 cells carry an edit mark in Font-A and in Font-B.
        EXPECT_EQ(p.EditMark(slot, 0), '1');
        EXPECT_EQ(p.EditMark(slot, 1), '1');
    }
    EXPECT_EQ(p.Main.LblMessage.text, " Read back sheet.png into 80h to FFh");
}

TEST_F(PictureCommandTest, MenuItemHasAnAccessKeyOfItsOwnAndALockedProgramHasNone) {
    const MenuItem& item = p.Main.Menu("MnuFileImportPicture");
    EXPECT_EQ(item.caption, "Import from pi&cture ...");
    std::vector<std::string> keys;
    for (const MenuItem& other : p.Main.MenuItems()) {
        // An access key has to be unique within its own menu only, so items of other menus are
        // passed over, as is the item itself.
        if (other.parent != "MnuFile" || other.name == item.name)
            continue;
        const size_t amp = other.caption.find('&');
        if (amp != std::string::npos && amp + 1 < other.caption.size()) {
            // Compared in lower case, since an access key works in either case. The cast is needed
            // because tolower is undefined for a negative char, which a byte of a UTF-8 caption
            // can be.
            EXPECT_NE(std::tolower(static_cast<unsigned char>(other.caption[amp + 1])), 'c')
                << other.name;
        }
    }
    Program locked;
    TestHost lockedHost;
    MainForm lockedForm{locked, lockedHost};
    TempDir empty;
    // Starting from an empty folder locks the program, and a locked program must not offer the
    // import.
    lockedForm.Form_Load({empty.File("quillet"), ""});
    ASSERT_TRUE(lockedForm.Locked());
    EXPECT_FALSE(lockedForm.MenuAvailable("MnuFileImportPicture"));
}

TEST_F(PictureCommandTest, ChoicesOfAnAcceptedImportComeBackAtTheNextOpeningAndStart) {
    dir.Write("bar.png", GreyPng(48, 24, [](int, int y) { return y < 12 ? 0 : 255; }));
    const std::string bar = dir.File("bar.png");
    UserPicks(
        [&](DlgPicture& dlg) {
            Picture(bar, "4x1")(dlg);
            dlg.TxtThreshold = "40";
            dlg.TxtThreshold_Change(host);
            dlg.ChkInvert = true;
            dlg.ChkInvert_Click(host);
            // Chooses dithering. The threshold of 40 then no longer appears in the result line,
            // but it must still be remembered.
            dlg.OptBlack_Click(host, 1);
        },
        true);
    form.MenuClick("MnuFileImportPicture");
    ASSERT_TRUE(okSeen);

    // What the dialog opens with; a cancelled change is not kept.
    auto opened = [&](Program& program, bool okAfterwards = false) {
        std::vector<std::string> seen;
        DlgPicture dlg(program);
        dlg.Load(host);
        seen = {dlg.TxtPicture,
                dlg.TxtCells,
                Num(dlg.OptBlack),
                dlg.TxtThreshold,
                dlg.ChkInvert ? "inverted" : "plain",
                dlg.LblResult};
        EXPECT_EQ(dlg.CmdOKEnabled, okAfterwards);
        dlg.TxtCells = "2x2";
        dlg.TxtCells_Change(host);
        dlg.CmdCancel_Click(host);
        return seen;
    };
    const std::vector<std::string> remembered = {
        bar,  "4x1",      "1",
        "40", "inverted", "bar.png into 4 x 1 cells (48 x 24 dots), codes 80h to 83h, dithered."};
    EXPECT_EQ(opened(p, true), remembered);
    EXPECT_EQ(opened(p, true), remembered);
    EXPECT_TRUE(host.messages.empty());

    // The next start reads them from the settings file.
    ASSERT_TRUE(SaveSettings(p, host));
    Program next;
    quillet::test::StartOnStandard(next, host);
    // LoadSettings is given the program alone, so the folder that holds the settings file has to
    // be set first.
    next.ProgramFolder = dir.path();
    LoadSettings(next);
    EXPECT_EQ(opened(next, true), remembered);

    // A picture gone since opens on an empty box, no error shown; the chooser
    // still opens in its folder.
    std::filesystem::remove(bar);
    // Only the picture's path is dropped; the other four choices still come back. With no picture
    // to import, OK is off.
    EXPECT_EQ(opened(next),
              (std::vector<std::string>{"", "4x1", "1", "40", "inverted", "Choose a picture."}));
    EXPECT_TRUE(host.messages.empty());
    DlgPicture dlg(next);
    dlg.Load(host);
    // Queues the chooser's answer for the next Browse: closed without a choice. What matters is
    // the folder it was asked to open in.
    host.openResults.push_back({false, "", ""});
    dlg.CmdBrowse_Click(host);
    ASSERT_FALSE(host.openRequests.empty());
    EXPECT_EQ(host.openRequests.back().initialPath, dir.path());

    // A picture chosen moves the chooser's folder, even when the import is not taken.
    std::filesystem::create_directory(dir.File("logos"));
    dir.Write("logos/disc.png", dir.Read("logo.png"));
    host.openResults.push_back({true, dir.File("logos/disc.png"), "disc.png"});
    dlg.CmdBrowse_Click(host);
    EXPECT_EQ(dlg.TxtPicture, dir.File("logos/disc.png"));
    dlg.CmdCancel_Click(host);
    // The folder follows the chooser at once, while the remembered picture changes only with an
    // accepted import. It therefore still names bar.png, although that file is gone.
    EXPECT_EQ(next.PictureImport.folder, dir.File("logos"));
    EXPECT_EQ(next.PictureImport.picture, bar);
}

// A 4 x 2 logo shows as the printer prints it: two rows of four touching
// cells, each row with the codes it goes to.
TEST_F(PictureCommandTest, PreviewAssemblesTheCellsAsPrinted) {
    // Black only where the second cell of the lower row lies.
    dir.Write("block.png",
              GreyPng(48, 48, [](int x, int y) { return x >= 12 && x < 24 && y >= 24 ? 0 : 255; }));
    // Slot 50h is code D0h, so 4 x 2 cells take D0h to D7h. They hold 48 x 48 dots, one for each
    // pixel of the picture, and the black block falls exactly on D5h.
    form.PicFont_Click(0x50);
    std::string rows;
    // Copied out by the look step, because the dialog no longer exists once MenuClick returns.
    Canvas shown{0, 0};
    UserPicks(Picture(dir.File("block.png"), "4x2"), false, [&](DlgPicture& dlg) {
        rows = dlg.LblRows;
        shown = dlg.PicAssembled;
    });
    form.MenuClick("MnuFileImportPicture");
    EXPECT_EQ(rows, "Row 1: D0h to D3h\nRow 2: D4h to D7h");
    constexpr int kScale = DlgPicture::kPreviewScale, kFrame = DlgPicture::kAssembledFrame;
    ASSERT_EQ(shown.Width(), 4 * 12 * kScale + 2 * kFrame);
    ASSERT_EQ(shown.Height(), 2 * 24 * kScale + 2 * kFrame);
    EXPECT_EQ(shown.Pixel(0, 0), DlgPicture::kPreviewLine);
    // Each dot where the picture has it, the cells touching with no line between.
    for (int y = kFrame; y < shown.Height() - kFrame; ++y)
        for (int x = kFrame; x < shown.Width() - kFrame; ++x) {
            // Goes back from a preview pixel to its dot: take off the frame, then divide by the
            // scale. Any line drawn between cells would shift or colour pixels and fail here.
            const int dotX = (x - kFrame) / kScale, dotY = (y - kFrame) / kScale;
            const bool black = dotX >= 12 && dotX < 24 && dotY >= 24;
            ASSERT_EQ(shown.Pixel(x, y), black ? colors::Black : colors::White) << x << "," << y;
        }

    // One cell down each row; a row of one cell names its code alone.
    UserPicks(Picture(dir.File("block.png"), "1x3", "FD"), false,
              [&](DlgPicture& dlg) { rows = dlg.LblRows; });
    form.MenuClick("MnuFileImportPicture");
    EXPECT_EQ(rows, "Row 1: FDh\nRow 2: FEh\nRow 3: FFh");

    // Nothing to assemble for cells that do not fit, nor for a sheet.
    for (const auto& fill : std::vector<std::function<void(DlgPicture&)>>{
             Picture(dir.File("block.png"), "4x2", "FC"), [this](DlgPicture& dlg) {
                 dlg.OptKind_Click(host, 1);
                 Picture(dir.File("block.png"), "4x2")(dlg);
             }}) {
        UserPicks(fill, false, [&](DlgPicture& dlg) {
            rows = dlg.LblRows;
            shown = dlg.PicAssembled;
        });
        form.MenuClick("MnuFileImportPicture");
        EXPECT_EQ(rows, "");
        EXPECT_EQ(shown.Width() * shown.Height(), 0);
    }
}

} // namespace
