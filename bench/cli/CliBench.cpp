// SPDX-License-Identifier: GPL-3.0-or-later
// quillet-cli write --verify of the Standard set to the pseudo-terminal printer
// taking bytes at 38,400 bit/s, in real time, against the line time of the
// bytes moved plus the program's fixed pauses (the one second after the
// header and the model table's 300 ms at start).
#include "BenchHost.h"
#include "VirtualPrinters.h"
#include "base/Program.h"
#include "cli/Cli.h"
#include "fontcore/FontData.h"
#include "fontcore/HexFontFile.h"
#include "support/Models.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <sstream>

namespace {

using namespace quillet;

constexpr double kLineBytesPerSecond = 38400.0 / 10; // 8N1: ten bits a byte
constexpr double kPausesSeconds = 1.0 + 0.3;
// Write: header and 128 x (36 + 27) glyph bytes; verify: 256 read commands of
// ten bytes. The virtual printer takes these at the line's pace; its answers
// (256 framed glyphs, 8,576 bytes) come back unpaced, so they are reported
// apart: a real line would add their 2.2 s.
constexpr double kBytesToPrinter = 10 + 128 * (36 + 27) + 256 * 10;
constexpr double kAnswerBytes = 128 * (38 + 29);

void WriteFonts(const test::TempDir& folder) {
    Program p;
    bench::BenchHost host;
    test::StartOnStandard(p, host);
    for (int font = 0; font < 2; ++font) {
        SelectFont(p, host, font);
        for (int slot = 0; slot < 128; ++slot)
            for (int r = 1; r <= 24; ++r)
                for (int c = 0; c < 12; ++c)
                    p.FontData[slot][r][12 * font + c] = (slot + r * 3 + c) % 5 < 2 ? '1' : '0';
        folder.Write(font == 0 ? "A.cgh" : "B.cgh", FontFileText(p, ";"));
    }
}

void BM_CliWriteVerifyAt38400(benchmark::State& state) {
    test::SerialPrinter printer({"--baud", "38400"});
    test::TempDir folder;
    folder.Write("Models.Dat", "QL    Model data for Quillet   12-15-2026   09:05:07\r\n");
    WriteFonts(folder);
    double seconds = 0;
    for (auto _ : state) {
        cli::Invocation run({"write", "--port", printer.Device(), "--baud", "38400", "--font-a",
                             folder.File("A.cgh"), "--font-b", folder.File("B.cgh"), "--verify"},
                            folder.path());
        std::ostringstream out, err;
        const auto t0 = std::chrono::steady_clock::now();
        const int status = cli::RunCli(run, out, err);
        const double s =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        seconds += s;
        if (status != cli::kExitDone)
            state.SkipWithError(err.str().c_str());
    }
    const double perRun = seconds / static_cast<double>(state.iterations());
    const double goal = kBytesToPrinter / kLineBytesPerSecond + kPausesSeconds;
    state.counters["seconds"] = perRun;
    state.counters["line_and_pauses_s"] = goal;
    state.counters["ratio"] = perRun / goal;
    state.counters["answers_line_s"] = kAnswerBytes / kLineBytesPerSecond;
}
BENCHMARK(BM_CliWriteVerifyAt38400)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(2);

} // namespace

BENCHMARK_MAIN();
