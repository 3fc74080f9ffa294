// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

// Speed of what the waveform chart does at every zoom, pan and move of the pointer, on a run of
// 300,000 points (a long run; the examples write 2,500 to 20,000): the points of a trace cut
// down for a plot 1000 pixels wide, over the whole run and over a tenth of it, and the value
// under the cursor.

#include "chart/trace_points.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using namespace quellarin;

constexpr std::size_t kPoints = 300000;
constexpr std::size_t kPixels = 1000;

struct Trace {
    std::vector<double> time;
    std::vector<double> values;
};

// A square wave with exponential edges, 40 periods, unevenly spaced in time as ngspice's steps.
const Trace& LongRun() {
    static const Trace trace = [] {
        Trace t;
        double now = 0;
        for (std::size_t i = 0; i < kPoints; ++i) {
            now += 1e-6 * (1 + 0.5 * std::sin(static_cast<double>(i)));
            const double phase = std::fmod(now * 40 / 0.3, 1.0);
            t.time.push_back(now);
            t.values.push_back(phase < 0.5 ? -9 * std::exp(-phase * 40)
                                           : -9 + 9 * std::exp(-(phase - 0.5) * 40));
        }
        return t;
    }();
    return trace;
}

void DecimateWholeRun(benchmark::State& state) {
    const Trace& trace = LongRun();
    for (auto _ : state) {
        const TracePoints points =
            Decimate(trace.time, trace.values, trace.time.front(), trace.time.back(), kPixels);
        benchmark::DoNotOptimize(points);
    }
}
BENCHMARK(DecimateWholeRun)->Unit(benchmark::kMicrosecond);

void DecimateATenth(benchmark::State& state) {
    const Trace& trace = LongRun();
    const double from = trace.time[kPoints / 2];
    const double to = from + (trace.time.back() - trace.time.front()) / 10;
    for (auto _ : state) {
        const TracePoints points = Decimate(trace.time, trace.values, from, to, kPixels);
        benchmark::DoNotOptimize(points);
    }
}
BENCHMARK(DecimateATenth)->Unit(benchmark::kMicrosecond);

void ValueUnderTheCursor(benchmark::State& state) {
    const Trace& trace = LongRun();
    double t = trace.time.front();
    const double step = (trace.time.back() - trace.time.front()) / 997;
    for (auto _ : state) {
        t += step;
        if (t > trace.time.back())
            t = trace.time.front();
        benchmark::DoNotOptimize(ValueAt(trace.time, trace.values, t));
    }
}
BENCHMARK(ValueUnderTheCursor)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
