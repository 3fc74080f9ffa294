// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A histogram decided without a widget: values counted into equal bins, and the unit that suits
// a frequency axis.
//
//   values --MakeHistogram--> bins of equal width from the lowest value to the highest
//   frequency, Hz --ChooseFrequencyUnit--> Гц, кГц or МГц

#include "text/units.h"

#include <cstddef>
#include <vector>

namespace quellarin {

struct Histogram {
    double low = 0;    // the first bin's lower edge, the lowest value
    double width = 0;  // of each bin; the highest value falls in the last one
    std::vector<std::size_t> counts;
};

// About the square root of the number of values, from 5 to 40 bins.
int HistogramBinCount(std::size_t values);

// `bins` bins over the values' span; all values equal make one narrow bin around them (a
// thousandth of the value wide). No values: no bins.
Histogram MakeHistogram(const std::vector<double>& values, int bins);

// The largest of Гц, кГц and МГц in which `hz` is at least 1 (Гц below 1 Гц).
UnitPrefix ChooseFrequencyUnit(double hz);

}  // namespace quellarin
