// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "check/series.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace quellarin {
namespace {

constexpr std::array<int, 6> kE6 = {10, 15, 22, 33, 47, 68};
constexpr std::array<int, 12> kE12 = {10, 12, 15, 18, 22, 27, 33, 39, 47, 56, 68, 82};
constexpr std::array<int, 24> kE24 = {10, 11, 12, 13, 15, 16, 18, 20, 22, 24, 27, 30,
                                      33, 36, 39, 43, 47, 51, 56, 62, 68, 75, 82, 91};
constexpr std::array<int, 48> kE48 = {100, 105, 110, 115, 121, 127, 133, 140, 147, 154, 162, 169,
                                      178, 187, 196, 205, 215, 226, 237, 249, 261, 274, 287, 301,
                                      316, 332, 348, 365, 383, 402, 422, 442, 464, 487, 511, 536,
                                      562, 590, 619, 649, 681, 715, 750, 787, 825, 866, 909, 953};
constexpr std::array<int, 96> kE96 = {
    100, 102, 105, 107, 110, 113, 115, 118, 121, 124, 127, 130, 133, 137, 140, 143,
    147, 150, 154, 158, 162, 165, 169, 174, 178, 182, 187, 191, 196, 200, 205, 210,
    215, 221, 226, 232, 237, 243, 249, 255, 261, 267, 274, 280, 287, 294, 301, 309,
    316, 324, 332, 340, 348, 357, 365, 374, 383, 392, 402, 412, 422, 432, 442, 453,
    464, 475, 487, 499, 511, 523, 536, 549, 562, 576, 590, 604, 619, 634, 649, 665,
    681, 698, 715, 732, 750, 768, 787, 806, 825, 845, 866, 887, 909, 931, 953, 976};

const std::array<SeriesTable, 5> kTables = {{
    {"E6", 2, kE6},
    {"E12", 2, kE12},
    {"E24", 2, kE24},
    {"E48", 3, kE48},
    {"E96", 3, kE96},
}};

mpz_class PowerOfTenInteger(unsigned long n) {
    mpz_class power;
    mpz_ui_pow_ui(power.get_mpz_t(), 10, n);
    return power;
}

mpq_class PowerOfTen(int n) {
    const mpz_class power = PowerOfTenInteger(static_cast<unsigned long>(std::abs(n)));
    return n >= 0 ? mpq_class(power) : mpq_class(mpz_class(1), power);
}

// The target scaled into one decade of the table: target = scaled × 10^exponent with
// 10^(digits−1) ≤ scaled < 10^digits.
struct Scaled {
    mpq_class value;
    int exponent;
};

Scaled ScaleIntoDecade(const SeriesTable& series, const mpq_class& target) {
    // A first guess from the bit lengths (within a decade or two for any size of number),
    // then exact steps to the right decade.
    const auto bits = [](const mpz_class& n) {
        return static_cast<long>(mpz_sizeinbase(n.get_mpz_t(), 2));
    };
    const double log10Estimate =
        static_cast<double>(bits(target.get_num()) - bits(target.get_den())) * std::log10(2.0);
    int exponent = static_cast<int>(std::floor(log10Estimate)) - (series.digits - 1);
    const mpz_class low = PowerOfTenInteger(static_cast<unsigned long>(series.digits - 1));
    const mpz_class high = low * 10;
    mpq_class scaled = target / PowerOfTen(exponent);
    while (scaled < low) {
        --exponent;
        scaled *= 10;
    }
    while (scaled >= high) {
        ++exponent;
        scaled /= 10;
    }
    return {scaled, exponent};
}

// The standard values next to a target: below ≤ target ≤ above, equal when the target is one.
struct Neighbours {
    StandardValue below;
    StandardValue above;
    // The product below·above in units of 10^(2·exponent of the scaled target).
    mpz_class product;
    mpq_class scaledTarget;
};

Neighbours NeighboursOf(const SeriesTable& series, const mpq_class& target) {
    const Scaled scaled = ScaleIntoDecade(series, target);
    const auto& m = series.mantissas;
    // The first mantissa above the scaled target; the first of the table is 10^(digits−1),
    // never above it, so the one before exists.
    const auto next =
        std::upper_bound(m.begin(), m.end(), scaled.value,
                         [](const mpq_class& v, int mantissa) { return v < mantissa; });
    const int below = *(next - 1);
    Neighbours n{{below, scaled.exponent}, {below, scaled.exponent}, {}, scaled.value};
    if (scaled.value == below) {
        n.product = mpz_class(below) * below;
        return n;
    }
    if (next != m.end()) {
        n.above = {*next, scaled.exponent};
        n.product = mpz_class(below) * *next;
    } else {
        // Past the last value of the decade comes the first of the next one.
        n.above = {m.front(), scaled.exponent + 1};
        n.product = mpz_class(below) * m.front() * 10;
    }
    return n;
}

}  // namespace

const SeriesTable& TableOf(Series series) {
    return kTables.at(static_cast<std::size_t>(series));
}

std::string_view SeriesName(Series series) {
    return TableOf(series).name;
}

std::optional<Series> SeriesByName(std::string_view name) {
    for (std::size_t i = 0; i < kTables.size(); ++i) {
        const std::string_view table = kTables[i].name;
        const bool same = name.size() == table.size() && (name[0] == 'E' || name[0] == 'e') &&
                          name.substr(1) == table.substr(1);
        if (same)
            return static_cast<Series>(i);
    }
    return std::nullopt;
}

mpq_class StandardValue::Exact() const {
    return mpq_class(mantissa) * PowerOfTen(exponent);
}

double StandardValue::ToDouble() const {
    // from_chars rounds correctly and never looks at the C locale.
    const std::string text = std::to_string(mantissa) + "e" + std::to_string(exponent);
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

bool operator==(const StandardValue& a, const StandardValue& b) {
    return a.mantissa == b.mantissa && a.exponent == b.exponent;
}

StandardValue NearestByRatio(const SeriesTable& series, const mpq_class& target) {
    const Neighbours n = NeighboursOf(series, target);
    // |ln(t/a)| < |ln(b/t)| exactly when t² < a·b; the scale cancels on both sides.
    return n.scaledTarget * n.scaledTarget < n.product ? n.below : n.above;
}

StandardValue LargestNotAbove(const SeriesTable& series, const mpq_class& target) {
    return NeighboursOf(series, target).below;
}

}  // namespace quellarin
