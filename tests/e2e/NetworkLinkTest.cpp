// SPDX-License-Identifier: GPL-3.0-or-later
// The serial link over ports that are not serial lines: the virtual printer's
// network front on the loopback address, and stand-ins for a device that is
// not a terminal (a FIFO, a Unix socket, /dev/null). All traffic stays on
// 127.0.0.1.
#include "VirtualPrinters.h"

#include "PrinterModel.h"
#include "base/Program.h"
#include "link/Common.h"
#include "link/DlgIF.h"
#include "link/InterfaceView.h"
#include "link/SerialService.h"
#include "link/SignalMonitor.h"
#include "nvmem/DialogScript.h"
#include "nvmem/DlgWrite.h"
#include "support/Models.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

#include <arpa/inet.h>
#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <set>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace quillet::test {
namespace {

constexpr uint32_t kStart = 0x6000;
constexpr int kGlyphA = 36, kGlyphB = 27;
constexpr int kDownloadBytes = 10 + 128 * (kGlyphA + kGlyphB);

// The first Font-A glyph of every download here, Xon/Xoff bytes included: on a
// port without a line they are data like any other.
const std::vector<uint8_t> kFirstGlyph = {0x11, 0x13, 0x00, 0xFF, 0x5F, 0x1C, 0x67, 0x1B, 0x5A,
                                          0x80, 0x01, 0xFE, 0x11, 0x13, 0x00, 0xFF, 0x5F, 0x1C,
                                          0x67, 0x1B, 0x5A, 0x80, 0x01, 0xFE, 0x11, 0x13, 0x00,
                                          0xFF, 0x5F, 0x1C, 0x67, 0x1B, 0x5A, 0x80, 0x01, 0xFE};

// A Standard-model download as the transfer dialog sends it: the header
// ("1C673300006000008 01F"), then one text per glyph, Font-A then Font-B.
std::vector<std::vector<uint8_t>> StandardDownload() {
    std::vector<std::vector<uint8_t>> texts{
        {0x1C, 0x67, 0x33, 0x00, 0x00, 0x60, 0x00, 0x00, 0x80, 0x1F}};
    uint8_t seed = 7;
    for (int size : {kGlyphA, kGlyphB})
        for (int code = 0; code < 128; ++code) {
            std::vector<uint8_t> glyph(static_cast<size_t>(size));
            for (uint8_t& b : glyph)
                b = seed = static_cast<uint8_t>(seed * 29 + 101);
            texts.push_back(glyph);
        }
    texts[1] = kFirstGlyph;
    return texts;
}

// What NV memory holds after the download: the glyphs one after the other.
std::vector<uint8_t> Image(const std::vector<std::vector<uint8_t>>& texts, size_t glyphs) {
    std::vector<uint8_t> out;
    for (size_t i = 1; i <= glyphs && i < texts.size(); ++i)
        out.insert(out.end(), texts[i].begin(), texts[i].end());
    return out;
}

// A host that takes no more connections: its queue is full, so the kernel
// lets further connection requests go unanswered.
class FullHost {
public:
    FullHost() {
        listen_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(listen_, 0);
        getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        queued_ = socket(AF_INET, SOCK_STREAM, 0);
        connect(queued_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    }
    ~FullHost() {
        close(queued_);
        close(listen_);
    }
    std::string Device() const { return "tcp:127.0.0.1:" + std::to_string(port_); }

private:
    int listen_ = -1, queued_ = -1, port_ = 0;
};

class NetworkLink : public ::testing::Test {
protected:
    void Start(std::vector<std::string> args = {}) {
        args.insert(args.begin(), {"--tcp", "0"});
        printer = std::make_unique<SerialPrinter>(args);
        program.COMDevice[0] = printer->Device();
        ApplyInterfaceConfig(program, host);
    }

    // Sends the texts as the transfer dialog does; a failure of the link
    // ends the sending as it ends the dialog's.
    void Send(const std::vector<std::vector<uint8_t>>& texts) {
        ComBeginTransfer(program);
        for (const auto& t : texts) {
            ComSendHex(program, host, Hex(t));
            if (program.SendError || program.StopRequested)
                break;
        }
    }

    void AwaitInput(int count) { test::AwaitInput(Comm(program), count); }

    std::string Collect() {
        std::string answer;
        while (Comm(program).InBufferCount() != 0)
            answer += Hex({static_cast<uint8_t>(Comm(program).Input())});
        return answer;
    }

    std::unique_ptr<SerialPrinter> printer;
    Program program;
    TestHost host;
};

TEST_F(NetworkLink, AStandardDownloadLandsInNvMemoryByteForByte) {
    Start();
    EXPECT_EQ(program.Main.LblInterfaceDetail.text,
              "COM1: " + printer->Device() + "\r\nNo line settings");
    EXPECT_EQ(printer->Command("connections"), "ok 0"); // applying the settings connects to nothing
    const auto texts = StandardDownload();
    Send(texts);
    EXPECT_TRUE(Comm(program).PortOpen());
    EXPECT_FALSE(program.SendError);
    EXPECT_TRUE(host.messages.empty());
    ComEndTransfer(program);
    EXPECT_FALSE(Comm(program).PortOpen());
    printer->Sync();
    EXPECT_EQ(printer->Command("received"), "ok " + std::to_string(kDownloadBytes));
    EXPECT_EQ(printer->Command("connections"), "ok 1");
    EXPECT_EQ(printer->Nv(kStart, 12),
              std::vector<uint8_t>(kFirstGlyph.begin(), kFirstGlyph.begin() + 12));
    EXPECT_EQ(printer->Nv(kStart, 128 * (kGlyphA + kGlyphB)), Image(texts, 256));
}

TEST_F(NetworkLink, ReadBackOverOneConnectionPerTransfer) {
    Start();
    const std::vector<uint8_t> stored = {0x00, 0x7E, 0x81, 0x11, 0x13, 0xFF, 0x00, 0x42, 0x24,
                                         0x18, 0x3C, 0x5F, 0x00, 0x01, 0x80, 0xAA, 0x55, 0x0F,
                                         0xF0, 0x33, 0xCC, 0x99, 0x66, 0x00, 0x00, 0x7F, 0xFE};
    printer->LoadNv(0x7200, stored);
    EXPECT_EQ(printer->Command("nodelay"), "error no connection");
    ComBeginTransfer(program);
    printer->Sync();
    // Each answer byte leaves at once, not held back for the host's ACK.
    EXPECT_EQ(printer->Command("nodelay"), "ok 1");
    ComSendHex(program, host, "1C673400007200001B00"); // 27 bytes of Font-B from 7200h
    AwaitInput(29);
    EXPECT_EQ(Collect(), "5F007E811113FF004224183C5F000180AA550FF033CC996600007FFE00");
    // The next command goes over the same connection.
    ComSendHex(program, host, "1C673400007200000200");
    AwaitInput(4);
    EXPECT_EQ(Collect(), "5F007E00");
    EXPECT_EQ(Comm(program).Input(), -1);
    ComEndTransfer(program);
    EXPECT_EQ(printer->Command("connections"), "ok 1");

    ComBeginTransfer(program);
    ComEndTransfer(program);
    EXPECT_EQ(printer->Command("connections"), "ok 2");
    EXPECT_FALSE(program.SendError);
}

TEST_F(NetworkLink, ARefusedConnectionFailsTheTransferLikeAPortThatCannotOpen) {
    program.COMDevice[0] = "tcp:127.0.0.1:" + std::to_string(FreePort());
    try {
        ComBeginTransfer(program);
        ADD_FAILURE() << "opened a port nothing listens on";
    } catch (const SerialPortError& e) {
        EXPECT_NE(std::string(e.what()).find("Connection refused"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(program.SendError);
    EXPECT_FALSE(Comm(program).PortOpen());
    ComEndTransfer(program);
}

TEST_F(NetworkLink, AHostThatDoesNotAnswerFailsTheOpenWithinTheWaitTime) {
    FullHost full;
    std::array<std::string, 4> devices{full.Device(), "", "", ""};
    auto comm = MakeSerialService();
    comm->UseDevices(&devices);
    comm->SetCommPort(1);
    comm->SetOpenTimeout(300);
    const auto t0 = std::chrono::steady_clock::now();
    try {
        comm->SetPortOpen(true);
        ADD_FAILURE() << "connected to a host whose queue is full";
    } catch (const SerialPortError& e) {
        EXPECT_NE(std::string(e.what()).find("no answer from " + full.Device()), std::string::npos)
            << e.what();
    }
    const auto waited = std::chrono::steady_clock::now() - t0;
    EXPECT_GE(waited, std::chrono::milliseconds(300));
    EXPECT_LT(waited, std::chrono::seconds(30)); // not the system's own minutes
    EXPECT_FALSE(comm->PortOpen());
}

// A printer that does not read lets its buffer fill; which byte then stalls
// is the kernel's business, and a stall on the last byte of a text ends the
// text without a question. Sent as one text, the download always has bytes
// after the stall.
std::string OneText(const std::vector<std::vector<uint8_t>>& texts) {
    std::string hex;
    for (const auto& t : texts)
        hex += Hex(t);
    return hex;
}

TEST_F(NetworkLink, APrinterThatNeverReadsIsAskedAboutAndNoEndsTheDownload) {
    Start({"--window", "2048", "--hold"});
    host.answers = {MsgAnswer::No};
    ComBeginTransfer(program);
    ComSendHex(program, host, OneText(StandardDownload()));
    ASSERT_EQ(host.messages.size(), 1u);
    // The byte is stuck when it is asked about, or it timed out and went on
    // a window probe later; the printer's ready line is never the cause.
    const std::set<std::string> questions = {"(Send)  Error!!\r\nContinue the print?",
                                             "Offline  Error!!\r\nContinue the print?",
                                             "Offline (Send)  Error!!\r\nContinue the print?"};
    EXPECT_TRUE(questions.count(host.messages[0].text)) << host.messages[0].text;
    EXPECT_EQ(host.messages[0].title, "Terminal Error!");
    EXPECT_TRUE(program.SendError);
    ComEndTransfer(program);
    EXPECT_FALSE(Comm(program).PortOpen());
    EXPECT_EQ(printer->Command("received"), "ok 0");
}

TEST_F(NetworkLink, APrinterBackOnLineTakesTheRestAfterYes) {
    Start({"--window", "2048", "--hold"});
    host.answers = {MsgAnswer::Yes};
    // The user readies the printer while the question is shown.
    bool resumed = false;
    host.onDoEvents = [&] {
        if (!host.messages.empty() && !resumed) {
            resumed = true;
            EXPECT_EQ(printer->Command("hold 0"), "ok");
        }
    };
    const auto texts = StandardDownload();
    ComBeginTransfer(program);
    ComSendHex(program, host, OneText(texts));
    EXPECT_EQ(host.messages.size(), 1u);
    EXPECT_FALSE(program.SendError);
    ComEndTransfer(program);
    printer->Sync();
    EXPECT_EQ(printer->Command("received"), "ok " + std::to_string(kDownloadBytes));
    EXPECT_EQ(printer->Nv(kStart, 128 * (kGlyphA + kGlyphB)), Image(texts, 256));
}

TEST_F(NetworkLink, AConnectionDroppedMidDownloadIsATerminalErrorAndEarlierGlyphsStay) {
    constexpr int kTaken = 10 + 3 * kGlyphA + 5; // the printer restarts inside the fourth glyph
    Start({"--drop-after", std::to_string(kTaken)});
    const auto texts = StandardDownload();
    EXPECT_THROW(Send(texts), SerialPortError);
    EXPECT_TRUE(program.SendError);
    EXPECT_TRUE(host.messages.empty());
    ComEndTransfer(program);
    EXPECT_FALSE(Comm(program).PortOpen());
    printer->Sync();
    EXPECT_EQ(printer->Command("received"), "ok " + std::to_string(kTaken));
    EXPECT_EQ(printer->Nv(kStart, 3 * kGlyphA), Image(texts, 3));
    EXPECT_EQ(printer->Nv(kStart + 3 * kGlyphA + 5, 2 * kGlyphA), std::vector<uint8_t>(72, 0));
}

// The signal monitor never connects to a network printer; the interface
// dialog's test of the port is one connection, opened and closed.
TEST_F(NetworkLink, TheMonitorNeverConnectsAndSetTestsTheConnection) {
    Start();
    for (int tick = 0; tick < 5; ++tick)
        TmrIFSignal_Timer(program, host);
    EXPECT_FALSE(program.Main.LblSigDTR.visible);
    EXPECT_EQ(printer->Command("connections"), "ok 0");

    program.COMDevice[1] = "tcp:127.0.0.1:" + std::to_string(FreePort());
    int clicks = 0;
    host.onModalIdle = [&](ModalDialog& dialog) {
        auto& d = dynamic_cast<DlgIF&>(dialog);
        EXPECT_EQ(d.CboCOMPort.entries[0], "  COM1: " + printer->Device());
        d.CboCOMPort.ListIndex = ++clicks == 1 ? 1 : 0; // the refusing printer, then ours
        d.CmdSet_Click(host);
        return true;
    };
    MnuSetInterface_Click(program, host);
    EXPECT_EQ(clicks, 2);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Serial port can not be opened or it is already opened.");
    EXPECT_EQ(host.messages[0].title, "Port Error!");
    EXPECT_FALSE(program.CancelFlag);
    EXPECT_EQ(program.COMPort, 1);
    EXPECT_EQ(printer->Command("connections"), "ok 1");
    EXPECT_EQ(printer->Command("received"), "ok 0");
    EXPECT_EQ(program.Main.LblInterfaceDetail.text,
              "COM1: " + printer->Device() + "\r\nNo line settings");
}

// From the File menu: a printer that restarts in the middle of the download.
TEST(NetworkTransfer, AConnectionDroppedMidDownloadIsATernimalErrorAndThePortIsClosed) {
    constexpr int kTaken = 10 + 3 * kGlyphA + 5;
    SerialPrinter printer({"--tcp", "0", "--drop-after", std::to_string(kTaken)});
    Program p;
    TestHost host;
    StartOnStandard(p, host);
    p.COMDevice[0] = printer.Device();
    ApplyInterfaceConfig(p, host);
    DialogScript<DlgWrite> writing;
    writing.Attach(host);
    // Every glyph has its top left and bottom right dots: 80h ... 00h 01h.
    for (int slot = 0; slot < 128; ++slot) {
        p.FontData[static_cast<size_t>(slot)][1][0] = '1';
        p.FontData[static_cast<size_t>(slot)][24][11] = '1';
    }
    std::vector<uint8_t> glyph(kGlyphA, 0);
    glyph.front() = 0x80;
    glyph.back() = 0x01;

    MnuFileWrite_Click(p, host);

    EXPECT_EQ(writing.loadingTexts.back(), "Ternimal Error");
    EXPECT_EQ(p.Main.LblMessage.text, " End of loading");
    EXPECT_TRUE(host.messages.empty());
    EXPECT_FALSE(Comm(p).PortOpen());
    printer.Sync();
    EXPECT_EQ(printer.Command("received"), "ok " + std::to_string(kTaken));
    for (uint32_t g = 0; g < 3; ++g)
        EXPECT_EQ(printer.Nv(kStart + g * kGlyphA, kGlyphA), glyph) << g;
    EXPECT_EQ(printer.Nv(kStart + 3 * kGlyphA, 6), (std::vector<uint8_t>{0x80, 0, 0, 0, 0, 0}));
}

// The count of bytes not yet taken is the kernel's count of bytes not yet
// sent: it grows while the printer does not read and falls to 0 once it does.
TEST_F(NetworkLink, OutputCountIsWhatTheKernelHasNotSent) {
    Start({"--window", "2048", "--hold"});
    ComBeginTransfer(program);
    SerialService& comm = Comm(program);
    const std::vector<uint8_t> block(100000, 0x20);
    comm.Output(block);
    const int held = comm.OutBufferCount();
    EXPECT_GT(held, 50000);
    EXPECT_LE(held, 100000);
    EXPECT_EQ(printer->Command("hold 0"), "ok");
    AwaitReal([&] { return comm.OutBufferCount() == 0; });
    EXPECT_EQ(comm.OutBufferCount(), 0);
    EXPECT_TRUE(comm.DSRHolding());
    ComEndTransfer(program);
    printer->Sync();
    EXPECT_EQ(printer->Command("received"), "ok 100000");
}

// Settings no line could take do not stop a port that has no line: they are
// never applied to it.
TEST_F(NetworkLink, LineSettingsAreNotAppliedToANetworkPrinter) {
    Start();
    program.COMBaud = 0;
    program.COMParity = 7;
    program.COMComm = 2;
    ApplyInterfaceConfig(program, host);
    ComBeginTransfer(program);
    EXPECT_FALSE(program.SendError);
    EXPECT_NO_THROW(Comm(program).SetSettings("no,such,line"));
    EXPECT_NO_THROW(Comm(program).SetHandshaking(5));
    ComSendHex(program, host, WriteCommand(0x6100, 1) + "A5");
    ComEndTransfer(program);
    printer->Sync();
    EXPECT_EQ(printer->Nv(0x6100, 1), std::vector<uint8_t>{0xA5});
}

// A FIFO stands in for a device that is not a terminal and only takes bytes.
class FifoPrinter : public ::testing::Test {
protected:
    void SetUp() override {
        path = dir.File("printer");
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        program.COMDevice[0] = path;
    }
    void OpenReader() { reader = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); }
    std::vector<uint8_t> Arrived() {
        std::vector<uint8_t> out;
        uint8_t buf[4096];
        ssize_t n;
        while ((n = read(reader, buf, sizeof buf)) > 0)
            out.insert(out.end(), buf, buf + n);
        return out;
    }
    void TearDown() override {
        if (reader >= 0)
            close(reader);
    }

    TempDir dir;
    std::string path;
    int reader = -1;
    Program program;
    TestHost host;
};

TEST_F(FifoPrinter, TheSameBytesArriveAndNoLineIsSet) {
    OpenReader();
    program.COMBaud = 0; // no line could take this
    ApplyInterfaceConfig(program, host);
    EXPECT_EQ(program.Main.LblInterfaceDetail.text, "COM1: " + path + "\r\nNo line settings");
    const auto texts = StandardDownload();
    const std::vector<std::vector<uint8_t>> some(texts.begin(), texts.begin() + 4);
    ComBeginTransfer(program);
    for (const auto& t : some)
        ComSendHex(program, host, Hex(t));
    EXPECT_FALSE(program.SendError);
    EXPECT_TRUE(Comm(program).DSRHolding());
    EXPECT_EQ(Comm(program).InBufferCount(), 0); // nothing ever comes back
    EXPECT_EQ(Comm(program).Input(), -1);
    ComEndTransfer(program);

    const std::vector<uint8_t> bytes = Arrived();
    ASSERT_EQ(bytes.size(), 10u + 3 * kGlyphA);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 10), some[0]);
    vprinter::PrinterModel model;
    for (uint8_t b : bytes)
        model.Feed(b);
    std::vector<uint8_t> nv(3 * kGlyphA);
    model.ReadNv(kStart, nv.data(), nv.size());
    EXPECT_EQ(nv, Image(texts, 3));
}

TEST_F(FifoPrinter, NobodyReadingFailsTheOpenAndAReaderGoneFailsTheTransfer) {
    EXPECT_THROW(ComBeginTransfer(program), SerialPortError);
    EXPECT_TRUE(program.SendError);
    EXPECT_FALSE(Comm(program).PortOpen());

    OpenReader();
    ComBeginTransfer(program);
    ComSendHex(program, host, "1C67");
    close(reader);
    reader = -1;
    // Writing into a pipe without a reader is a failure of the link, not the
    // end of the program.
    EXPECT_THROW(ComSendHex(program, host, "330000600000"), SerialPortError);
    EXPECT_TRUE(program.SendError);
    ComEndTransfer(program);
    EXPECT_FALSE(Comm(program).PortOpen());
}

TEST_F(FifoPrinter, IsTakenByOneProgramAtATime) {
    OpenReader();
    auto other = MakeSerialService();
    other->UseDevices(&program.COMDevice);
    other->SetCommPort(1);
    other->SetPortOpen(true);
    EXPECT_THROW(ComBeginTransfer(program), SerialPortError);
    other->SetPortOpen(false);
    ComBeginTransfer(program);
    EXPECT_TRUE(Comm(program).PortOpen());
    ComEndTransfer(program);
}

// A Unix socket stands in for a device that answers: the printer model is
// served from the test's end of the connection.
TEST(UnixSocketPrinter, WriteAndReadBack) {
    TempDir dir;
    const std::string path = dir.File("printer.sock");
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    path.copy(addr.sun_path, path.size());
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(listen(listener, 1), 0);

    Program program;
    TestHost host;
    program.COMDevice[0] = path;
    ComBeginTransfer(program);
    const int printer = accept(listener, nullptr, nullptr);
    ASSERT_GE(printer, 0);
    vprinter::PrinterModel model;
    auto serve = [&] {
        uint8_t buf[256];
        ssize_t n;
        while ((n = recv(printer, buf, sizeof buf, MSG_DONTWAIT)) > 0)
            for (ssize_t i = 0; i < n; ++i)
                model.Feed(buf[i]);
        const std::vector<uint8_t> answer(model.Answer().begin(), model.Answer().end());
        model.Answer().clear();
        if (!answer.empty()) {
            ASSERT_EQ(send(printer, answer.data(), answer.size(), 0),
                      static_cast<ssize_t>(answer.size()));
        }
    };
    ComSendHex(program, host, WriteCommand(0x6000, 3) + "C0FFEE");
    ComSendHex(program, host, "1C673400006000000300");
    serve();
    std::string answer;
    while (Comm(program).InBufferCount() != 0)
        answer += Hex({static_cast<uint8_t>(Comm(program).Input())});
    EXPECT_EQ(answer, "5FC0FFEE00");
    ComEndTransfer(program);
    uint8_t rest = 0;
    EXPECT_EQ(recv(printer, &rest, 1, 0), 0); // closed by the end of the transfer
    close(printer);
    close(listener);
}

// /dev/null is a character device outside the tty subsystem: taken, held
// while open, written without a line, and never a source of answers.
TEST(NonTerminalDevice, DevNullIsAPortWithoutALine) {
    if (access("/sys/dev/char/1:3/subsystem", F_OK) != 0)
        GTEST_SKIP() << "no kernel device list here";
    std::array<std::string, 4> devices{"/dev/null", "", "", ""};
    auto a = MakeSerialService();
    auto b = MakeSerialService();
    for (auto* s : {a.get(), b.get()}) {
        s->UseDevices(&devices);
        s->SetCommPort(1);
        s->SetSettings("0,q,9,9");
    }
    a->SetPortOpen(true);
    EXPECT_THROW(b->SetPortOpen(true), SerialPortError);
    const uint8_t bytes[] = {0x1C, 0x67, 0x33};
    a->Output(bytes);
    EXPECT_EQ(a->OutBufferCount(), 0);
    EXPECT_EQ(a->InBufferCount(), 0);
    EXPECT_EQ(a->Input(), -1);
    EXPECT_TRUE(a->DSRHolding());
    a->SetPortOpen(false);
    b->SetPortOpen(true);
    EXPECT_TRUE(b->PortOpen());
    b->SetPortOpen(false);
}

} // namespace
} // namespace quillet::test
