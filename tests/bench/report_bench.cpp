// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

// Speed of turning a report with a very long field into its Windows-1251 bytes.

#include "report/report.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace {

using namespace quellarin;

// About `megabytes` of UTF-8 made of `piece` repeated.
std::string Repeated(std::string_view piece, std::int64_t megabytes) {
    const std::size_t size = static_cast<std::size_t>(megabytes) << 20;
    std::string text;
    text.reserve(size + piece.size());
    while (text.size() < size)
        text += piece;
    return text;
}

void EncodeReport(benchmark::State& state, std::string_view piece) {
    const std::string text = Repeated(piece, state.range(0));
    for (auto _ : state) {
        const std::string bytes = ReportBytes(
            ReportLines({text, "8", "7", "10"}, {"52,5", "3,59", "9,0", "1607", "40"}, ","));
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

// Chinese characters: none of them exists in Windows-1251, each becomes "?".
void ReportWithUnmappableText(benchmark::State& state) {
    EncodeReport(state, "你好世界");
}
BENCHMARK(ReportWithUnmappableText)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

void ReportWithCyrillicText(benchmark::State& state) {
    EncodeReport(state, "Ёмкость конденсатора ");
}
BENCHMARK(ReportWithCyrillicText)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
