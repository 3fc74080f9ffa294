// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "chart/histogram.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace quellarin {

int HistogramBinCount(std::size_t values) {
    const auto root = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(values))));
    return std::clamp(root, 5, 40);
}

Histogram MakeHistogram(const std::vector<double>& values, int bins) {
    Histogram histogram;
    if (values.empty() || bins < 1)
        return histogram;
    const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
    histogram.low = *lowest;
    histogram.width = (*highest - *lowest) / bins;
    if (!(histogram.width > 0)) {
        // One value, or many the same: a single bar.
        histogram.width = std::max(std::abs(*lowest) * 1e-3, 1e-12);
        histogram.low = *lowest - histogram.width / 2;
        histogram.counts = {values.size()};
        return histogram;
    }
    histogram.counts.assign(static_cast<std::size_t>(bins), 0);
    for (const double value : values) {
        const auto bin = static_cast<std::size_t>(
            std::clamp((value - histogram.low) / histogram.width, 0.0, bins - 1.0));
        ++histogram.counts[bin];
    }
    return histogram;
}

UnitPrefix ChooseFrequencyUnit(double hz) {
    const std::span<const UnitPrefix> units = PrefixesOf(Unit::Hertz);
    UnitPrefix chosen = units.front();
    for (const UnitPrefix& unit : units) {
        if (hz / unit.scale >= 1 - 1e-9)
            chosen = unit;
    }
    return chosen;
}

}  // namespace quellarin
