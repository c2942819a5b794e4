// SPDX-License-Identifier: GPL-3.0-or-later
// encode of a 2 KB receipt in four scripts, against the 5 ms a receipt may
// take: the code map read, then the text (composed form, clusters, Arabic
// forms, visual order) into printer bytes.
#include "text/Encode.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace quillet::text;

const char* const kLines[] = {
    "Ph\xE1\xBB\x9F b\xC3\xB2 t\xC3\xA1i        45.000 \xE2\x82\xAB\n",
    "C\xC3\xA0 ph\xC3\xAA s\xE1\xBB\xAF" "a \xC4\x91\xC3\xA1     25.000 \xE2\x82\xAB\n",
    "Espresso                  2,50 \xE2\x82\xAC\n",
    "\xE0\xB8\x81\xE0\xB8\xB2\xE0\xB9\x81\xE0\xB8\x9F\xE0\xB9\x80\xE0\xB8\xA2\xE0\xB9\x87"
    "\xE0\xB8\x99          60\n",
    "\xD8\xB4\xD8\xA7\xD9\x8A \xD8\xA8\xD8\xA7\xD9\x84\xD9\x86\xD8\xB9\xD9\x86\xD8\xA7\xD8\xB9"
    "        12\n",
};

std::string Receipt() {
    std::string text;
    for (size_t i = 0; text.size() < 2048; ++i)
        text += kLines[i % std::size(kLines)];
    return text;
}

// The map that import --text writes for the receipt.
std::string MapOf(const std::string& text) {
    std::u32string codepoints;
    std::string error, map;
    ReadUtf8Text(text, codepoints, error);
    int slot = 0;
    for (const ClusterCount& c : CountClusters(codepoints, true))
        map += quillet::fontio::CodeMapLine(slot++, c.cluster) + "\r\n";
    return map;
}

void BM_EncodeReceipt(benchmark::State& state) {
    const std::string receipt = Receipt();
    const std::string map = MapOf(receipt);
    for (auto _ : state) {
        PrinterCodes codes;
        std::string bytes, error;
        std::vector<Replaced> replaced;
        if (!ReadPrinterCodes(map, codes, error) ||
            !EncodeText(receipt, codes, {}, bytes, replaced, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * receipt.size()));
    state.counters["receipt_bytes"] = static_cast<double>(receipt.size());
    state.counters["goal_ms"] = 5;
}
BENCHMARK(BM_EncodeReceipt)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
