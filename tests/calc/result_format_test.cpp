// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "calc/result_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quellarin {
namespace {

// x and expected are singles; decimals is how many digits after the point are kept.
struct RoundCase {
    const char* name;
    float x;
    int decimals;
    float expected;
};

// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const RoundCase& c, std::ostream* os) {
    *os << c.name;
}

// Ties go toward positive infinity, so 2.5 becomes 3 and -2.5 becomes -2. CarriesToTen: 9.99996 ×
// 10^4 is 99999.6, which rounds to 100000 and back to 10.0.
const RoundCase kRoundCases[] = {
    {"HalfUpToInteger", 100.5f, 0, 101.0f},
    {"TwoAndAHalf", 2.5f, 0, 3.0f},
    {"NegativeHalfUp", -2.5f, 0, -2.0f},
    {"LargeInteger", 1715142784.0f, 0, 1715142784.0f},
    {"HeldAboveTheTie", 5.55f, 1, 5.6f},  // held as 5.5500002
    // Held as 1.00499999; ×100 rounds to the single 100.5 first.
    {"ProductRoundsToTheTie", 1.005f, 2, 1.01f},
    {"TwoDecimals", 4.567f, 2, 4.57f},
    {"CarriesToTen", 9.99996f, 4, 10.0f},
    {"TwelveDecimals", 6.48147675e-6f, 12, 6.481477e-6f},
    {"Zero", 0.0f, 17, 0.0f},
};

class RoundToDecimalsTable : public testing::TestWithParam<RoundCase> {};

TEST_P(RoundToDecimalsTable, RoundsHalfUpAfterRoundingToSingle) {
    const RoundCase& c = GetParam();
    // Exact float equality: each expected value is the single nearest its decimal, so the result
    // must be that same single.
    EXPECT_EQ(RoundToDecimals(c.x, c.decimals), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, RoundToDecimalsTable, testing::ValuesIn(kRoundCases),
                         [](const auto& info) { return std::string(info.param.name); });

// precision is the number of significant digits kept before the text is cut or padded to decimals;
// separator stands in for the decimal point.
struct FixedCase {
    const char* name;
    double x;
    int precision;
    int decimals;
    const char* separator;
    const char* text;
};

void PrintTo(const FixedCase& c, std::ostream* os) {
    *os << c.name;
}

// Significant digits go first, then decimals: 0.123 at precision 1 keeps 0.12 and pads to 0,120,
// and 0.00006 at four decimals rounds up to 0,0001. A result that rounds to zero carries no minus
// sign, as -0.00004 and -0.0 show. In exponent form the mantissa keeps precision digits, so 123456
// at precision 4 gives 1,235.
const FixedCase kFixedCases[] = {
    {"OneDecimal", 52.5, 17, 1, ",", "52,5"},
    {"CarriesIntoANewLeadingDigit", 9.99996, 14, 4, ",", "10,0000"},
    {"FirstSignificantDigitDropped", 0.00006, 18, 4, ",", "0,0001"},
    {"RoundsToZero", 0.00004, 18, 4, ",", "0,0000"},
    {"ZeroHasNoSign", -0.00004, 18, 4, ",", "0,0000"},
    {"NegativeZero", -0.0, 18, 2, ",", "0,00"},
    {"Negative", -2.5, 17, 1, ",", "-2,5"},
    {"PrecisionOneActsAsTwo", 0.123, 1, 3, ",", "0,120"},
    {"DecimalsAbove18ActAs18", 0.5, 18, 25, ",", "0,500000000000000000"},
    {"NoDigitGrouping", 1234567.0, 18, 0, ",", "1234567"},
    {"FifteenDigits", 112209602543616.0, 18, 0, ",", "112209602543616"},
    // The 18-digit rounding ties to even before the kept digits are cut.
    {"EighteenDigitTieToEvenDown", 281474976710656.0625, 18, 3, ",", "281474976710656,062"},
    {"EighteenDigitTieToEvenUp", 281474976710656.1875, 18, 3, ",", "281474976710656,188"},
    // More integer digits than the precision: exponent form, the exponent padded to k digits.
    {"ExponentForm", 1e20, 18, 0, ",", "1E20"},
    {"ExponentPaddedToTwo", 123456.0, 2, 2, ",", "1,2E05"},
    {"ExponentPaddedToThree", 123456.0, 4, 3, ",", "1,235E005"},
    {"ExponentNotPaddedAboveFourDecimals", 120000.0, 3, 5, ",", "1,2E5"},
    {"FullStopSeparator", 5.25, 14, 4, ".", "5.2500"},
};

class FormatFixedTable : public testing::TestWithParam<FixedCase> {};

TEST_P(FormatFixedTable, WritesTheDesignedText) {
    const FixedCase& c = GetParam();
    EXPECT_EQ(FormatFixed(c.x, c.precision, c.decimals, c.separator), c.text);
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatFixedTable, testing::ValuesIn(kFixedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// which picks the output whose tiers apply; value is the single the equations give for it.
struct TierCase {
    const char* name;
    ResultValue which;
    float value;
    const char* text;  // nullptr: the value is too small to build
};

void PrintTo(const TierCase& c, std::ostream* os) {
    *os << c.name;
}

const TierCase kTierCases[] = {
    {"Cutoff5250", ResultValue::CutoffFrequency, 5250.0f, "5250"},
    {"Cutoff52_5", ResultValue::CutoffFrequency, 52.5f, "52,5"},
    {"Cutoff5_25", ResultValue::CutoffFrequency, 5.25f, "5,2500"},
    {"Cutoff0_00525", ResultValue::CutoffFrequency, 0.00525f, "0,00525000"},
    {"Cutoff0_00000525", ResultValue::CutoffFrequency, 0.00000525f, "0,000005250000"},
    {"CutoffSixDigitsOnly", ResultValue::CutoffFrequency, 0.00000648147675f, "0,000006481480"},
    {"CutoffLargestCapacitance", ResultValue::CutoffFrequency, 5.25000019e-07f, "0,000000525000"},
    {"CutoffLastRow", ResultValue::CutoffFrequency, 5.25e-8f, "0,00000005200000000"},
    {"CutoffEqualTo10", ResultValue::CutoffFrequency, 10.0f, "10,0000"},
    {"CutoffEqualTo100", ResultValue::CutoffFrequency, 100.0f, "100,0"},
    {"CutoffRowBeforeRounding", ResultValue::CutoffFrequency, 99.96f, "100,0"},
    {"CutoffCarry", ResultValue::CutoffFrequency, 9.99996f, "10,0000"},
    {"Capacitance123", ResultValue::Capacitance, 123.456f, "123"},
    {"Capacitance12", ResultValue::Capacitance, 12.345f, "12,3"},
    {"Capacitance1", ResultValue::Capacitance, 1.2345f, "1,23"},
    {"Capacitance0_0525", ResultValue::Capacitance, 0.0525f, "0,0525"},
    {"Capacitance0_012", ResultValue::Capacitance, 0.012345f, "0,0123"},
    {"CapacitanceEqualTo10", ResultValue::Capacitance, 10.0f, "10,00"},
    {"CapacitanceSingleAboveDoubleBound", ResultValue::Capacitance, 0.1f, "0,10"},
    {"CapacitanceSingleNearestBound", ResultValue::Capacitance, 0.001f, "0,0010"},
    {"CapacitanceLargest", ResultValue::Capacitance, 1.12209603e14f, "112209602543616"},
    {"CapacitanceTooSmall", ResultValue::Capacitance, 0.0009f, nullptr},
    {"CapacitanceZero", ResultValue::Capacitance, 0.0f, nullptr},
    {"Supply6_6", ResultValue::SupplyVoltage, 6.6f, "6,6"},
    {"Supply1200_6", ResultValue::SupplyVoltage, 1200.6f, "1200,6"},
    {"SupplyTiny", ResultValue::SupplyVoltage, 0.01f, "0,0"},
    {"R1Rounded", ResultValue::CollectorResistance, 1234.5678f, "1235"},
    {"R1HalfUp", ResultValue::CollectorResistance, 100.5f, "101"},
    {"R1NearTie", ResultValue::CollectorResistance, 5.55f, "5,6"},
    {"R1EqualTo10", ResultValue::CollectorResistance, 10.0f, "10,0"},
    {"R1EveryIntegerDigit", ResultValue::CollectorResistance, 1715142784.0f, "1715142784"},
    {"R1One", ResultValue::CollectorResistance, 1.0f, nullptr},
    {"R1Half", ResultValue::CollectorResistance, 0.5f, nullptr},
    {"R2_123", ResultValue::BaseResistance, 123.4f, "123"},
    {"R2_4_57", ResultValue::BaseResistance, 4.567f, "4,57"},
    {"R2_0_0123", ResultValue::BaseResistance, 0.012345f, "0,0123"},
    {"R2EqualTo10", ResultValue::BaseResistance, 10.0f, "10,00"},
    {"R2TooSmall", ResultValue::BaseResistance, 0.0005f, nullptr},
};

// Supply always has one decimal, even 0.01 as 0,0. R1 of 1.0 counts as too small, while R1 of 10
// and R2 of 10 fall into the tier with more decimals.
class FormatResultTable : public testing::TestWithParam<TierCase> {};

TEST_P(FormatResultTable, ChoosesTheTierAndWrites) {
    const TierCase& c = GetParam();
    // An empty optional marks a value too small to build.
    const std::optional<std::string> text = FormatResult(c.which, c.value, ",");
    if (c.text == nullptr) {
        // The stream runs only on failure, that is when a text came back, so dereferencing it is
        // valid there.
        EXPECT_FALSE(text.has_value()) << *text;
    } else {
        // ASSERT stops the test before *text could be read from an empty optional.
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(*text, c.text);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatResultTable, testing::ValuesIn(kTierCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FormatResult, UsesTheSeparatorGiven) {
    // 5.25 falls in the four-decimal tier, so the full stop shows in 5.2500.
    EXPECT_EQ(FormatResult(ResultValue::CutoffFrequency, 5.25f, "."), "5.2500");
}

// captions holds each (label index, text) pair in the order handed over; stop is the message
// FormatDesignResults returns, or empty when all five are written.
struct Captured {
    std::vector<std::pair<std::size_t, std::string>> captions;
    std::optional<std::string> stop;
};

Captured Format(const DesignResults& r) {
    Captured out;
    // The callback captures out by reference, so each text is appended as it is formatted.
    out.stop = FormatDesignResults(r, ",", [&out](std::size_t i, const std::string& text) {
        out.captions.emplace_back(i, text);
    });
    return out;
}

TEST(FormatDesignResults, HandsOverEachTextInLabelOrder) {
    // The mid-frequency example's outputs: R2 of 40.1785698 is written without decimals as 40, and
    // R1 of 1607.14282 as 1607.
    const Captured out = Format({52.5f, 3.59070802f, 9.0f, 1607.14282f, 40.1785698f});
    EXPECT_FALSE(out.stop.has_value());
    const std::vector<std::pair<std::size_t, std::string>> expected = {
        {0, "52,5"}, {1, "3,59"}, {2, "9,0"}, {3, "1607"}, {4, "40"}};
    EXPECT_EQ(out.captions, expected);
}

TEST(FormatDesignResults, StopsAtTheFirstValueTooSmall) {
    // The later values are not looked at: R2 would stop too.
    const Captured r1 = Format({5.25000019e-07f, 1.12209603e14f, 1.79999995f, 0.128571421f, 0.0f});
    // R1 of 0.128571421 stops the run after the cut-off, capacitance and supply, so three captions
    // are handed over and the third is the supply, 1,8.
    EXPECT_EQ(r1.stop, std::string(kCollectorResistanceTooSmallMessage));
    ASSERT_EQ(r1.captions.size(), 3u);
    EXPECT_EQ(r1.captions[2].second, "1,8");

    // A capacitance of 3.36e-12 stops at the second value; only the cut-off is handed over, though
    // the resistances are large.
    const Captured c =
        Format({26250.0f, 3.36460634e-12f, 1200.59998f, 1.71514278e9f, 8.5757141e10f});
    EXPECT_EQ(c.stop, std::string(kCapacitanceTooSmallMessage));
    ASSERT_EQ(c.captions.size(), 1u);
    EXPECT_EQ(c.captions[0].second, "26250");

    // Only R2 is too small, so all four values before it are handed over.
    const Captured r2 = Format({52.5f, 3.5f, 9.0f, 1607.0f, 0.0005f});
    EXPECT_EQ(r2.stop, std::string(kBaseResistanceTooSmallMessage));
    EXPECT_EQ(r2.captions.size(), 4u);
}

TEST(FormatDesignResults, MessagesUseLatinDesignators) {
    EXPECT_EQ(kCapacitanceTooSmallMessage,
              "Ёмкости конденсаторов C1 и C2 получились менее 1 пФ. Реализовать такой "
              "мультивибратор будет крайне сложно. Измените, пожалуйста, исходные данные.");
    // The search checks the designators apart from the rest of the text, so a lookalike letter in
    // them fails on its own line.
    EXPECT_NE(kCapacitanceTooSmallMessage.find("C1 и C2"), std::string_view::npos);
    EXPECT_EQ(kCollectorResistanceTooSmallMessage,
              "Сопротивления резисторов R1 и R4 получились менее 1 Ом. Реализовать такой "
              "мультивибратор будет крайне сложно. Измените, пожалуйста, исходные данные.");
    EXPECT_EQ(kBaseResistanceTooSmallMessage,
              "Сопротивления резисторов R2 и R3 получились менее 1 Ом. Реализовать такой "
              "мультивибратор будет крайне сложно. Измените, пожалуйста, исходные данные.");
}

}  // namespace
}  // namespace quellarin
