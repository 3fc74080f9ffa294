// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/measure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace quellarin::sim {
namespace {

// A synthetic output of period 1 s on a 9 V rail: a 1 ms linear rise from -9 V to -0.05 V at
// 0.25 s + k, a plateau, and from 0.75 s + k an exponential fall back to -9 V with τ = 20 ms.
// Optionally the fall chatters around its middle (it crosses -4.5 V three times), the plateau
// sags by 1 V after 0.1 s the way a transistor at the edge of saturation does, or the output
// dips to -8 V for 10 ms soon after each rise while the other collector stays where it is.
struct Fixture {
    int periods = 10;
    bool chatter = false;
    bool sag = false;
    bool dip = false;
};

constexpr double kDt = 1e-4;
constexpr double kFirstRise = 0.25;
constexpr double kRamp = 1e-3;
constexpr double kTau = 0.02;
constexpr double kHigh = -0.05;
constexpr double kLow = -9;
constexpr double kMiddle = (kHigh + kLow) / 2;

double Output(double t, const Fixture& f) {
    if (t < kFirstRise)
        return kLow;
    const double phase = std::fmod(t - kFirstRise, 1.0);
    if (phase < kRamp)
        return kLow + (kHigh - kLow) * phase / kRamp;
    const double top = f.sag && phase > 0.1 ? kHigh - 1 + std::exp(-(phase - 0.1) / 0.01) : kHigh;
    if (phase < 0.5)
        return top;
    const double fallTop = f.sag ? kHigh - 1 : kHigh;
    const double fallen = phase - 0.5;
    double v = kLow + (fallTop - kLow) * std::exp(-fallen / kTau);
    // Back above the middle for three steps just after the first crossing.
    const double crossing = kTau * std::log((fallTop - kLow) / (kMiddle - kLow));
    if (f.chatter && fallen > crossing + 1.5 * kDt && fallen < crossing + 4.5 * kDt)
        v += 1.0;
    return v;
}

Waveform Make(const Fixture& f) {
    Waveform w;
    for (int i = 0; i * kDt <= f.periods; ++i) {
        const double t = i * kDt;
        const double out = Output(t, f);
        const double phase = std::fmod(t - kFirstRise, 1.0);
        const bool dipping = f.dip && t > kFirstRise && phase > 0.02 && phase < 0.03;
        w.time.push_back(t);
        w.collector2.push_back(dipping ? -8 : out);
        w.collector1.push_back(kLow + kHigh - out);
        // The bases peak once each, within the measured periods.
        w.base1.push_back(std::abs(t - 6.5) < kDt / 2 ? 8.0 : -0.7);
        w.base2.push_back(std::abs(t - 7.5) < kDt / 2 ? 8.5 : -0.7);
    }
    return w;
}

OutputMeasurements Measure(const Waveform& w) {
    auto measured = MeasureOutput(w, 9, ",");
    if (auto* message = std::get_if<std::string>(&measured))
        ADD_FAILURE() << *message;
    return std::get<OutputMeasurements>(measured);
}

int NaiveCrossings(const Waveform& w, double level) {
    int count = 0;
    for (std::size_t i = 1; i < w.size(); ++i)
        count += (w.collector2[i - 1] > level) != (w.collector2[i] > level);
    return count;
}

struct MeasureCase {
    const char* name;
    Fixture fixture;
    double duty;
    double dutyTolerance;
    double fall;
};

void PrintTo(const MeasureCase& c, std::ostream* os) {
    *os << c.name;
}

class Measuring : public ::testing::TestWithParam<MeasureCase> {};

TEST_P(Measuring, WholePeriodsAfterTheStartUp) {
    const MeasureCase& c = GetParam();
    const Waveform w = Make(c.fixture);
    const OutputMeasurements m = Measure(w);
    // Rises at 0.25 … 9.25 s: ten of them, the first two periods are the start-up.
    EXPECT_EQ(m.periods, 10 - 1 - kStartupPeriods);
    EXPECT_NEAR(m.from, 2.25 + kRamp / 2, 1e-9);
    EXPECT_NEAR(m.to, 9.25 + kRamp / 2, 1e-9);
    EXPECT_NEAR(m.period, 1.0, 1e-9);
    EXPECT_NEAR(m.frequency, 1.0, 1e-9);
    EXPECT_NEAR(m.dutyCycle, c.duty, c.dutyTolerance);
    ASSERT_TRUE(m.riseTime && m.fallTime);
    EXPECT_NEAR(*m.riseTime, 0.8 * kRamp, 1e-9);
    EXPECT_NEAR(*m.fallTime, c.fall, 2e-4);
    EXPECT_NEAR(m.lowLevel, kLow, 1e-6);
    EXPECT_NEAR(m.highLevel, kHigh, 1e-9);
    EXPECT_NEAR(m.swing, kHigh - kLow, 1e-6);
    EXPECT_EQ(m.maxBaseVoltage, 8.5);
}

// The plain fall crosses the middle at τ·ln 2 after 0.75 s; chatter moves its last crossing
// about five steps later (5.25 by hand). The fall time is τ·ln 9 between its own levels, sag or
// not.
const double kFallMiddle = kTau * std::log((kHigh - kLow) / (kMiddle - kLow));
INSTANTIATE_TEST_SUITE_P(
    Fixtures, Measuring,
    ::testing::Values(
        MeasureCase{"Clean", {}, 0.5 + kFallMiddle - kRamp / 2, 1e-6, kTau* std::log(9.0)},
        MeasureCase{"ChatteringFall",
                    {10, true, false},
                    0.5 + kFallMiddle + 5.25 * kDt - kRamp / 2,
                    1e-5,
                    kTau* std::log(9.0)},
        MeasureCase{"DippingOutput",
                    {10, false, false, true},
                    0.5 + kFallMiddle - kRamp / 2,
                    1e-6,
                    kTau* std::log(9.0)},
        MeasureCase{"SaggingPlateau",
                    {10, false, true},
                    0.5 + kTau* std::log((kHigh - 1 - kLow) / (kMiddle - kLow)) - kRamp / 2,
                    1e-6,
                    kTau* std::log(9.0)}));

TEST(Measuring, TheChatteringFixtureFoolsAPlainThreshold) {
    // Without hysteresis each chattering fall counts three times, and the frequency doubles.
    EXPECT_EQ(NaiveCrossings(Make({10, false, false}), kMiddle), 2 * 10);
    EXPECT_EQ(NaiveCrossings(Make({10, true, false}), kMiddle), 4 * 10);
}

TEST(Measuring, AStillOutputIsNoOscillation) {
    Waveform w = Make({});
    std::fill(w.collector2.begin(), w.collector2.end(), -8.96);
    w.collector2[5000] = -8.5;  // a start-up blip that does not last
    const auto measured = MeasureOutput(w, 9, ",");
    ASSERT_TRUE(std::holds_alternative<std::string>(measured));
    EXPECT_EQ(
        std::get<std::string>(measured),
        "Выход не переключается: после пуска он стоит около \u22128,96 В (размах 0 В). Схема не "
        "генерирует.");
}

TEST(Measuring, TooFewPeriodsAreNotMeasured) {
    const auto measured = MeasureOutput(Make({5}), 9, ",");
    ASSERT_TRUE(std::holds_alternative<std::string>(measured));
    EXPECT_EQ(std::get<std::string>(measured),
              "За время моделирования (5 с) выход включился только 5 раз, а для измерения нужно "
              "6: схема генерирует намного медленнее ожидаемого или колебания затухают.");
}

}  // namespace
}  // namespace quellarin::sim
