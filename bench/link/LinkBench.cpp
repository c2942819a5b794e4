// SPDX-License-Identifier: GPL-3.0-or-later
// Each link's own cost per byte, with the virtual printer answering at once:
// a Standard-model download (10-byte header, 128 glyphs of 36 bytes, 128 of
// 27) over the serial link to the pseudo-terminal printer and over the
// parallel link to the emulated port. The program's fixed pauses are not the
// link's work and are skipped.
#include "BenchHost.h"
#include "ParportStandIn.h"
#include "VirtualPrinters.h"
#include "base/Host.h"
#include "base/Program.h"
#include "fontcore/GlyphImage.h"
#include "link/Common.h"
#include "link/InterfaceView.h"
#include "link/LPTComm.h"
#include "link/Parport.h"
#include "link/PortIo.h"
#include "link/SerialService.h"

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace quillet;

using bench::BenchHost;

// The download as the transfer dialog sends it: one text per header/glyph.
std::vector<std::string> Download() {
    std::vector<std::string> texts{"1C673300006000008000"};
    uint8_t seed = 1;
    for (int size : {36, 27})
        for (int code = 0; code < 128; ++code) {
            std::vector<uint8_t> glyph(size);
            for (uint8_t& b : glyph)
                b = seed = static_cast<uint8_t>(seed * 73 + 41);
            texts.push_back(HexText(glyph.data(), glyph.size()));
        }
    return texts;
}

constexpr int kDownloadBytes = 10 + 128 * (36 + 27);

// The whole download over the serial link to `device`, once an iteration,
// one port open per transfer as the transfer dialog does it.
void SerialDownloads(benchmark::State& state, const std::string& device) {
    Program program;
    BenchHost host;
    program.COMDevice[0] = device;
    program.COMBaud = 384;
    ApplyInterfaceConfig(program, host);
    const std::vector<std::string> texts = Download();
    for (auto _ : state) {
        ComBeginTransfer(program);
        for (const std::string& t : texts)
            ComSendHex(program, host, t);
        ComEndTransfer(program);
        if (program.SendError || host.questions)
            state.SkipWithError("the download failed");
    }
    state.SetBytesProcessed(state.iterations() * kDownloadBytes);
    state.counters["us_per_byte"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kDownloadBytes,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                           benchmark::Counter::OneK::kIs1000);
}

void BM_SerialDownload(benchmark::State& state) {
    quillet::test::SerialPrinter printer;
    SerialDownloads(state, printer.Device());
}
BENCHMARK(BM_SerialDownload)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same link against a printer that takes bytes at 38,400 bit/s: the
// header and the first 20 glyphs, until the printer has them all. Shows the
// line, not the link, sets the pace.
void BM_SerialPacedLine(benchmark::State& state) {
    quillet::test::SerialPrinter printer({"--baud", "38400"});
    Program program;
    BenchHost host;
    program.COMDevice[0] = printer.Device();
    program.COMBaud = 384;
    ApplyInterfaceConfig(program, host);
    const std::vector<std::string> all = Download();
    const std::vector<std::string> texts(all.begin(), all.begin() + 21);
    int64_t bytes = 0;
    for (const std::string& t : texts)
        bytes += static_cast<int64_t>(t.size() / 2);
    for (auto _ : state) {
        ComBeginTransfer(program);
        for (const std::string& t : texts)
            ComSendHex(program, host, t);
        printer.Sync();
        ComEndTransfer(program);
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_SerialPacedLine)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The same download to the virtual printer's network front over loopback:
// no line to wait for, so it shows the link's own work per byte (a send, then
// the kernel's count of bytes not yet sent until it reads 0). One connection
// per transfer, as the program opens it.
void BM_NetworkDownload(benchmark::State& state) {
    quillet::test::SerialPrinter printer({"--tcp", "0"});
    SerialDownloads(state, printer.Device());
}
BENCHMARK(BM_NetworkDownload)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same link to a peer that only reads and discards, on a thread of this
// process: what the link costs per byte without the printer's own work.
void BM_NetworkLinkAlone(benchmark::State& state) {
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(listener, 1) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        state.SkipWithError("no loopback listener");
        return;
    }
    std::thread reader([listener] {
        for (;;) {
            const int c = accept(listener, nullptr, nullptr);
            if (c < 0)
                return;
            char buf[4096];
            while (read(c, buf, sizeof buf) > 0) {
            }
            close(c);
        }
    });
    SerialDownloads(state, "tcp:127.0.0.1:" + std::to_string(ntohs(addr.sin_port)));
    shutdown(listener, SHUT_RDWR);
    close(listener);
    reader.join();
}
BENCHMARK(BM_NetworkLinkAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ParallelDownload(benchmark::State& state) {
    quillet::test::ParallelPrinter port;
    Program program;
    BenchHost host;
    program.Interface = kInterfaceParallel;
    port.Attach(program);
    ApplyInterfaceConfig(program, host);
    const std::vector<std::string> texts = Download();
    const int64_t calls0 = port.PortCalls();
    for (auto _ : state) {
        for (const std::string& t : texts)
            LptSendHex(program, host, t);
        if (program.SendError || host.questions)
            state.SkipWithError("the parallel download failed");
    }
    const double bytes = static_cast<double>(state.iterations()) * kDownloadBytes;
    state.SetBytesProcessed(state.iterations() * kDownloadBytes);
    state.counters["port_calls_per_byte"] = static_cast<double>(port.PortCalls() - calls0) / bytes;
    state.counters["us_per_byte"] =
        benchmark::Counter(bytes, benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                           benchmark::Counter::OneK::kIs1000);
}
BENCHMARK(BM_ParallelDownload)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same download through the kernel's parport driver, as a user without
// direct port access drives it: every register access an ioctl, the port
// claimed once per transfer. The driver here is the tests' stand-in in front
// of the same emulated port, so the difference to BM_ParallelDownload is the
// link's own cost of going through the driver's interface; the real driver
// adds one system call per register access (ioctls_per_byte of them).
void BM_ParallelDownloadThroughDriver(benchmark::State& state) {
    quillet::test::ParallelPrinter port;
    auto driver = std::make_shared<quillet::test::ParportStandIn>(
        port, std::map<std::string, int>{{"/dev/parport0", 0x378}});
    Program program;
    BenchHost host;
    program.Interface = kInterfaceParallel;
    program.LPTDevice[0] = "/dev/parport0";
    ParallelAccess access;
    access.driver = driver;
    program.PortLibrary = BindParallelPorts(std::move(access));
    ApplyInterfaceConfig(program, host);
    const std::vector<std::string> texts = Download();
    const int64_t calls0 = port.PortCalls();
    const int64_t ioctls0 = driver->ioctls;
    for (auto _ : state) {
        LptBeginTransfer(program);
        for (const std::string& t : texts)
            LptSendHex(program, host, t);
        LptEndTransfer(program);
        if (program.SendError || host.questions)
            state.SkipWithError("the parallel download failed");
    }
    const double bytes = static_cast<double>(state.iterations()) * kDownloadBytes;
    state.SetBytesProcessed(state.iterations() * kDownloadBytes);
    state.counters["port_calls_per_byte"] = static_cast<double>(port.PortCalls() - calls0) / bytes;
    state.counters["ioctls_per_byte"] = static_cast<double>(driver->ioctls - ioctls0) / bytes;
    state.counters["us_per_byte"] =
        benchmark::Counter(bytes, benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                           benchmark::Counter::OneK::kIs1000);
}
BENCHMARK(BM_ParallelDownloadThroughDriver)->Unit(benchmark::kMillisecond)->UseRealTime();

// One glyph answer (5Fh, 36 bytes, 00h) back through nibble mode.
void BM_ParallelReverseRead(benchmark::State& state) {
    quillet::test::ParallelPrinter port;
    Program program;
    BenchHost host;
    port.Attach(program);
    std::vector<uint8_t> answer(38, 0xA5);
    answer.front() = 0x5F;
    answer.back() = 0x00;
    const int64_t calls0 = port.PortCalls();
    for (auto _ : state) {
        port.QueueAnswer(answer);
        if (LptReverseRead(program, host).size() != 76)
            state.SkipWithError("short answer");
    }
    const double bytes = static_cast<double>(state.iterations()) * 38;
    state.SetBytesProcessed(state.iterations() * 38);
    state.counters["port_calls_per_byte"] = static_cast<double>(port.PortCalls() - calls0) / bytes;
}
BENCHMARK(BM_ParallelReverseRead)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
