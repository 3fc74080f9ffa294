// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "check/quantity_format.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <span>

namespace quellarin {
namespace {

struct Prefix {
    std::string_view symbol;
    int exponent;
};

// Each unit's symbols from the smallest prefix up. A value below the first takes the first, one
// above the last takes the last.
constexpr std::array<Prefix, 5> kOhm = {
    {{"Ом", 0}, {"кОм", 3}, {"МОм", 6}, {"ГОм", 9}, {"ТОм", 12}}};
constexpr std::array<Prefix, 4> kFarad = {{{"пФ", -12}, {"нФ", -9}, {"мкФ", -6}, {"Ф", 0}}};
constexpr std::array<Prefix, 4> kSecond = {{{"нс", -9}, {"мкс", -6}, {"мс", -3}, {"с", 0}}};
constexpr std::array<Prefix, 3> kHertz = {{{"Гц", 0}, {"кГц", 3}, {"МГц", 6}}};
constexpr std::array<Prefix, 1> kVolt = {{{"В", 0}}};

std::span<const Prefix> PrefixesOf(Unit unit) {
    switch (unit) {
        case Unit::Ohm:
            return kOhm;
        case Unit::Farad:
            return kFarad;
        case Unit::Second:
            return kSecond;
        case Unit::Hertz:
            return kHertz;
        case Unit::Volt:
            break;
    }
    return kVolt;
}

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
    const std::span<const Prefix> prefixes = PrefixesOf(unit);
    const Prefix* chosen = &prefixes.front();
    for (const Prefix& prefix : prefixes) {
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

std::string FormatStandardValue(const StandardValue& value, Unit unit, std::string_view separator) {
    Digits d{std::to_string(value.mantissa), 0};
    d.exponent = value.exponent + static_cast<int>(d.digits.size()) - 1;
    while (d.digits.size() > 1 && d.digits.back() == '0')
        d.digits.pop_back();
    return WithUnit(d, unit, separator);
}

std::string FormatNumber(double value, int significant, std::string_view separator) {
    if (value == 0)
        return "0";
    const Digits d = RoundedDigits(std::fabs(value), significant);
    return (value < 0 ? "\u2212" : "") + PlaceDigits(d.digits, d.exponent, separator);
}

std::string FormatPercent(double percent, std::string_view separator) {
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                      std::fabs(percent), std::chars_format::fixed, 1);
    std::string magnitude(buffer.data(), result.ptr);
    const bool zero = magnitude.find_first_not_of("0.") == std::string::npos;
    const std::size_t point = magnitude.find('.');
    if (point != std::string::npos)
        magnitude.replace(point, 1, separator);
    const std::string_view sign = zero ? "" : percent < 0 ? "\u2212" : "+";
    return std::string(sign) + magnitude + " %";
}

std::string FormatShortest(float value, std::string_view separator) {
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    std::string text;
    for (const char* p = buffer.data(); p != result.ptr; ++p) {
        if (*p == '.')
            text += separator;
        else
            text += *p;
    }
    return text;
}

}  // namespace quellarin
