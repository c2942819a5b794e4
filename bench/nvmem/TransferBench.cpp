// SPDX-License-Identifier: GPL-3.0-or-later
// Figures of the NV memory transfers through the virtual printer:
// - the glyph phase of a Standard download (8064 bytes) to the pseudo-terminal
//   printer taking bytes at 38,400 bit/s, against the line's 3,840 bytes/s;
// - the parallel download's own cost per byte;
// - the status reads of one reverse read, with XFlag low (IEEE 1284) and high;
// - a whole upload of both fonts on each front, the program's fixed pauses
//   counted as the program waits them, the link's time as it is spent;
// - the quick reader's upload of both fonts against the line time;
// - File > Verify data of both fonts against the same line time.
#include "BenchHost.h"
#include "VirtualPrinters.h"
#include "base/Program.h"
#include "link/Common.h"
#include "link/InterfaceView.h"
#include "link/LPTComm.h"
#include "link/SerialService.h"
#include "nvmem/DlgRead.h"
#include "nvmem/DlgVerify.h"
#include "nvmem/DlgWrite.h"
#include "nvmem/NvCommands.h"
#include "nvmem/NvTransfer.h"
#include "support/Models.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <poll.h>

namespace {

using namespace quillet;
using bench::BenchHost;

constexpr double kLineBytesPerSecond = 38400.0 / 10; // 8N1: ten bits a byte
constexpr int kGlyphBytes = 128 * (36 + 27);

// The Standard model with every glyph drawn.
void Prepare(Program& p, Host& host) {
    test::StartOnStandard(p, host);
    for (int slot = 0; slot < 128; ++slot)
        for (int row = 1; row <= 24; ++row)
            for (int col = 0; col < 24; ++col)
                p.FontData[static_cast<size_t>(slot)][static_cast<size_t>(row)]
                          [static_cast<size_t>(col)] = (slot + row * 3 + col) % 5 < 2 ? '1' : '0';
}

// The program on the parallel interface, its port the emulated one.
void OnParallel(Program& p, Host& host, const test::ParallelPrinter& printer, bool xflagHigh) {
    p.Interface = kInterfaceParallel;
    p.LPTBidirection = true;
    printer.Attach(p);
    printer.SetXFlag(xflagHigh);
    ApplyInterfaceConfig(p, host);
}

// Port 1 is the virtual printer's line, at the rate its pacing is set to.
void UseSerialPrinterAt38400(Program& p, const test::SerialPrinter& printer) {
    p.COMDevice[0] = printer.Device();
    p.COMBaud = 384;
}

// The glyph phase of a download alone, as the staging holds it.
void SendStaged(Program& p, NvTransfer& transfer) {
    for (int font = 0; font < 2; ++font)
        for (int slot = 0; slot < 128 && !p.SendError; ++slot)
            transfer.Send(StagedImage(p, slot, font));
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_SerialGlyphPhaseAt38400(benchmark::State& state) {
    test::SerialPrinter printer({"--baud", "38400"});
    Program p;
    BenchHost host;
    Prepare(p, host);
    UseSerialPrinterAt38400(p, printer);
    ApplyInterfaceConfig(p, host);
    StageGlyphImages(p);
    double seconds = 0;
    for (auto _ : state) {
        NvTransfer transfer(p, host);
        transfer.Begin();
        transfer.Send(WriteHeader(p));
        printer.Sync();
        const auto t0 = std::chrono::steady_clock::now();
        SendStaged(p, transfer);
        printer.Sync(); // until the printer has taken the last byte
        const double s = Seconds(t0);
        state.SetIterationTime(s);
        seconds += s;
        transfer.End();
        if (p.SendError || host.questions)
            state.SkipWithError("the serial download failed");
    }
    const double bytes = static_cast<double>(state.iterations()) * kGlyphBytes;
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    state.counters["bytes_per_s"] = bytes / seconds;
    state.counters["line_pct"] = 100 * bytes / seconds / kLineBytesPerSecond;
}
BENCHMARK(BM_SerialGlyphPhaseAt38400)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

void BM_ParallelGlyphPhase(benchmark::State& state) {
    test::ParallelPrinter printer;
    Program p;
    BenchHost host;
    Prepare(p, host);
    OnParallel(p, host, printer, false);
    StageGlyphImages(p);
    int64_t calls = 0, reads = 0;
    double seconds = 0;
    NvTransfer transfer(p, host);
    for (auto _ : state) {
        transfer.Send(WriteHeader(p));
        const int64_t calls0 = printer.PortCalls(), reads0 = printer.StatusReads();
        const auto t0 = std::chrono::steady_clock::now();
        SendStaged(p, transfer);
        seconds += Seconds(t0);
        calls += printer.PortCalls() - calls0;
        reads += printer.StatusReads() - reads0;
        if (p.SendError || host.questions)
            state.SkipWithError("the parallel download failed");
    }
    const double bytes = static_cast<double>(state.iterations()) * kGlyphBytes;
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    state.counters["ns_per_byte"] = seconds * 1e9 / bytes;
    state.counters["port_calls_per_byte"] = static_cast<double>(calls) / bytes;
    state.counters["status_reads_per_byte"] = static_cast<double>(reads) / bytes;
}
BENCHMARK(BM_ParallelGlyphPhase)->Unit(benchmark::kMillisecond)->UseRealTime();

// One glyph's answer (5Fh, 36 bytes, 00h) through nibble mode; argument 0:
// XFlag low, where the negotiation's pattern poll runs to its bound, 1: high.
void BM_ReverseReadOfOneGlyph(benchmark::State& state) {
    test::ParallelPrinter printer;
    Program p;
    BenchHost host;
    Prepare(p, host);
    OnParallel(p, host, printer, state.range(0) != 0);
    int64_t reads = 0;
    for (auto _ : state) {
        LptSendHex(p, host, ReadCommand(false, 0x6000, 36));
        const int64_t before = printer.StatusReads();
        if (LptReverseRead(p, host).size() != 2 * 38)
            state.SkipWithError("short answer");
        reads += printer.StatusReads() - before;
    }
    state.counters["status_reads"] =
        static_cast<double>(reads) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ReverseReadOfOneGlyph)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A whole upload of both fonts from "&Read data ..." to the converted glyphs;
// argument 0: serial (printer at 38,400 bit/s), 1: parallel with XFlag low,
// 2: parallel with XFlag high.
void BM_WholeUpload(benchmark::State& state) {
    const int front = static_cast<int>(state.range(0));
    std::unique_ptr<test::SerialPrinter> serial;
    std::unique_ptr<test::ParallelPrinter> parallel;
    Program p;
    BenchHost host;
    Prepare(p, host);
    if (front == 0) {
        serial = std::make_unique<test::SerialPrinter>(std::vector<std::string>{"--baud", "38400"});
        UseSerialPrinterAt38400(p, *serial);
        // The answer comes inside the program's 400 ms; here it is awaited
        // and the pause passed, each counted where it belongs.
        host.settle = [&] {
            serial->Sync();
            SerialService& comm = Comm(p);
            for (int i = 0, seen = -1; comm.PortOpen() && i < 500; ++i) {
                const int now = comm.InBufferCount();
                if (now == seen)
                    break;
                seen = now;
                pollfd none{};
                poll(&none, 0, 1);
            }
        };
    } else {
        parallel = std::make_unique<test::ParallelPrinter>();
        OnParallel(p, host, *parallel, front == 2);
    }
    if (serial)
        ApplyInterfaceConfig(p, host);
    host.user = [&](ModalDialog& dialog) { static_cast<DlgRead&>(dialog).CmdStart_Click(host); };
    double total = 0, paused = 0;
    for (auto _ : state) {
        const int64_t paused0 = host.pausedMs, settle0 = host.settleMs;
        const int64_t start = host.NowMs();
        MnuFileRead_Click(p, host);
        const int64_t settle = host.settleMs - settle0;
        state.SetIterationTime(static_cast<double>(host.NowMs() - start - settle) / 1000);
        total += static_cast<double>(host.NowMs() - start - settle) / 1000;
        paused += static_cast<double>(host.pausedMs - paused0) / 1000;
        if (p.CancelFlag || host.questions)
            state.SkipWithError("the upload failed");
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["total_s"] = total / n;
    state.counters["pauses_s"] = paused / n;
    state.counters["link_s"] = (total - paused) / n;
}
BENCHMARK(BM_WholeUpload)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kSecond)
    ->UseManualTime()
    ->Iterations(1);

// The link's own time of a command that reads both fonts back: the fixed
// pauses around the reading (START, the result, converting or comparing)
// are the same at either pace and are left out.
double ReadingSeconds(Program& p, BenchHost& host, void (*command)(Program&, Host&)) {
    const int64_t paused0 = host.pausedMs;
    const int64_t start = host.NowMs();
    command(p, host);
    return static_cast<double>(host.NowMs() - start - (host.pausedMs - paused0)) / 1000;
}

// Both fonts read back from a printer at 38,400 bit/s on a pseudo-terminal,
// the dialog started at once.
struct ReadingAt38400 {
    explicit ReadingAt38400(bool quick) {
        Prepare(p, host);
        UseSerialPrinterAt38400(p, printer);
        p.QuickReading = quick;
        ApplyInterfaceConfig(p, host);
        host.user = [this](ModalDialog& dialog) {
            static_cast<DlgRead&>(dialog).CmdStart_Click(host);
        };
    }
    test::SerialPrinter printer{{"--baud", "38400"}};
    Program p;
    BenchHost host;
};

// The bytes moved both ways by reading both fonts: 256 commands of 10 bytes,
// 128 answers of 38 and 128 of 29 bytes.
constexpr int kReadingBytes = 256 * 10 + 128 * (36 + 2) + 128 * (27 + 2);

// Set > "&Quick Reading": both fonts of the Standard model read back from the
// printer at 38,400 bit/s, each command sent as soon as the answer before it
// is complete. Reported against the line time of the bytes moved both ways;
// the documented pace takes 132 s for the same.
void BM_QuickUploadAt38400(benchmark::State& state) {
    ReadingAt38400 r(true);
    Program& p = r.p;
    BenchHost& host = r.host;
    const double line = kReadingBytes / kLineBytesPerSecond;
    double reading = 0;
    for (auto _ : state) {
        const double link = ReadingSeconds(p, host, MnuFileRead_Click);
        state.SetIterationTime(link);
        reading += link;
        if (p.CancelFlag || host.questions || p.EditMark(127, 1) != '1')
            state.SkipWithError("the upload failed");
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["reading_s"] = reading / n;
    state.counters["line_s"] = line;
    state.counters["x_line"] = reading / n / line;
    state.counters["documented_s"] = 132;
}
BENCHMARK(BM_QuickUploadAt38400)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(3);

// File > "Verify data ...": both fonts of the Standard model read back from
// the printer at 38,400 bit/s and compared with the cells, which hold what
// the printer holds; the link's time against the line time, as above.
void BM_VerifyAt38400(benchmark::State& state) {
    ReadingAt38400 r(false);
    Program& p = r.p;
    BenchHost& host = r.host;
    std::vector<uint8_t> nv;
    for (int font = 0; font < 2; ++font)
        for (int slot = 0; slot < 128; ++slot) {
            const std::string image = GlyphTransferImage(p, slot, font);
            for (size_t i = 0; i + 1 < image.size(); i += 2)
                nv.push_back(static_cast<uint8_t>(std::stoi(image.substr(i, 2), nullptr, 16)));
        }
    r.printer.LoadNv(0x6000, nv);
    const double line = kReadingBytes / kLineBytesPerSecond;
    double reading = 0;
    int marked = 0;
    for (auto _ : state) {
        const double link = ReadingSeconds(p, host, MnuFileVerify_Click);
        state.SetIterationTime(link);
        reading += link;
        if (p.CancelFlag || host.questions != 1)
            state.SkipWithError("the verify did not end");
        host.questions = 0;
        // Glyphs an answer cut by the machine's load made the verify mark.
        for (const auto& marks : p.VerifyMark)
            marked += marks[0] + marks[1];
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["reading_s"] = reading / n;
    state.counters["line_s"] = line;
    state.counters["x_line"] = reading / n / line;
    state.counters["marked"] = static_cast<double>(marked) / n;
}
BENCHMARK(BM_VerifyAt38400)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(3);

// File > "Verify data ..." against a printer that takes read commands and
// never answers, at the default wait time of 5 s: three codes waited out,
// then the verify ends. Before answers were framed by the wait time it ended
// the same way; `limit_s` is what it must stay within.
void BM_VerifyOfASilentPrinter(benchmark::State& state) {
    ReadingAt38400 r(false);
    Program& p = r.p;
    BenchHost& host = r.host;
    r.printer.Command("silent 1");
    double reading = 0;
    for (auto _ : state) {
        const double link = ReadingSeconds(p, host, MnuFileVerify_Click);
        state.SetIterationTime(link);
        reading += link;
        host.questions = 0;
    }
    state.counters["reading_s"] = reading / static_cast<double>(state.iterations());
    state.counters["limit_s"] = 30;
}
BENCHMARK(BM_VerifyOfASilentPrinter)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

// Set > "&Quick Reading" of both fonts from a printer at 38,400 bit/s whose
// answers stop for 400 ms after their first ten bytes. The quiet of 100 ms
// used to end each answer there and take its tail for the next one's head;
// now each answer is waited on to its end: the link time against the
// line's plus 256 pauses.
void BM_QuickUploadOfAPausingPrinter(benchmark::State& state) {
    ReadingAt38400 r(true);
    Program& p = r.p;
    BenchHost& host = r.host;
    r.printer.Command("pause 10 400");
    const double least = kReadingBytes / kLineBytesPerSecond + 256 * 0.4;
    double reading = 0;
    for (auto _ : state) {
        const double link = ReadingSeconds(p, host, MnuFileRead_Click);
        state.SetIterationTime(link);
        reading += link;
        if (p.CancelFlag || host.questions || p.EditMark(127, 1) != '1')
            state.SkipWithError("the upload failed");
    }
    state.counters["reading_s"] = reading / static_cast<double>(state.iterations());
    state.counters["line_and_pauses_s"] = least;
}
BENCHMARK(BM_QuickUploadOfAPausingPrinter)
    ->Unit(benchmark::kSecond)
    ->UseManualTime()
    ->Iterations(1);

} // namespace

BENCHMARK_MAIN();
