// SPDX-License-Identifier: GPL-3.0-or-later
// The virtual printer's program as a printer's owner meets it: its timing on
// the line (answer delay, a paced line both ways), its commands on standard
// input and its usage text.
#include "VirtualPrinters.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quillet::test {
namespace {

using Clock = std::chrono::steady_clock;

int64_t MsSince(Clock::time_point t0) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count();
}

// The printer's line as the host's side of it (raw, as the printer set it).
class Line {
public:
    explicit Line(const std::string& device)
        : fd_(open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)) {}
    ~Line() {
        if (fd_ >= 0)
            close(fd_);
    }
    bool Open() const { return fd_ >= 0; }
    void Write(const std::vector<uint8_t>& bytes) const {
        ASSERT_EQ(write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Reads `count` bytes, bounded by a generous real-time limit; notes when
    // the first and the last of them arrived.
    std::vector<uint8_t> Read(size_t count) {
        std::vector<uint8_t> got;
        const auto t0 = Clock::now();
        while (got.size() < count && MsSince(t0) < 30000) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0)
                continue;
            uint8_t buf[4096];
            const ssize_t n = read(fd_, buf, sizeof buf);
            if (n <= 0)
                continue;
            if (got.empty())
                first = Clock::now();
            got.insert(got.end(), buf, buf + n);
            last = Clock::now();
        }
        return got;
    }
    Clock::time_point first, last;

private:
    int fd_;
};

std::vector<uint8_t> ReadCommand(uint32_t address, int length) {
    return {0x1C,
            0x67,
            0x34,
            0x00,
            static_cast<uint8_t>(address),
            static_cast<uint8_t>(address >> 8),
            static_cast<uint8_t>(address >> 16),
            static_cast<uint8_t>(address >> 24),
            static_cast<uint8_t>(length),
            static_cast<uint8_t>(length >> 8)};
}

TEST(VirtualPrinterTiming, AnAnswerStartsTheAnswerDelayAfterTheCommandsLastByte) {
    SerialPrinter printer({"--answer-delay", "300"});
    printer.LoadNv(0x6000, {0xC0, 0xFF, 0xEE});
    Line line(printer.Device());
    ASSERT_TRUE(line.Open());
    for (int round = 0; round < 2; ++round) {
        const auto sent = Clock::now(); // the printer takes the last byte after this
        line.Write(ReadCommand(0x6000, 3));
        EXPECT_EQ(Hex(line.Read(5)), "5FC0FFEE00");
        EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(line.first - sent).count(),
                  300)
            << round;
    }
    EXPECT_EQ(printer.Counts().reads, 2);
}

// 9600 bit/s: a byte takes 1.04 ms each way. The answer's 1002 bytes follow
// the command's 10, so the last arrives no sooner than 1012 byte times after
// the command was written, however late this test reads.
TEST(VirtualPrinterTiming, WithABitRateAnswersArePacedAtTheLineRate) {
    SerialPrinter printer({"--baud", "9600"});
    Line line(printer.Device());
    ASSERT_TRUE(line.Open());
    const auto sent = Clock::now();
    line.Write(ReadCommand(0x6000, 1000));
    const auto answer = line.Read(1002);
    ASSERT_EQ(answer.size(), 1002u);
    EXPECT_EQ(answer.front(), 0x5F);
    EXPECT_GE(std::chrono::duration_cast<std::chrono::microseconds>(line.last - sent).count(),
              1012LL * 10 * 1'000'000 / 9600);
    EXPECT_EQ(printer.AnswerBytesSent(), 1002);
}

// 600 bytes at 1200 bit/s take five seconds to cross the line; the printer
// answers its commands meanwhile, and "sync" once it has them all.
TEST(VirtualPrinterTiming, CommandsAreAnsweredWhileAPacedLineIsStillTakingBytes) {
    SerialPrinter printer({"--baud", "1200"});
    Line line(printer.Device());
    ASSERT_TRUE(line.Open());
    std::vector<uint8_t> bytes = Bytes(WriteCommand(0x6000, 590));
    for (int i = 0; i < 590; ++i)
        bytes.push_back(static_cast<uint8_t>(i * 7));
    const auto t0 = Clock::now();
    line.Write(bytes);
    long taken = -1;
    ASSERT_EQ(std::sscanf(printer.Command("received").c_str(), "ok %ld", &taken), 1);
    EXPECT_LT(taken, 600);
    EXPECT_EQ(printer.Command("show 6000h 1").rfind("ok ", 0), 0u);
    printer.Sync();
    EXPECT_GE(MsSince(t0), 4990); // 600 byte times of 8.33 ms
    EXPECT_EQ(printer.Command("received"), "ok 600");
    EXPECT_EQ(printer.Nv(0x6000 + 589, 1), std::vector<uint8_t>{static_cast<uint8_t>(589 * 7)});
}

// A host that sends read commands of 64 KiB each and never reads what comes
// back: the answers fill its socket and the front's buffer, the printer's
// bounded queue drops the rest, and the printer still takes every command,
// answers its standard input and ends at once when asked, by either command
// or by the system.
TEST(VirtualPrinterNetworkFront, AHostThatNeverReadsHoldsNothingUp) {
    for (const std::string how : {"quit", "stop", "SIGTERM"}) {
        SCOPED_TRACE(how);
        SerialPrinter printer({"--tcp", "0"});
        const int port = std::stoi(printer.Device().substr(printer.Device().rfind(':') + 1));
        const int host = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int small = 4096;
        setsockopt(host, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(port));
        ASSERT_EQ(connect(host, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        constexpr int kCommands = 500;
        std::vector<uint8_t> commands;
        for (int i = 0; i < kCommands; ++i) {
            const auto c = ReadCommand(0, 0xFFFF);
            commands.insert(commands.end(), c.begin(), c.end());
        }
        ASSERT_EQ(send(host, commands.data(), commands.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(commands.size()));

        PrinterCounts counts;
        const auto t0 = Clock::now();
        while ((counts = printer.Counts()).reads < kCommands && MsSince(t0) < 30000) {
            pollfd none{};
            poll(&none, 0, 20);
        }
        EXPECT_EQ(counts.reads, kCommands);
        EXPECT_GT(counts.droppedAnswerBytes, 0);
        EXPECT_EQ(printer.Command("received"), "ok " + std::to_string(commands.size()));
        if (how == "SIGTERM")
            printer.Signal(SIGTERM);
        else
            EXPECT_EQ(printer.Command(how), "ok");
        // Within a second on a quiet machine; the bound leaves room for a busy one.
        EXPECT_GE(printer.AwaitExit(5000), 0) << "still running with a host that never reads";
        close(host);
    }
}

TEST(VirtualPrinterCommands, AddressesAndLengthsAreHexadecimalInEachForm) {
    SerialPrinter printer;
    printer.LoadNv(0x6010, std::vector<uint8_t>(0x10, 0xAB));
    for (const char* command :
         {"show 6010h 10h", "show 0x6010 0x10", "show 6010 10", "show 6010H 10", "show 0X6010 010"})
        EXPECT_EQ(printer.Command(command), "ok " + Hex(std::vector<uint8_t>(0x10, 0xAB)))
            << command;
    for (const char* bad : {"show 60g0h 1", "show 0x 1", "show h 1", "show 6010hh 1", "show -1 1",
                            "show 6010 1000h1", "show 100000000 1"})
        EXPECT_EQ(printer.Command(bad).rfind("error", 0), 0u) << bad;
    EXPECT_EQ(printer.Command("show 3FFFFh 1"), "ok 00");
    EXPECT_EQ(printer.Command("show 0 1001h").rfind("error", 0), 0u);
}

TEST(VirtualPrinterCommands, CountsAreLabelled) {
    SerialPrinter printer;
    EXPECT_EQ(printer.Command("counts"),
              "ok received 0 writes 0 reads 0 clears 0 refused-clears 0 old-commands 0 "
              "lost-bytes 0 dropped-answer-bytes 0");
}

TEST(VirtualPrinterCommands, HelpNamesTheInstalledProgramAndExitsZero) {
    FILE* out = popen((std::string(VPRINTER_PROGRAM) + " --help 2>&1").c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string text;
    char buf[256];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, out)) > 0)
        text.append(buf, n);
    const int status = pclose(out);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(text.rfind("usage: quillet-virtual-printer ", 0), 0u) << text;
    EXPECT_NE(text.find("--answer-delay MS"), std::string::npos) << text;

    FILE* bad = popen((std::string(VPRINTER_PROGRAM) + " --no-such-option 2>&1").c_str(), "r");
    ASSERT_NE(bad, nullptr);
    while (fread(buf, 1, sizeof buf, bad) > 0) {
    }
    const int badStatus = pclose(bad);
    ASSERT_TRUE(WIFEXITED(badStatus));
    EXPECT_EQ(WEXITSTATUS(badStatus), 2);
}

} // namespace
} // namespace quillet::test
