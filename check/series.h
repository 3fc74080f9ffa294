// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Standard part values of IEC 60063 and the two rules that pick one for a computed value.
//
//   exact target value (a rational) --NearestByRatio / LargestNotAbove--> standard value
//
// A standard value is held as an integer mantissa from the series table times a power of ten,
// so every comparison with a target is exact. E6 to E24 carry their historical values (2.7, 3.0,
// 3.3, 3.6, 3.9, 4.3, 4.7, 8.2), which are not the rounded geometric series; E48 and E96 are the
// table of the standard, which here happens to agree with the rounded formula.

#include <gmpxx.h>

#include <optional>
#include <span>
#include <string_view>

namespace quellarin {

enum class Series { E6, E12, E24, E48, E96 };

// One decade of a series: the mantissas in increasing order, each with `digits` digits, so the
// decade runs from 10^(digits−1) to just below 10^digits.
struct SeriesTable {
    std::string_view name;
    int digits;
    std::span<const int> mantissas;
};

const SeriesTable& TableOf(Series series);
std::string_view SeriesName(Series series);
// "E24" or "e24"; nullopt for any other text.
std::optional<Series> SeriesByName(std::string_view name);

// mantissa × 10^exponent.
struct StandardValue {
    int mantissa = 0;
    int exponent = 0;

    mpq_class Exact() const;
    // The double nearest to the exact value.
    double ToDouble() const;

    friend bool operator==(const StandardValue& a, const StandardValue& b);
};

// The standard value whose ratio to `target` is closest to 1 (the smaller |ln(value ÷ target)|).
// Between neighbours a < target < b that means a when target² < a·b and b otherwise: a tie goes
// up. `target` must be positive.
StandardValue NearestByRatio(const SeriesTable& series, const mpq_class& target);

// The largest standard value not above `target`, which must be positive.
StandardValue LargestNotAbove(const SeriesTable& series, const mpq_class& target);

}  // namespace quellarin
