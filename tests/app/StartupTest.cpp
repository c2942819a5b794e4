// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DlgTitle.h"
#include "app/InstanceLock.h"
#include "app/MainForm.h"
#include "base/Program.h"
#include "base/VersionInfo.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace quillet;
using quillet::test::TempDir;
using quillet::test::TestHost;

namespace {

// Runs the main form's start-up, shutdown and title box against a test host and a temporary
// folder, then reads the state they leave. A test puts its data files in the folder, lets
// Form_Load run with a path inside it, and checks menus, labels and timers in the Program, and
// dialogs, messages and elapsed time in the host. Files must be in place before Form_Load, and
// answers to questions must be queued in the host before the call that asks them. Tests that loop
// over cases build a new Program, host and form for each one, so that nothing carries over.
const char* kModelsHeader = "QL    Model data for Quillet   12-15-2026   09:05:07\r\n";

struct StartupTest : ::testing::Test {
    TempDir dir;
    Program p;
    TestHost host;
    // The form is built from p and host, so both must stay declared above it: members are
    // constructed in this order and destroyed in reverse.
    MainForm form{p, host};
    std::vector<std::string> titleMessages;

    // The header line alone, with no record after it, is enough for a normal start: the count
    // shown is then 1 and the model is "Standard".
    void WithModels() { dir.Write("Models.Dat", kModelsHeader); }

    void Start(const std::string& commandLine = "") {
        // Records the title text each time events are pumped, but only when it differs from the
        // last entry, so a text that stays up over several pumps is listed once.
        host.onDoEvents = [this] {
            if (titleMessages.empty() || titleMessages.back() != p.Title.LblMessage)
                titleMessages.push_back(p.Title.LblMessage);
        };
        // Only the folder part of this path matters here: it becomes ProgramFolder, and no file
        // called quillet is created in it.
        form.Form_Load({dir.File("quillet"), commandLine});
        // Without this reset, events pumped later in a test would go on adding to titleMessages.
        host.onDoEvents = nullptr;
    }
};

} // namespace

TEST_F(StartupTest, StartsReadyBehindTheTitleBox) {
    WithModels();
    const int64_t before = host.now;
    Start();

    EXPECT_EQ(p.ProgramFolder, dir.path());
    ASSERT_EQ(host.modalsRun, std::vector<std::string>{"DlgTitle"});
    // Title box: 2 s idle, then 500 + 200 + 300 + 1000 ms of pauses.
    EXPECT_EQ(host.now - before, 4000);
    const std::vector<std::string> expected = {"Initialization...", "Reading initial data...",
                                               "Get model data...", "Models=  1 "};
    EXPECT_EQ(titleMessages, expected);
    EXPECT_EQ(p.Title.background, (Rgb{0, 255, 255}));
    EXPECT_FALSE(p.Title.CmdRETVisible);
    EXPECT_EQ(p.Title.LblVersion, "Version 1.00");
    EXPECT_EQ(p.Title.LblCopyright,
              "(C) 2026 Quillet Works. Free software: GPL-3.0-or-later, no warranty.");

    EXPECT_FALSE(form.Locked());
    EXPECT_FALSE(host.hourglass);
    EXPECT_EQ(p.Main.LblMessage.text, " End of Initialize");
    EXPECT_EQ(p.Main.LblModelName.text, "Standard");
    EXPECT_EQ(p.Main.LblInterface.text, "Serial I/F");
    EXPECT_EQ(p.Main.LblInterfaceDetail.text,
              "COM1:   19200bps\r\nNon-parity   8bits\r\n1Stopbit  DTR/DSR");
    EXPECT_EQ(p.SelectedIndex, kDummySlot);
    // The selected slot is recognised by its yellow background, here at a sample point inside the
    // cell; slot 0, which is not selected, is white there.
    EXPECT_EQ(p.Main.PicFont[kDummySlot].picture.Pixel(5, 5), colors::Yellow);
    EXPECT_EQ(p.Main.PicFont[0].picture.Pixel(5, 5), colors::White);
    // The tool tip is 80h above the slot index: 25h + 80h = A5h.
    EXPECT_EQ(p.Main.PicFont[0x25].toolTip, "A5h");

    // With no settings file, item 1 is ticked in both the interval and the wait time group, and
    // the career items exist but stay hidden.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(p.Main.Menu("MnuViewInterval", i).checked, i == 1) << i;
        EXPECT_FALSE(p.Main.Menu("MnuCareer", i).visible) << i;
    }
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(p.Main.Menu("MnuSetWaitTime", i).checked, i == 1) << i;
    EXPECT_FALSE(p.Main.Menu("MnuCareerSepa").visible);
    EXPECT_TRUE(p.Main.TmrIFSignal.enabled);
    EXPECT_EQ(p.Main.TmrIFSignal.intervalMs, 300);
    for (const char* name :
         {"MnuFileNew", "MnuSet", "MnuEdit", "MnuView", "MnuHelp", "MnuSetModel"})
        EXPECT_TRUE(p.Main.Menu(name).enabled) << name;
    EXPECT_FALSE(p.Main.Menu("MnuEditPaste").enabled);
    EXPECT_FALSE(p.Main.Menu("MnuFileSave").enabled);
}

TEST_F(StartupTest, WithoutModelTableTheProgramLocksItself) {
    Start();

    const std::vector<std::string> expected = {"Initialization...", "Reading initial data...",
                                               "Get model data...", "System Error!!  Code= 2"};
    EXPECT_EQ(titleMessages, expected);
    EXPECT_TRUE(form.Locked());
    EXPECT_TRUE(p.CancelFlag);
    EXPECT_EQ(p.Main.LblMessage.text, " There is an Error in this program.");
    // The hourglass stays on after a failed start, whereas a normal start ends with it off.
    EXPECT_TRUE(host.hourglass);
    for (const char* name :
         {"MnuSet", "MnuEdit", "MnuView", "MnuHelp", "MnuFileNew", "MnuFileOpen", "MnuFileSaveNew",
          "MnuFileRead", "MnuFileWrite", "MnuFilePrint", "MnuFileFMemClear"})
        EXPECT_FALSE(p.Main.Menu(name).enabled) << name;
    EXPECT_TRUE(p.Main.Menu("MnuFileExit").enabled);
    // Only Exit is left: every other command of every menu, however it came
    // to be there, is out of reach.
    for (const MenuItem& item : p.Main.MenuItems())
        if (item.kind == MenuKind::Item) {
            // Comparing with the name checks both directions at once: Exit must be available and
            // each other command must not be.
            EXPECT_EQ(form.MenuAvailable(item.name), item.name == "MnuFileExit") << item.name;
        }
    EXPECT_FALSE(form.MenuAvailable("MnuViewReview")); // its menu is off
    EXPECT_FALSE(p.Main.TmrIFSignal.enabled);
    EXPECT_FALSE(p.Main.Menu("MnuCareerSepa").visible);

    // Commands of disabled menus do nothing, not even from a shortcut.
    const std::string status = p.Main.LblMessage.text;
    form.MenuClick("MnuViewFontSize");
    form.MenuClick("MnuFileNew");
    // The status line serves as the witness: a command that ran and wrote its own text there, as
    // the version command does, would change it.
    EXPECT_EQ(p.Main.LblMessage.text, status);
}

TEST_F(StartupTest, BadRecordLineKeepsStandardAndStartsNormally) {
    dir.Write("Models.Dat", std::string(kModelsHeader) + "too short\r\n");
    Start();
    // The same code 2 appears when Models.Dat is missing, so the text does not tell the two cases
    // apart. What differs is the lock: a readable header followed by a bad line still starts with
    // the standard model.
    EXPECT_EQ(titleMessages.back(), "System Error!!  Code= 2");
    EXPECT_FALSE(form.Locked());
    EXPECT_EQ(p.Main.LblMessage.text, " End of Initialize");
    EXPECT_TRUE(p.Main.TmrIFSignal.enabled);
}

// Each row gives the settings text and the state it must lead to. An interval of 700 is taken over
// and ticks item 3, while 250 is not accepted and leaves the default of 300 with item 1 ticked.
// Wait times of 3 and 60 tick items 0 and 7.
TEST_F(StartupTest, SettingsDecideTicksCareerItemsAndInterface) {
    struct Case {
        const char* settings;
        int interval;     // the timer's interval after start-up
        int intervalItem; // the ticked MnuViewInterval item
        int waitItem;     // the ticked MnuSetWaitTime item
        int careers;
        // The defaults let rows that do not concern the interface or quick reading leave out the
        // last two values.
        const char* interfaceCaption = "Serial I/F";
        bool quickReading = false;
    } cases[] = {
        {"", 300, 1, 1, 0},
        {"TIMERINTERVAL = 250\r\n", 300, 1, 1, 0},
        {"TIMERINTERVAL = 1000\r\nWaitTime = 60\r\n", 1000, 4, 7, 0},
        {"TIMERINTERVAL = 700\r\nWaitTime = 3\r\nCareer = /tmp/a.cgh\r\n"
         "Career = /tmp/b.cgh\r\n",
         700, 3, 0, 2},
        // The settings are read before the interface is configured.
        {"Interface = Parallel\r\nLPTPort = 2\r\n", 300, 1, 1, 0, "Parallel I/F"},
        {"QuickReading = TRUE\r\n", 300, 1, 1, 0, "Serial I/F", true},
    };
    for (const Case& c : cases) {
        TempDir folder;
        folder.Write("Models.Dat", kModelsHeader);
        // A row without settings text writes no file, which covers a start with no Quillet.INI.
        // The other rows get a comment, a bare semicolon and an empty line in front, which the
        // reader must skip.
        if (*c.settings)
            folder.Write("Quillet.INI", std::string("; c\r\n;\r\n\r\n") + c.settings);
        Program program;
        TestHost h;
        MainForm f(program, h);
        f.Form_Load({folder.File("quillet"), ""});
        EXPECT_EQ(program.Main.TmrIFSignal.intervalMs, c.interval) << c.settings;
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(program.Main.Menu("MnuViewInterval", i).checked, i == c.intervalItem)
                << c.settings << i;
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(program.Main.Menu("MnuSetWaitTime", i).checked, i == c.waitItem)
                << c.settings << i;
        // Career items fill from index 0: with two Career lines, items 0 and 1 show and 2 to 4
        // stay hidden. The separator shows as soon as there is one.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(program.Main.Menu("MnuCareer", i).visible, i < c.careers) << c.settings;
        EXPECT_EQ(program.Main.Menu("MnuCareerSepa").visible, c.careers > 0);
        EXPECT_EQ(program.Main.LblInterface.text, c.interfaceCaption) << c.settings;
        EXPECT_EQ(program.QuickReading, c.quickReading) << c.settings;
        EXPECT_EQ(program.Main.Menu("MnuSetQuickRead").checked, c.quickReading) << c.settings;
        if (c.careers > 0) {
            // Captions count from 1 and keep the order of the file, so index 1 holds the second
            // Career line and is labelled 2.
            EXPECT_EQ(program.Main.Menu("MnuCareer", 1).caption, "&2) /tmp/b.cgh");
        }
    }
}

// The switch must be the whole command line, in either case: "-A x" does not count. Each row is
// checked in the function itself and again through the menu items that a start with it makes
// visible.
TEST_F(StartupTest, AdministratorSwitch) {
    struct Case {
        const char* commandLine;
        bool admin;
    } cases[] = {{"-A", true}, {"-a", true}, {"-A x", false}, {"", false}, {"-B", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(IsAdministratorSwitch(c.commandLine), c.admin) << c.commandLine;
        TempDir folder;
        folder.Write("Models.Dat", kModelsHeader);
        Program program;
        TestHost h;
        MainForm f(program, h);
        f.Form_Load({folder.File("quillet"), c.commandLine});
        for (const char* name : {"MnuSetModelEdit", "MnuSetModelEditSepa", "MnuSetCareerClr"})
            EXPECT_EQ(program.Main.Menu(name).visible, c.admin) << c.commandLine << " " << name;
    }
}

TEST_F(StartupTest, ShutdownDeclinedKeepsEverything) {
    WithModels();
    Start();
    p.FontData[3][1][0] = '1';
    p.ModifiedFlag = true;
    host.answers = {MsgAnswer::No};

    // False means the form stays open. The question comes before anything is torn down, so the
    // data, the timer and the missing settings file must all be as they were.
    EXPECT_FALSE(form.Form_Unload());
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Font data which was edited is cleared.\r\nDelete the data?");
    EXPECT_EQ(p.FontData[3][1][0], '1');
    EXPECT_FALSE(form.Closed());
    EXPECT_TRUE(p.Main.TmrIFSignal.enabled);
    EXPECT_FALSE(dir.Exists("Quillet.INI"));
}

TEST_F(StartupTest, ShutdownAcceptedWritesSettingsAndRemovesScratchFile) {
    WithModels();
    Start();
    p.ModifiedFlag = true;
    dir.Write("CCCCCCCC.$$$", "x");
    host.answers = {MsgAnswer::Yes};

    form.MenuClick("MnuFileExit");
    EXPECT_TRUE(form.Closed());
    EXPECT_FALSE(p.Main.TmrIFSignal.enabled);
    // The whole file is compared: with nothing changed from the defaults, it holds just the two
    // comment lines and an empty line.
    EXPECT_EQ(dir.Read("Quillet.INI"),
              "; Quillet for Orvane Printers (Initial data)\r\n;                        "
              "12-15-2026\r\n\r\n");
    EXPECT_FALSE(dir.Exists("CCCCCCCC.$$$"));
}

TEST_F(StartupTest, ScratchFileStaysWhileAnotherCopyRuns) {
    WithModels();
    struct Case {
        bool otherFirst; // the other copy started before this one
    } cases[] = {{true}, {false}};
    for (const Case& c : cases) {
        Program program;
        TestHost h;
        MainForm f(program, h);
        // Stands in for a second copy of the program in the same folder. It is released at the end
        // of each pass, together with the form, so the second case can start with no other copy
        // present.
        InstanceLock other;
        if (c.otherFirst) {
            EXPECT_FALSE(other.Acquire(dir.path()));
        }
        f.Form_Load({dir.File("quillet"), ""});
        // PrevInstance tells only about copies that were there first. In the second case it is
        // false although another copy runs at exit, so shutdown cannot rely on it to decide about
        // the scratch file.
        EXPECT_EQ(program.PrevInstance, c.otherFirst);
        if (!c.otherFirst) {
            EXPECT_TRUE(other.Acquire(dir.path()));
        }
        dir.Write("CCCCCCCC.$$$", "x");
        EXPECT_TRUE(f.Form_Unload());
        EXPECT_TRUE(dir.Exists("CCCCCCCC.$$$")) << c.otherFirst;
    }
}

TEST_F(StartupTest, SettingsWriteFailureClosesAndKeepsScratchFile) {
    WithModels();
    Start();
    // A folder where the settings file should be cannot be replaced.
    std::filesystem::create_directory(dir.File("Quillet.INI"));
    // The subfolder makes the folder non-empty, so a plain remove or rename cannot clear it away.
    std::filesystem::create_directory(dir.File("Quillet.INI") + "/keep");
    dir.Write("CCCCCCCC.$$$", "x");
    // A failed write does not hold up closing and shows no message, but the scratch file is then
    // left in place.
    EXPECT_TRUE(form.Form_Unload());
    EXPECT_TRUE(host.messages.empty());
    EXPECT_TRUE(dir.Exists("CCCCCCCC.$$$"));
}

// Acquire returns true when another lock is already held on the same folder, so the first caller
// gets false. Locks on different folders do not see each other.
TEST_F(StartupTest, InstanceLockSeesOtherCopiesOfTheSameFolder) {
    InstanceLock first, second, elsewhere;
    TempDir otherFolder;
    EXPECT_FALSE(first.Acquire(dir.path()));
    EXPECT_FALSE(first.OthersRunning());
    EXPECT_TRUE(second.Acquire(dir.path()));
    EXPECT_FALSE(elsewhere.Acquire(otherFolder.path()));
    // OthersRunning looks afresh at each call: the first lock answered false above, answers true
    // now, and false again once the second is released.
    EXPECT_TRUE(first.OthersRunning());
    EXPECT_TRUE(second.OthersRunning());
    second.Release();
    EXPECT_FALSE(first.OthersRunning());
}

TEST_F(StartupTest, VersionBoxCyclesMakerLinesUntilRet) {
    WithModels();
    Start();
    std::vector<std::string> shown;
    int ticksSeen = 0;
    // Called while the dialog is idle. It notes each new text and, at the eighth, presses RET,
    // which is what lets the modal loop end.
    host.onModalIdle = [&](ModalDialog& d) {
        auto& box = dynamic_cast<DlgTitle&>(d);
        if (shown.empty() || shown.back() != p.Title.LblMessage) {
            shown.push_back(p.Title.LblMessage);
            ++ticksSeen;
        }
        if (ticksSeen == 8) {
            box.CmdRET_Click(host);
            return true;
        }
        return false;
    };
    const int64_t before = host.now;
    form.MenuClick("MnuHelpVersion");

    EXPECT_EQ(host.modalsRun.back(), "DlgTitle");
    EXPECT_EQ(p.DialogText, "");
    EXPECT_EQ(p.Main.LblMessage.text, " Version information");
    EXPECT_TRUE(p.Title.CmdRETVisible);
    // Eight texts mean seven changes of 2000 ms each, so 14000 ms pass; the first text is there
    // from the start.
    EXPECT_EQ(host.now - before, 7 * 2000);
    ASSERT_EQ(shown.size(), 8u);
    EXPECT_EQ(shown[0], kVersionRecord.companyName);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(shown[i + 1], std::string(kVersionRecord.makerLines[i]) + " ");
    EXPECT_EQ(shown[7], shown[1]); // back to line 1 after line 6
}

TEST_F(StartupTest, StartupTitleBoxOffersNoWayToClose) {
    Program program;
    // Set before Form_Load, this makes the box load as the start-up title: TmrTitle runs instead
    // of TmrVersion, and a RET click does not request closing.
    program.DialogText = "T";
    DlgTitle box(program);
    box.Form_Load(host);
    box.CmdRET_Click(host);
    EXPECT_FALSE(box.CloseRequested());
    EXPECT_TRUE(box.TmrTitle.enabled);
    EXPECT_FALSE(box.TmrVersion.enabled);
}

TEST(VersionTextTest, FormatsMajorInHexAndMinorAsTwoDigits) {
    EXPECT_EQ(VersionText(1, 0), "Version 1.00");
    // Major 10 is A in hex, and minor 5 is padded to 05. In the next line only the last two digits
    // of 123 are kept, giving 23.
    EXPECT_EQ(VersionText(10, 5), "Version A.05");
    EXPECT_EQ(VersionText(2, 123), "Version 2.23");
}
