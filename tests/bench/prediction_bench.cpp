// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

// Speed of the switch-level prediction: one design's steady state with its switches followed,
// and the same with the 64 tolerance corners, as the check computes them for every design.

#include "calc/design_inputs.h"
#include "check/design_check.h"
#include "check/switching_model.h"
#include "check/transistor_physics.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <string>
#include <variant>

namespace {

using namespace quellarin;

struct Case {
    AstableParts parts;
    TransistorParameters transistor;
};

// The check's standard parts and the generic transistor at the advised cut-off frequency.
Case Design(const std::array<std::string_view, 4>& texts) {
    const auto inputs = std::get<DesignInputs>(ValidateDesignInputs(texts, "."));
    const auto check = std::get<DesignCheck>(RunDesignCheck(inputs, {}, "."));
    const double cutoff = std::max(10.0, static_cast<double>(inputs.Gain) / 3.0) *
                          static_cast<double>(check.design.CutoffFrequency) * 1e3;
    return {SymmetricParts(check.design.SupplyVoltage, check.r1.value.ToDouble(),
                           check.r2.value.ToDouble(), check.c.value.ToDouble()),
            GenericTransistor(inputs.Gain, cutoff)};
}

void Nominal(benchmark::State& state, const std::array<std::string_view, 4>& texts) {
    const Case c = Design(texts);
    for (auto _ : state)
        benchmark::DoNotOptimize(OperateAstable(c.transistor, c.parts));
}

void WithCorners(benchmark::State& state, const std::array<std::string_view, 4>& texts) {
    const Case c = Design(texts);
    for (auto _ : state)
        benchmark::DoNotOptimize(OperateOverTolerances(c.transistor, c.parts, 0.05, 0.10));
}

BENCHMARK_CAPTURE(Nominal, LowExample, {"40", "15", "4.5", "0.002"})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Nominal, MidExample, {"25", "8", "7", "10"})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Nominal, HighExample, {"10", "1.2", "1.5", "490"})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WithCorners, LowExample, {"40", "15", "4.5", "0.002"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WithCorners, MidExample, {"25", "8", "7", "10"})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WithCorners, HighExample, {"10", "1.2", "1.5", "490"})
    ->Unit(benchmark::kMicrosecond);
// Low voltage, high gain: the longest approach to the switch.
BENCHMARK_CAPTURE(WithCorners, LowVoltageHighGain, {"852", "0.7149", "1.042", "0.02847"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
