// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "check/series.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace quellarin {
namespace {

// The table's mantissas are copied into a vector so whole series compare with EXPECT_EQ.
std::vector<int> Mantissas(Series series) {
    const auto& m = TableOf(series).mantissas;
    return {m.begin(), m.end()};
}

// Keeps indices 0, 2, 4, …, so the 12 values of E12 give 6.
std::vector<int> EveryOther(const std::vector<int>& values) {
    std::vector<int> half;
    for (std::size_t i = 0; i < values.size(); i += 2)
        half.push_back(values[i]);
    return half;
}

// The rounded geometric series 10^(i/n) with `digits` digits.
int Geometric(std::size_t i, std::size_t n, int digits) {
    // For example, i = 1, n = 96, digits = 3 gives 10^(1/96)·100 ≈ 102.4, rounded to 102; i = 1, n
    // = 24, digits = 2 gives 11.
    return static_cast<int>(
        std::lround(std::pow(10.0, static_cast<double>(i) / static_cast<double>(n)) *
                    std::pow(10.0, digits - 1)));
}

TEST(SeriesTables, CountsNamesAndNesting) {
    const std::array<std::pair<Series, std::size_t>, 5> counts = {{{Series::E6, 6},
                                                                   {Series::E12, 12},
                                                                   {Series::E24, 24},
                                                                   {Series::E48, 48},
                                                                   {Series::E96, 96}}};
    for (const auto& [series, count] : counts) {
        EXPECT_EQ(TableOf(series).mantissas.size(), count) << SeriesName(series);
        EXPECT_EQ(SeriesName(series), "E" + std::to_string(count));
        // The lookup accepts the lower-case name; an unknown count such as 7, or an empty name,
        // yields nullopt.
        EXPECT_EQ(SeriesByName("e" + std::to_string(count)), series);
    }
    EXPECT_EQ(SeriesByName("E7"), std::nullopt);
    EXPECT_EQ(SeriesByName(""), std::nullopt);
    // Each series is every other value of the next finer one.
    EXPECT_EQ(Mantissas(Series::E6), EveryOther(Mantissas(Series::E12)));
    EXPECT_EQ(Mantissas(Series::E12), EveryOther(Mantissas(Series::E24)));
    EXPECT_EQ(Mantissas(Series::E48), EveryOther(Mantissas(Series::E96)));
}

TEST(SeriesTables, E24KeepsItsHistoricalValues) {
    // The standard's values, where the rounded formula would give 2.6, 2.9, 3.2, 3.5, 3.8, 4.2,
    // 4.6 and 8.3.
    const std::vector<int> e24 = Mantissas(Series::E24);
    // differ collects the table entries where the rounded formula disagrees. For example, i = 10
    // gives 10^(10/24)·10 ≈ 26.1, rounded to 26, where the table holds 27.
    std::vector<int> differ;
    for (std::size_t i = 0; i < e24.size(); ++i) {
        if (e24[i] != Geometric(i, 24, 2))
            differ.push_back(e24[i]);
    }
    EXPECT_EQ(differ, (std::vector<int>{27, 30, 33, 36, 39, 43, 47, 82}));
    EXPECT_EQ(e24, (std::vector<int>{10, 11, 12, 13, 15, 16, 18, 20, 22, 24, 27, 30,
                                     33, 36, 39, 43, 47, 51, 56, 62, 68, 75, 82, 91}));
}

TEST(SeriesTables, E96SpotValues) {
    const std::vector<int> e96 = Mantissas(Series::E96);
    EXPECT_EQ(e96.front(), 100);
    EXPECT_EQ(e96[1], 102);
    EXPECT_EQ(e96[24], 178);
    EXPECT_EQ(e96[48], 316);
    EXPECT_EQ(e96[66], 487);
    EXPECT_EQ(e96.back(), 976);
    // In E96 every entry equals the three-digit formula; e96[48] is 10^0.5·100 ≈ 316.2, rounded to
    // 316.
    for (std::size_t i = 0; i < e96.size(); ++i)
        EXPECT_EQ(e96[i], Geometric(i, 96, 3)) << i;
}

// A fraction read from text such as "95/10" must be canonicalized to 19/2 before GMP arithmetic or
// comparison on it is valid.
mpq_class Q(const char* text) {
    mpq_class q(text);
    q.canonicalize();
    return q;
}

struct ChoiceCase {
    const char* name;
    Series series;
    const char* target;  // an exact rational, "a/b"
    // A StandardValue {m, e} stands for m·10^e: {16, 2} is 1600 and {10, -1} is 1.0.
    StandardValue expected;
};

// Lets failure output name a case instead of dumping its bytes.
void PrintTo(const ChoiceCase& c, std::ostream* os) {
    *os << c.name;
}

class NearestByRatioTest : public testing::TestWithParam<ChoiceCase> {};

TEST_P(NearestByRatioTest, Chooses) {
    const ChoiceCase& c = GetParam();
    // NearestByRatio compares ratios, so the boundary between neighbours is their geometric mean.
    // 9.5 lies below √91 ≈ 9.539 and goes to 9.1, while 9.6 goes to 10.
    EXPECT_EQ(NearestByRatio(TableOf(c.series), Q(c.target)), c.expected);
}

// Between 9.1 and 10 the geometric midpoint is √91 ≈ 9.539; between 0.91 and 1 it is √0.91 ≈
// 0.9539; between 1 and 1.1 it is √1.1 = 1.04880884817…
INSTANTIATE_TEST_SUITE_P(
    Cases, NearestByRatioTest,
    testing::Values(ChoiceCase{"ExactValue", Series::E24, "1600", {16, 2}},
                    ChoiceCase{"DecadeStart", Series::E24, "1", {10, -1}},
                    ChoiceCase{"BelowMidpointTo91", Series::E24, "95/10", {91, -1}},
                    ChoiceCase{"AboveMidpointTo10", Series::E24, "96/10", {10, 0}},
                    ChoiceCase{"SubOhmStaysBelow", Series::E24, "95/100", {91, -2}},
                    ChoiceCase{"SubOhmGoesUpToOne", Series::E24, "955/1000", {10, -1}},
                    ChoiceCase{"JustBelowRoot1_1", Series::E24, "1048808848/1000000000", {10, -1}},
                    ChoiceCase{"JustAboveRoot1_1", Series::E24, "1048808849/1000000000", {11, -1}},
                    ChoiceCase{
                        "MidExampleR1", Series::E24, "1607142822265625/1000000000000", {16, 2}},
                    ChoiceCase{"HighExampleR1", Series::E24, "285714282/100000", {30, 2}},
                    ChoiceCase{"E12Capacitor", Series::E12, "3633/1000000000000", {39, -10}},
                    ChoiceCase{"E96", Series::E96, "48700", {487, 2}},
                    ChoiceCase{"LastOfE96GoesToNextDecade", Series::E96, "99/100", {100, -2}},
                    ChoiceCase{"Huge", Series::E24, "86000000000000", {82, 12}},
                    ChoiceCase{"Tiny", Series::E12, "3/1000000000000000000000", {33, -22}}));

TEST(NearestByRatio, TieGoesUp) {
    // No two neighbours of the IEC series multiply to a rational square, so their ties are
    // irrational; a table of 1 and 4 has its tie at 2.
    constexpr std::array<int, 2> mantissas = {1, 4};
    const SeriesTable table{"test", 1, mantissas};
    // Exactly at the tie 2 = √(1·4) the larger value wins, while 1.999999 goes down to 1. At 20
    // the same tie holds one decade up.
    EXPECT_EQ(NearestByRatio(table, Q("2")), (StandardValue{4, 0}));
    EXPECT_EQ(NearestByRatio(table, Q("1999999/1000000")), (StandardValue{1, 0}));
    EXPECT_EQ(NearestByRatio(table, Q("20")), (StandardValue{4, 1}));
    // Across the decade: between 4 and 10 the tie is √40, not rational; 6.3 goes down, 6.4 up.
    EXPECT_EQ(NearestByRatio(table, Q("63/10")), (StandardValue{4, 0}));
    // 6.4² = 40.96 exceeds 40, so it goes up to 1·10^1; 6.3² = 39.69 stays below and goes down to
    // 4.
    EXPECT_EQ(NearestByRatio(table, Q("64/10")), (StandardValue{1, 1}));
}

class LargestNotAboveTest : public testing::TestWithParam<ChoiceCase> {};

TEST_P(LargestNotAboveTest, Chooses) {
    const ChoiceCase& c = GetParam();
    // LargestNotAbove never rounds up: a target one hundred-thousandth below 27000 falls back to
    // 24·10^3.
    EXPECT_EQ(LargestNotAbove(TableOf(c.series), Q(c.target)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LargestNotAboveTest,
    testing::Values(ChoiceCase{"ExactValueIsTaken", Series::E24, "27000", {27, 3}},
                    ChoiceCase{"JustBelowFallsBack", Series::E24, "2699999999/100000", {24, 3}},
                    ChoiceCase{"MidExample", Series::E24, "40000", {39, 3}},
                    ChoiceCase{"DecadeEdge", Series::E24, "9999/1000", {91, -1}},
                    ChoiceCase{"DecadeStart", Series::E24, "10", {10, 0}},
                    ChoiceCase{"SubOhm", Series::E24, "95/100", {91, -2}},
                    ChoiceCase{"E48", Series::E48, "48699", {464, 2}}));

TEST(LargestNotAbove, ExactWhereDoublesAreNot) {
    // h21э = 15 with R1 = 0.12 Ω: the limit is exactly 1.8 Ω, a standard value, while the same
    // product in doubles falls just below it.
    const double gain = 15.0;
    ASSERT_LT(gain * 0.12, 1.8);
    // Exactly, 15·12/100 = 9/5 = 1.8, so the limit itself is taken. Had the double product just
    // below 1.8 been used instead, it would have fallen back to 1.6.
    EXPECT_EQ(
        LargestNotAbove(TableOf(Series::E24), mpq_class(gain) * StandardValue{12, -2}.Exact()),
        (StandardValue{18, -1}));
}

TEST(StandardValue, ToDoubleIsTheNearestDouble) {
    // Equality with the literals requires each value to convert to the double nearest m·10^e
    // itself.
    EXPECT_EQ((StandardValue{39, -10}).ToDouble(), 3.9e-9);
    EXPECT_EQ((StandardValue{487, 2}).ToDouble(), 48700.0);
    EXPECT_EQ((StandardValue{82, 12}).ToDouble(), 8.2e13);
}

}  // namespace
}  // namespace quellarin
