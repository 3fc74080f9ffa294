// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "text/quantity_format.h"

#include "text/number_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <span>

namespace quellarin {
namespace {

// A decimal number 0.d1d2d3… × 10^(exponent + 1): `digits` has no leading zero, and exponent is
// the power of ten of its first digit.
struct Digits {
    std::string digits;
    int exponent;
};

// The value rounded to `significant` digits, read off std::to_chars' scientific form.
Digits RoundedDigits(double value, int significant) {
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::scientific, significant - 1);
    Digits d{{}, 0};
    const char* p = buffer.data();
    for (; p != result.ptr && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9')
            d.digits += *p;
    }
    if (p != result.ptr) {
        ++p;
        const bool negative = *p == '-';
        if (*p == '-' || *p == '+')
            ++p;
        std::from_chars(p, result.ptr, d.exponent);
        if (negative)
            d.exponent = -d.exponent;
    }
    return d;
}

// The digits with the decimal point moved so that the first digit stands at 10^shift.
std::string PlaceDigits(const std::string& digits, int shift, std::string_view separator) {
    const int count = static_cast<int>(digits.size());
    if (shift < 0) {
        std::string text = "0";
        text += separator;
        text.append(static_cast<std::size_t>(-shift - 1), '0');
        return text + digits;
    }
    if (shift + 1 >= count)
        return digits + std::string(static_cast<std::size_t>(shift + 1 - count), '0');
    const auto whole = static_cast<std::size_t>(shift + 1);
    return digits.substr(0, whole) + std::string(separator) + digits.substr(whole);
}

std::string WithUnit(const Digits& d, Unit unit, std::string_view separator) {
    const std::span<const UnitPrefix> prefixes = PrefixesOf(unit);
    const UnitPrefix* chosen = &prefixes.front();
    for (const UnitPrefix& prefix : prefixes) {
        if (prefix.exponent <= d.exponent)
            chosen = &prefix;
    }
    return PlaceDigits(d.digits, d.exponent - chosen->exponent, separator) + " " +
           std::string(chosen->symbol);
}

}  // namespace

std::string FormatQuantity(double value, Unit unit, std::string_view separator, int significant) {
    return WithUnit(RoundedDigits(value, significant), unit, separator);
}

std::string FormatStandardValue(int mantissa, int exponent, Unit unit, std::string_view separator) {
    Digits d{std::to_string(mantissa), 0};
    d.exponent = exponent + static_cast<int>(d.digits.size()) - 1;
    while (d.digits.size() > 1 && d.digits.back() == '0')
        d.digits.pop_back();
    return WithUnit(d, unit, separator);
}

std::string FormatNumber(double value, int significant, std::string_view separator) {
    if (value == 0)
        return "0";
    const Digits d = RoundedDigits(std::fabs(value), significant);
    return (value < 0 ? std::string(kMinusSign) : "") +
           PlaceDigits(d.digits, d.exponent, separator);
}

std::string FormatPercent(double percent, std::string_view separator) {
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                      std::fabs(percent), std::chars_format::fixed, 1);
    const std::string_view magnitude(buffer.data(), result.ptr);
    const bool zero = magnitude.find_first_not_of("0.") == std::string_view::npos;
    const std::string_view sign = zero ? "" : percent < 0 ? kMinusSign : "+";
    return std::string(sign) + WithSeparator(magnitude, separator) + " %";
}

std::string FormatShortest(float value, std::string_view separator) {
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return WithSeparator(std::string_view(buffer.data(), result.ptr), separator);
}

std::string MessageNumber(double value, std::string_view separator) {
    std::array<char, 64> buffer{};
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                std::chars_format::general, 3);
    // "12300" reads better than "1.23e+04" up to a million.
    const double magnitude = std::fabs(value);
    if (magnitude >= 1000 && magnitude < 1e6) {
        double rounded = value;
        std::from_chars(buffer.data(), result.ptr, rounded);
        result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), rounded,
                               std::chars_format::fixed, 0);
    }
    std::string_view digits(buffer.data(), result.ptr);
    // The sign as prose writes it; the exponent's stays as a program reads it back ("1e-12").
    const bool negative = digits.starts_with('-');
    if (negative)
        digits.remove_prefix(1);
    return (negative ? std::string(kMinusSign) : std::string()) + WithSeparator(digits, separator);
}

std::string MessageTime(double seconds, std::string_view separator) {
    // The largest unit that the time reaches, нс below that.
    const std::span<const UnitPrefix> units = PrefixesOf(Unit::Second);
    const UnitPrefix* chosen = &units.front();
    for (const UnitPrefix& unit : units) {
        if (std::fabs(seconds) >= unit.scale)
            chosen = &unit;
    }
    return MessageNumber(seconds / chosen->scale, separator) + " " + std::string(chosen->symbol);
}

}  // namespace quellarin
