// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "text/quantity_format.h"

#include "text/number_text.h"

#include <gtest/gtest.h>

namespace quellarin {
namespace {

TEST(FormatQuantity, PrefixesAndThreeDigits) {
    struct Case {
        double value;
        Unit unit;
        const char* text;
    };
    const Case cases[] = {
        {4656.998, Unit::Hertz, "4,66 кГц"},
        {240449.17, Unit::Hertz, "240 кГц"},
        {0.9807863, Unit::Hertz, "0,981 Гц"},
        {0.05, Unit::Hertz, "0,0500 Гц"},
        {999.6, Unit::Hertz, "1,00 кГц"},  // rounding carries into the next prefix
        {2.147305e-4, Unit::Second, "215 мкс"},
        {20000.0, Unit::Second, "20000 с"},  // above the last prefix: whole digits
        {9.0, Unit::Volt, "9,00 В"},
        {1.8162294e-9, Unit::Farad, "1,82 нФ"},
        {4.7e-3, Unit::Farad, "4700 мкФ"},  // as printed on the can
        {0.56, Unit::Farad, "560000 мкФ"},
        {5.0e-13, Unit::Farad, "0,500 пФ"},
        {40178.57, Unit::Ohm, "40,2 кОм"},
        {0.13, Unit::Ohm, "0,130 Ом"},
        {8.6e13, Unit::Ohm, "86,0 ТОм"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatQuantity(c.value, c.unit, ","), c.text) << c.value;
    EXPECT_EQ(FormatQuantity(4656.998, Unit::Hertz, "."), "4.66 кГц");
}

TEST(FormatStandardValue, AsPrintedOnParts) {
    struct Case {
        int mantissa;
        int exponent;
        Unit unit;
        const char* text;
    };
    const Case cases[] = {
        {16, 2, Unit::Ohm, "1,6 кОм"},    {39, 3, Unit::Ohm, "39 кОм"},
        {10, 2, Unit::Ohm, "1 кОм"},      {56, 1, Unit::Ohm, "560 Ом"},
        {487, 1, Unit::Ohm, "4,87 кОм"},  {91, -2, Unit::Ohm, "0,91 Ом"},
        {100, 4, Unit::Ohm, "1 МОм"},     {33, -10, Unit::Farad, "3,3 нФ"},
        {47, -7, Unit::Farad, "4,7 мкФ"}, {10, -11, Unit::Farad, "100 пФ"},
        {33, -6, Unit::Farad, "33 мкФ"},  {22, -3, Unit::Farad, "22000 мкФ"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatStandardValue(c.mantissa, c.exponent, c.unit, ","), c.text) << c.text;
    EXPECT_EQ(FormatStandardValue(16, 2, Unit::Ohm, "."), "1.6 кОм");
}

TEST(FormatNumbers, RatioPercentAndShortest) {
    EXPECT_EQ(FormatNumber(1.0256410256, 4, ","), "1,026");
    EXPECT_EQ(FormatNumber(0.927960928, 4, ","), "0,9280");
    EXPECT_EQ(FormatNumber(25.0, 4, ","), "25,00");
    EXPECT_EQ(FormatPercent(-0.4444, ","), "\u22120,4 %");
    EXPECT_EQ(FormatPercent(8.6137, ","), "+8,6 %");
    EXPECT_EQ(FormatPercent(-0.04, ","), "0,0 %");  // no sign on a zero
    EXPECT_EQ(FormatShortest(0.6f, ","), "0,6");
    EXPECT_EQ(FormatShortest(5.0f, ","), "5");
    EXPECT_EQ(FormatShortest(2.5f, "."), "2.5");
}

// The simulator's messages: three digits, an exponent only far from 1, the largest time unit
// that the time reaches.
TEST(MessageNumbers, NumbersAndTimes) {
    EXPECT_EQ(MessageNumber(0.1, ","), "0,1");
    EXPECT_EQ(MessageNumber(12345.0, ","), "12300");
    EXPECT_EQ(MessageNumber(-2.5e6, "."), "\u22122.5e+06");
    EXPECT_EQ(MessageNumber(-4.5, ","), "\u22124,5");
    EXPECT_EQ(MessageNumber(1.5e-12, ","), "1,5e-12");
    EXPECT_EQ(MessageNumber(8.5813e13, ","), "8,58e+13");
    EXPECT_EQ(MessageTime(0.004, ","), "4 мс");
    EXPECT_EQ(MessageTime(2e-7, ","), "200 нс");
    EXPECT_EQ(MessageTime(2.5e-6, ","), "2,5 мкс");
    EXPECT_EQ(MessageTime(31.26, "."), "31.3 с");
    EXPECT_EQ(MessageTime(3e-11, ","), "0,03 нс");
}

// The separator and the minus sign, shared by every number the programs write.
TEST(NumberText, SeparatorAndMinus) {
    EXPECT_EQ(WithSeparator("0.25", ","), "0,25");
    EXPECT_EQ(WithSeparator("2500", ","), "2500");
    EXPECT_EQ(WithSeparator("1.5", "\u066B"), "1\u066B5");
    EXPECT_EQ(ReplaceSeparator("4,5", ",", "."), "4.5");
    EXPECT_EQ(ReplaceSeparator("4,5", "", "."), "4,5");
    EXPECT_EQ(kMinusSign, "\u2212");
}

}  // namespace
}  // namespace quellarin
