// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "chart/chart_axes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string_view>
#include <vector>

namespace quellarin {
namespace {

// Each `ChooseTimeUnit` row pins a unit boundary. A span just under 1e-6 s stays in ns; 1e-6 s
// switches to µs. Spans of 1.5 s and 3e4 s both use seconds.
TEST(ChartAxes, TimeUnitFromTheSpanAndRoundTicks) {
    struct UnitCase {
        double span;
        std::string_view symbol;
    };
    for (const UnitCase& c : {UnitCase{2e-10, "нс"}, UnitCase{9.9e-7, "нс"}, UnitCase{1e-6, "мкс"},
                              UnitCase{4.3e-4, "мкс"}, UnitCase{1.5, "с"}, UnitCase{3e4, "с"}}) {
        EXPECT_EQ(ChooseTimeUnit(c.span).symbol, c.symbol) << c.span;
    }

    struct TickCase {
        double low, high;
        std::vector<double> values;
        int decimals;
    };
    // `RoundTicks` places round-stepped ticks inside [low, high], seven at most here. The decimals
    // follow the step: 0.2 gives 1, 100 and 2 give 0, 0.0005 gives 4.
    for (const TickCase& c :
         {TickCase{0, 1, {0, 0.2, 0.4, 0.6, 0.8, 1}, 1},
          TickCase{2451.3, 2881.6, {2500, 2600, 2700, 2800}, 0},
          TickCase{-9.2, 3.5, {-8, -6, -4, -2, 0, 2}, 0},
          TickCase{0.01, 0.013, {0.01, 0.0105, 0.011, 0.0115, 0.012, 0.0125, 0.013}, 4}}) {
        const AxisTicks ticks = RoundTicks(c.low, c.high, 7);
        ASSERT_EQ(ticks.values.size(), c.values.size()) << c.low;
        for (std::size_t i = 0; i < c.values.size(); ++i)
            EXPECT_NEAR(ticks.values[i], c.values[i], 1e-9 * std::fabs(c.high)) << c.low;
        EXPECT_EQ(ticks.decimals, c.decimals) << c.low;
    }
    // Moves each end outward to a multiple of 2: -9.2 becomes -10 and 3.5 becomes 4.
    const AxisRange widened = WidenToInterval(-9.2, 3.5, 2);
    EXPECT_EQ(widened.low, -10);
    EXPECT_EQ(widened.high, 4);
    // A value that prints as zero loses its sign.
    EXPECT_EQ(TickLabel(-0.0001, 1, ","), "0,0");
    // Negatives use the minus sign U+2212, not a hyphen.
    EXPECT_EQ(TickLabel(-2.5, 1, ","), "\u22122,5");
    EXPECT_EQ(TickLabel(2500, 0, "."), "2500");
}

// The unit follows the zoom: the span sets it, but a value needs no more than four digits before
// the separator.
TEST(ChartAxes, TheUnitFollowsTheRangeOnShow) {
    // One row per case: the quantity's unit, the shown range, and the unit symbol expected for it.
    struct UnitCase {
        Unit unit;
        double low, high;
        std::string_view symbol;
    };
    // The span gives the first choice, then the digit rule can move to a coarser unit. For 1.2e-3
    // to 1.2001e-3 s, ns would need 1200000, so µs (1200). For 20 s, ms would give 20000, so
    // seconds. For -4.52 V, mV gives -4520, within four digits.
    for (const UnitCase& c :
         {UnitCase{Unit::Second, 0, 4e-3, "мс"}, UnitCase{Unit::Second, 1.2e-3, 1.25e-3, "мкс"},
          UnitCase{Unit::Second, 1.2e-3, 1.2001e-3, "мкс"},
          UnitCase{Unit::Second, 20, 20.0001, "с"}, UnitCase{Unit::Volt, -10, 10, "В"},
          UnitCase{Unit::Volt, -0.05, 0.01, "мВ"}, UnitCase{Unit::Volt, -4.52, -4.5, "мВ"},
          UnitCase{Unit::Volt, -1200, 0, "кВ"}, UnitCase{Unit::Ampere, -1e-3, 9e-3, "мА"},
          UnitCase{Unit::Ampere, 0, 2e-7, "нА"}, UnitCase{Unit::Ampere, 0, 2e-13, "пА"}}) {
        EXPECT_EQ(ChooseAxisUnit(c.unit, c.low, c.high).symbol, c.symbol) << c.low << " " << c.high;
    }
    // The ticks come out in the chosen unit: -0.05 to 0.01 V becomes -50 to 10 mV in steps of 10.
    const AxisScale scale = ScaleAxis(Unit::Volt, -0.05, 0.01, 7);
    EXPECT_EQ(scale.unit.symbol, "мВ");
    EXPECT_EQ(scale.ticks.values, (std::vector<double>{-50, -40, -30, -20, -10, 0, 10}));
    // A readout two digits finer than the ticks, in the axis's unit.
    EXPECT_EQ(AxisValueText(-0.0123456, scale, ","), "\u221212,35");
    // -1e-9 V is -0.000001 mV, which rounds to 0.00 and, being zero, prints without a sign.
    EXPECT_EQ(AxisValueText(-1e-9, scale, "."), "0.00");
}

}  // namespace
}  // namespace quellarin
