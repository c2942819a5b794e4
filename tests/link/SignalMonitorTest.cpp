// SPDX-License-Identifier: GPL-3.0-or-later
// The signal display: the wait-time and interval menus, the display switch
// and the timer tick that samples the lines, against scripted links and a
// real pseudo-terminal.
#include "FakeLinks.h"

#include "base/Program.h"
#include "link/Common.h"
#include "link/InterfaceView.h"
#include "link/SignalMonitor.h"
#include "support/PseudoTerminal.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace quillet::test {
namespace {

struct MonitorFixture : FakeLinksFixture {
    std::vector<bool> Ticks(const char* menu, int count) const {
        std::vector<bool> ticks;
        for (int i = 0; i < count; ++i)
            ticks.push_back(program.Main.Menu(MainView::Indexed(menu, i)).checked);
        return ticks;
    }
    std::vector<bool> Labels() const {
        const MainView& m = program.Main;
        return {m.LblSigDTR.visible, m.LblSigBusy.visible, m.LblSigPE.visible,
                m.LblSigFault.visible, m.LblSigSelect.visible};
    }
};

using SignalMenus = MonitorFixture;

TEST_F(SignalMenus, WaitTimeItemsSetTheSecondsAndTickOnlyThemselves) {
    const std::pair<int, const char*> cases[] = {
        {3, " Communication wait time =  3sec."},   {5, " Communication wait time =  5sec."},
        {10, " Communication wait time =  10sec."}, {15, " Communication wait time =  15sec."},
        {20, " Communication wait time =  20sec."}, {30, " Communication wait time =  30sec."},
        {45, " Communication wait time =  45sec."}, {60, " Communication wait time =  60sec."},
    };
    for (int i : {7, 0, 3, 1, 6, 2, 5, 4}) {
        SCOPED_TRACE(i);
        MnuSetWaitTime_Click(program, host, i);
        EXPECT_EQ(program.WaitTime, cases[i].first);
        EXPECT_EQ(program.Main.LblMessage.text, cases[i].second);
        std::vector<bool> expected(8, false);
        expected[static_cast<size_t>(i)] = true;
        EXPECT_EQ(Ticks("MnuSetWaitTime", 8), expected);
    }
    MnuSetWaitTime_Click(program, host, 8); // no such item
    EXPECT_EQ(program.WaitTime, 20);
}

TEST_F(SignalMenus, IntervalItemsSetTheTimerAndTickOnlyThemselves) {
    const std::pair<int, const char*> cases[] = {
        {200, " Signal detection interval =  200"},   {300, " Signal detection interval =  300"},
        {500, " Signal detection interval =  500"},   {700, " Signal detection interval =  700"},
        {1000, " Signal detection interval =  1000"},
    };
    program.Main.TmrIFSignal.Start(host, 300);
    for (int i : {4, 0, 2, 3, 1}) {
        SCOPED_TRACE(i);
        host.now += 77;
        MnuViewInterval_Click(program, host, i);
        EXPECT_EQ(program.SignalInterval(), cases[i].first);
        EXPECT_EQ(program.Main.LblMessage.text, cases[i].second);
        // A running timer counts the new interval from now.
        EXPECT_TRUE(program.Main.TmrIFSignal.enabled);
        EXPECT_EQ(program.Main.TmrIFSignal.dueMs, host.now + cases[i].first);
        std::vector<bool> expected(5, false);
        expected[static_cast<size_t>(i)] = true;
        EXPECT_EQ(Ticks("MnuViewInterval", 5), expected);
    }
    // A stopped timer stays stopped.
    program.Main.TmrIFSignal.Stop();
    MnuViewInterval_Click(program, host, 4);
    EXPECT_FALSE(program.Main.TmrIFSignal.enabled);
    EXPECT_EQ(program.SignalInterval(), 1000);
}

TEST_F(SignalMenus, SwitchingTheDisplayOffHidesEveryLabelAndOnAppliesTheInterface) {
    program.Interface = kInterfaceParallel;
    program.SELECTSignal = true;
    ports->status = [] { return 0x00; }; // every watched line in trouble
    ApplyInterfaceConfig(program, host);
    program.Main.TmrIFSignal.Start(host, 300);
    TmrIFSignal_Timer(program, host);
    program.Main.LblSigDTR.visible = true;
    ASSERT_EQ(Labels(), (std::vector<bool>{true, true, false, true, true}));

    const int64_t before = host.now;
    MnuViewIFSignal_Click(program, host);
    EXPECT_FALSE(program.Main.Menu("MnuViewIFSignal").checked);
    EXPECT_FALSE(program.Main.TmrIFSignal.enabled);
    EXPECT_EQ(host.now - before, 1000);
    EXPECT_EQ(program.Main.LblMessage.text, " Interface signal was closed.");
    EXPECT_EQ(Labels(), std::vector<bool>(5, false));

    // On again: the configuration is applied first, which resets the flags,
    // so the watched signals show until the first tick.
    ports->status = [] { return 0xDF; };
    program.SigBusy = program.SigFault = false;
    MnuViewIFSignal_Click(program, host);
    EXPECT_TRUE(program.Main.Menu("MnuViewIFSignal").checked);
    EXPECT_TRUE(program.Main.TmrIFSignal.enabled);
    EXPECT_EQ(program.Main.TmrIFSignal.dueMs, host.now + 300);
    EXPECT_EQ(program.Main.LblMessage.text, " Interface signal was indicated.");
    EXPECT_EQ(program.Main.LblInterface.text, "Parallel I/F");
    EXPECT_EQ(Labels(), (std::vector<bool>{false, true, true, true, true}));
    TmrIFSignal_Timer(program, host);
    EXPECT_EQ(Labels(), std::vector<bool>(5, false));
}

TEST_F(SignalMenus, ResumeStartsTheTimerOnlyWhenTheDisplayIsTicked) {
    program.SignalMonitorOn = false;
    ResumeSignalMonitor(program, host);
    EXPECT_FALSE(program.Main.TmrIFSignal.enabled);
    program.SignalMonitorOn = true;
    ResumeSignalMonitor(program, host);
    EXPECT_TRUE(program.Main.TmrIFSignal.enabled);
}

using SignalTick = MonitorFixture;

TEST_F(SignalTick, ParallelLabelsFollowEachWatchedFlag) {
    struct Case {
        int status;
        std::vector<bool> labels; // DTR, BUSY, PE, FAULT, SEL
    };
    const Case cases[] = {
        {0xDF, {false, false, false, false, false}}, // ready, selected, paper in
        {0x5F, {false, true, false, false, false}},  // busy
        {0xFF, {false, false, true, false, false}},  // paper end
        {0xD7, {false, false, false, true, false}},  // fault
        {0xCF, {false, false, false, false, true}},  // not selected
        {0x20, {false, true, true, true, true}},     // everything at once
    };
    program.Interface = kInterfaceParallel;
    program.SELECTSignal = true;
    ApplyInterfaceConfig(program, host);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        ports->status = [&c] { return c.status; };
        TmrIFSignal_Timer(program, host);
        EXPECT_EQ(Labels(), c.labels);
    }
    EXPECT_TRUE(comm->calls.empty()); // the serial port is never touched

    // Unwatched signals never show, whatever the printer says.
    program.BUSYSignal = program.PESignal = program.FAULTSignal = program.SELECTSignal = false;
    ApplyInterfaceConfig(program, host);
    ports->status = [] { return 0x20; };
    TmrIFSignal_Timer(program, host);
    EXPECT_EQ(Labels(), std::vector<bool>(5, false));
}

TEST_F(SignalTick, SerialLabelFollowsDsrAndThePortIsClosedAfterEachTick) {
    ApplyInterfaceConfig(program, host);
    for (bool dsr : {false, true, false}) {
        SCOPED_TRACE(dsr);
        comm->dsr = [dsr] { return dsr; };
        comm->calls.clear();
        TmrIFSignal_Timer(program, host);
        EXPECT_EQ(program.Main.LblSigDTR.visible, !dsr);
        EXPECT_EQ(comm->calls, (std::vector<std::string>{"open", "close"}));
        EXPECT_FALSE(comm->open);
    }
    EXPECT_EQ(comm->dsrReads, 3);
}

// A network printer serves one connection at a time and a USB printer may be
// printing for another program: a port without modem lines is never opened
// by the tick, and its DSR counts as held.
TEST_F(SignalTick, APortWithoutModemLinesIsNeverOpenedAndHoldsDsr) {
    TempDir dir;
    ASSERT_EQ(mkfifo(dir.File("lp0").c_str(), 0600), 0);
    comm->dsr = [] { return false; };
    for (const std::string& device : {std::string("tcp:192.168.1.50:9100"), dir.File("lp0")}) {
        SCOPED_TRACE(device);
        program.COMDevice[0] = device;
        ApplyInterfaceConfig(program, host);
        EXPECT_TRUE(program.Main.LblSigDTR.visible); // until the first tick
        comm->calls.clear();
        TmrIFSignal_Timer(program, host);
        EXPECT_FALSE(program.Main.LblSigDTR.visible);
        EXPECT_TRUE(comm->calls.empty());
        EXPECT_EQ(comm->dsrReads, 0);
    }
    // The same port number back on a serial line is sampled again.
    program.COMDevice[0] = "/dev/ttyS0";
    ApplyInterfaceConfig(program, host);
    TmrIFSignal_Timer(program, host);
    EXPECT_TRUE(program.Main.LblSigDTR.visible);
    EXPECT_EQ(comm->dsrReads, 1);
}

TEST_F(SignalTick, DtrIgnoredHidesTheLabelOnlyUntilTheNextTick) {
    program.DTRSignal = false;
    comm->dsr = [] { return false; };
    ApplyInterfaceConfig(program, host);
    EXPECT_FALSE(program.Main.LblSigDTR.visible);
    EXPECT_FALSE(program.SigDtrBusy);
    TmrIFSignal_Timer(program, host);
    EXPECT_TRUE(program.Main.LblSigDTR.visible);
    EXPECT_FALSE(program.SigDtrBusy); // the label follows the line, the flag does not
}

TEST_F(SignalTick, AFailedTickShowsDtrQuietlyAndTheNextOneTriesAgain) {
    ApplyInterfaceConfig(program, host);
    program.SigDtrBusy = false;
    comm->failOpen = true;
    TmrIFSignal_Timer(program, host);
    EXPECT_TRUE(program.Main.LblSigDTR.visible);
    EXPECT_TRUE(program.SigDtrBusy);
    EXPECT_TRUE(host.messages.empty());

    comm->failOpen = false;
    TmrIFSignal_Timer(program, host);
    EXPECT_FALSE(program.Main.LblSigDTR.visible);

    // A DSR read that fails on the open port still leaves it closed.
    comm->dsr = []() -> bool { throw SerialPortError("line gone"); };
    TmrIFSignal_Timer(program, host);
    EXPECT_TRUE(program.Main.LblSigDTR.visible);
    EXPECT_FALSE(comm->open);

    // The parallel side without its port library.
    program.Interface = kInterfaceParallel;
    program.PortLibrary = BindPortLibrary("/nonexistent/libvelport.so",
                                          [](unsigned long, unsigned long, bool) { return 0; });
    ApplyInterfaceConfig(program, host);
    program.SigDtrBusy = false;
    TmrIFSignal_Timer(program, host);
    EXPECT_TRUE(program.Main.LblSigDTR.visible);
    EXPECT_TRUE(program.SigDtrBusy);
    EXPECT_TRUE(host.messages.empty());
}

// Port 1 is often the machine's serial console: sampling it three times a
// second must leave its line exactly as its owner set it.
TEST(SignalTickOnADevice, ReadsTheModemLinesWithoutTouchingTheLine) {
    PseudoTerminal console;
    termios line = console.Settings();
    cfsetispeed(&line, B2400);
    cfsetospeed(&line, B2400);
    line.c_cflag |= PARENB | PARODD | CRTSCTS;
    line.c_iflag |= IXON | IXOFF;
    line.c_lflag |= ICANON | ECHO;
    console.SetSettings(line);
    console.Type("typed at the console\n");
    const termios before = console.Settings();
    const int pending = console.PendingInput();
    ASSERT_GT(pending, 0);

    Program program;
    TestHost host;
    program.COMDevice[0] = console.Device();
    program.COMBaud = 96;
    program.COMComm = 0;
    ApplyInterfaceConfig(program, host);
    for (int tick = 0; tick < 3; ++tick) {
        program.Main.LblSigDTR.visible = true;
        TmrIFSignal_Timer(program, host);
        EXPECT_FALSE(program.Main.LblSigDTR.visible); // no modem lines: DSR held
        EXPECT_FALSE(Comm(program).PortOpen());
    }
    EXPECT_TRUE(SameLine(console.Settings(), before));
    EXPECT_EQ(console.PendingInput(), pending);

    // What the tick avoids: a transfer's open puts the program's own line in force.
    Comm(program).SetPortOpen(true);
    Comm(program).SetPortOpen(false);
    const termios after = console.Settings();
    EXPECT_FALSE(SameLine(after, before));
    EXPECT_EQ(cfgetospeed(&after), B9600);
}

TEST(SignalTickOnADevice, APortHeldByATransferOrMissingShowsDtr) {
    PseudoTerminal printer;
    Program program;
    TestHost host;
    program.COMDevice[0] = printer.Device();
    ApplyInterfaceConfig(program, host);

    auto transfer = MakeSerialService();
    transfer->UseDevices(&program.COMDevice);
    transfer->SetCommPort(1);
    transfer->SetSettings("19200,n,8,1");
    transfer->SetPortOpen(true);
    TmrIFSignal_Timer(program, host);
    EXPECT_TRUE(program.Main.LblSigDTR.visible);
    transfer->SetPortOpen(false);
    TmrIFSignal_Timer(program, host);
    EXPECT_FALSE(program.Main.LblSigDTR.visible);

    program.COMDevice[0] = "/dev/quillet-no-such-port";
    TmrIFSignal_Timer(program, host);
    EXPECT_TRUE(program.Main.LblSigDTR.visible);
    EXPECT_TRUE(program.SigDtrBusy);
}

} // namespace
} // namespace quillet::test
