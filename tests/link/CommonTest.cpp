// SPDX-License-Identifier: GPL-3.0-or-later
// Interface configuration and the serial link's byte loop against a scripted
// serial service.
#include "FakeLinks.h"

#include "base/Program.h"
#include "fontcore/FontData.h"
#include "link/Common.h"
#include "link/InterfaceView.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace quillet::test {
namespace {

struct SerialFixture : ::testing::Test {
    void SetUp() override {
        program.MSComm = comm;
        host.onDoEvents = [this] { host.now += 1; };
    }
    std::shared_ptr<FakeSerial> comm = std::make_shared<FakeSerial>();
    Program program;
    TestHost host;
};

using InterfaceConfig = SerialFixture;

TEST_F(InterfaceConfig, SerialBranchCaptionsAndLineSettings) {
    struct Case {
        int port, baud, parity, comm;
        const char* detail;
        const char* settings;
    };
    const Case cases[] = {
        {1, 192, 0, 0, "COM1:   19200bps\r\nNon-parity   8bits\r\n1Stopbit  DTR/DSR",
         "19200,n,8,1"},
        {4, 384, 2, 0, "COM4:   38400bps\r\nEven-parity   8bits\r\n1Stopbit  DTR/DSR",
         "38400,e,8,1"},
        {2, 96, 1, 1, "COM2:   9600bps\r\nOdd-parity   8bits\r\n1Stopbit  Xon/Xoff", "9600,o,8,1"},
        {3, 24, 2, 1, "COM3:   2400bps\r\nEven-parity   8bits\r\n1Stopbit  Xon/Xoff", "2400,e,8,1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        program.COMPort = c.port;
        program.COMBaud = c.baud;
        program.COMParity = c.parity;
        program.COMComm = c.comm;
        comm->calls.clear();
        ApplyInterfaceConfig(program, host);
        EXPECT_EQ(program.Main.LblInterface.text, "Serial I/F");
        EXPECT_EQ(program.Main.LblInterfaceDetail.text, c.detail);
        EXPECT_EQ(comm->settings, c.settings);
        EXPECT_EQ(comm->commPort, c.port);
        EXPECT_EQ(comm->handshaking, c.comm);
        EXPECT_EQ(comm->calls, (std::vector<std::string>{"out=0", "in=0"}));
        EXPECT_FALSE(comm->open); // the line settings wait for the next open
        EXPECT_EQ(program.Main.LblMessage.text, " Interface was set.");
    }
}

TEST_F(InterfaceConfig, ParallelBranchCaptionsBaseAndFlags) {
    struct Case {
        int port;
        bool nibble;
        const char* detail;
        int base;
    };
    const Case cases[] = {
        {1, true, "\r\nLPT1:  (Nibble)", 0x378},
        {2, false, "\r\nLPT2:", 0x278},
        {3, true, "\r\nLPT3:  (Nibble)", 0x3BC},
        {4, false, "\r\nLPT4:", 0x3BC}, // unknown number keeps the base
    };
    program.Interface = kInterfaceParallel;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        program.LPTPort = c.port;
        program.LPTBidirection = c.nibble;
        ApplyInterfaceConfig(program, host);
        EXPECT_EQ(program.Main.LblInterface.text, "Parallel I/F");
        EXPECT_EQ(program.Main.LblInterfaceDetail.text, c.detail);
        EXPECT_EQ(program.LptBase, c.base);
        EXPECT_EQ(program.Main.Menu("MnuFileRead").enabled, c.nibble);
        EXPECT_EQ(program.Main.LblMessage.text, " Interface was set.");
    }
    EXPECT_TRUE(comm->calls.empty()); // the serial port is left alone
}

TEST_F(InterfaceConfig, SignalFlagsAndLabelsFollowTheWatchSettings) {
    program.Interface = kInterfaceParallel;
    program.BUSYSignal = true;
    program.PESignal = false;
    program.FAULTSignal = true;
    program.SELECTSignal = false;
    program.SigPE = program.SigNotSelect = true; // as at program start
    program.Main.LblSigDTR.visible = true;
    ApplyInterfaceConfig(program, host);
    EXPECT_TRUE(program.SigBusy);
    EXPECT_FALSE(program.SigPE);
    EXPECT_TRUE(program.SigFault);
    EXPECT_FALSE(program.SigNotSelect);
    EXPECT_TRUE(program.Main.LblSigBusy.visible);
    EXPECT_FALSE(program.Main.LblSigPE.visible);
    EXPECT_TRUE(program.Main.LblSigFault.visible);
    EXPECT_FALSE(program.Main.LblSigSelect.visible);
    EXPECT_FALSE(program.Main.LblSigDTR.visible);

    // Back to serial: read enabled again, parallel labels hidden.
    program.Interface = kInterfaceSerial;
    for (bool watched : {true, false}) {
        program.DTRSignal = watched;
        ApplyInterfaceConfig(program, host);
        EXPECT_EQ(program.SigDtrBusy, watched);
        EXPECT_EQ(program.Main.LblSigDTR.visible, watched);
        EXPECT_TRUE(program.Main.Menu("MnuFileRead").enabled);
        EXPECT_FALSE(program.Main.LblSigBusy.visible);
        EXPECT_FALSE(program.Main.LblSigFault.visible);
    }
}

// The link alone, as the command line sets it up: the port and the signals
// to watch take effect, and the main window is left as it was.
TEST_F(InterfaceConfig, ConfiguringTheLinkLeavesTheWindowAlone) {
    program.Interface = kInterfaceSerial;
    program.COMPort = 2;
    program.COMBaud = 192;
    program.COMParity = 1;
    program.DTRSignal = false;
    program.Main.LblMessage.text = " before";
    ConfigureLink(program);
    EXPECT_EQ(comm->commPort, 2);
    EXPECT_EQ(comm->settings, "19200,o,8,1");
    EXPECT_FALSE(program.SigDtrBusy);

    program.Interface = kInterfaceParallel;
    program.LPTPort = 3;
    program.BUSYSignal = false;
    ConfigureLink(program);
    EXPECT_EQ(program.LptBase, 0x3BC);
    EXPECT_FALSE(program.SigBusy);
    EXPECT_EQ(program.Main.LblInterface.text, "");
    EXPECT_EQ(program.Main.LblInterfaceDetail.text, "");
    EXPECT_EQ(program.Main.LblMessage.text, " before");
}

TEST_F(InterfaceConfig, APortWithoutALineShowsWhereTheBytesGo) {
    TempDir dir;
    ASSERT_EQ(mkfifo(dir.File("printer").c_str(), 0600), 0);
    struct Case {
        int port;
        std::string device;
        std::string detail;
    };
    const Case cases[] = {
        {1, "tcp:192.168.1.50:9100", "COM1: tcp:192.168.1.50:9100\r\nNo line settings"},
        {2, "tcp:[::1]", "COM2: tcp:[::1]\r\nNo line settings"},
        {3, dir.File("printer"), "COM3: " + dir.File("printer") + "\r\nNo line settings"},
        // Not a valid address: shown as a line, and the open will say why.
        {4, "tcp:printer:0", "COM4:   19200bps\r\nNon-parity   8bits\r\n1Stopbit  DTR/DSR"},
    };
    for (const Case& c : cases) {
        program.COMPort = c.port;
        program.COMDevice[static_cast<size_t>(c.port - 1)] = c.device;
        ApplyInterfaceConfig(program, host);
        EXPECT_EQ(program.Main.LblInterface.text, "Serial I/F");
        EXPECT_EQ(program.Main.LblInterfaceDetail.text, c.detail);
        EXPECT_EQ(program.Main.LblMessage.text, " Interface was set.");
        // The service still gets the line, for the day the port is a line again.
        EXPECT_EQ(comm->commPort, c.port);
        EXPECT_EQ(comm->settings, "19200,n,8,1");
    }
}

using SerialSend = SerialFixture;

TEST_F(SerialSend, ANetworkPrinterGetsTheWaitTimeToAnswerTheConnection) {
    for (int seconds : {3, 60}) {
        program.WaitTime = seconds;
        ComBeginTransfer(program);
        EXPECT_EQ(comm->openTimeoutMs, seconds * 1000);
        ComEndTransfer(program);
    }
}

// A link that fails under a byte (a printer that closed the connection) ends
// the text as not sent, so the transfer reports a terminal error.
TEST_F(SerialSend, ALinkFailureUnderAByteLeavesSendErrorSet) {
    struct Case {
        const char* where;
        int failOutputAt; // the Output call that fails, 0 none
        int failQueueAt;  // the queue count that fails once this many bytes went out, -1 none
    };
    const Case cases[] = {
        {"the check before the first byte", 0, 0},
        {"the wait after the second byte", 0, 2},
        {"the output of the third byte", 3, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        comm->sent.clear();
        program.SendError = false;
        comm->outputs = 0;
        comm->failOutputAt = c.failOutputAt;
        comm->outQueue = [&]() -> int {
            if (static_cast<int>(comm->sent.size()) == c.failQueueAt)
                throw SerialPortError("the printer closed the connection");
            return 0;
        };
        EXPECT_THROW(ComSendHex(program, host, "01020304"), SerialPortError);
        EXPECT_TRUE(program.SendError);
        EXPECT_TRUE(host.messages.empty());
        EXPECT_LT(comm->sent.size(), 3u);
    }
    comm->outputs = 0;
    comm->failOutputAt = 1;
    program.SendError = false;
    EXPECT_THROW(ComSendByte(program, host, 0x41), SerialPortError);
    EXPECT_TRUE(program.SendError);
}

TEST_F(SerialSend, SendsEveryCompletePairAndIgnoresAnOddDigit) {
    ComSendHex(program, host, "1c67ff0");
    EXPECT_EQ(comm->sent, (std::vector<uint8_t>{0x1C, 0x67, 0xFF}));
    EXPECT_FALSE(program.SendError);
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(SerialSend, QuestionsNameWhatIsWrong) {
    struct Case {
        bool dsr;
        int queue; // what the output queue shows during the first byte's check
        bool previousTimeout;
        const char* text;
    };
    const Case cases[] = {
        {false, 0, false, "Busy(DTR)  Error!!\r\nContinue the print?"},
        {true, 3, false, "(Send)  Error!!\r\nContinue the print?"},
        {true, 0, true, "Offline  Error!!\r\nContinue the print?"},
        {false, 1, true, "Busy(DTR) Offline (Send)  Error!!\r\nContinue the print?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        host.messages.clear();
        comm->sent.clear();
        bool asked = false;
        comm->dsr = [&] { return c.dsr || asked; };
        comm->outQueue = [&] { return asked ? 0 : c.queue; };
        host.answers = {MsgAnswer::No};
        program.SendError = c.previousTimeout;
        const int64_t t0 = host.now;
        ComSendHex(program, host, "41");
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].text, c.text);
        EXPECT_EQ(host.messages[0].title, "Terminal Error!");
        EXPECT_EQ(host.messages[0].icon, MsgIcon::Information);
        EXPECT_EQ(host.messages[0].buttons, MsgButtons::YesNo);
        EXPECT_TRUE(program.SendError);
        EXPECT_TRUE(comm->sent.empty());
        // Only a previous time-out alone is asked about at once.
        if (!c.dsr || c.queue)
            EXPECT_GE(host.now - t0, 5000);
        else
            EXPECT_LT(host.now - t0, 10);
    }
}

TEST_F(SerialSend, ATimedOutByteIsAskedAboutAtTheNextAndYesGoesOn) {
    // The second byte stays queued a little longer than the wait time.
    const int64_t t0 = host.now;
    comm->outQueue = [&] { return comm->sent.size() == 2 && host.now < t0 + 5100 ? 1 : 0; };
    host.answers = {MsgAnswer::Yes};
    ComSendHex(program, host, "010203");
    EXPECT_EQ(comm->sent, (std::vector<uint8_t>{1, 2, 3}));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Offline  Error!!\r\nContinue the print?");
    EXPECT_FALSE(program.SendError);
}

TEST_F(SerialSend, ATimeOutOnTheLastByteEndsWithSendErrorAndNoQuestion) {
    comm->outQueue = [&] { return comm->sent.size() == 2 ? 1 : 0; };
    ComSendHex(program, host, "0102");
    EXPECT_TRUE(program.SendError);
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(SerialSend, NoStopsTheRestOfTheText) {
    comm->dsr = [&] { return comm->sent.size() != 1; };
    host.answers = {MsgAnswer::No};
    ComSendHex(program, host, "0A0B0C");
    // The first byte timed out waiting for DSR; the question ends the text.
    EXPECT_EQ(comm->sent, (std::vector<uint8_t>{0x0A}));
    EXPECT_EQ(host.messages.size(), 1u);
    EXPECT_TRUE(program.SendError);
}

TEST_F(SerialSend, StopWhileTheByteIsQueuedSetsSendError) {
    comm->outQueue = [] { return 1; };
    host.onDoEvents = [&] {
        host.now += 1;
        if (!comm->sent.empty())
            program.StopRequested = true;
    };
    ComSendByte(program, host, 0x55);
    EXPECT_TRUE(program.SendError);
    EXPECT_LT(host.now - 1'000'000, 10);
}

TEST_F(SerialSend, XonXoffStillWatchesDsrWhenAsked) {
    program.COMComm = 1;
    ApplyInterfaceConfig(program, host);
    EXPECT_EQ(comm->handshaking, 1);
    ComSendHex(program, host, "01");
    EXPECT_GT(comm->dsrReads, 0);
    program.DTRSignal = false;
    comm->dsrReads = 0;
    ComSendHex(program, host, "01");
    EXPECT_EQ(comm->dsrReads, 0);
}

// A failed look at the lines (the monitor's error path) may leave SigDtrBusy
// set; while DSR is not watched that must not make every byte wait and ask.
TEST_F(SerialSend, AnUnwatchedLineNeverCountsAsBusyAtTheStartOfATransfer) {
    program.DTRSignal = false;
    program.SigDtrBusy = true;
    ComBeginTransfer(program);
    EXPECT_FALSE(program.SigDtrBusy);
    const int64_t t0 = host.now;
    ComSendHex(program, host, "0102");
    EXPECT_EQ(comm->sent, (std::vector<uint8_t>{1, 2}));
    EXPECT_TRUE(host.messages.empty());
    EXPECT_FALSE(program.SendError);
    EXPECT_LT(host.now - t0, 10);
    // A watched line keeps what it showed until it is read again.
    program.DTRSignal = true;
    program.SigDtrBusy = true;
    ComBeginTransfer(program);
    EXPECT_TRUE(program.SigDtrBusy);
}

TEST_F(SerialSend, BeginAndEndTransfer) {
    program.SendError = true;
    ComBeginTransfer(program);
    EXPECT_FALSE(program.SendError);
    EXPECT_EQ(comm->calls, (std::vector<std::string>{"open", "in=0", "out=0"}));
    ComBeginTransfer(program); // already open: not opened twice
    EXPECT_EQ(comm->opens, 1);
    ComEndTransfer(program);
    ComEndTransfer(program);
    EXPECT_FALSE(comm->open);
    EXPECT_EQ(std::count(comm->calls.begin(), comm->calls.end(), "close"), 1);

    comm->failOpen = true;
    program.SendError = false;
    EXPECT_THROW(ComBeginTransfer(program), SerialPortError);
    EXPECT_TRUE(program.SendError);
}

} // namespace
} // namespace quillet::test
