// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The axes of the waveform chart, decided without a widget: each quantity in the unit that suits
// the range on show (it follows the zoom), and ticks at round numbers with labels in the caller's
// decimal separator.
//
//   span of time, s --ChooseTimeUnit--> нс, мкс, мс or с, and its length in seconds
//   [low, high] of a quantity --ChooseAxisUnit--> мкВ … кВ, пА … А, нс … с
//   [low, high] --RoundTicks--> ticks at multiples of 1, 2 or 5 × 10^n --TickLabel--> "0,25"
//   [low, high] of a quantity --ScaleAxis--> the unit and its ticks --AxisValueText--> "−4,512"

#include "text/units.h"

#include <string>
#include <string_view>
#include <vector>

namespace quellarin {

// The largest of нс, мкс, мс and с in which the span is at least 1 (a span of 430 µs reads
// 0..430 мкс, not 0..0.43 мс); нс below that, с above. Its scale is the length of one unit in
// seconds.
UnitPrefix ChooseTimeUnit(double spanSeconds);

struct AxisTicks {
    std::vector<double> values;  // inside [low, high], increasing
    double interval = 0;
    int decimals = 0;  // the digits after the separator that tell the ticks apart
};

// Ticks at whole multiples of the smallest round interval (1, 2 or 5 × 10^n) that gives at most
// `mostTicks` of them over [low, high]. `low` < `high`, both finite.
AxisTicks RoundTicks(double low, double high, int mostTicks);

// The range widened to the multiples of `interval` around it: a voltage axis ends on ticks.
struct AxisRange {
    double low;
    double high;
};
AxisRange WidenToInterval(double low, double high, double interval);

// A tick's label with `decimals` digits after the separator and U+2212 for a minus; never "−0".
std::string TickLabel(double value, int decimals, std::string_view separator);

// The unit an axis of `unit` writes [low, high] in (both in the unit itself: s, V, A): the
// largest of AxisPrefixesOf(unit) in which the span is at least 1, so that the ticks need few
// decimals, or larger while the values would need more than four digits before the separator
// (1,2000…1,2001 ms reads 1200,00…1200,10 мкс, not 1200000…1200100 нс).
UnitPrefix ChooseAxisUnit(Unit unit, double low, double high);

// An axis over [low, high] of `unit`: its unit and the round ticks in it.
struct AxisScale {
    UnitPrefix unit;
    AxisTicks ticks;  // in `unit`
};
AxisScale ScaleAxis(Unit unit, double low, double high, int mostTicks);

// A value (in the unit itself) as the axis reads it, two digits finer than its ticks (finer than
// a pixel of a zoomed plot), without the unit: a cursor's readout "−4,51" beside ticks "−4", "−2".
std::string AxisValueText(double value, const AxisScale& scale, std::string_view separator);

}  // namespace quellarin
