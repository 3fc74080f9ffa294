// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "calc/result_format.h"

#include "calc/extended.h"

#include <gmp.h>
#include <mpfr.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace quellarin {

const std::string_view kCapacitanceTooSmallMessage =
    "Ёмкости конденсаторов C1 и C2 получились менее 1 пФ. Реализовать такой мультивибратор "
    "будет крайне сложно. Измените, пожалуйста, исходные данные.";
const std::string_view kCollectorResistanceTooSmallMessage =
    "Сопротивления резисторов R1 и R4 получились менее 1 Ом. Реализовать такой мультивибратор "
    "будет крайне сложно. Измените, пожалуйста, исходные данные.";
const std::string_view kBaseResistanceTooSmallMessage =
    "Сопротивления резисторов R2 и R3 получились менее 1 Ом. Реализовать такой мультивибратор "
    "будет крайне сложно. Измените, пожалуйста, исходные данные.";

namespace {

constexpr int kMaxDigits = 18;

// 10^-k as the doubles nearest to the decimals; 10^k is exact in a double for every k here.
constexpr std::array<double, kMaxDigits + 1> kNegativePowersOfTen = {
    1e0,   1e-1,  1e-2,  1e-3,  1e-4,  1e-5,  1e-6,  1e-7,  1e-8, 1e-9,
    1e-10, 1e-11, 1e-12, 1e-13, 1e-14, 1e-15, 1e-16, 1e-17, 1e-18};
constexpr std::array<double, kMaxDigits + 1> kPowersOfTen = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
    1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};

// floor(t + 0.5), formed exactly. A single widened to double adds its half exactly below 2^52,
// and above that it is already a whole number.
double FloorOfHalfUp(double t) {
    if (!std::isfinite(t) || std::fabs(t) >= 0x1p52)
        return t;
    return std::floor(t + 0.5);
}

}  // namespace

float RoundToDecimals(float x, int decimals) {
    decimals = std::clamp(decimals, 0, kMaxDigits);
    if (decimals == 0)
        return static_cast<float>(FloorOfHalfUp(x));

    // x·10^k needs at most 24 + 42 bits, so 128 bits hold it exactly.
    mpfr_t scaled;
    mpfr_init2(scaled, 128);
    mpfr_set_flt(scaled, x, MPFR_RNDN);
    mpfr_mul_d(scaled, scaled, kPowersOfTen[decimals], MPFR_RNDN);
    const float t = mpfr_get_flt(scaled, MPFR_RNDN);
    mpfr_clear(scaled);

    const double n = FloorOfHalfUp(t);
    return (detail::Extended(n) * detail::Extended(kNegativePowersOfTen[decimals])).ToSingle();
}

namespace {

// A finite non-zero magnitude as decimal digits: value = 0.digits × 10^exponent10, no leading
// or trailing zero digit.
struct Decimal {
    std::string digits;
    std::int64_t exponent10 = 0;
};

void TrimTrailingZeros(Decimal& d) {
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
}

// Adds one unit in the last place of d.digits, carrying into a new leading digit.
void IncrementLast(Decimal& d) {
    std::size_t i = d.digits.size();
    while (i > 0) {
        --i;
        if (d.digits[i] != '9') {
            ++d.digits[i];
            return;
        }
        d.digits[i] = '0';
    }
    d.digits.insert(d.digits.begin(), '1');
    ++d.exponent10;
}

// Every binary fraction has a finite decimal expansion: m·2^-e = m·5^e·10^-e.
Decimal ExactDecimal(double magnitude) {
    int binaryExponent = 0;
    const double fraction = std::frexp(magnitude, &binaryExponent);
    auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    binaryExponent -= 53;
    while ((mantissa & 1u) == 0) {
        mantissa >>= 1;
        ++binaryExponent;
    }

    mpz_t n;
    mpz_init(n);
    mpz_import(n, 1, 1, sizeof mantissa, 0, 0, &mantissa);
    std::int64_t scale = 0;
    if (binaryExponent >= 0) {
        mpz_mul_2exp(n, n, static_cast<mp_bitcnt_t>(binaryExponent));
    } else {
        mpz_t five;
        mpz_init(five);
        mpz_ui_pow_ui(five, 5, static_cast<unsigned long>(-binaryExponent));
        mpz_mul(n, n, five);
        mpz_clear(five);
        scale = binaryExponent;
    }
    Decimal d;
    d.digits.resize(mpz_sizeinbase(n, 10) + 1);
    mpz_get_str(d.digits.data(), 10, n);
    d.digits.resize(std::char_traits<char>::length(d.digits.c_str()));
    mpz_clear(n);

    d.exponent10 = static_cast<std::int64_t>(d.digits.size()) + scale;
    TrimTrailingZeros(d);
    return d;
}

// Rounds to at most `count` significant digits, half to even.
void RoundHalfToEven(Decimal& d, std::size_t count) {
    if (d.digits.size() <= count)
        return;
    const char first = d.digits[count];
    const bool restIsZero = d.digits.find_first_not_of('0', count + 1) == std::string::npos;
    const bool up =
        first > '5' || (first == '5' && (!restIsZero || (d.digits[count - 1] - '0') % 2 == 1));
    d.digits.resize(count);
    if (up)
        IncrementLast(d);
    TrimTrailingZeros(d);
}

std::string ExponentText(std::int64_t exponent, int minimumDigits) {
    std::string text = std::to_string(exponent);
    if (text.size() < static_cast<std::size_t>(minimumDigits)) {
        text.insert(0, static_cast<std::size_t>(minimumDigits) - text.size(), '0');
    }
    return text;
}

}  // namespace

std::string FormatFixed(double x, int precision, int decimals, std::string_view separator) {
    if (std::isnan(x))
        return "NAN";
    if (std::isinf(x))
        return x < 0 ? "-INF" : "INF";
    precision = std::clamp(precision, 2, kMaxDigits);
    decimals = std::clamp(decimals, 0, kMaxDigits);

    Decimal d;
    if (x != 0.0) {
        d = ExactDecimal(std::fabs(x));
        RoundHalfToEven(d, kMaxDigits);

        // Keep the digits from the first significant one through the k-th decimal, at most
        // `precision` of them; the first dropped digit decides, half away from zero.
        const std::int64_t kept = std::min<std::int64_t>(precision, d.exponent10 + decimals);
        if (kept < 0) {
            d.digits.clear();
        } else {
            const auto keep = static_cast<std::size_t>(kept);
            const char firstDropped = keep < d.digits.size() ? d.digits[keep] : '0';
            d.digits.resize(std::min(keep, d.digits.size()));
            if (firstDropped >= '5') {
                if (d.digits.empty()) {
                    d.digits.assign(1, '1');
                    ++d.exponent10;
                } else {
                    IncrementLast(d);
                }
            }
            TrimTrailingZeros(d);
        }
    }

    std::string text;
    if (d.digits.empty()) {
        text = "0";
        if (decimals > 0) {
            text += separator;
            text.append(static_cast<std::size_t>(decimals), '0');
        }
        return text;
    }
    if (x < 0)
        text = "-";

    if (d.exponent10 > precision) {
        text += d.digits[0];
        if (d.digits.size() > 1) {
            text += separator;
            text.append(d.digits, 1);
        }
        text += 'E';
        text += ExponentText(d.exponent10 - 1, decimals <= 4 ? decimals : 0);
        return text;
    }

    auto digitAt = [&d](std::int64_t index) {
        return index >= 0 && index < static_cast<std::int64_t>(d.digits.size())
                   ? d.digits[static_cast<std::size_t>(index)]
                   : '0';
    };
    if (d.exponent10 <= 0) {
        text += '0';
    } else {
        for (std::int64_t i = 0; i < d.exponent10; ++i)
            text += digitAt(i);
    }
    if (decimals > 0) {
        text += separator;
        for (int j = 0; j < decimals; ++j)
            text += digitAt(d.exponent10 + j);
    }
    return text;
}

namespace {

// A row applies when the value is greater than its bound. The bounds 0.1, 0.01, 0.001, 0.00001
// and 0.0000001 are doubles and are compared with the exactly widened single, so the single
// nearest to 0.1 (0.100000001…) is above the bound 0.1.
struct Tier {
    double bound;
    int decimals;
};

struct ResultRule {
    std::vector<Tier> tiers;  // tried from the top
    int otherwiseDecimals;    // the last row, or -1 when the last row is the message
    std::string_view tooSmallMessage;
};

const std::array<ResultRule, kResultCount>& Rules() {
    static const std::array<ResultRule, kResultCount> rules = {{
        {{{100, 0}, {10, 1}, {0.01, 4}, {0.00001, 8}, {0.0000001, 12}}, 17, {}},
        {{{100, 0}, {10, 1}, {0.1, 2}, {0.001, 4}}, -1, kCapacitanceTooSmallMessage},
        {{}, 1, {}},
        {{{10, 0}, {1, 1}}, -1, kCollectorResistanceTooSmallMessage},
        {{{10, 0}, {0.1, 2}, {0.001, 4}}, -1, kBaseResistanceTooSmallMessage},
    }};
    return rules;
}

std::optional<int> DecimalsFor(const ResultRule& rule, float value) {
    for (const Tier& tier : rule.tiers) {
        if (static_cast<double>(value) > tier.bound)
            return tier.decimals;
    }
    if (rule.otherwiseDecimals < 0)
        return std::nullopt;
    return rule.otherwiseDecimals;
}

}  // namespace

std::optional<std::string> FormatResult(ResultValue which, float value,
                                        std::string_view decimalSeparator) {
    const std::optional<int> decimals =
        DecimalsFor(Rules()[static_cast<std::size_t>(which)], value);
    if (!decimals)
        return std::nullopt;
    return FormatFixed(RoundToDecimals(value, *decimals), kMaxDigits - *decimals, *decimals,
                       decimalSeparator);
}

std::optional<std::string> FormatDesignResults(const DesignResults& results,
                                               std::string_view decimalSeparator,
                                               const CaptionSink& sink) {
    const std::array<float, kResultCount> values = {
        results.CutoffFrequency, results.Capacitance, results.SupplyVoltage,
        results.CollectorResistance, results.BaseResistance};
    for (std::size_t i = 0; i < kResultCount; ++i) {
        const auto which = static_cast<ResultValue>(i);
        std::optional<std::string> text = FormatResult(which, values[i], decimalSeparator);
        if (!text)
            return std::string(Rules()[i].tooSmallMessage);
        sink(i, *text);
    }
    return std::nullopt;
}

}  // namespace quellarin
