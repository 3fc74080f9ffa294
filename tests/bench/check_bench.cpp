// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

// Speed of one whole design check, from the texts to the JSON, as the window makes it on every
// keystroke and the command line once.

#include "check/check_json.h"
#include "check/check_request.h"

#include <benchmark/benchmark.h>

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

void WholeCheckMidExample(benchmark::State& state) {
    Check(state, Request({"25", "8", "7", "10"}, Series::E24));
}
BENCHMARK(WholeCheckMidExample)->Unit(benchmark::kMicrosecond);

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
