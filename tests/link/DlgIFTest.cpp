// SPDX-License-Identifier: GPL-3.0-or-later
// The interface dialog and Set > Interface ...: what the dialog shows, what
// Set stores, and a serial port that cannot be opened.
#include "FakeLinks.h"

#include "base/Program.h"
#include "link/Common.h"
#include "link/DlgIF.h"
#include "link/InterfaceView.h"
#include "support/PseudoTerminal.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

namespace quillet::test {
namespace {

// Fills the interface dialog from Program's settings, works its controls and checks what is
// stored, first on the dialog itself and then through MnuSetInterface_Click. Opening raises
// CancelFlag and a successful Set lowers it, so a dialog left in any other way counts as
// cancelled. The menu handler runs the dialog modally, which is why those tests act from
// host.onModalIdle. The fixture's links are scripted, while the last test opens pseudo terminals
// through the serial service to get a device that is really held.
struct DlgIFFixture : FakeLinksFixture {
    // The whole interface configuration, for comparing before and after.
    static std::vector<int> Config(const Program& p) {
        // The order matters: the Set test compares this list with literal numbers. Flags become 0
        // or 1.
        return {p.Interface, p.COMPort,     p.COMBaud,      p.COMParity,
                p.COMComm,   p.LPTPort,     p.DTRSignal,    p.BUSYSignal,
                p.PESignal,  p.FAULTSignal, p.SELECTSignal, p.LPTBidirection};
    }
};

using InterfaceDialog = DlgIFFixture;

TEST_F(InterfaceDialog, OpeningShowsTheConfigurationInForce) {
    struct Case {
        int interface, comPort, baud, parity, flow, lptPort;
        bool dtr, busy, pe, fault, select, nibble;
        int opt, comIndex, baudIndex, lptIndex;
    };
    // Port numbers count from 1 and list indexes from 0, while parity and flow are used as indexes
    // directly. Baud is stored in hundreds, so 24, 48, 96, 192 and 384 select entries 0 to 4. In
    // the second row port 4 gives index 3, baud 24 gives 0 and LPT 3 gives 2.
    const Case cases[] = {
        {1, 1, 192, 0, 0, 1, true, true, true, true, false, false, 1, 0, 3, 0},
        {0, 4, 24, 2, 1, 3, false, false, true, false, true, true, 0, 3, 0, 2},
        {1, 2, 384, 1, 1, 2, true, true, false, true, false, false, 1, 1, 4, 1},
        {1, 3, 48, 0, 0, 1, false, true, true, false, true, true, 1, 2, 1, 0},
        {1, 1, 96, 0, 0, 1, true, true, true, true, false, false, 1, 0, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.baud);
        program.Interface = c.interface;
        program.COMPort = c.comPort;
        program.COMBaud = c.baud;
        program.COMParity = c.parity;
        program.COMComm = c.flow;
        program.LPTPort = c.lptPort;
        program.DTRSignal = c.dtr;
        program.BUSYSignal = c.busy;
        program.PESignal = c.pe;
        program.FAULTSignal = c.fault;
        program.SELECTSignal = c.select;
        program.LPTBidirection = c.nibble;
        // Cleared in each pass, so the true expected below must come from opening this dialog and
        // not from the pass before.
        program.CancelFlag = false;
        DlgIF dialog(program);
        dialog.Form_Load(host);
        EXPECT_TRUE(program.CancelFlag);
        EXPECT_EQ(dialog.OptInterface, c.opt);
        EXPECT_EQ(dialog.CboCOMPort.ListIndex, c.comIndex);
        EXPECT_EQ(dialog.CboCOMBaud.ListIndex, c.baudIndex);
        EXPECT_EQ(dialog.CboCOMParity.ListIndex, c.parity);
        EXPECT_EQ(dialog.CboCOMCont.ListIndex, c.flow);
        EXPECT_EQ(dialog.CboLPTPort.ListIndex, c.lptIndex);
        // The boxes say "ignore" while the settings say "watch", so these five are inverted. The
        // nibble box below is not.
        EXPECT_EQ(dialog.ChkIgnoreDTR, !c.dtr);
        EXPECT_EQ(dialog.ChkIgnoreBusy, !c.busy);
        EXPECT_EQ(dialog.ChkIgnorePE, !c.pe);
        EXPECT_EQ(dialog.ChkIgnoreFault, !c.fault);
        EXPECT_EQ(dialog.ChkIgnoreSelect, !c.select);
        EXPECT_EQ(dialog.ChkLPTBiDirec, c.nibble);
    }
}

TEST_F(InterfaceDialog, ListEntriesAreTheDocumentedTexts) {
    // Each port number with the device it stands for.
    program.COMDevice[1] = "tcp:192.168.1.50:9100";
    program.COMDevice[2] = "/dev/usb/lp0";
    // The devices must be set before this line: the entries are read without a Form_Load, so
    // construction alone has to fill them.
    DlgIF d(program);
    EXPECT_EQ(d.CboCOMPort.entries,
              (std::array<std::string, 4>{"  COM1: /dev/ttyS0", "  COM2: tcp:192.168.1.50:9100",
                                          "  COM3: /dev/usb/lp0", "  COM4: /dev/ttyS3"}));
    EXPECT_STREQ(d.CboCOMBaud.entries[0], "  2,400bps");
    EXPECT_STREQ(d.CboCOMBaud.entries[3], " 19,200bps");
    EXPECT_STREQ(d.CboCOMBaud.entries[4], " 38,400bps");
    EXPECT_STREQ(d.CboCOMParity.entries[2], " Even parity");
    EXPECT_STREQ(d.CboCOMCont.entries[1], " Xon/Xoff");
    EXPECT_EQ(d.CboLPTPort.entries[2], " LPT3: (&h3BC)");
}

TEST_F(InterfaceDialog, SetTestsTheChosenSerialPortAndStoresEveryControl) {
    ApplyInterfaceConfig(program, host); // port 1 in force
    DlgIF d(program);
    d.Form_Load(host);
    d.OptInterface = 1;
    d.CboCOMPort.ListIndex = 2;
    d.CboCOMBaud.ListIndex = 4;
    d.CboCOMParity.ListIndex = 2;
    d.CboCOMCont.ListIndex = 1;
    d.CboLPTPort.ListIndex = 1;
    d.ChkIgnoreDTR = true;
    d.ChkLPTBiDirec = true;
    d.ChkIgnoreBusy = true;
    d.ChkIgnorePE = false;
    d.ChkIgnoreFault = true;
    d.ChkIgnoreSelect = false;
    // ApplyInterfaceConfig has already recorded its buffer clearing here. Dropping that leaves
    // only the calls Set makes.
    comm->calls.clear();
    d.CmdSet_Click(host);

    EXPECT_EQ(comm->calls, (std::vector<std::string>{"open", "close"}));
    // List index 2 is port 3, so the trial open went to the chosen port and not to the one in
    // force.
    EXPECT_EQ(comm->openedPorts, std::vector<int>{3});
    EXPECT_EQ(comm->commPort, 1); // the port in force is selected again after the test
    // Index 2 is stored as port 3, baud index 4 as 384 and LPT index 1 as 2. The ticked ignore
    // boxes for DTR, Busy and Fault turn into false, and the last true is the nibble box.
    EXPECT_EQ(Config(program),
              (std::vector<int>{1, 3, 384, 2, 1, 2, false, false, true, false, true, true}));
    EXPECT_FALSE(program.CancelFlag);
    EXPECT_TRUE(d.CloseRequested());
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(InterfaceDialog, ParallelNeverTestsTheSerialPort) {
    // Any attempt to open would now fail, so a stray port test would show up both in the call list
    // and as a message.
    comm->failOpen = true;
    DlgIF d(program);
    d.Form_Load(host);
    d.OptInterface = 0;
    d.CboLPTPort.ListIndex = 2;
    d.CmdSet_Click(host);
    EXPECT_TRUE(comm->calls.empty());
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(program.Interface, kInterfaceParallel);
    EXPECT_EQ(program.LPTPort, 3);
    EXPECT_FALSE(program.CancelFlag);
    EXPECT_TRUE(d.CloseRequested());
}

TEST_F(InterfaceDialog, APortThatCannotBeOpenedKeepsTheDialogAndStoresNothing) {
    comm->failOpen = true;
    // Taken before the dialog exists, so the comparisons also catch a setting changed by loading
    // it.
    const std::vector<int> before = Config(program);
    DlgIF d(program);
    d.Form_Load(host);
    d.CboCOMPort.ListIndex = 1;
    d.CboCOMBaud.ListIndex = 0;
    d.ChkIgnoreFault = true;
    d.CmdSet_Click(host);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Serial port can not be opened or it is already opened.");
    EXPECT_EQ(host.messages[0].title, "Port Error!");
    EXPECT_EQ(host.messages[0].icon, MsgIcon::Warning);
    EXPECT_EQ(host.messages[0].buttons, MsgButtons::Ok);
    EXPECT_FALSE(d.CloseRequested());
    // Still raised from Form_Load, because the failed Set did not get as far as lowering it.
    EXPECT_TRUE(program.CancelFlag);
    EXPECT_EQ(Config(program), before);
    // The user's choices are still there.
    EXPECT_EQ(d.CboCOMPort.ListIndex, 1);
    EXPECT_EQ(d.CboCOMBaud.ListIndex, 0);
    EXPECT_TRUE(d.ChkIgnoreFault);
    // Port 2 was chosen, yet the service must end on port 1: the port in force has to be selected
    // after a failed test too.
    EXPECT_EQ(comm->commPort, 1);

    d.CmdCancel_Click(host);
    EXPECT_TRUE(d.CloseRequested());
    EXPECT_TRUE(program.CancelFlag);
    EXPECT_EQ(Config(program), before);
}

using SetInterface = DlgIFFixture;

TEST_F(SetInterface, ConfirmedAppliesTheInterfaceAndResumesTheMonitor) {
    // The monitor has to be running first, so that the callback can see it stopped while the
    // dialog is up and the end of the test can see it back on.
    program.Main.TmrIFSignal.Start(host, 300);
    std::vector<std::string> statusSeen;
    int64_t openedAt = 0;
    const int64_t clickedAt = host.now;
    // Runs while MnuSetInterface_Click is still inside the dialog, so what it notes is the state
    // the user would see at that moment.
    host.onModalIdle = [&](ModalDialog& dialog) {
        // The cast to a reference throws if some other dialog was opened, so no null check is
        // needed.
        auto& d = dynamic_cast<DlgIF&>(dialog);
        openedAt = host.now;
        statusSeen.push_back(program.Main.LblMessage.text);
        EXPECT_FALSE(program.Main.TmrIFSignal.enabled);
        d.OptInterface = 0;
        d.ChkLPTBiDirec = true;
        d.CmdSet_Click(host);
        return true;
    };
    MnuSetInterface_Click(program, host);
    EXPECT_EQ(host.modalsRun, std::vector<std::string>{"DlgIF"});
    EXPECT_EQ(statusSeen, std::vector<std::string>{" Interface set"});
    // The dialog comes up 500 ms of host time after the click, with the status text already set.
    EXPECT_EQ(openedAt - clickedAt, 500);
    EXPECT_EQ(program.Main.LblInterface.text, "Parallel I/F");
    EXPECT_EQ(program.Main.LblInterfaceDetail.text, "\r\nLPT1:  (Nibble)");
    EXPECT_EQ(program.Main.LblMessage.text, " Interface was set.");
    EXPECT_TRUE(program.Main.Menu("MnuFileRead").enabled);
    EXPECT_TRUE(program.Main.TmrIFSignal.enabled);
}

TEST_F(SetInterface, CancelledLeavesEverySettingAndTheMonitorOffWhenUnticked) {
    // With the monitor unticked, leaving the dialog must not start the timer, unlike the confirmed
    // case, where it runs again afterwards.
    program.SignalMonitorOn = false;
    const std::vector<int> before = Config(program);
    // Applying the configuration would overwrite this caption with the name of the interface, so
    // its survival shows that Cancel applied nothing.
    program.Main.LblInterface.text = "as it was";
    host.onModalIdle = [&](ModalDialog& dialog) {
        auto& d = dynamic_cast<DlgIF&>(dialog);
        d.OptInterface = 0;
        d.CboCOMBaud.ListIndex = 0;
        d.CmdCancel_Click(host);
        return true;
    };
    MnuSetInterface_Click(program, host);
    EXPECT_EQ(Config(program), before);
    EXPECT_EQ(program.Main.LblInterface.text, "as it was");
    EXPECT_EQ(program.Main.LblMessage.text, " Interface setting was canceled.");
    EXPECT_FALSE(program.Main.TmrIFSignal.enabled);
}

// Another program holds the chosen port: the message, the dialog stays, and
// Cancel afterwards leaves every setting as it was.
TEST(SetInterfaceOnDevices, APortHeldByAnotherProgramIsRefusedAndCancelKeepsTheSettings) {
    // Declared first and therefore destroyed last, so both devices outlive the program that uses
    // them.
    PseudoTerminal free, held;
    Program program;
    TestHost host;
    program.COMDevice[0] = free.Device();
    program.COMDevice[1] = held.Device();
    ApplyInterfaceConfig(program, host);

    auto other = MakeSerialService();
    // The first device of this second service is the one the program knows as port 2. Opening it
    // here is what makes the program's own attempt fail.
    std::array<std::string, 4> devices{held.Device(), "", "", ""};
    other->UseDevices(&devices);
    other->SetSettings("9600,n,8,1");
    other->SetPortOpen(true);

    const auto before = DlgIFFixture::Config(program);
    int clicks = 0;
    host.onModalIdle = [&](ModalDialog& dialog) {
        auto& d = dynamic_cast<DlgIF&>(dialog);
        ++clicks;
        // The first call tries Set and is refused. The dialog stays up, so a second call follows
        // and cancels it; the count of 2 below proves both took place.
        if (clicks == 1) {
            d.CboCOMPort.ListIndex = 1;
            d.CboCOMCont.ListIndex = 1;
            d.CmdSet_Click(host);
            EXPECT_FALSE(d.CloseRequested());
            EXPECT_EQ(d.CboCOMPort.ListIndex, 1);
        } else {
            d.CmdCancel_Click(host);
        }
        return true;
    };
    MnuSetInterface_Click(program, host);
    EXPECT_EQ(clicks, 2);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].title, "Port Error!");
    EXPECT_EQ(DlgIFFixture::Config(program), before);
    EXPECT_EQ(program.Main.LblMessage.text, " Interface setting was canceled.");
    // The monitor still watches the port in force.
    EXPECT_EQ(Comm(program).CommPort(), 1);

    // Once the other program lets go, the same choice goes through.
    other->SetPortOpen(false);
    clicks = 0;
    host.onModalIdle = [&](ModalDialog& dialog) {
        auto& d = dynamic_cast<DlgIF&>(dialog);
        d.CboCOMPort.ListIndex = 1;
        d.CmdSet_Click(host);
        ++clicks;
        return true;
    };
    MnuSetInterface_Click(program, host);
    // A single call is enough this time, because a successful Set closes the dialog.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(program.COMPort, 2);
    EXPECT_EQ(Comm(program).CommPort(), 2);
    // Only the port prefix is compared, since the rest of the caption depends on the device behind
    // the port.
    EXPECT_EQ(program.Main.LblInterfaceDetail.text.substr(0, 5), "COM2:");
}

} // namespace
} // namespace quillet::test
