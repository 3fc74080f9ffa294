// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "chart/chart_axes.h"

#include "text/number_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace quellarin {

UnitPrefix ChooseTimeUnit(double spanSeconds) {
    const std::span<const UnitPrefix> units = PrefixesOf(Unit::Second);
    UnitPrefix chosen = units.front();
    for (const UnitPrefix& unit : units) {
        // A hair below 1 still counts, so that 1 ms computed as 0.9999999 ms reads 1 мс.
        if (spanSeconds / unit.scale >= 1 - 1e-9)
            chosen = unit;
    }
    return chosen;
}

AxisTicks RoundTicks(double low, double high, int mostTicks) {
    AxisTicks ticks;
    const double span = high - low;
    const double rough = span / std::max(mostTicks - 1, 1);
    double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
    for (;;) {
        for (const double step : {1.0, 2.0, 5.0}) {
            const double interval = step * magnitude;
            const double first = std::ceil(low / interval - 1e-9);
            const double last = std::floor(high / interval + 1e-9);
            if (last - first + 1 <= mostTicks) {
                ticks.interval = interval;
                for (double k = first; k <= last; ++k)
                    ticks.values.push_back(k * interval);
                // 0.2 needs one digit, 0.25 never comes: the interval's own power of ten.
                ticks.decimals =
                    std::max(0, -static_cast<int>(std::floor(std::log10(interval) + 1e-9)));
                return ticks;
            }
        }
        magnitude *= 10;
    }
}

AxisRange WidenToInterval(double low, double high, double interval) {
    return {std::floor(low / interval + 1e-9) * interval,
            std::ceil(high / interval - 1e-9) * interval};
}

std::string TickLabel(double value, int decimals, std::string_view separator) {
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                      std::fabs(value), std::chars_format::fixed, decimals);
    const std::string_view digits(buffer.data(), result.ptr);
    const bool zero = digits.find_first_not_of("0.") == std::string_view::npos;
    return (value < 0 && !zero ? std::string(kMinusSign) : "") + WithSeparator(digits, separator);
}

UnitPrefix ChooseAxisUnit(Unit unit, double low, double high) {
    const std::span<const UnitPrefix> units = AxisPrefixesOf(unit);
    const double span = high - low;
    const double largest = std::max(std::fabs(low), std::fabs(high));
    std::size_t chosen = 0;
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (span / units[i].scale >= 1 - 1e-9)
            chosen = i;
    }
    constexpr double kMostWholeDigits = 1e4;
    while (chosen + 1 < units.size() && largest / units[chosen].scale >= kMostWholeDigits)
        ++chosen;
    return units[chosen];
}

AxisScale ScaleAxis(Unit unit, double low, double high, int mostTicks) {
    const UnitPrefix prefix = ChooseAxisUnit(unit, low, high);
    return {prefix, RoundTicks(low / prefix.scale, high / prefix.scale, mostTicks)};
}

std::string AxisValueText(double value, const AxisScale& scale, std::string_view separator) {
    return TickLabel(value / scale.unit.scale, scale.ticks.decimals + 2, separator);
}

}  // namespace quellarin
