// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Recovery.h"
#include "app/CommandLine.h"
#include "app/MainForm.h"
#include "base/Program.h"
#include "fontcore/FontData.h"
#include "fontcore/HexFontFile.h"
#include "support/Models.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace quillet;
using quillet::test::TempDir;
using quillet::test::TestHost;

namespace {

const char* kModelsHeader = "QL    Model data for Quillet   12-15-2026   09:05:07\r\n";
// A variant of the Standard record under its own name. Tests select it as model 2 and can tell by
// its name and the row scan flag that it came back. The name is padded with blanks in the record
// but shown without them.
const std::string kRowModel = quillet::test::PatchedStandard({{1, "RowMsb    "}, {11, "R"}});

// Makes every variable look unset, so the settings of whoever runs the tests cannot lead a copy to
// a folder outside the temporary one.
const char* NoEnvironment(const char*) {
    return nullptr;
}

// One running copy of the window program in the folder: start-up, the window shown, an end.
struct Copy {
    Program p;
    TestHost host;
    MainForm form{p, host};

    // The token is given by the test so that the file names can be written out in the
    // expectations. Load comes before Shown, and both get the same launch data.
    void Start(const TempDir& dir, const std::string& openFile = "", const std::string& token = "",
               GetEnv getEnv = NoEnvironment) {
        LaunchInfo launch{dir.File("quillet"), ""};
        launch.openFile = openFile;
        launch.recoveryToken = token;
        launch.getEnv = std::move(getEnv);
        form.Form_Load(launch);
        form.Form_Shown(launch);
    }
};

// Lists whatever begins with the recovery prefix, including half-written leftovers. Sorted,
// because a directory is read in no fixed order.
std::vector<std::string> RecoveryFiles(const TempDir& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        if (e.path().filename().string().rfind(kRecoveryPrefix, 0) == 0)
            names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct RecoveryTest : ::testing::Test {
    TempDir dir;
    // Without a model table a start leaves the program locked, so every test gets one. It holds
    // one model besides the built-in Standard.
    RecoveryTest() { dir.Write("Models.Dat", std::string(kModelsHeader) + kRowModel + "\r\n"); }

    // A run that edits both fonts and is then ended by the session.
    void EditAndTerminate(Copy& run) {
        Program& p = run.p;
        p.FontData[0][1][0] = '1'; // Font-A of 80h
        // The last dot of the last Font-A glyph: code FFh, row 24, column 12. Together with the
        // first dot of 80h it would show a set that was cut short at either end.
        p.FontData[0x7F][24][11] = '1';
        // Font-B's columns follow the twelve of Font-A in the same row, so index 12 + 8 is its
        // ninth and last.
        p.FontData[3][5][12 + 8] = '1'; // Font-B of 83h, column 9
        p.SetEditMark(0, 0, '1');
        p.SetEditMark(3, 1, '1');
        // The glyphs are written at the end of a session only if this flag is set; a later test
        // ends a run without it and finds no files.
        p.ModifiedFlag = true;
        run.host.answers.clear();
        run.form.Form_Terminate();
        // A session that is ending cannot wait for an answer, so no message may appear. The first
        // message is read only when the check fails, so an empty list does no harm.
        EXPECT_TRUE(run.host.messages.empty())
            << "a question was asked: " << run.host.messages[0].text;
        EXPECT_TRUE(run.form.Closed());
    }
};

TEST(CommandLineTest, FileHelpVersionAndTheAdministratorSwitch) {
    struct Case {
        std::vector<std::string> args;
        bool help, version;
        std::string text, file;
    } cases[] = {
        {{}, false, false, "", ""},
        {{"shop.cgh"}, false, false, "shop.cgh", "shop.cgh"},
        {{"-A"}, false, false, "-A", ""},
        {{"-A", "/x/shop.cgh"}, false, false, "-A /x/shop.cgh", "/x/shop.cgh"},
        {{"--help"}, true, false, "--help", ""},
        {{"-h", "a.cgh"}, true, false, "-h a.cgh", "a.cgh"},
        {{"--version"}, false, true, "--version", ""},
        {{"a.cgh", "b.cgh"}, false, false, "a.cgh b.cgh", "a.cgh"},
    };
    for (const Case& c : cases) {
        // The text is all arguments joined by blanks and the file is the first one that is not a
        // switch. A help switch does not stop the search, so -h a.cgh still yields a.cgh.
        const CommandLine line = ParseCommandLine(c.args);
        EXPECT_EQ(line.help, c.help) << c.text;
        EXPECT_EQ(line.version, c.version) << c.text;
        EXPECT_EQ(line.text, c.text);
        EXPECT_EQ(line.file, c.file) << c.text;
    }
    // "-A" with a file is no longer "-A" as a whole: the items stay hidden.
    EXPECT_FALSE(IsAdministratorSwitch(ParseCommandLine({"-A", "a.cgh"}).text));
    // The first thirteen characters are the name, the version and the line break; what follows is
    // left open.
    EXPECT_EQ(VersionText().substr(0, 13), "quillet 1.00\n");
    EXPECT_EQ(HelpText(),
              "Usage: quillet [-A] [FILE.cgh]\n"
              "Designs the download characters of a receipt printer with NV user memory and\n"
              "writes them into the printer, reads them back and clears its memory.\n"
              "\n"
              "  FILE.cgh   open this hex font file after start-up, as File > Open does\n"
              "  -A         show the administrator items (Model Registration, Career clear);\n"
              "             only when it is the one argument\n"
              "  --help     show this text and end\n"
              "  --version  show the version and end\n"
              "\n"
              "quillet-cli writes, reads, verifies, clears, imports and exports from a script.\n");
}

TEST_F(RecoveryTest, TheFileOfTheCommandLineOpensAsFileOpenDoes) {
    std::string text = ";\r\n";
    // Each line has 2 + 70 = 72 hex digits, or 288 bits: one glyph of 12 x 24 dots. The leading 80
    // sets just the top bit, which becomes the first dot of code 80h.
    for (int i = 0; i < 128; ++i)
        text += "HD " + std::string(i == 0 ? "80" : "00") + std::string(70, '0') + "\r\n";
    dir.Write("shop.cgh", text);
    Copy run;
    run.Start(dir, dir.File("shop.cgh"));
    EXPECT_EQ(run.p.CurrentFilePath, dir.File("shop.cgh"));
    EXPECT_EQ(run.p.Main.LblFileName.text, "shop");
    EXPECT_EQ(run.p.CareerList[0], dir.File("shop.cgh"));
    EXPECT_TRUE(run.p.Main.Menu("MnuFileSave").enabled);
    EXPECT_FALSE(run.p.Main.Menu("MnuSetModel").enabled);
    EXPECT_EQ(run.p.FontData[0][1][0], '1');
    // Opening a file brings in glyphs but is not an edit.
    EXPECT_FALSE(run.p.ModifiedFlag);

    // A relative path is the working folder's; a file that is not there is
    // the open's file error.
    const auto here = std::filesystem::current_path();
    // The working folder belongs to the whole process, so it is put back before the checks, where
    // a failing ASSERT would leave the test early.
    std::filesystem::current_path(dir.path());
    Copy relative;
    relative.Start(dir, "shop.cgh");
    Copy missing;
    missing.Start(dir, "absent.cgh");
    std::filesystem::current_path(here);
    EXPECT_EQ(relative.p.CurrentFilePath, dir.File("shop.cgh"));
    ASSERT_EQ(missing.host.messages.size(), 1u);
    EXPECT_EQ(missing.host.messages[0].title, "File Error!!");
    EXPECT_EQ(missing.p.Main.LblFileName.text, "- - -");

    // A locked program opens nothing.
    TempDir bare;
    Copy locked;
    locked.Start(bare, dir.File("shop.cgh"));
    EXPECT_TRUE(locked.form.Locked());
    EXPECT_EQ(locked.p.CurrentFilePath, "");
}

TEST_F(RecoveryTest, EndOfSessionKeepsTheEditsAndTheNextStartRestoresThem) {
    // Outlives the block below, so that the restored data can be compared with the first run's
    // after that run has ended.
    Program edited;
    {
        Copy first;
        first.Start(dir, "", "111-a");
        // Another model, row scan and Font-B current: all come back.
        first.p.CurrentModel = 2;
        ApplyModel(first.p, first.host);
        // A set CancelFlag would mean that the model was not applied, and the rest of the test
        // would then prove nothing.
        ASSERT_FALSE(first.p.CancelFlag);
        SelectFont(first.p, first.host, 1);
        first.form.PicFont_Click(4);
        // A setting and not font data: it should come back through Quillet.INI, which the end of
        // the session writes as well.
        first.p.WaitTime = 30;
        EditAndTerminate(first);
        edited = first.p;
        // Both fonts, and then the marker that the set is whole.
        EXPECT_EQ(RecoveryFiles(dir), (std::vector<std::string>{
                                          "Quillet-recover-111-a-A.cgh",
                                          "Quillet-recover-111-a-B.cgh",
                                          "Quillet-recover-111-a.lock",
                                          "Quillet-recover-111-a.set",
                                      }));
        // The marker also names the fonts that belong to the set, so the next start can tell when
        // one of them is gone.
        EXPECT_NE(dir.Read("Quillet-recover-111-a.set").find("; Fonts = AB\r\n"),
                  std::string::npos);
        EXPECT_NE(dir.Read("Quillet.INI").find("WaitTime =  30"), std::string::npos);
    }

    Copy next;
    next.host.answers = {MsgAnswer::Yes};
    next.Start(dir, "", "222-b");
    ASSERT_EQ(next.host.messages.size(), 1u);
    EXPECT_EQ(next.host.messages[0].text, "Restore the font data that was being edited?");
    EXPECT_EQ(next.host.messages[0].buttons, MsgButtons::YesNo);
    Program& p = next.p;
    for (int slot = 0; slot < kGlyphCount; ++slot)
        for (int row = 1; row <= kFontRows; ++row)
            ASSERT_EQ(p.FontData[slot][row], edited.FontData[slot][row]) << slot << " " << row;
    // Marks are compared one by one, so cells that were not edited must not come back marked.
    for (int slot = 0; slot < kGlyphCount; ++slot)
        for (int font = 0; font < 2; ++font)
            EXPECT_EQ(p.EditMark(slot, font), edited.EditMark(slot, font)) << slot;
    EXPECT_EQ(p.Main.LblModelName.text, "RowMsb");
    EXPECT_EQ(p.CurrentFont, 1);
    EXPECT_TRUE(p.RowScanFlag);
    EXPECT_TRUE(p.Main.Menu("MnuSetFontFont", 1).checked);
    EXPECT_FALSE(p.Main.Menu("MnuSetFontFont", 0).checked);
    EXPECT_TRUE(p.Main.LblRowScan.visible);
    EXPECT_EQ(p.Main.LblFontName.text, "Font-B  (9x24)");
    // Restored glyphs are still unsaved work, so they count as modified and the model stays fixed.
    EXPECT_TRUE(p.ModifiedFlag);
    EXPECT_FALSE(p.Main.Menu("MnuSetModel").enabled);
    // Cell 83h was edited in Font-B only. Its edited colour shows that the cells were redrawn for
    // the restored font.
    EXPECT_EQ(p.Main.PicFont[3].picture.Background(), colors::Cyan);
    // Used: gone; this copy's own lock is all that is left.
    EXPECT_EQ(RecoveryFiles(dir), std::vector<std::string>{"Quillet-recover-222-b.lock"});

    // An ordinary Exit leaves nothing behind.
    next.host.answers = {MsgAnswer::Yes};
    EXPECT_TRUE(next.form.Form_Unload());
    EXPECT_TRUE(RecoveryFiles(dir).empty());
}

TEST_F(RecoveryTest, ADeclinedRecoveryIsRemovedAndACleanEndLeavesNone) {
    {
        Copy first;
        first.Start(dir, "", "1-a");
        EditAndTerminate(first);
    }
    Copy next;
    next.host.answers = {MsgAnswer::No};
    next.Start(dir, "", "2-b");
    // A complete set is deleted after one No, without the second question that part of a set gets.
    EXPECT_EQ(next.host.messages.size(), 1u);
    EXPECT_FALSE(next.p.ModifiedFlag);
    EXPECT_EQ(next.p.FontData[0][1], kEmptyDotRow);
    EXPECT_EQ(RecoveryFiles(dir), std::vector<std::string>{"Quillet-recover-2-b.lock"});

    // Nothing edited: the end of the session writes no glyphs.
    next.form.Form_Terminate();
    EXPECT_TRUE(RecoveryFiles(dir).empty());
    EXPECT_TRUE(dir.Exists("Quillet.INI"));
}

TEST_F(RecoveryTest, ARunningCopyKeepsItsFilesAndAFileArgumentWaitsForNoRestore) {
    // Held by a pointer so that this run can be ended in the middle of the test, while the copies
    // after it are still alive.
    auto first = std::make_unique<Copy>();
    first->Start(dir, "", "10-a");
    EditAndTerminate(*first); // the data is written, the process has not ended yet

    Copy second;
    second.Start(dir, "", "20-b");
    EXPECT_TRUE(second.host.messages.empty()) << "took a running copy's files";
    // Four files of the first run (two fonts, marker and lock) and the second run's own lock.
    EXPECT_EQ(RecoveryFiles(dir).size(), 5u);
    second.form.Form_Terminate();

    first.reset(); // its process has ended now
    // The file holds no glyphs. It has to exist, so that the restore is the one reason for not
    // opening it.
    dir.Write("shop.cgh", ";\r\n");
    Copy third;
    third.host.answers = {MsgAnswer::Yes};
    third.Start(dir, dir.File("shop.cgh"), "30-c");
    ASSERT_EQ(third.host.messages.size(), 1u);
    EXPECT_TRUE(third.p.ModifiedFlag);
    // The restored glyphs are not overwritten by the file, and the user is told.
    EXPECT_EQ(third.p.CurrentFilePath, "");
    EXPECT_EQ(third.p.FontData[0][1][0], '1');
    EXPECT_EQ(third.p.Main.LblMessage.text, " shop.cgh was not opened");
}

TEST_F(RecoveryTest, SetsWithoutGlyphsAreClearedAwayWithoutAQuestion) {
    // A copy that was killed outright leaves its lock file alone.
    dir.Write("Quillet-recover-99-z.lock", "");
    Copy run;
    run.Start(dir, "", "5-e");
    EXPECT_TRUE(run.host.messages.empty());
    EXPECT_EQ(RecoveryFiles(dir), std::vector<std::string>{"Quillet-recover-5-e.lock"});
}

const std::string kQuestion = "Restore the font data that was being edited?";

TEST_F(RecoveryTest, OnlyAWholeSetIsOfferedAsWholeAndPartOfOneIsNeverDroppedUnasked) {
    struct Case {
        // File name endings that are deleted after a full write. This gives the state of a write
        // that broke off, or of a set that lost a file although its marker is there.
        std::vector<std::string> gone; // what the interrupted write never wrote
        std::string text;              // what the next start says
    } cases[] = {
        {{}, kQuestion},
        {{"-B.cgh", ".set"}, "Only Font-A could be recovered.\r\n" + kQuestion},
        {{"-A.cgh", ".set"}, "Only Font-B could be recovered.\r\n" + kQuestion},
        {{"-B.cgh"}, "Only Font-A could be recovered.\r\n" + kQuestion},
        {{".set"},
         "Font-A and Font-B were recovered, but their set was not completed.\r\n" + kQuestion},
    };
    for (const Case& c : cases) {
        // A folder for each case, so what one case leaves behind cannot be offered in the next.
        TempDir folder;
        folder.Write("Models.Dat", std::string(kModelsHeader) + kRowModel + "\r\n");
        {
            Copy first;
            first.Start(folder, "", "1-a");
            EditAndTerminate(first);
        }
        for (const std::string& ending : c.gone)
            std::filesystem::remove(folder.File("Quillet-recover-1-a" + ending));
        const bool whole = c.gone.empty();
        const bool hasA = folder.Exists("Quillet-recover-1-a-A.cgh");
        const bool hasB = folder.Exists("Quillet-recover-1-a-B.cgh");

        // Declined: a whole set goes; a part is asked about, and kept on No.
        Copy declined;
        // The second No is for the question about deleting, which comes for a part only; with a
        // whole set it stays unused.
        declined.host.answers = {MsgAnswer::No, MsgAnswer::No};
        declined.Start(folder, "", "2-b");
        ASSERT_EQ(declined.host.messages.size(), whole ? 1u : 2u) << c.text;
        EXPECT_EQ(declined.host.messages[0].text, c.text);
        EXPECT_EQ(declined.host.messages[0].buttons, MsgButtons::YesNo);
        if (!whole) {
            EXPECT_EQ(declined.host.messages[1].text, "Delete the files of this font data?");
            // No is the default, so a hasty Enter keeps the only copy of the glyphs.
            EXPECT_EQ(declined.host.messages[1].defaultButton, MsgAnswer::No);
        }
        EXPECT_FALSE(declined.p.ModifiedFlag);
        // The lock file goes or stays together with the glyphs it belongs to.
        EXPECT_EQ(folder.Exists("Quillet-recover-1-a.lock"), !whole) << c.text;
        if (whole)
            continue;
        // Takes this run's own lock file away, although the object lives on to the end of the loop
        // body.
        declined.form.Form_Terminate();

        // Still there at the next start, and restored as far as it goes.
        Copy next;
        next.host.answers = {MsgAnswer::Yes};
        next.Start(folder, "", "3-c");
        ASSERT_EQ(next.host.messages.size(), 1u) << c.text;
        EXPECT_EQ(next.host.messages[0].text, c.text);
        EXPECT_TRUE(next.p.ModifiedFlag) << c.text;
        // The font whose file is gone stays empty, and the other one comes back complete.
        EXPECT_EQ(next.p.FontData[0][1][0], hasA ? '1' : '0') << c.text;
        EXPECT_EQ(next.p.FontData[3][5][12 + 8], hasB ? '1' : '0') << c.text;
        EXPECT_EQ(RecoveryFiles(folder), std::vector<std::string>{"Quillet-recover-3-c.lock"});
        // Otherwise the end of the session would write the restored glyphs out again under 3-c,
        // and they would be offered in the next step.
        next.p.ModifiedFlag = false;
        next.form.Form_Terminate();

        // Asked, the user may drop a part.
        {
            Copy first;
            first.Start(folder, "", "4-d");
            EditAndTerminate(first);
        }
        for (const std::string& ending : c.gone)
            std::filesystem::remove(folder.File("Quillet-recover-4-d" + ending));
        Copy dropping;
        // No to restoring, then Yes to deleting: the one way in which a part is removed without
        // having been restored.
        dropping.host.answers = {MsgAnswer::No, MsgAnswer::Yes};
        dropping.Start(folder, "", "5-e");
        EXPECT_EQ(dropping.host.messages.size(), 2u);
        EXPECT_EQ(RecoveryFiles(folder), std::vector<std::string>{"Quillet-recover-5-e.lock"});
    }
}

TEST_F(RecoveryTest, LeftoversOfInterruptedWritesGoWhenTheirCopyHasEnded) {
    Copy running;
    running.Start(dir, "", "3-c");
    {
        Copy gone;
        gone.Start(dir, "", "1-a");
        EditAndTerminate(gone);
    }
    // A normal file name with six more characters is a write that never got its final name. Those
    // of 1-a, whose run has ended, and of 7-g and 8-h, which have no lock file, should go. The one
    // of 3-c stays because that copy still runs.
    for (const char* name : {"Quillet-recover-1-a-A.cgh.q1W2e3", "Quillet-recover-1-a.set.Zz9Yy8",
                             "Quillet-recover-7-g-B.cgh.aaaaaa", "Quillet-recover-8-h.lock.bbbbbb",
                             "Quillet-recover-3-c-A.cgh.cccccc", "Quillet-recover-4-d.lock.dddddd"})
        dir.Write(name, "partial");
    // A copy that is starting holds the lock file it is about to put in place.
    const int starting = ::open(dir.File("Quillet-recover-4-d.lock.dddddd").c_str(), O_RDWR);
    ASSERT_GE(starting, 0);
    // An flock lock belongs to the open file and not to the process, so it bars the next copy even
    // though both are in this one. The leftover of 4-d must survive for that reason.
    ASSERT_EQ(::flock(starting, LOCK_EX | LOCK_NB), 0);

    Copy next;
    next.host.answers = {MsgAnswer::Yes};
    next.Start(dir, "", "9-z");
    ::close(starting);
    EXPECT_EQ(next.host.messages.size(), 1u);
    EXPECT_TRUE(next.p.ModifiedFlag);
    EXPECT_EQ(RecoveryFiles(dir), (std::vector<std::string>{
                                      "Quillet-recover-3-c-A.cgh.cccccc",
                                      "Quillet-recover-3-c.lock",
                                      "Quillet-recover-4-d.lock.dddddd",
                                      "Quillet-recover-9-z.lock",
                                  }));
}

TEST_F(RecoveryTest, AnUnknownModelRefusesTheRestoreAndKeepsTheFiles) {
    {
        Copy first;
        first.Start(dir, "", "1-a");
        // The saved set now depends on a model from the table and not on Standard, which would be
        // there in any case.
        first.p.CurrentModel = 2;
        ApplyModel(first.p, first.host);
        ASSERT_EQ(first.p.Main.LblModelName.text, "RowMsb");
        EditAndTerminate(first);
    }
    // The model was taken out of the table since.
    dir.Write("Models.Dat", kModelsHeader);
    // The second round uses the same files again: a refused restore must leave them as they were,
    // so that it can succeed once the model is back.
    for (int round = 0; round < 2; ++round) {
        Copy next;
        next.host.answers = {MsgAnswer::Yes};
        next.Start(dir, "", "2-b");
        // The model is looked for before the question is asked. The queued Yes finds nothing to
        // agree to, and the user gets a plain notice.
        ASSERT_EQ(next.host.messages.size(), 1u);
        const MessageBoxRequest& message = next.host.messages[0];
        EXPECT_EQ(message.title, "Model Error!!");
        EXPECT_EQ(message.buttons, MsgButtons::Ok);
        EXPECT_NE(message.text.find("\"RowMsb\""), std::string::npos) << message.text;
        // The message names the folder, so the user can find the files that were kept.
        EXPECT_NE(message.text.find(dir.path()), std::string::npos) << message.text;
        EXPECT_FALSE(next.p.ModifiedFlag);
        EXPECT_EQ(next.p.FontData[0][1], kEmptyDotRow);
        EXPECT_EQ(next.p.Main.LblModelName.text, "Standard");
        EXPECT_EQ(RecoveryFiles(dir), (std::vector<std::string>{
                                          "Quillet-recover-1-a-A.cgh",
                                          "Quillet-recover-1-a-B.cgh",
                                          "Quillet-recover-1-a.lock",
                                          "Quillet-recover-1-a.set",
                                          "Quillet-recover-2-b.lock",
                                      }));
        // Removes the lock of 2-b, because the next round starts under the same token.
        next.form.Form_Terminate();
    }
}

TEST_F(RecoveryTest, AModelThatCannotBeAppliedRefusesTheRestoreAndKeepsTheFiles) {
    {
        Copy first;
        first.Start(dir, "", "1-a");
        first.p.CurrentModel = 2;
        ApplyModel(first.p, first.host);
        ASSERT_EQ(first.p.Main.LblModelName.text, "RowMsb");
        EditAndTerminate(first);
    }
    // Still in the table under its name, but its Font-A BytesColH of 4 is out of range.
    dir.Write("Models.Dat",
              std::string(kModelsHeader) +
                  quillet::test::PatchedStandard({{1, "RowMsb    "}, {11, "R"}, {28, "004"}}) +
                  "\r\n");
    const std::vector<std::string> kept = {
        "Quillet-recover-1-a-A.cgh", "Quillet-recover-1-a-B.cgh", "Quillet-recover-1-a.lock",
        "Quillet-recover-1-a.set",   "Quillet-recover-2-b.lock",
    };
    for (int round = 0; round < 2; ++round) {
        Copy next;
        // Here the model's name is found, so the restore question comes first. Only after the Yes
        // does applying the model fail, and the Ok closes the second message.
        next.host.answers = {MsgAnswer::Yes, MsgAnswer::Ok};
        next.Start(dir, "", "2-b");
        ASSERT_EQ(next.host.messages.size(), 2u);
        EXPECT_EQ(next.host.messages[0].title, "Font data recovery");
        const MessageBoxRequest& message = next.host.messages[1];
        EXPECT_EQ(message.title, "Model Error!!");
        EXPECT_NE(message.text.find("\"RowMsb\" could not be applied"), std::string::npos)
            << message.text;
        EXPECT_NE(message.text.find(dir.path()), std::string::npos) << message.text;
        // The failure comes after the user agreed, so these checks make sure that no glyphs were
        // put in halfway.
        EXPECT_FALSE(next.p.ModifiedFlag);
        EXPECT_EQ(next.p.FontData[0][1], kEmptyDotRow);
        EXPECT_EQ(RecoveryFiles(dir), kept);
        next.form.Form_Terminate();
    }
}

// Another copy clears away lock files it can lock while this one takes its
// own: the lock must already be held when its file appears.
TEST_F(RecoveryTest, NoOtherCopyCanTakeALockFileBeingMade) {
    std::atomic<bool> stop{false};
    // Plays the other copy: it claims any lock file it can get, over and over, while the loop
    // below makes new ones. It uses dir and stop, so it must be joined before they go out of
    // scope.
    std::thread cleaner([&] {
        Recovery other;
        other.Open(dir.path(), "cleaner");
        while (!stop)
            if (other.ClaimOrphan())
                other.KeepClaimed();
    });
    int lost = 0;
    // The gap between creating a lock file and locking it would be very short, so many tries are
    // made. The loop ends at the first loss.
    for (int run = 0; run < 3000 && lost == 0; ++run) {
        Recovery mine;
        const std::string token = "run-" + std::to_string(run);
        ASSERT_TRUE(mine.Open(dir.path(), token));
        struct stat held {};
        // Open succeeded just before, so a file that is no longer there was taken by the cleaner.
        if (::stat(mine.PathOf(token, ".lock").c_str(), &held) != 0)
            ++lost;
        mine.Discard();
    }
    stop = true;
    cleaner.join();
    EXPECT_EQ(lost, 0) << "another copy removed the lock file of a copy that runs";
}

TEST_F(RecoveryTest, AFailedWriteIsReportedAndTriedInTheUsersFolder) {
    TempDir config;
    // Sets this one variable and no other. The user's folder is then the quillet folder below it,
    // which does not exist yet.
    const GetEnv env = [&config](const char* name) -> const char* {
        return std::string(name) == "XDG_CONFIG_HOME" ? config.path().c_str() : nullptr;
    };
    const std::string user = config.File("quillet");
    {
        Copy first;
        first.Start(dir, "", "40-f", env);
        // Where the Font-B file should go, nothing can be written.
        std::filesystem::create_directory(dir.File("Quillet-recover-40-f-B.cgh"));
        // A folder now has the name of the Font-B file, so writing that file fails. The entry
        // inside keeps the folder from being removed as an empty one could be.
        dir.Write("Quillet-recover-40-f-B.cgh/x", "");
        ::testing::internal::CaptureStderr();
        // The failure must reach standard error and not a message box: EditAndTerminate fails if
        // any message is shown.
        EditAndTerminate(first);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("could not be written to " + dir.path()), std::string::npos) << said;
        EXPECT_NE(said.find("written to " + user + " instead"), std::string::npos) << said;
    }
    std::filesystem::remove_all(dir.File("Quillet-recover-40-f-B.cgh"));
    // Font-A could be written here, but it must not stay: a set split over two folders could not
    // be offered as a whole.
    EXPECT_TRUE(RecoveryFiles(dir).empty());
    std::vector<std::string> there;
    for (const auto& e : std::filesystem::directory_iterator(user))
        if (e.path().filename().string().rfind(kRecoveryPrefix, 0) == 0)
            there.push_back(e.path().filename().string());
    std::sort(there.begin(), there.end());
    EXPECT_EQ(there, (std::vector<std::string>{
                         "Quillet-recover-40-f-A.cgh",
                         "Quillet-recover-40-f-B.cgh",
                         "Quillet-recover-40-f.lock",
                         "Quillet-recover-40-f.set",
                     }));

    // The next start finds the whole set there.
    Copy next;
    next.host.answers = {MsgAnswer::Yes};
    // Needs the same environment as the first run, or this copy would not know the folder to which
    // the set went.
    next.Start(dir, "", "41-g", env);
    ASSERT_EQ(next.host.messages.size(), 1u);
    EXPECT_EQ(next.host.messages[0].text, kQuestion);
    EXPECT_EQ(next.p.FontData[3][5][12 + 8], '1');
    EXPECT_FALSE(std::filesystem::exists(user + "/Quillet-recover-40-f.set"));
}

TEST_F(RecoveryTest, AWriteThatFailsEverywhereIsReportedAndPartOfItOffered) {
    {
        Copy first;
        first.Start(dir, "", "50-h");
        std::filesystem::create_directory(dir.File("Quillet-recover-50-h-B.cgh"));
        dir.Write("Quillet-recover-50-h-B.cgh/x", "");
        ::testing::internal::CaptureStderr();
        // NoEnvironment is the default for Start, so there is no second folder to try and Font-A
        // stays where it was written.
        EditAndTerminate(first); // no user's folder to go to
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("could not be written to " + dir.path()), std::string::npos) << said;
    }
    std::filesystem::remove_all(dir.File("Quillet-recover-50-h-B.cgh"));

    Copy next;
    next.host.answers = {MsgAnswer::No, MsgAnswer::No};
    next.Start(dir, "", "51-i");
    // Checked first because the next line reads the first message. The second answer only keeps
    // the files, as with any part of a set.
    ASSERT_FALSE(next.host.messages.empty());
    EXPECT_EQ(next.host.messages[0].text, "Only Font-A could be recovered.\r\n" + kQuestion);
}

TEST(RecoveryTokenTest, EachRunHasItsOwnName) {
    // Both come from one process, so the process number alone would not tell them apart. It stands
    // before the first dash, and what follows it must differ.
    const std::string a = NewRecoveryToken(), b = NewRecoveryToken();
    EXPECT_NE(a, b);
    EXPECT_EQ(a.substr(0, a.find('-')), std::to_string(::getpid()));
}

} // namespace
