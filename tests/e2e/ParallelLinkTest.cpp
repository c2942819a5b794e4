// SPDX-License-Identifier: GPL-3.0-or-later
// The parallel link driving the emulated port: what reaches NV memory, the
// nibble-mode reverse channel, and every way a transfer can go wrong.
#include "VirtualPrinterPort.h"
#include "VirtualPrinters.h"

#include "base/Program.h"
#include "link/Common.h"
#include "link/InterfaceView.h"
#include "link/LPTComm.h"
#include "link/PortIo.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace quillet::test {
namespace {

// The Standard model's write command, announcing `length` bytes at 6000h.
std::string WriteCommand(int length) {
    return Hex({0x1C, 0x67, 0x33, 0x00, 0x00, 0x60, 0x00, 0x00, static_cast<uint8_t>(length),
                static_cast<uint8_t>(length >> 8)});
}
const std::string kHeader = WriteCommand(0x1F80);
std::vector<uint8_t> Glyphs() {
    std::vector<uint8_t> g;
    for (int i = 0; i < 72; ++i)
        g.push_back(static_cast<uint8_t>(i * 37 + 1));
    g[5] = 0x1C; // command bytes inside data are data
    g[6] = 0x1B;
    return g;
}

class ParallelLink : public ::testing::Test {
protected:
    void SetUp() override {
        program.Interface = kInterfaceParallel;
        printer.Attach(program);
        ApplyInterfaceConfig(program, host);
        // Each pass of a wait loop costs a millisecond of virtual time.
        host.onDoEvents = [this] { host.now += 1; };
    }

    ParallelPrinter printer;
    Program program;
    TestHost host;
};

TEST_F(ParallelLink, WriteCommandAndGlyphsLandInNvMemoryByteForByte) {
    struct Case {
        int busyReads, ackReads;
    };
    for (Case c : {Case{0, 0}, Case{3, 2}, Case{40, 7}}) {
        SCOPED_TRACE(c.busyReads);
        printer.SetDelays(c.busyReads, c.ackReads, 0);
        program.SendError = false;
        const std::vector<uint8_t> glyphs = Glyphs();
        LptSendHex(program, host, WriteCommand(72));
        LptSendHex(program, host, Hex(glyphs));
        EXPECT_FALSE(program.SendError);
        EXPECT_TRUE(host.messages.empty());
        EXPECT_EQ(printer.Nv(0x6000, 72), glyphs);
        EXPECT_EQ(printer.Nv(0x6048, 4), std::vector<uint8_t>(4, 0));
        EXPECT_EQ(printer.Nv(0x5FFF, 1), std::vector<uint8_t>{0});
        EXPECT_EQ(printer.Control(), kCtlIdle);
        printer.LoadNv(0x6000, std::vector<uint8_t>(72, 0));
    }
}

TEST_F(ParallelLink, EachPortNumberDrivesItsOwnRegisters) {
    struct Case {
        int port, base;
    };
    for (Case c : {Case{1, 0x378}, Case{2, 0x278}, Case{3, 0x3BC}}) {
        SCOPED_TRACE(c.port);
        program.LPTPort = c.port;
        ApplyInterfaceConfig(program, host);
        EXPECT_EQ(program.LptBase, c.base);
        printer.SetBase(c.base);
        LptSendHex(program, host, WriteCommand(2) + "A55A");
        EXPECT_EQ(printer.Nv(0x6000, 2), (std::vector<uint8_t>{0xA5, 0x5A}));
        EXPECT_EQ(printer.StrayCalls(), 0);
    }
}

TEST_F(ParallelLink, ReadsAnswerBackThroughNibbleMode) {
    std::vector<uint8_t> stored;
    for (int i = 0; i < 36; ++i)
        stored.push_back(static_cast<uint8_t>(0xF0 - i * 7));
    printer.LoadNv(0x6900, stored);
    // XFlag low (IEEE 1284): the negotiation never sees its data pattern and
    // the data loop's first host-ready stands for event 7. XFlag high: the
    // older answer, event 7 comes from the negotiation. The same data both ways.
    for (bool xflagHigh : {false, true}) {
        printer.SetXFlag(xflagHigh);
        // 25 000: a printer slow on every line change, still inside each wait's 30 000 polls.
        for (int delay : {0, 5, 25000}) {
            SCOPED_TRACE(testing::Message() << "XFlag " << xflagHigh << ", delay " << delay);
            printer.SetDelays(2, 1, delay);
            LptSendHex(program, host, "1C673400006900002400");
            const int64_t reads = printer.StatusReads();
            const std::string answer = LptReverseRead(program, host);
            EXPECT_EQ(answer, "5F" + Hex(stored) + "00");
            EXPECT_TRUE(printer.InCompatMode());
            EXPECT_EQ(printer.Control(), kCtlIdle);
            // Only the strict path waits out the negotiation's pattern poll
            // (with a slow printer the data alone takes that many reads).
            if (delay < 100) {
                EXPECT_EQ(printer.StatusReads() - reads >= 100000, !xflagHigh);
            }
        }
    }
    // The close of nibble mode holds the port for its fixed pauses.
    const int64_t before = host.totalWaitedMs;
    LptReverseRead(program, host);
    EXPECT_EQ(host.totalWaitedMs - before, 250);
}

// Every byte the printer takes makes it busy for a while, then it pulses
// nAck: the lines a host sees after one strobe, read by read.
TEST_F(ParallelLink, EachByteIsFollowedByBusyAndAnAcknowledgePulse) {
    PortIo& port = LptPorts(program);
    port.OutB(0x37A, kCtlIdle);
    port.OutB(0x378, 0x41);
    port.OutB(0x37A, kCtlStrobe);
    port.OutB(0x37A, kCtlIdle);
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i)
        seen.push_back(port.InpB(0x379));
    // BUSY (bit 7 low) twice, nAck low once, then idle.
    EXPECT_EQ(seen, (std::vector<int>{0x5F, 0x5F, 0x9F, 0xDF}));
    EXPECT_EQ(printer.BytesReceived(), 1);
}

// A printer takes a byte only while it is selected (nSelectIn low, CDh) and
// not busy; a strobe with nSelectIn released (C7h) or one that comes while
// BUSY is still active is not a byte.
TEST_F(ParallelLink, APrinterTakesAByteOnlyWhileSelectedAndNotBusy) {
    LptSendHex(program, host, WriteCommand(3));
    PortIo& port = LptPorts(program);
    auto strobe = [&](int value, int strobeControl) {
        port.OutB(0x37A, kCtlIdle);
        port.OutB(0x378, value);
        port.OutB(0x37A, strobeControl);
        port.OutB(0x37A, kCtlIdle);
    };
    const int64_t before = printer.BytesReceived();
    strobe(0x41, 0xC7);
    EXPECT_EQ(printer.BytesReceived(), before);

    printer.SetDelays(5, 1, 0);
    strobe(0x42, kCtlStrobe);
    strobe(0x43, kCtlStrobe); // BUSY from the byte before
    EXPECT_EQ(printer.BytesReceived(), before + 1);
    EXPECT_EQ(printer.RefusedStrobes(), 1);
    for (int i = 0; i < 10 && (LptIsBusy(program) || LptIsAckLow(program)); ++i) {
    }
    strobe(0x44, kCtlStrobe);
    EXPECT_EQ(printer.Nv(0x6000, 3), (std::vector<uint8_t>{0x42, 0x44, 0x00}));
}

// An off-line printer shows BUSY (and a fault): a byte sent anyway is never taken silently,
// it times out and the text ends with SendError.
TEST_F(ParallelLink, AnOffLinePrinterIsBusySoNothingIsLostSilently) {
    printer.SetFaults(VPRINTER_OFF_LINE);
    host.answers = {MsgAnswer::Yes};
    LptSendHex(program, host, kHeader);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Busy Fault  Signal Error!!\r\nContinue the print?   0");
    EXPECT_TRUE(program.SendError);
    EXPECT_EQ(printer.BytesReceived(), 0);
    EXPECT_EQ(printer.RefusedStrobes(), 1);
}

TEST_F(ParallelLink, AnswerEndsWhenPaperEndStaysHighAfterAByte) {
    // With XFlag low the negotiation's wait for the data pattern runs to its
    // 100 000 reads first; what follows is the same on both paths.
    struct Case {
        bool xflagHigh;
        int64_t bound;
    };
    for (Case c : {Case{true, 100}, Case{false, 100000 + 100}}) {
        SCOPED_TRACE(c.xflagHigh);
        printer.SetXFlag(c.xflagHigh);
        printer.QueueAnswer({0x3C});
        const int64_t calls = printer.PortCalls();
        EXPECT_EQ(LptReverseRead(program, host), "3C");
        // Ended by the status after the byte, not by waiting out a time-out.
        EXPECT_LT(printer.PortCalls() - calls, c.bound);
        printer.QueueAnswer({0x01, 0x80, 0xFE});
        EXPECT_EQ(LptReverseRead(program, host), "0180FE");
    }
}

TEST_F(ParallelLink, AnAnswerThatNeverEndsIsCutOffAtTheLongestAnswer) {
    std::vector<uint8_t> flood(kMaxNibbleAnswer + 10);
    for (size_t i = 0; i < flood.size(); ++i)
        flood[i] = static_cast<uint8_t>(i * 13);
    printer.QueueAnswer(flood);
    const std::string answer = LptReverseRead(program, host);
    ASSERT_EQ(answer.size(), 2 * kMaxNibbleAnswer);
    EXPECT_EQ(answer.substr(answer.size() - 4),
              Hex({flood[kMaxNibbleAnswer - 2], flood[kMaxNibbleAnswer - 1]}));
    EXPECT_TRUE(printer.InCompatMode());
    // What was left is offered at the next read.
    EXPECT_EQ(LptReverseRead(program, host).size(), 20u);
}

TEST_F(ParallelLink, ReverseReadOfAPrinterThatNeverAnswersIsEmpty) {
    printer.SetFaults(VPRINTER_SILENT);
    LptSendHex(program, host, "1C673400006000002400");
    const int64_t calls = printer.PortCalls();
    EXPECT_EQ(LptReverseRead(program, host), "");
    EXPECT_GE(printer.PortCalls() - calls, 100000);
    EXPECT_LT(printer.PortCalls() - calls, 100100);
    EXPECT_EQ(printer.Control(), kCtlIdle);
    EXPECT_TRUE(printer.InCompatMode());
    // An empty answer queue is no answer either, but negotiation completes.
    printer.SetFaults(0);
    EXPECT_EQ(LptReverseRead(program, host), "");
    EXPECT_TRUE(printer.InCompatMode());
}

TEST_F(ParallelLink, WatchedSignalInTroubleAsksBeforeTheByte) {
    struct Case {
        int faults;
        bool selectWatched;
        const char* firstLine;
        bool faultWatched = true;
    };
    const Case cases[] = {
        {VPRINTER_BUSY, false, "Busy  Signal Error!!"},
        // Paper end and off line are errors: nFault goes low with them.
        {VPRINTER_PAPER_END, false, "PE Fault  Signal Error!!"},
        {VPRINTER_PAPER_END, false, "PE  Signal Error!!", false},
        {VPRINTER_FAULT, false, "Fault  Signal Error!!"},
        // An off-line printer takes nothing: it is busy too.
        {VPRINTER_OFF_LINE, true, "Busy Fault Select  Signal Error!!"},
        {VPRINTER_OFF_LINE, false, "Busy  Signal Error!!", false},
        // status 0: busy, acknowledge low, fault, not selected
        {VPRINTER_BUSY | VPRINTER_FAULT | VPRINTER_OFF_LINE | VPRINTER_ACK_STUCK, false,
         "Busy Fault  Signal Error!!"},
        {VPRINTER_BUSY | VPRINTER_PAPER_END | VPRINTER_FAULT | VPRINTER_OFF_LINE, true,
         "Busy PE Fault Select  Signal Error!!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstLine);
        printer.SetFaults(c.faults);
        program.SELECTSignal = c.selectWatched;
        program.FAULTSignal = c.faultWatched;
        ApplyInterfaceConfig(program, host);
        program.SendError = false;
        host.messages.clear();
        host.answers = {MsgAnswer::No};
        const int64_t received = printer.BytesReceived();
        LptSendHex(program, host, kHeader);
        ASSERT_EQ(host.messages.size(), 1u);
        const MessageBoxRequest& m = host.messages[0];
        EXPECT_EQ(m.text, std::string(c.firstLine) + "\r\nContinue the print?   0");
        EXPECT_EQ(m.title, "Terminal Error!");
        EXPECT_EQ(m.icon, MsgIcon::Information);
        EXPECT_EQ(m.buttons, MsgButtons::YesNo);
        EXPECT_TRUE(program.SendError);
        EXPECT_EQ(printer.BytesReceived(), received);
    }
}

TEST_F(ParallelLink, YesSendsTheByteAtOnceAndTheIndexCountsBytes) {
    printer.SetFaults(VPRINTER_PAPER_END);
    host.answers = {MsgAnswer::Yes, MsgAnswer::Yes, MsgAnswer::No};
    LptSendHex(program, host, "1B2E3F4A");
    ASSERT_EQ(host.messages.size(), 3u);
    EXPECT_EQ(host.messages[1].text, "PE Fault  Signal Error!!\r\nContinue the print?   1");
    EXPECT_EQ(host.messages[2].text, "PE Fault  Signal Error!!\r\nContinue the print?   2");
    EXPECT_EQ(printer.BytesReceived(), 2);
    EXPECT_TRUE(program.SendError);
}

TEST_F(ParallelLink, UnwatchedSignalsNeverAsk) {
    program.BUSYSignal = program.PESignal = program.FAULTSignal = false;
    program.SELECTSignal = false;
    ApplyInterfaceConfig(program, host);
    printer.SetFaults(VPRINTER_BUSY | VPRINTER_PAPER_END | VPRINTER_FAULT | VPRINTER_OFF_LINE);
    const int64_t t0 = host.now;
    LptSendHex(program, host, kHeader);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_FALSE(program.SendError);
    // A busy printer is not waited for when BUSY is not watched.
    EXPECT_LT(host.now - t0, 100);
}

TEST_F(ParallelLink, BusyThatPersistsAfterYesTimesOutAndEndsTheText) {
    printer.SetFaults(VPRINTER_BUSY);
    host.answers = {MsgAnswer::Yes};
    const int64_t t0 = host.now;
    LptSendHex(program, host, kHeader);
    EXPECT_EQ(host.messages.size(), 1u);
    EXPECT_TRUE(program.SendError);
    EXPECT_GE(host.now - t0, 5000);
    EXPECT_LT(host.now - t0, 5100);
}

TEST_F(ParallelLink, AcknowledgeStuckLowWaitsTheWaitTimeThenStops) {
    program.BUSYSignal = false;
    ApplyInterfaceConfig(program, host);
    printer.SetFaults(VPRINTER_ACK_STUCK);
    program.WaitTime = 10;
    const int64_t t0 = host.now;
    LptSendHex(program, host, kHeader);
    EXPECT_TRUE(program.SendError);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(printer.BytesReceived(), 1);
    EXPECT_GE(host.now - t0, 10000);
    EXPECT_LT(host.now - t0, 10100);
}

TEST_F(ParallelLink, StopDuringAWaitEndsTheTextWithoutAnError) {
    printer.SetDelays(1000000, 0, 0);
    host.onDoEvents = [this] {
        host.now += 1;
        if (host.doEventsCount == 20)
            program.StopRequested = true;
    };
    LptSendHex(program, host, kHeader);
    EXPECT_TRUE(program.StopRequested);
    EXPECT_FALSE(program.SendError);
    EXPECT_EQ(printer.BytesReceived(), 1);
    EXPECT_LT(host.now, 1'000'000 + 5000);
}

TEST_F(ParallelLink, OddLengthAndLowerCaseHex) {
    LptSendHex(program, host, WriteCommand(3) + "a5fF7");
    EXPECT_EQ(printer.Nv(0x6000, 3), (std::vector<uint8_t>{0xA5, 0xFF, 0x00}));
    EXPECT_EQ(printer.BytesReceived(), 12);
}

TEST_F(ParallelLink, ClearCommandErasesNvMemoryOnlyWithItsParameterBlock) {
    printer.LoadNv(0x6000, {1, 2, 3});
    std::string clear = "1B5A";
    std::vector<uint8_t> block(kDefaultNvClearParameter.begin(), kDefaultNvClearParameter.end());
    block.back() ^= 1;
    LptSendHex(program, host, clear + Hex(block));
    EXPECT_EQ(printer.Nv(0x6000, 3), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_FALSE(program.SendError);
    block.back() ^= 1;
    LptSendHex(program, host, clear + Hex(block));
    EXPECT_EQ(printer.Nv(0x6000, 3), (std::vector<uint8_t>{0, 0, 0}));
}

// Port library failures reach the caller as one error, never a fault.
TEST(PortLibrary, MissingLibraryExportOrPermissionIsAPortLibraryError) {
    TempDir empty;
    TestHost host;
    {
        Program program;
        program.ProgramFolder = empty.path();
        EXPECT_THROW(LptSendHex(program, host, "00"), PortLibraryError);
        EXPECT_THROW(LptReadStatus(program), PortLibraryError);
    }
    {
        Program program;
        program.PortLibrary = BindPortLibrary(PORT_WITHOUT_OUTB,
                                              [](unsigned long, unsigned long, bool) { return 0; });
        LptReadStatus(program); // InpB is there
        EXPECT_THROW(LptSendByte(program, host, 0x41), PortLibraryError);
    }
    {
        ParallelPrinter printer;
        Program program;
        program.PortLibrary = BindPortLibrary(
            VPRINTER_PORT_LIBRARY, [](unsigned long, unsigned long, bool) { return -1; });
        EXPECT_THROW(LptReadStatus(program), PortLibraryError);
        EXPECT_EQ(printer.PortCalls(), 0);
    }
}

TEST(PortLibrary, BindsTheLibraryInTheProgramFolderAndNowhereElse) {
    TempDir folder;
    std::filesystem::copy_file(VPRINTER_PORT_LIBRARY, folder.File("libvelport.so"));
    EXPECT_EQ(PortLibraryPath(folder.path()), folder.File("libvelport.so"));
    EXPECT_EQ(PortLibraryPath("/opt/quillet/"), "/opt/quillet/libvelport.so");
    Program program;
    program.PortLibrary = BindPortLibrary(PortLibraryPath(folder.path()),
                                          [](unsigned long, unsigned long, bool) { return 0; });
    EXPECT_EQ(LptIsBusy(program), false); // the copy answers: idle printer

    // A folder that is not absolute would mean the current directory.
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    EXPECT_EQ(PortLibraryPath(""), "");
    EXPECT_EQ(PortLibraryPath("."), "");
    Program relative;
    relative.ProgramFolder = ".";
    relative.PortLibrary =
        BindPortLibrary(PortLibraryPath("."), [](unsigned long, unsigned long, bool) { return 0; });
    EXPECT_THROW(LptReadStatus(relative), PortLibraryError);
    // Even a relative path naming the copy right here is refused.
    Program dotSlash;
    dotSlash.PortLibrary =
        BindPortLibrary("./libvelport.so", [](unsigned long, unsigned long, bool) { return 0; });
    EXPECT_THROW(LptReadStatus(dotSlash), PortLibraryError);
    std::filesystem::current_path(cwd);
}

TEST(PortLibrary, PermissionFollowsThePortBase) {
    ParallelPrinter printer;
    std::vector<std::pair<unsigned long, bool>> grants;
    Program program;
    program.PortLibrary =
        BindPortLibrary(VPRINTER_PORT_LIBRARY, [&](unsigned long from, unsigned long n, bool on) {
            EXPECT_EQ(n, 3u);
            grants.emplace_back(from, on);
            return 0;
        });
    LptReadStatus(program);
    LptReadStatus(program);
    program.LptBase = 0x278;
    LptReadStatus(program);
    const std::vector<std::pair<unsigned long, bool>> expected{
        {0x378, true}, {0x278, true}, {0x378, false}};
    EXPECT_EQ(grants, expected);
    // A register outside the granted three is refused, not touched.
    EXPECT_THROW(LptPorts(program).InpB(0x37A), PortLibraryError);
}

} // namespace
} // namespace quillet::test
