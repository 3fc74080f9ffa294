// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

// Speed of one whole design check, from the texts to the JSON, as the window makes it on every
// keystroke and the command line once: the generic transistor fitted to its cut-off frequency,
// the switch-level prediction at a trial capacitance and at the chosen one, and its tolerance
// corners. It should stay well under a millisecond.

#include "check/check_json.h"
#include "check/check_request.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string>

namespace {

using namespace quellarin;

CheckRequest Request(const std::array<std::string, 4>& texts, Series resistors) {
    CheckRequest request;
    request.source = {InputOrigin::Arguments, texts, "", ","};
    request.resistors = resistors;
    request.optionTexts = DefaultOptionTexts(",");
    // A std::string, not a literal: GCC 12 warns falsely (-Wrestrict) on assigning the literal.
    request.optionSeparator = std::string(",");
    return request;
}

void Check(benchmark::State& state, const CheckRequest& request) {
    for (auto _ : state) {
        const CheckOutcome outcome = RunCheckRequest(request, ",");
        benchmark::DoNotOptimize(outcome);
    }
}

void WholeCheck(benchmark::State& state, const std::array<std::string, 4>& texts) {
    Check(state, Request(texts, Series::E24));
}
BENCHMARK_CAPTURE(WholeCheck, LowExample, {"40", "15", "4,5", "0,002"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WholeCheck, MidExample, {"25", "8", "7", "10"})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WholeCheck, HighExample, {"10", "1,2", "1,5", "490"})
    ->Unit(benchmark::kMicrosecond);
// Low voltage and a high gain: the longest approach to each switch.
BENCHMARK_CAPTURE(WholeCheck, LowVoltageHighGain, {"852", "0,7149", "1,042", "0,02847"})
    ->Unit(benchmark::kMicrosecond);

// The largest resistors and E96: the most decades and the longest table.
void WholeCheckLargeDesignE96(benchmark::State& state) {
    Check(state, Request({"50000", "0,01", "1000", "0,0000001"}, Series::E96));
}
BENCHMARK(WholeCheckLargeDesignE96)->Unit(benchmark::kMicrosecond);

void CheckAndJson(benchmark::State& state) {
    const CheckRequest request = Request({"25", "8", "7", "10"}, Series::E24);
    for (auto _ : state) {
        const CheckOutcome outcome = RunCheckRequest(request, ",");
        const std::string json = CheckJson(request.source, std::get<DesignCheck>(outcome), "x");
        benchmark::DoNotOptimize(json);
    }
}
BENCHMARK(CheckAndJson)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
