// SPDX-License-Identifier: GPL-3.0-or-later
// FFT32 + FFTP32, and FFT32 alone, against FFTW's single-precision complex
// transform of the same length, in one process, plus the element-by-element
// reading the library must match bit for bit. Prints the time ratios at the
// end.
#include "velport/velport.h"

#include "fft_reference.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// Each library benchmark first has its output checked against the ref routines, then times the
// same calls on tables and noise held in a Block. RatioReporter gathers CPU times by benchmark
// name while the runs are reported, and main prints the quotients once all runs are over. The
// names tie the two halves together: the strings in PrintRatios have to equal a registered
// function name plus a slash and the length, or that row is left out.
struct Block {
    explicit Block(int n) : n(n), C(n + 1), S(n + 1), X(n + 1), Y(n + 1), D(n + 1), R(n + 1) {
        // FFT32 is handed these tables later, so they are filled here, once per length and outside
        // any timed loop.
        FFTK32(n, C.data(), S.data(), R.data());
        // The fixed seed gives every run, and the reference, the same samples.
        std::mt19937 gen(42);
        std::uniform_real_distribution<float> uni(-1.0f, 1.0f);
        for (float& d : D) {
            d = uni(gen);
        }
    }
    int n;
    std::vector<float> C, S, X, Y, D;
    std::vector<int16_t> R;
};

// Both sides start from zeroed X and Y of n + 1 elements, so an element that neither side writes
// compares equal. This relies on a freshly built Block.
bool MatchesLiteralReading(Block& b, int window) {
    FFT32(b.n, b.C.data(), b.S.data(), b.X.data(), b.Y.data(), b.R.data(), window, b.D.data(), 0);
    FFTP32(b.n, b.X.data(), b.Y.data());
    std::vector<float> X(b.n + 1), Y(b.n + 1);
    ref::FFT32(b.n, b.C.data(), b.S.data(), X.data(), Y.data(), b.R.data(), window, b.D.data(), 0);
    ref::FFTP32(b.n, X.data(), Y.data());
    // Comparing bytes is stricter than comparing floats: 0.0 and -0.0 count as different. For n =
    // 1024 each call covers 1025 floats, 4100 bytes.
    return std::memcmp(X.data(), b.X.data(), X.size() * sizeof(float)) == 0 &&
           std::memcmp(Y.data(), b.Y.data(), Y.size() * sizeof(float)) == 0;
}

// The check runs before the timed loop and with the same window, so a mismatch yields an error
// instead of a time. It covers FFTP32 even when magnitudes is false and only FFT32 is timed.
void RunVelport(benchmark::State& state, int window, bool magnitudes = true) {
    Block b(static_cast<int>(state.range(0)));
    if (!MatchesLiteralReading(b, window)) {
        state.SkipWithError("output differs from the literal reading");
        return;
    }
    for (auto _ : state) {
        FFT32(b.n, b.C.data(), b.S.data(), b.X.data(), b.Y.data(), b.R.data(), window, b.D.data(),
              0);
        if (magnitudes) {
            FFTP32(b.n, b.X.data(), b.Y.data());
        }
        // Letting the pointer escape and then clobbering memory keeps the compiler from dropping
        // stores nobody reads.
        benchmark::DoNotOptimize(b.X.data());
        benchmark::ClobberMemory();
    }
}

void Velport(benchmark::State& state) {
    RunVelport(state, 1);
}

// Differs from Velport only in the window argument, so the quotient of the two shows what the
// window costs.
void VelportHann(benchmark::State& state) {
    RunVelport(state, 3);
}

// FFT32 alone, the part that does what FFTW does.
void VelportFft32(benchmark::State& state) {
    RunVelport(state, 1, false);
}

// Uses the same data and window as Velport, so their ratios to FFTW can be read side by side.
void LiteralReading(benchmark::State& state) {
    Block b(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        ref::FFT32(b.n, b.C.data(), b.S.data(), b.X.data(), b.Y.data(), b.R.data(), 1, b.D.data(),
                   0);
        ref::FFTP32(b.n, b.X.data(), b.Y.data());
        benchmark::DoNotOptimize(b.X.data());
        benchmark::ClobberMemory();
    }
}

void Fftw(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto* in = fftwf_alloc_complex(n);
    auto* out = fftwf_alloc_complex(n);
    // Planning with FFTW_MEASURE overwrites both arrays, so the input has to be filled after this
    // call.
    fftwf_plan plan = fftwf_plan_dft_1d(n, in, out, FFTW_FORWARD, FFTW_MEASURE);
    std::mt19937 gen(42);
    std::uniform_real_distribution<float> uni(-1.0f, 1.0f);
    for (int i = 0; i < n; ++i) {
        // Same seed and range as Block, as real samples with a zero imaginary part.
        in[i][0] = uni(gen);
        in[i][1] = 0.0f;
    }
    for (auto _ : state) {
        fftwf_execute(plan);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    fftwf_destroy_plan(plan);
    fftwf_free(in);
    fftwf_free(out);
}

// A length added here also has to be added to the lists in PrintRatios to be shown there.
#define LENGTHS Arg(1024)->Arg(4096)->Arg(16384)
BENCHMARK(Fftw)->LENGTHS;
BENCHMARK(Velport)->LENGTHS;
BENCHMARK(VelportHann)->LENGTHS;
BENCHMARK(VelportFft32)->LENGTHS;
BENCHMARK(LiteralReading)->LENGTHS;

// Keeps the CPU time per iteration of every benchmark (the median when run
// with --benchmark_repetitions) so that the ratios can be printed. CPU time,
// because the machines are shared and wall time counts other people's work.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            const std::string name = r.run_name.str();
            // Once a median is stored for a name, single runs no longer replace it. Runs that
            // ended in an error before iterating are left out.
            if (r.run_type == Run::RT_Iteration && r.iterations > 0 && !median_.count(name)) {
                times_[name] = r.GetAdjustedCPUTime();
            } else if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
                // run_name carries no aggregate suffix, so the median lands under the same key as
                // the single runs, such as Velport/1024.
                times_[name] = r.GetAdjustedCPUTime();
                median_.insert(name);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void PrintRatios() const {
        std::printf("\nCPU time relative to FFTW (same length; goal for Velport <= 2.0):\n");
        for (const char* name : {"Velport", "VelportHann", "VelportFft32", "LiteralReading"}) {
            for (const char* n : {"1024", "4096", "16384"}) {
                const auto mine = times_.find(std::string(name) + "/" + n);
                const auto fftw = times_.find(std::string("Fftw/") + n);
                // A benchmark filtered out or failed has no entry, and its row is skipped. Times
                // of 30 and 20 print as 1.50x.
                if (mine != times_.end() && fftw != times_.end() && fftw->second > 0) {
                    std::printf("  %-15s n = %-5s  %6.2fx\n", name, n, mine->second / fftw->second);
                }
            }
        }
        std::printf(
            "\nCPU time of the Hann window relative to the rectangular one (goal <= 1.2):\n");
        for (const char* n : {"1024", "4096", "16384"}) {
            const auto hann = times_.find(std::string("VelportHann/") + n);
            const auto rect = times_.find(std::string("Velport/") + n);
            if (hann != times_.end() && rect != times_.end() && rect->second > 0) {
                std::printf("  n = %-5s  %6.2fx\n", n, hann->second / rect->second);
            }
        }
    }

private:
    std::map<std::string, double> times_;
    std::set<std::string> median_;
};

} // namespace

// Unless told otherwise, every figure is the median of several repetitions
// run in random interleaving, so that a change in the machine's load during
// the run weighs on FFTW and on the library alike.
int main(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    bool repetitions = false;
    for (int i = 1; i < argc; ++i) {
        // The 23 characters compared are the flag without its value, so any count given by the
        // user turns off all three defaults.
        repetitions = repetitions || std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0;
    }
    static char kRepetitions[] = "--benchmark_repetitions=9";
    static char kInterleave[] = "--benchmark_enable_random_interleaving=true";
    static char kAggregates[] = "--benchmark_report_aggregates_only=true";
    if (!repetitions) {
        // Inserted right after the program name, ahead of the user's own flags.
        args.insert(args.begin() + 1, {kRepetitions, kInterleave, kAggregates});
    }
    argc = static_cast<int>(args.size());
    // argc is taken before the closing null is added, and data() after it, since push_back may
    // move the array.
    args.push_back(nullptr);
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the flags it knows, so whatever remains is an error.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
