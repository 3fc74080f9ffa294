// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

// Speed of one whole calculation and of checking a very long text.

#include "calc/design_equations.h"
#include "calc/design_inputs.h"
#include "calc/result_format.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace quellarin;

void WholeCalculation(benchmark::State& state) {
    for (auto _ : state) {
        const ValidationResult checked = ValidateDesignInputs({"25", "8", "7", "10"}, ",");
        const DesignResults results = ComputeDesignResults(std::get<DesignInputs>(checked));
        std::size_t length = 0;
        const auto stop = FormatDesignResults(
            results, ",",
            [&length](std::size_t, const std::string& text) { length += text.size(); });
        benchmark::DoNotOptimize(stop);
        benchmark::DoNotOptimize(length);
    }
}
BENCHMARK(WholeCalculation)->Unit(benchmark::kMicrosecond);

// Checks `text` in Edit1 beside the mid-frequency example's other inputs, once per iteration.
void CheckAsGain(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        const ValidationResult checked = ValidateDesignInputs({text, "8", "7", "10"}, ",");
        benchmark::DoNotOptimize(checked);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}

void CheckingOneMegabyteText(benchmark::State& state) {
    // "25," followed by a megabyte of zeros: read in full, and accepted as 25.
    const std::string longText = "25," + std::string(1 << 20, '0');
    CheckAsGain(state, longText);
}
BENCHMARK(CheckingOneMegabyteText)->Unit(benchmark::kMillisecond);

void CheckingOneMegabyteOfDigits(benchmark::State& state) {
    // "25," followed by a megabyte of non-zero digits: cut after the digits that can matter,
    // the rest standing in as one digit.
    std::string longText = "25,";
    while (longText.size() < (1u << 20))
        longText += "123456789";
    CheckAsGain(state, longText);
}
BENCHMARK(CheckingOneMegabyteOfDigits)->Unit(benchmark::kMillisecond);

void CheckingTextsOfGrowingLength(benchmark::State& state) {
    // The time per byte stays flat as the text grows: the reading is linear.
    std::string longText = "25,";
    while (longText.size() < static_cast<std::size_t>(state.range(0)))
        longText += "123456789";
    CheckAsGain(state, longText);
}
BENCHMARK(CheckingTextsOfGrowingLength)
    ->RangeMultiplier(16)
    ->Range(1 << 12, 1 << 24)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
