// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DlgImport.h"
#include "app/MainForm.h"
#include "base/Cells.h"
#include "base/Files.h"
#include "base/Program.h"
#include "fontcore/FontData.h"
#include "fontio/Export.h"
#include "fontio/FontImport.h"
#include "support/Models.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace quillet;
using quillet::test::TempDir;
using quillet::test::TestHost;

namespace {

// Drives the font import and export commands through the main form's menu and compares the results
// with direct calls to the fontio functions. An import test mostly stores a script with
// UserImports and then clicks the menu; the host runs the script while the dialog is up, and the
// texts it shows are copied into the fixture for checks afterwards. Font data and edit marks live
// in p, so a copy of p taken before the click is the reference for imports that are cancelled or
// refused.
const std::string kKnownDots = std::string(QUILLET_TEST_DATA) + "/known-dots.bdf";

// File > Import from font and File > Export on a started program.
struct ImportCommandTest : ::testing::Test {
    TempDir dir;
    Program p;
    TestHost host;
    // Declared after p and host because members are built in this order and the form is handed
    // both of them.
    MainForm form{p, host};
    std::string resultSeen;
    bool okSeen = false;
    bool codepoints = false;
    bool closedByOk = false;
    std::string pixelSize;
    bool keepPositions = false;

    ImportCommandTest() {
        p.ProgramFolder = dir.path();
        quillet::test::StartOnStandard(p, host);
    }
    // The user fills the dialog, looks at the preview, then presses OK or Cancel.
    void UserImports(const std::string& font, const std::string& chars, const std::string& start,
                     bool ok, std::function<void(DlgImport&)> look = {}) {
        // The arguments are captured by copy since the script runs later, inside MenuClick. The
        // fields codepoints, pixelSize and keepPositions are read through this at that time, so
        // they count as they stand at the click, not at the call of UserImports.
        host.onModalIdle = [=, this](ModalDialog& d) {
            // The cast to a reference throws std::bad_cast if some other dialog opens, so the
            // script cannot drive the wrong one.
            auto& dlg = dynamic_cast<DlgImport&>(d);
            // Assigning a field is followed by a call of its handler, in place of the event a real
            // control would raise; the result text and the OK state are read only after the last
            // of them.
            dlg.TxtFontFile = font;
            dlg.TxtFontFile_Change(host);
            // Option 1 takes the characters as a list of code points. Without the click the dialog
            // stays on option 0, characters typed as text. The option is set before the characters
            // so that they are read the right way.
            if (codepoints)
                dlg.OptCharacters_Click(host, 1);
            dlg.TxtCharacters = chars;
            dlg.TxtCharacters_Change(host);
            dlg.TxtStart = start;
            dlg.TxtStart_Change(host);
            dlg.TxtSize = pixelSize;
            dlg.TxtSize_Change(host);
            dlg.ChkKeepPositions = keepPositions;
            dlg.ChkKeepPositions_Click(host);
            // Taken before look runs, so what look changes in the dialog does not show in
            // resultSeen or okSeen; a test that switches options inside look has to record the
            // text itself.
            resultSeen = dlg.LblResult;
            okSeen = dlg.CmdOKEnabled;
            if (look)
                look(dlg);
            ok ? dlg.CmdOK_Click(host) : dlg.CmdCancel_Click(host);
            // Must be read before the fallback Cancel below, which also asks the dialog to close
            // and would make a refused OK look accepted.
            closedByOk = ok && dlg.CloseRequested();
            // An OK that cannot import leaves the dialog open: the user gives up.
            if (!dlg.CloseRequested())
                dlg.CmdCancel_Click(host);
            return true;
        };
    }
    // Rows count from 1 but columns from 0. Columns 0 to 11 of a row are Font-A and 12 to 23
    // Font-B, so the columns passed in these tests set Font-A dots. Nothing is marked as edited or
    // redrawn.
    void Dot(int slot, int row, int col) { p.FontData[slot][row][col] = '1'; }
};

// Compares one font's half of each row: offset 0 for Font-A, 12 for Font-B. Edit marks and
// pictures are not compared, so tests check those on their own.
bool SameFont(const Program& a, const Program& b, int font) {
    for (int slot = 0; slot < kCellCount; ++slot)
        for (int row = 1; row <= kFontRows; ++row)
            if (a.FontData[slot][row].substr(12 * font, 12) !=
                b.FontData[slot][row].substr(12 * font, 12))
                return false;
    return true;
}

TEST_F(ImportCommandTest, PreviewShowsTheGlyphsInTheirCellsBeforeAnythingChanges) {
    Dot(5, 3, 4); // a glyph of the set that the import does not touch
    DrawCell(p, 5, p.SizeH);
    const Program before = p;
    // The slot is the code less 80h, so from start 84 the "A" goes to slot 4 and the pound sign to
    // slot 5, on top of the dot set above. The script cancels at the end.
    UserImports(kKnownDots, "A£", "84", false, [&](DlgImport& dlg) {
        EXPECT_TRUE(SameFont(p, before, 0)) << "the preview changed the font set";
        EXPECT_EQ(dlg.LblTarget, "Font-A  (12x24)  Standard");
        // Codes 84h and 85h are the import's: cyan, with its dots at two pixels a dot.
        const Canvas& c = dlg.PicPreview;
        for (int slot : {4, 5}) {
            // A dot is two pixels wide and two high, so a glyph drawn whole gives a red count
            // divisible by 4. The test needs no knowledge of the glyph's shape this way.
            int red = 0, cyan = 0;
            for (int y = 0; y < DlgImport::kPreviewPitchY; ++y)
                for (int x = 0; x < DlgImport::kPreviewPitchX; ++x) {
                    const Rgb px = c.Pixel(DlgImport::CellX(slot) + x, DlgImport::CellY(slot) + y);
                    red += px == colors::Red;
                    cyan += px == colors::Cyan;
                }
            EXPECT_GT(red, 0) << slot;
            EXPECT_EQ(red % 4, 0) << slot;
            EXPECT_GT(cyan, 0) << slot;
        }
        // Code 86h keeps its white cell; the glyph of 85h is replaced in the preview.
        EXPECT_EQ(c.Pixel(DlgImport::CellX(6) + 5, DlgImport::CellY(6) + 5), colors::White);
        const Program& after = dlg.Preview();
        // The dot set by hand at this place is gone in the Program that Preview returns, while p
        // still has it: the preview works on its own font data.
        EXPECT_EQ(after.FontData[5][3][4], '0');
    });
    form.MenuClick("MnuFileImport");
    EXPECT_EQ(resultSeen, "2 characters into codes 84h to 85h.");
    EXPECT_TRUE(okSeen);
    // Cancel: nothing changed.
    EXPECT_TRUE(SameFont(p, before, 0));
    EXPECT_FALSE(p.ModifiedFlag);
    // An edit disables the model menu, so its being enabled shows that the cancelled import did
    // not count as one.
    EXPECT_TRUE(p.Main.Menu("MnuSetModel").enabled);
    EXPECT_EQ(p.EditMark(4, 0), '0');
}

TEST_F(ImportCommandTest, OkPutsTheGlyphsIntoTheCellsAsTheCommandLineDoes) {
    // What quillet-cli's import draws: the same function on a fresh set.
    Program cli = p;
    fontio::ImportOutcome outcome;
    std::string error;
    fontio::ImportOptions options;
    // The function takes a slot and the dialog a code: slot 10h is the code 90h typed below, whose
    // trailing "h" is accepted.
    options.firstSlot = 0x10;
    ASSERT_TRUE(
        fontio::ImportFromFontFile(cli, kKnownDots, {U'A', U'Z', 0xA3}, options, outcome, error))
        << error;

    UserImports(kKnownDots, "AZ£", "90h", true);
    form.MenuClick("MnuFileImport");
    // Three characters take three codes, but only two have glyphs, so the count is 2 while the
    // range still runs to 92h. "Z" keeps its place at 91h and the pound sign is not moved up.
    EXPECT_EQ(resultSeen, "2 characters into codes 90h to 92h (1 left blank).\n"
                          "has no glyph for U+005A \"Z\"; code 91h is left blank");
    EXPECT_TRUE(SameFont(p, cli, 0));
    // Slot 11h, left blank for "Z", is marked and coloured like the other two because the import
    // overwrote it too. The marks are kept per font, hence the check that Font-B has none.
    for (int slot : {0x10, 0x11, 0x12}) {
        EXPECT_EQ(p.EditMark(slot, 0), '1') << slot;
        EXPECT_EQ(p.EditMark(slot, 1), '0') << slot;
        EXPECT_EQ(p.Main.PicFont[slot].picture.Background(), colors::Cyan) << slot;
    }
    EXPECT_EQ(p.EditMark(0x13, 0), '0');
    EXPECT_TRUE(p.ModifiedFlag);
    EXPECT_FALSE(p.Main.Menu("MnuSetModel").enabled);
    // The cell shows the glyph one pixel a dot, as an edit leaves it.
    bool red = false;
    for (int y = 0; y < kCellHeight; ++y)
        for (int x = 0; x < kCellWidth; ++x)
            red = red || p.Main.PicFont[0x10].picture.Pixel(x, y) == colors::Red;
    EXPECT_TRUE(red);
    EXPECT_EQ(p.Main.LblMessage.text, " Imported 2 characters of known-dots.bdf into 90h to 92h");
}

TEST_F(ImportCommandTest, ATextFileThatFitsSaysItsCellsInOneSentence) {
    struct Case {
        const char* text;
        const char* result;
    } cases[] = {
        {"\xC2\xA3\xC2\xA3\n", "The text needs 1 cell. 1 characters into codes FEh to FEh."},
        {"\xC2\xA3 A \xC2\xA3 \xE2\x82\xAC\n",
         "The text needs 2 cells. 2 characters into codes FEh to FFh."},
    };
    // From FEh just two cells are left. The first text has one distinct non-ASCII character, used
    // twice, so it needs one cell; the second has the pound and euro signs and needs two. Spaces,
    // line ends and the "A" need none.
    for (const Case& c : cases) {
        dir.Write("fits.txt", c.text);
        // Queues the answer for the file chooser, which opens as soon as option 2 is clicked.
        host.openResults.push_back({true, dir.File("fits.txt"), "fits.txt"});
        // The script keeps a reference to this string, so the menu click has to come while it is
        // in scope.
        std::string chosen;
        UserImports(kKnownDots, "", "FE", false, [&](DlgImport& dlg) {
            dlg.OptCharacters_Click(host, 2);
            chosen = dlg.LblResult;
        });
        form.MenuClick("MnuFileImport");
        EXPECT_EQ(chosen, c.result) << c.text;
    }
}

TEST_F(ImportCommandTest, TheCharactersOfATextFileGoInMostFrequentFirstWithTheCountShown) {
    // £ three times, A (ASCII: no cell), é twice, € once; from FEh two cells.
    dir.Write("shop.txt", "\xC2\xA3\xC2\xA3\xC2\xA3 A \xC3\xA9\xC3\xA9 \xE2\x82\xAC\n");
    // The answers are used in the order queued: the first click on option 2 meets the cancelled
    // chooser, the second gets the file.
    host.openResults.push_back({false, "", ""});
    host.openResults.push_back({true, dir.File("shop.txt"), "shop.txt"});
    std::string cancelled, chosen;
    UserImports(kKnownDots, "", "FE", true, [&](DlgImport& dlg) {
        dlg.OptCharacters_Click(host, 2); // the file chooser is cancelled: nothing changes
        // The option number is joined to the text to show that a cancelled chooser puts the dialog
        // back on option 0, not just that the text is unchanged.
        cancelled = dlg.LblResult + "|" + std::to_string(dlg.OptCharacters);
        dlg.OptCharacters_Click(host, 2);
        chosen = dlg.LblResult;
        EXPECT_EQ(dlg.TxtCharacters, dir.File("shop.txt"));
    });
    form.MenuClick("MnuFileImport");
    EXPECT_EQ(cancelled, "Give the characters to import.|0");
    EXPECT_EQ(host.openRequests.back().title, "Characters of a text file");
    // Three distinct characters for two cells drop the euro sign, the one used least. The
    // remaining order is by count: the pound sign (3) at FEh, then e acute (2) at FFh, which has
    // no glyph in this font and so leaves a blank.
    EXPECT_EQ(chosen, "The text needs 3 cells; the 1 rarest do not fit and are left out. "
                      "1 characters into codes FEh to FFh (1 left blank).\n"
                      "has no glyph for U+00E9 \"\xC3\xA9\"; code FFh is left blank");
    // £ (the most frequent) went into FEh as quillet-cli puts it there.
    Program cli;
    quillet::test::StartOnStandard(cli, host);
    fontio::ImportOutcome outcome;
    std::string error;
    fontio::ImportOptions options;
    // FEh less 80h is slot 7Eh.
    options.firstSlot = 0x7E;
    // The character without a glyph is passed as well, so that both sets have their last cell
    // blanked by an import and not merely left as it was.
    ASSERT_TRUE(fontio::ImportFromFontFile(cli, kKnownDots, {0xA3, 0xE9}, options, outcome, error))
        << error;
    EXPECT_TRUE(SameFont(p, cli, 0));
}

TEST_F(ImportCommandTest, TheOptionsGiveTheDotsTheCommandLineGetsWithThem) {
    // This is an installed system font, not test data; where it is absent the import fails and the
    // test stops at the assertion.
    const std::string liberation =
        "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";
    struct Case {
        bool keep;
        std::string size;
    } cases[] = {{true, ""}, {false, "14"}, {true, "18"}};
    for (const Case& c : cases) {
        // Both sides start from a copy of p, and p itself is never imported into, so a case cannot
        // inherit dots from the one before.
        Program cli = p;
        fontio::ImportOptions options;
        options.keepPositions = c.keep;
        // An empty size field stands for 0, the font's own size.
        options.pixelSize = c.size.empty() ? 0 : std::stoi(c.size);
        fontio::ImportOutcome outcome;
        std::string error;
        // firstSlot keeps its default here, while the dialog is given code 80; the sets can match
        // only if that default is slot 0.
        ASSERT_TRUE(fontio::ImportFromFontFile(cli, liberation, {U'g', U'W', 0x2500}, options,
                                               outcome, error))
            << error;
        Program gui = p;
        TestHost guiHost;
        MainForm guiForm{gui, guiHost};
        keepPositions = c.keep;
        pixelSize = c.size;
        host.onModalIdle = nullptr;
        UserImports(liberation, "gW\u2500", "80", true);
        // guiForm opens its dialog on guiHost, so the script stored on the fixture's host has to
        // be handed over before the click.
        guiHost.onModalIdle = host.onModalIdle;
        guiForm.MenuClick("MnuFileImport");
        EXPECT_TRUE(SameFont(gui, cli, 0)) << c.keep << " " << c.size;
    }
}

TEST_F(ImportCommandTest, CodePointsIntoFontBLeaveFontAAlone) {
    Dot(0, 2, 2);
    // The import goes into the current font, so the selection comes before the menu click. The
    // reference copy is taken after it and holds the Font-A dot set above.
    SelectFont(p, host, 1);
    const Program before = p;
    codepoints = true;
    UserImports(kKnownDots, "U+0041, U+20AC", "80", true);
    form.MenuClick("MnuFileImport");
    EXPECT_EQ(resultSeen, "2 characters into codes 80h to 81h.");
    EXPECT_TRUE(SameFont(p, before, 0));
    EXPECT_FALSE(SameFont(p, before, 1));
    // Slot 0 is marked for Font-B alone, although the same slot holds a Font-A glyph too.
    EXPECT_EQ(p.EditMark(0, 1), '1');
    EXPECT_EQ(p.EditMark(0, 0), '0');
}

TEST_F(ImportCommandTest, BadInputSaysWhyAndOkDoesNothing) {
    dir.Write("not-a-font.ttf", "Just some text, not a font.\n");
    // One more than the 128 codes from 80h to FFh. Typed characters are counted with repeats,
    // unlike those of a text file, so 129 times the same letter is still too many.
    const std::string many(129, 'A');
    struct Case {
        std::string font, chars, start;
        bool codepoints;
        std::string result;
        std::string size = "";
    } cases[] = {
        {kKnownDots, "A", "7F", false, "The first code is one from 80 to FF."},
        {kKnownDots, "A", "80", false,
         "The pixel size is one from 1 to 48, or none for the font's own.", "49"},
        {kKnownDots, "A", "1G", false, "The first code is one from 80 to FF."},
        {kKnownDots, "", "80", false, "Give the characters to import."},
        {"", "A", "80", false, "Choose a font file."},
        {kKnownDots, many, "80", false,
         "129 characters given; a set holds at most 128 (codes 80h to FFh)."},
        {kKnownDots, "0123456789ABCDEFG", "F0", false,
         "17 characters from code F0h run past FFh (the last would be 100h)."},
        {kKnownDots, "\xC3", "80", false, "The text is not UTF-8 text."},
        {kKnownDots, "U+42-U+41", "80", true,
         "The code point list takes items such as U+20AC or U+0041-U+005A, not \"U+42-U+41\"."},
        {dir.File("absent.ttf"), "A", "80", false,
         "cannot read the font file " + dir.File("absent.ttf") + "."},
        {dir.File("not-a-font.ttf"), "A", "80", false,
         "not a font file that FreeType reads, or a damaged one."},
        {kKnownDots, "Z", "80", false,
         "none of the characters has a glyph with dots.\n"
         "has no glyph for U+005A \"Z\"; code 80h is left blank"},
    };
    const Program before = p;
    // The cases share p and the form, and are all compared with the one copy taken before the
    // loop, so a refused import that changed something would show in the later cases as well.
    for (const Case& c : cases) {
        codepoints = c.codepoints;
        pixelSize = c.size;
        // OK is pressed although the dialog shows it disabled, so the click handler has to refuse
        // by itself. The 17 characters from F0h are an example: the last would need F0h + 10h =
        // 100h, past FFh.
        UserImports(c.font, c.chars, c.start, true);
        form.MenuClick("MnuFileImport");
        EXPECT_EQ(resultSeen, c.result);
        EXPECT_FALSE(okSeen) << c.result;
        EXPECT_FALSE(closedByOk) << c.result;
        EXPECT_TRUE(SameFont(p, before, 0)) << c.result;
        EXPECT_FALSE(p.ModifiedFlag) << c.result;
    }
}

TEST_F(ImportCommandTest, TheFirstCodeIsTheSelectedCellsAndTheChooserFillsTheFile) {
    form.PicFont_Click(0x2A);
    host.openResults.push_back({true, kKnownDots, "known-dots.bdf"});
    host.onModalIdle = [this](ModalDialog& d) {
        auto& dlg = dynamic_cast<DlgImport&>(d);
        // The selected slot 2Ah is offered as code 2Ah + 80h = AAh, written without the "h".
        EXPECT_EQ(dlg.TxtStart, "AA");
        // No change handler is called for the file name after this: the browse click has to fill
        // in the name and make the dialog take it up, or the OK below would import nothing.
        dlg.CmdBrowse_Click(host);
        EXPECT_EQ(dlg.TxtFontFile, kKnownDots);
        dlg.TxtCharacters = "A";
        dlg.TxtCharacters_Change(host);
        dlg.CmdOK_Click(host);
        return true;
    };
    form.MenuClick("MnuFileImport");
    ASSERT_EQ(host.openRequests.size(), 1u);
    EXPECT_EQ(host.openRequests[0].title, "Import from font");
    EXPECT_TRUE(host.openRequests[0].mustExist);
    EXPECT_EQ(p.EditMark(0x2A, 0), '1');
}

TEST_F(ImportCommandTest, ExportWritesWhatTheCommandLineWrites) {
    // The two dots lie in the first and last slots, codes 80h and FFh, so an export that left out
    // either end would differ from the expected data.
    Dot(0, 3, 3);
    Dot(0x7F, 20, 8);
    struct Case {
        std::string name;
        fontio::ExportFormat format;
    } cases[] = {{"sheet.png", fontio::ExportFormat::Png}, {"set.BDF", fontio::ExportFormat::Bdf}};
    // The format follows from the ending of the chosen name, and the capitals of "set.BDF" must
    // not matter. The file is compared with the whole output of MakeExport for Font-A.
    for (const Case& c : cases) {
        host.saveResults.push_back({true, dir.File(c.name), c.name});
        form.MenuClick("MnuFileExport");
        std::string expected, summary, error;
        ASSERT_TRUE(fontio::MakeExport(p, c.format, {0}, "Quillet, model Standard", {}, expected,
                                       summary, error));
        EXPECT_EQ(dir.Read(c.name), expected) << c.name;
        EXPECT_EQ(p.Main.LblMessage.text, " " + c.name + ": " + summary);
    }
    EXPECT_EQ(host.saveRequests.back().title, "Export font data (Font-A)");
    EXPECT_TRUE(host.saveRequests.back().confirmOverwrite);
    EXPECT_FALSE(p.ModifiedFlag);

    // Another ending, or no choice: nothing is written.
    host.saveResults.push_back({true, dir.File("set.txt"), "set.txt"});
    form.MenuClick("MnuFileExport");
    EXPECT_FALSE(dir.Exists("set.txt"));
    // Exactly one message also shows that the two successful exports before it raised none.
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].title, "File Error!!");
    host.saveResults.push_back({false, "", ""});
    form.MenuClick("MnuFileExport");
    EXPECT_EQ(p.Main.LblMessage.text, " Cancel exporting data.");
}

TEST_F(ImportCommandTest, ImportAndExportSitAfterReadDataAndALockedProgramHasNeither) {
    const auto& items = p.Main.MenuItems();
    // Only direct children of the File menu are gathered, in menu order, so positions in this list
    // can be compared as neighbours.
    std::vector<std::string> names;
    for (const MenuItem& item : items)
        if (item.parent == "MnuFile")
            names.push_back(item.name);
    // A name that is not in the menu gives names.size(), a position past all real ones, so a
    // missing import command fails the neighbour check after the first comparison.
    const auto at = [&](const std::string& n) {
        return std::find(names.begin(), names.end(), n) - names.begin();
    };
    EXPECT_LT(at("MnuFileRead"), at("MnuFileImport"));
    EXPECT_EQ(at("MnuFileImport") + 1, at("MnuFileImportPicture"));
    EXPECT_EQ(at("MnuFileImportPicture") + 1, at("MnuFileExport"));
    EXPECT_EQ(names[static_cast<size_t>(at("MnuFileExport") + 1)], "MnuFileImportSepa");
    EXPECT_EQ(p.Main.Menu("MnuFileImport").caption, "&Import from font ...");
    EXPECT_EQ(p.Main.Menu("MnuFileExport").caption, "&Export ...");

    // Without a model table the program locks itself.
    Program locked;
    TestHost lockedHost;
    MainForm lockedForm{locked, lockedHost};
    TempDir empty;
    // The first argument is the program's own path; its folder is empty, so no model table is
    // found there.
    lockedForm.Form_Load({empty.File("quillet"), ""});
    ASSERT_TRUE(lockedForm.Locked());
    EXPECT_FALSE(lockedForm.MenuAvailable("MnuFileImport"));
    EXPECT_FALSE(lockedForm.MenuAvailable("MnuFileExport"));
}

} // namespace
