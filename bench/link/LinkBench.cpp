// Each link's own cost per byte, with the virtual printer answering at once:
// a Standard-model download (10-byte header, 128 glyphs of 36 bytes, 128 of
// 27) over the serial link to the pseudo-terminal printer and over the
// parallel link to the emulated port. The program's fixed pauses are not the
// link's work and are skipped.
#include "app/Host.h"
#include "app/Program.h"
#include "fontcore/GlyphImage.h"
#include "link/Common.h"
#include "link/LPTComm.h"
#include "link/PortIo.h"
#include "link/SerialService.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace quillet;

class BenchHost final : public Host {
public:
    MsgAnswer MessageBox(const MessageBoxRequest&) override {
        ++questions;
        return MsgAnswer::Yes;
    }
    FileDialogResult OpenFileDialog(const FileDialogRequest&) override { return {}; }
    FileDialogResult SaveFileDialog(const FileDialogRequest&) override { return {}; }
    void DoEvents() override {}
    int64_t NowMs() override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    void WaitUntil(int64_t) override {}
    LocalDateTime LocalTime() override { return {}; }
    void SetHourglass(bool) override {}
    void RunModal(ModalDialog&) override {}
    int questions = 0;
};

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

class PtyPrinter {
public:
    explicit PtyPrinter(const char* baud = nullptr) {
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            if (baud)
                execl(VPRINTER_PROGRAM, VPRINTER_PROGRAM, "--baud", baud,
                      static_cast<char*>(nullptr));
            else
                execl(VPRINTER_PROGRAM, VPRINTER_PROGRAM, static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        toChild_ = in[1];
        fromChild_ = out[0];
        device = Line();
    }
    // Blocks until the printer has taken everything sent so far.
    void Sync() {
        if (write(toChild_, "sync\n", 5) != 5 || Line() != "ok")
            throw std::runtime_error("virtual printer lost");
    }
    ~PtyPrinter() {
        close(toChild_);
        waitpid(pid_, nullptr, 0);
        close(fromChild_);
    }
    std::string device;

private:
    std::string Line() {
        std::string line;
        char c;
        while (read(fromChild_, &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    }
    pid_t pid_;
    int toChild_, fromChild_;
};

void BM_SerialDownload(benchmark::State& state) {
    PtyPrinter printer;
    Program program;
    BenchHost host;
    program.COMDevice[0] = printer.device;
    program.COMBaud = 384;
    ApplyInterfaceConfig(program, host);
    const std::vector<std::string> texts = Download();
    for (auto _ : state) {
        ComBeginTransfer(program);
        for (const std::string& t : texts)
            ComSendHex(program, host, t);
        ComEndTransfer(program);
        if (program.SendError || host.questions)
            state.SkipWithError("the serial download failed");
    }
    state.SetBytesProcessed(state.iterations() * kDownloadBytes);
    state.counters["us_per_byte"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kDownloadBytes,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                           benchmark::Counter::OneK::kIs1000);
}
BENCHMARK(BM_SerialDownload)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same link against a printer that takes bytes at 38,400 bit/s: the
// header and the first 20 glyphs, until the printer has them all. Shows the
// line, not the link, sets the pace.
void BM_SerialPacedLine(benchmark::State& state) {
    PtyPrinter printer("38400");
    Program program;
    BenchHost host;
    program.COMDevice[0] = printer.device;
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

struct EmulatedPort {
    EmulatedPort() {
        handle = dlopen(VPRINTER_PORT_LIBRARY, RTLD_NOW);
        if (!handle)
            throw std::runtime_error(dlerror());
        reinterpret_cast<void (*)()>(dlsym(handle, "vprinter_reset"))();
        calls = reinterpret_cast<int64_t (*)()>(dlsym(handle, "vprinter_port_calls"));
        queue = reinterpret_cast<void (*)(const uint8_t*, int32_t)>(
            dlsym(handle, "vprinter_queue_answer"));
    }
    ~EmulatedPort() { dlclose(handle); }
    void Attach(Program& program) {
        program.PortLibrary = BindPortLibrary(VPRINTER_PORT_LIBRARY,
                                              [](unsigned long, unsigned long, bool) { return 0; });
    }
    void* handle;
    int64_t (*calls)();
    void (*queue)(const uint8_t*, int32_t);
};

void BM_ParallelDownload(benchmark::State& state) {
    EmulatedPort port;
    Program program;
    BenchHost host;
    program.Interface = kInterfaceParallel;
    port.Attach(program);
    ApplyInterfaceConfig(program, host);
    const std::vector<std::string> texts = Download();
    const int64_t calls0 = port.calls();
    for (auto _ : state) {
        for (const std::string& t : texts)
            LptSendHex(program, host, t);
        if (program.SendError || host.questions)
            state.SkipWithError("the parallel download failed");
    }
    const double bytes = static_cast<double>(state.iterations()) * kDownloadBytes;
    state.SetBytesProcessed(state.iterations() * kDownloadBytes);
    state.counters["port_calls_per_byte"] = static_cast<double>(port.calls() - calls0) / bytes;
    state.counters["us_per_byte"] =
        benchmark::Counter(bytes, benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                           benchmark::Counter::OneK::kIs1000);
}
BENCHMARK(BM_ParallelDownload)->Unit(benchmark::kMillisecond)->UseRealTime();

// One glyph answer (5Fh, 36 bytes, 00h) back through nibble mode.
void BM_ParallelReverseRead(benchmark::State& state) {
    EmulatedPort port;
    Program program;
    BenchHost host;
    port.Attach(program);
    std::vector<uint8_t> answer(38, 0xA5);
    answer.front() = 0x5F;
    answer.back() = 0x00;
    const int64_t calls0 = port.calls();
    for (auto _ : state) {
        port.queue(answer.data(), static_cast<int32_t>(answer.size()));
        if (LptReverseRead(program, host).size() != 76)
            state.SkipWithError("short answer");
    }
    const double bytes = static_cast<double>(state.iterations()) * 38;
    state.SetBytesProcessed(state.iterations() * 38);
    state.counters["port_calls_per_byte"] = static_cast<double>(port.calls() - calls0) / bytes;
}
BENCHMARK(BM_ParallelReverseRead)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
