// SPDX-License-Identifier: GPL-3.0-or-later
// The serial link over the system serial service to the virtual printer on a
// pseudo-terminal: what reaches NV memory, the receive buffer, and failures.
#include "VirtualPrinters.h"

#include "base/Program.h"
#include "link/Common.h"
#include "link/InterfaceView.h"
#include "link/SerialService.h"
#include "nvmem/NvCommands.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <poll.h>
#include <unistd.h>

namespace quillet::test {
namespace {

// Each test gets its own virtual printer behind port 2 and a program already configured for it.
// Transfers are opened and closed by the tests themselves.
class SerialLink : public ::testing::Test {
protected:
    void SetUp() override {
        // Port numbers start at 1 and the device list at 0, so port 2 takes its path from entry 1.
        program.COMPort = 2;
        program.COMDevice[1] = printer.Device();
        ApplyInterfaceConfig(program, host);
    }

    // Inside the class this name hides the free function, so the call has to be qualified.
    void AwaitInput(int count) { test::AwaitInput(Comm(program), count); }

    // Members are destroyed in reverse order: the program goes first, while the printer behind its
    // port still exists.
    SerialPrinter printer;
    Program program;
    TestHost host;
};

TEST_F(SerialLink, WriteCommandAndGlyphsLandInNvMemoryByteForByte) {
    std::vector<uint8_t> glyphs;
    // From i = 24 on the value is below zero and wraps in the cast: -9 becomes F7h.
    for (int i = 0; i < 63; ++i)
        glyphs.push_back(static_cast<uint8_t>(255 - i * 11));
    glyphs[3] = 0x11; // Xon/Xoff characters are data too in DTR/DSR mode
    glyphs[4] = 0x13;
    ComBeginTransfer(program);
    EXPECT_TRUE(Comm(program).PortOpen());
    EXPECT_FALSE(program.SendError);
    ComSendHex(program, host, WriteCommand(0x6000, 63));
    ComSendHex(program, host, Hex(glyphs));
    EXPECT_FALSE(program.SendError);
    EXPECT_TRUE(host.messages.empty());
    ComEndTransfer(program);
    EXPECT_FALSE(Comm(program).PortOpen());
    // Closing the port does not show that the printer has taken every byte, so Sync comes before
    // any look at its memory.
    printer.Sync();
    EXPECT_EQ(printer.Nv(0x6000, 63), glyphs);
    // 603Fh is 6000h + 63, the first address after the glyphs: nothing may spill over.
    EXPECT_EQ(printer.Nv(0x603F, 2), (std::vector<uint8_t>{0, 0}));
    // Ten bytes of command and 63 of data.
    EXPECT_EQ(printer.Command("received"), "ok 73");
}

TEST_F(SerialLink, ReadsTheAnswerFromTheReceiveBuffer) {
    std::vector<uint8_t> stored;
    for (int i = 0; i < 27; ++i)
        stored.push_back(static_cast<uint8_t>(i * 9 + 3));
    printer.LoadNv(0x7200, stored);
    ComBeginTransfer(program);
    // Function 34h, address 7200h and length 1Bh, which is 27, the low byte first in both numbers.
    ComSendHex(program, host, "1C673400007200001B00");
    printer.Sync();
    // The 27 stored bytes plus 5Fh in front and 00h behind.
    AwaitInput(29);
    std::string answer;
    while (Comm(program).InBufferCount() != 0)
        answer += Hex({static_cast<uint8_t>(Comm(program).Input())});
    EXPECT_EQ(answer, "5F" + Hex(stored) + "00");
    // An empty buffer gives -1, which no received byte can be, since those run from 0 to 255.
    EXPECT_EQ(Comm(program).Input(), -1);
    ComEndTransfer(program);
}

TEST_F(SerialLink, APrinterThatNeverAnswersLeavesTheReceiveBufferEmpty) {
    EXPECT_EQ(printer.Command("silent 1"), "ok");
    ComBeginTransfer(program);
    ComSendHex(program, host, "1C673400006000002400");
    printer.Sync();
    // The command did arrive, so the empty buffer below comes from the printer's silence and not
    // from a lost request. Silence alone is no send error either.
    EXPECT_EQ(printer.Command("received"), "ok 10");
    EXPECT_EQ(Comm(program).InBufferCount(), 0);
    EXPECT_EQ(Comm(program).Input(), -1);
    EXPECT_FALSE(program.SendError);
    ComEndTransfer(program);
}

TEST_F(SerialLink, BeginTransferDiscardsWhatThePrinterSaidBefore) {
    ComBeginTransfer(program);
    ComSendHex(program, host, "1C673400006000000200");
    printer.Sync();
    // Two data bytes make an answer of four. Waiting until they are in the buffer ensures that the
    // second opening has something to discard.
    AwaitInput(4);
    ComEndTransfer(program);
    ComBeginTransfer(program);
    EXPECT_EQ(Comm(program).InBufferCount(), 0);
    ComEndTransfer(program);
}

// Bytes one opening of the port wrote that the far end has not read yet are
// still on their way: the next opening, and the start of a transfer, must
// not throw them away. What the far end said before is dropped, as it was.
TEST(SerialService, OpeningThePortKeepsBytesOnTheirWayToThePrinter) {
    // A bare pseudo-terminal stands in for the printer here, because the far end must leave
    // everything unread until both openings are over.
    const int far = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(far, 0);
    ASSERT_EQ(grantpt(far), 0);
    ASSERT_EQ(unlockpt(far), 0);
    Program program;
    program.COMDevice[0] = ptsname(far);
    TestHost host;
    ApplyInterfaceConfig(program, host);
    // More than the far end's line discipline holds: the rest waits in the
    // pseudo-terminal's own buffers, which an output flush empties.
    const std::vector<uint8_t> bytes(12000, 0x5A);
    ComBeginTransfer(program);
    Comm(program).Output(bytes);
    // Gives the service up to 200 rounds of a millisecond to hand its output over before the port
    // is closed.
    for (int i = 0; i < 200 && Comm(program).OutBufferCount() != 0; ++i)
        usleep(1000);
    ComEndTransfer(program);
    // This second opening is the step under test: an output flush in it would lose part of the
    // 12000 bytes.
    ComBeginTransfer(program);
    ComEndTransfer(program);
    size_t got = 0;
    uint8_t buf[4096];
    for (;;) {
        pollfd p{far, POLLIN, 0};
        // Silence for 200 ms counts as the end. With the near side closed, read may also fail once
        // the data is drained, which ends the loop as well.
        if (poll(&p, 1, 200) <= 0)
            break;
        const ssize_t n = read(far, buf, sizeof buf);
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    close(far);
    EXPECT_EQ(got, bytes.size());
}

TEST_F(SerialLink, APortThatCannotBeOpenedLeavesSendErrorSet) {
    // Held by another service: open is exclusive.
    auto other = MakeSerialService();
    // The second service uses the same device list and port number, so both reach for the same
    // pseudo-terminal.
    other->UseDevices(&program.COMDevice);
    other->SetCommPort(2);
    other->SetPortOpen(true);
    EXPECT_THROW(ComBeginTransfer(program), SerialPortError);
    EXPECT_TRUE(program.SendError);
    EXPECT_FALSE(Comm(program).PortOpen());
    // Once the port is free, the next start of a transfer must succeed and clear the flag the
    // failed one left set.
    other->SetPortOpen(false);
    ComBeginTransfer(program);
    EXPECT_FALSE(program.SendError);
    ComEndTransfer(program);

    // A port with no device behind it.
    program.COMDevice[1] = "/dev/quillet-no-such-port";
    // Cleared by hand, so that the flag found below can only come from this failed opening.
    program.SendError = false;
    EXPECT_THROW(ComBeginTransfer(program), SerialPortError);
    EXPECT_TRUE(program.SendError);
    ComEndTransfer(program); // closing a port that never opened is harmless
}

TEST_F(SerialLink, DsrOffIsAskedAboutAndYesSendsTheByte) {
    // The script decides what the program sees on the DSR line, while bytes that are sent still
    // reach the virtual printer.
    auto script = std::make_shared<DsrScript>(MakeSerialService());
    program.MSComm = script;
    // SetUp configured the service that was just replaced, so the settings have to be applied
    // again to the new one.
    ApplyInterfaceConfig(program, host);
    bool ready = false;
    script->dsr = [&] { return ready; };
    // The answers are used in order: Yes sends the first byte in spite of DSR, No gives up at the
    // second.
    host.answers = {MsgAnswer::Yes, MsgAnswer::No};
    ComBeginTransfer(program);
    const int64_t t0 = host.NowMs();
    ComSendHex(program, host, WriteCommand(0x6000, 1) + "5A");
    ASSERT_GE(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Busy(DTR)  Error!!\r\nContinue the print?");
    EXPECT_EQ(host.messages[0].title, "Terminal Error!");
    EXPECT_EQ(host.messages[0].icon, MsgIcon::Information);
    EXPECT_EQ(host.messages[0].buttons, MsgButtons::YesNo);
    // Measured on the host's clock and covering both waits, the one before each question.
    EXPECT_GE(host.NowMs() - t0, 5000);
    // With DSR still off, every byte times out and the next asks "Offline".
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_TRUE(program.SendError);
    EXPECT_EQ(host.messages[1].text, "Busy(DTR) Offline  Error!!\r\nContinue the print?");
    ComEndTransfer(program);
    printer.Sync();
    // Of the eleven bytes, ten of command and one of data, only the one the Yes let through was
    // sent.
    EXPECT_EQ(printer.Command("received"), "ok 1");
}

TEST_F(SerialLink, PrinterReadyAgainAfterTheQuestionTakesTheRest) {
    auto script = std::make_shared<DsrScript>(MakeSerialService());
    program.MSComm = script;
    ApplyInterfaceConfig(program, host);
    bool ready = false;
    script->dsr = [&] { return ready; };
    host.answers = {MsgAnswer::Yes};
    ComBeginTransfer(program);
    // The user switches the printer on while the question is shown.
    auto before = host.messages.size();
    // The line turns ready at the first pass through events after the question was recorded. The
    // byte in hand is therefore asked about once, and the others find DSR on.
    host.onDoEvents = [&] {
        if (host.messages.size() > before)
            ready = true;
    };
    ComSendHex(program, host, WriteCommand(0x6100, 2) + "C3D4");
    // A second question would mean that the program went on treating the printer as offline after
    // it came back.
    EXPECT_EQ(host.messages.size(), 1u) << host.messages.back().text;
    EXPECT_FALSE(program.SendError);
    ComEndTransfer(program);
    printer.Sync();
    EXPECT_EQ(printer.Command("received"), "ok 12");
    EXPECT_EQ(printer.Nv(0x6100, 2), (std::vector<uint8_t>{0xC3, 0xD4}));
}

TEST_F(SerialLink, UnwatchedDsrIsNeverWaitedFor) {
    auto script = std::make_shared<DsrScript>(MakeSerialService());
    program.MSComm = script;
    // Has to be cleared before the interface is applied, since SigDtrBusy is checked right after
    // that call.
    program.DTRSignal = false;
    ApplyInterfaceConfig(program, host);
    EXPECT_FALSE(program.SigDtrBusy);
    script->dsr = [] { return false; };
    ComBeginTransfer(program);
    const int64_t t0 = host.NowMs();
    ComSendHex(program, host, WriteCommand(0x6200, 1) + "77");
    EXPECT_TRUE(host.messages.empty());
    EXPECT_FALSE(program.SendError);
    // The line is not even read: a reading of false, as scripted here, would otherwise start a
    // wait.
    EXPECT_EQ(script->dsrReads, 0);
    EXPECT_LT(host.NowMs() - t0, 2500); // far from one wait time, whatever the load
    ComEndTransfer(program);
    printer.Sync();
    EXPECT_EQ(printer.Nv(0x6200, 1), (std::vector<uint8_t>{0x77}));
}

TEST_F(SerialLink, StopDuringTheDsrWaitEndsWithoutAQuestion) {
    auto script = std::make_shared<DsrScript>(MakeSerialService());
    program.MSComm = script;
    ApplyInterfaceConfig(program, host);
    script->dsr = [] { return false; };
    ComBeginTransfer(program);
    // Events are handled while the program waits for DSR, so the stop request arrives in the
    // middle of the first byte's wait.
    host.onDoEvents = [&] {
        if (host.doEventsCount == 50)
            program.StopRequested = true;
    };
    ComSendHex(program, host, WriteCommand(0x6000, 1) + "01");
    EXPECT_TRUE(host.messages.empty());
    EXPECT_FALSE(program.SendError);
    // The count stops at the very pass that raised the request, so the wait ends without another
    // round. No byte has gone out by then, and a stop is not reported as a send error.
    EXPECT_EQ(host.doEventsCount, 50);
    ComEndTransfer(program);
    printer.Sync();
    EXPECT_EQ(printer.Command("received"), "ok 0");
}

TEST_F(SerialLink, SettingsOutsideTheirListsFailAtOpenNotWhenApplied) {
    struct Case {
        int port, baud, parity, comm;
    };
    // Each case has one value outside its list: port 0, baud 0, parity 3 and comm 2.
    for (Case c : {Case{0, 192, 0, 0}, Case{2, 0, 0, 0}, Case{2, 192, 3, 0}, Case{2, 192, 0, 2}}) {
        // Packs the four values into one number to tell the cases apart: the parity case shows as
        // 2000 + 192 + 30 = 2222.
        SCOPED_TRACE(c.port * 1000 + c.baud + c.parity * 10 + c.comm);
        program.COMPort = c.port;
        program.COMBaud = c.baud;
        program.COMParity = c.parity;
        program.COMComm = c.comm;
        // Applying accepts the bad value and reports success; the error is held back until the
        // port is opened.
        ApplyInterfaceConfig(program, host);
        EXPECT_EQ(program.Main.LblMessage.text, " Interface was set.");
        program.SendError = false;
        EXPECT_THROW(ComBeginTransfer(program), SerialPortError);
        EXPECT_TRUE(program.SendError);
    }
}

TEST_F(SerialLink, ClearCommandReachesThePrinter) {
    // Memory that was never written reads 00h already, so without these bytes the check would pass
    // even if no clear arrived.
    printer.LoadNv(0x6000, {9, 9, 9});
    ComBeginTransfer(program);
    ComSendHex(program, host, ClearCommand(program));
    ComEndTransfer(program);
    printer.Sync();
    EXPECT_EQ(printer.Nv(0x6000, 3), (std::vector<uint8_t>{0, 0, 0}));
}

TEST(SerialService, BadLineSettingsFailTheOpenAndThePortNumberIsFixedWhileOpen) {
    SerialPrinter printer;
    auto comm = MakeSerialService();
    std::array<std::string, 4> devices{printer.Device(), "", "", ""};
    comm->UseDevices(&devices);
    comm->SetCommPort(1);
    // In turn: parity left empty, no fields at all, an unknown parity, nine data bits, three stop
    // bits, a trailing comma, speed zero and a speed that is not offered. While the port is closed
    // the text is taken without complaint and the open fails.
    for (const char* bad : {"19200,,8,1", "abc", "9600,x,8,1", "9600,n,9,1", "9600,n,8,3",
                            "9600,n,8,1,", "000,n,8,1", "12345,n,8,1"}) {
        comm->SetSettings(bad);
        EXPECT_THROW(comm->SetPortOpen(true), SerialPortError) << bad;
        EXPECT_FALSE(comm->PortOpen());
    }
    comm->SetSettings("9600,n,8,1");
    comm->SetHandshaking(2);
    EXPECT_THROW(comm->SetPortOpen(true), SerialPortError);
    // Handshaking goes back to a valid value, so that the next failure is due to port 0 alone.
    comm->SetCommPort(0);
    comm->SetHandshaking(0);
    EXPECT_THROW(comm->SetPortOpen(true), SerialPortError);
    comm->SetCommPort(1);
    // The parity letter is accepted in upper case too.
    for (const char* good : {"2400,n,8,1", "38400,e,8,1", "9600,O,8,1"}) {
        comm->SetSettings(good);
        comm->SetPortOpen(true);
        EXPECT_TRUE(comm->PortOpen()) << good;
        comm->SetPortOpen(false);
    }
    comm->SetHandshaking(1);
    comm->SetCommPort(1);
    comm->SetPortOpen(true);
    EXPECT_TRUE(comm->DSRHolding());
    EXPECT_EQ(comm->OutBufferCount(), 0);
    // An open port keeps its number. Line settings may change while it is open, but a bad text is
    // then refused at once instead of at the next open.
    EXPECT_THROW(comm->SetCommPort(2), SerialPortError);
    EXPECT_NO_THROW(comm->SetCommPort(1)); // the number it has is no change
    EXPECT_TRUE(comm->PortOpen());
    EXPECT_NO_THROW(comm->SetSettings("19200,n,8,1"));
    EXPECT_THROW(comm->SetSettings("19200,q,8,1"), SerialPortError); // open: at once
    comm->SetPortOpen(false);
    // A closed port throws here, unlike an open one with an empty buffer, which gives -1.
    EXPECT_THROW(comm->Input(), SerialPortError);
    // An empty entry, or a number beyond the four entries, falls back to the system's own name,
    // which counts from 0: port 3 is ttyS2.
    EXPECT_EQ(SerialDeviceFor(&devices, 3), "/dev/ttyS2");
    EXPECT_EQ(SerialDeviceFor(&devices, 7), "/dev/ttyS6");
    EXPECT_EQ(SerialDeviceFor(&devices, 1), printer.Device());
}

// Applying the interface while a transfer holds the port open (the same
// port number) is no error and leaves the port as it is.
TEST_F(SerialLink, ApplyingTheInterfaceWhileThePortIsOpenKeepsIt) {
    ComBeginTransfer(program);
    // This sets the port number again on an open port, which is allowed only because the number is
    // the same.
    EXPECT_NO_THROW(ApplyInterfaceConfig(program, host));
    EXPECT_TRUE(Comm(program).PortOpen());
    ComSendHex(program, host, WriteCommand(0x6300, 1) + "3C");
    ComEndTransfer(program);
    printer.Sync();
    EXPECT_EQ(printer.Nv(0x6300, 1), (std::vector<uint8_t>{0x3C}));
}

// A pseudo-terminal has no modem lines and holds DSR; once its far end has
// gone the lines cannot be read at all, and a line that cannot be read is
// not a ready printer.
TEST(SerialService, DsrIsNotHeldWhenTheModemLinesCannotBeRead) {
    // Held by pointer so that the printer can be ended in mid-test while the service keeps its
    // port open.
    auto printer = std::make_unique<SerialPrinter>();
    std::array<std::string, 4> devices{printer->Device(), "", "", ""};
    auto comm = MakeSerialService();
    comm->UseDevices(&devices);
    comm->SetCommPort(1);
    comm->SetSettings("19200,n,8,1");
    comm->SetPortOpen(true);
    EXPECT_TRUE(comm->DSRHolding());
    printer.reset(); // the line hangs up
    EXPECT_FALSE(comm->DSRHolding());
    comm->SetPortOpen(false);
}

TEST(VirtualPrinterProgram, PreloadsAndDumpsItsMemoryAcrossARun) {
    TempDir dir;
    std::vector<uint8_t> image{0x5F, 0x01, 0x02, 0xFE};
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before the printer loads it.
    std::ofstream(dir.File("in.bin"), std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), 4);
    {
        SerialPrinter printer(
            {"--load", dir.File("in.bin") + "@0x6000", "--dump", dir.File("out.bin")});
        EXPECT_EQ(printer.Nv(0x6000, 4), image);
        Program program;
        TestHost host;
        program.COMDevice[0] = printer.Device();
        ApplyInterfaceConfig(program, host);
        ComBeginTransfer(program);
        // Overwrites the third of the four preloaded bytes: the dump must show the loaded image
        // and the later write together.
        ComSendHex(program, host, WriteCommand(0x6002, 1) + "77");
        ComEndTransfer(program);
    } // closing its input ends the printer, which dumps its memory
    std::ifstream in(dir.File("out.bin"), std::ios::binary);
    const std::vector<uint8_t> dump((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    // Stops the test here if the dump is too short, as the iterators below would run past its end.
    ASSERT_GE(dump.size(), 0x6004u);
    EXPECT_EQ(std::vector<uint8_t>(dump.begin() + 0x6000, dump.begin() + 0x6004),
              (std::vector<uint8_t>{0x5F, 0x01, 0x77, 0xFE}));
}

TEST(VirtualPrinterProgram, ShowsItsMemoryAndRefusesStretchesOutsideIt) {
    TempDir dir;
    SerialPrinter printer;
    printer.LoadNv(0x6000, {0x5F, 0x01, 0x02});
    EXPECT_EQ(printer.Command("show 0x6000 3"), "ok 5F0102");
    // 3FFFFh is the last address, so the refused stretches below start or end just beyond it.
    EXPECT_EQ(printer.Command("show 0x3FFFF 1"), "ok 00");
    const std::string file = dir.File("d.bin");
    // Among these are a length far too large, two bytes starting at the last address, a start
    // beyond the end even with length 0, a negative length, and a source that never ends.
    for (const std::string& bad : std::vector<std::string>{
             "dump " + file + " 0 99999999999999", "dump " + file + " 0x3FFFF 2",
             "dump " + file + " 0x40001 0", "dump " + file + " 0 -1", "show 0 4097",
             "show 0x40000 1", "load /dev/zero 0", "load " + file + " 0x50000"})
        EXPECT_EQ(printer.Command(bad).rfind("error", 0), 0u) << bad;
    // A refused dump must not leave a file behind, not even an empty one.
    EXPECT_FALSE(dir.Exists("d.bin"));
    EXPECT_EQ(printer.Command("show 0x6000 3"), "ok 5F0102");
}

// Answers nobody reads fill the line and then wait in a bounded queue: the
// printer still takes commands and its input.
TEST(VirtualPrinterProgram, AnswersNobodyReadsNeverHoldThePrinter) {
    SerialPrinter printer;
    // Opened without blocking, so that a full line makes a write fail instead of hanging the test.
    const int fd = open(printer.Device().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const std::vector<uint8_t> read64k{0x1C, 0x67, 0x34, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF};
    // Twenty answers of 65537 bytes, about 1.3 million in all, are asked for and never read.
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(write(fd, read64k.data(), read64k.size()), 10);
    EXPECT_EQ(printer.Command("received"), "ok 200");
    // A write of 99h to 6100h, sent while those answers are still waiting: seeing it in memory
    // proves that commands are still carried out.
    const std::vector<uint8_t> write1{0x1C, 0x67, 0x33, 0x00, 0x00, 0x61,
                                      0x00, 0x00, 0x01, 0x00, 0x99};
    ASSERT_EQ(write(fd, write1.data(), write1.size()), 11);
    EXPECT_EQ(printer.Command("show 0x6100 1"), "ok 99");
    close(fd);
}

TEST(VirtualPrinterProgram, ExpectsTheClearBlockItIsGiven) {
    const std::string other = "00112233445566778899AABBCCDDEEFF00112233";
    SerialPrinter printer({"--clear-block", other});
    printer.LoadNv(0x6000, {7});
    Program program;
    TestHost host;
    program.COMDevice[0] = printer.Device();
    ApplyInterfaceConfig(program, host);
    ComBeginTransfer(program);
    ComSendHex(program, host, ClearCommand(program)); // the default block
    // The first clear has to be judged against the block given at the start, so it must be through
    // before the block is changed below.
    printer.Sync();
    EXPECT_EQ(printer.Command("show 0x6000 1"), "ok 07");
    // Without its first two digits the text holds nineteen bytes and is refused.
    EXPECT_EQ(printer.Command("clearblock " + other.substr(2)).rfind("error", 0), 0u);
    EXPECT_EQ(printer.Command("clearblock " + Hex({kDefaultNvClearParameter.begin(),
                                                   kDefaultNvClearParameter.end()})),
              "ok");
    // The same command as before now matches the expected block and empties the memory.
    ComSendHex(program, host, ClearCommand(program));
    ComEndTransfer(program);
    printer.Sync();
    EXPECT_EQ(printer.Command("show 0x6000 1"), "ok 00");
}

// A real serial device goes through libserialport. Only on request: setting
// the line of a port in use (a console) would disturb it.
TEST(SerialService, RealDeviceOpensExclusivelyWhenOneIsNamed) {
    const char* device = std::getenv("QUILLET_TEST_SERIAL_DEVICE");
    if (!device || !*device)
        GTEST_SKIP() << "set QUILLET_TEST_SERIAL_DEVICE to a free serial port";
    std::array<std::string, 4> devices{device, "", "", ""};
    auto a = MakeSerialService();
    auto b = MakeSerialService();
    // Both services are set up alike for the same device, so whichever opens second must fail
    // until the first has closed.
    for (auto* s : {a.get(), b.get()}) {
        s->UseDevices(&devices);
        s->SetCommPort(1);
        s->SetSettings("9600,e,8,1");
    }
    a->SetPortOpen(true);
    EXPECT_THROW(b->SetPortOpen(true), SerialPortError);
    a->DSRHolding(); // answers without failing
    EXPECT_EQ(a->InBufferCount(), 0);
    EXPECT_EQ(a->OutBufferCount(), 0);
    a->SetPortOpen(false);
    b->SetPortOpen(true);
    EXPECT_TRUE(b->PortOpen());
    b->SetPortOpen(false);
}

} // namespace
} // namespace quillet::test
