// SPDX-License-Identifier: GPL-3.0-or-later
// The Set and View menu commands of the main window reach their dialogs and
// the signal monitor; a model registered with "-A" survives a restart.
#include "app/MainForm.h"
#include "base/Program.h"
#include "editors/DlgMkMdl.h"
#include "editors/DlgModel.h"
#include "fontcore/ModelTable.h"
#include "link/DlgIF.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

#include "link/FakeLinks.h"

#include <gtest/gtest.h>

namespace quillet::test {
namespace {

// Drives the main window through its menus: a test builds a Started in its folder, sends menu
// names to form.MenuClick, and reads the outcome from the labels and menus in p.Main and the
// dialogs listed in host.modalsRun. A restart is a second Started on the same folder, so only what
// reached the files carries over.
struct Started {
    Program p;
    TestHost host;
    MainForm form{p, host};
    std::shared_ptr<FakeSerial> comm = std::make_shared<FakeSerial>();

    // The fake port goes in before Form_Load, so the load finds it there. The load also runs the
    // title dialog, which is why modalsRun starts with DlgTitle below.
    Started(const TempDir& dir, const std::string& commandLine) {
        p.MSComm = comm;
        form.Form_Load({dir.File("quillet"), commandLine});
        EXPECT_FALSE(form.Locked());
    }
};

// The table holds its header line and no model, so the Standard entry seen later does not come
// from this file.
struct SetMenuTest : ::testing::Test {
    SetMenuTest() { dir.Write("Models.Dat", std::string(kModelTableHeader) + "\r\n"); }
    TempDir dir;
};

TEST_F(SetMenuTest, ARegisteredModelSurvivesARestartAndCanBeChosen) {
    {
        Started run(dir, "-A");
        // Set after the load, so it does not meet DlgTitle. The cast to a reference throws if a
        // different dialog comes up.
        run.host.onModalIdle = [&](ModalDialog& dialog) {
            auto& w = dynamic_cast<DlgMkMdl&>(dialog);
            w.TxtModel = "Slim";
            w.TxtModel_Change();
            w.ChkFontBIgnore = true;
            w.CboFontA[0].Select(8);
            w.CmdAddModel_Click(run.host);
            // Saving comes before closing: the second run has a Program of its own and can learn
            // of Slim only from the folder.
            w.MnuFileSave_Click(run.host);
            w.MnuFileClose_Click();
            return true;
        };
        run.form.MenuClick("MnuSetModelEdit");
        EXPECT_EQ(run.host.modalsRun.back(), "DlgMkMdl");
        run.form.MenuClick("MnuFileExit");
    }
    Started run(dir, "");
    EXPECT_EQ(run.p.ModelCount, 2);
    // Without "-A" the registration command is out of reach.
    run.form.MenuClick("MnuSetModelEdit");
    // The whole list is compared, so a click that opened a dialog would add an entry and fail
    // here.
    EXPECT_EQ(run.host.modalsRun, std::vector<std::string>{"DlgTitle"});

    run.host.onModalIdle = [&](ModalDialog& dialog) {
        auto& d = dynamic_cast<DlgModel&>(dialog);
        EXPECT_EQ(d.CboModel, (std::vector<std::string>{" Standard", " Slim"}));
        // List positions count from 0 and models from 1, so position 1 gives CurrentModel 2.
        d.CboModelIndex = 1;
        d.CmdSet_Click(run.host);
        return true;
    };
    run.form.MenuClick("MnuSetModel");
    EXPECT_EQ(run.p.CurrentModel, 2);
    EXPECT_EQ(run.p.Main.LblModelName.text, "Slim");
    EXPECT_EQ(run.p.Main.LblFontName.text, "Font-A  (8x24)");
    EXPECT_FALSE(run.p.Main.Menu("MnuSetFont").enabled);
    EXPECT_EQ(run.p.Main.LblMessage.text, " Model was set to Slim.");

    // Registration is for the Standard model only.
    run.p.Main.Menu("MnuSetModelEdit").visible = true;
    // Both entries are shown by hand, so that being hidden is not what keeps DlgMkMdl shut while
    // Slim is chosen.
    run.p.Main.Menu("MnuSetModelEditSepa").visible = true;
    run.form.MenuClick("MnuSetModelEdit");
    EXPECT_EQ(run.host.modalsRun.back(), "DlgModel");
}

TEST_F(SetMenuTest, ModelChoiceIsOffOnceGlyphsAreChanged) {
    Started run(dir, "");
    run.form.PicFont_Click(5);
    run.form.MenuClick("MnuEditClear"); // a change to the font set
    EXPECT_FALSE(run.p.Main.Menu("MnuSetModel").enabled);
    run.form.MenuClick("MnuSetModel");
    EXPECT_EQ(run.host.modalsRun, std::vector<std::string>{"DlgTitle"});
    // Queued before the click, because the question is put while MenuClick is still running.
    run.host.answers.push_back(MsgAnswer::Yes); // drop the changed glyphs
    run.form.MenuClick("MnuFileNew");
    run.host.onModalIdle = [&](ModalDialog& dialog) {
        dynamic_cast<DlgModel&>(dialog).CmdCancel_Click(run.host);
        return true;
    };
    run.form.MenuClick("MnuSetModel");
    EXPECT_EQ(run.host.modalsRun.back(), "DlgModel");
}

TEST_F(SetMenuTest, InterfaceWaitTimeIntervalAndTheMonitorFromTheMenus) {
    Started run(dir, "");
    EXPECT_TRUE(run.p.Main.TmrIFSignal.enabled);
    run.host.onModalIdle = [&](ModalDialog& dialog) {
        auto& d = dynamic_cast<DlgIF&>(dialog);
        // Baud rates are held in hundreds: position 2 gives COMBaud 96, and the port is set to
        // 9600.
        d.CboCOMBaud.ListIndex = 2;
        d.CmdSet_Click(run.host);
        return true;
    };
    run.form.MenuClick("MnuSetInterface");
    EXPECT_EQ(run.p.COMBaud, 96);
    EXPECT_EQ(run.comm->settings, "9600,n,8,1");
    EXPECT_TRUE(run.p.Main.TmrIFSignal.enabled);

    run.form.MenuClick("MnuSetWaitTime(7)");
    EXPECT_EQ(run.p.WaitTime, 60);
    run.form.MenuClick("MnuViewInterval(0)");
    EXPECT_EQ(run.p.SignalInterval(), 200);

    run.comm->dsr = [] { return false; };
    // The tick is called by hand. With DSR off it shows LblSigDTR, and switching the monitor off
    // must hide that label as well as stop the timer.
    run.form.TmrIFSignal_Timer();
    EXPECT_TRUE(run.p.Main.LblSigDTR.visible);
    run.form.MenuClick("MnuViewIFSignal");
    EXPECT_FALSE(run.p.Main.TmrIFSignal.enabled);
    EXPECT_FALSE(run.p.Main.LblSigDTR.visible);

    // The choices are in the settings file for the next start.
    run.form.MenuClick("MnuFileExit");
    const std::string ini = dir.Read("Quillet.INI");
    EXPECT_NE(ini.find("COMBaud = 9600bps\r\n"), std::string::npos);
    EXPECT_NE(ini.find("TIMERINTERVAL =  200\r\n"), std::string::npos);
    EXPECT_NE(ini.find("WaitTime =  60\r\n"), std::string::npos);
}

} // namespace
} // namespace quillet::test
