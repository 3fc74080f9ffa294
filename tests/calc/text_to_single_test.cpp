// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "calc/design_inputs.h"

#include <gmp.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

namespace quellarin {
namespace {

// Each row expects one of three results: a value, compared bit for bit, or one of two exceptions
// that `TextToSingle` throws.
enum class Outcome { Value, ConvertError, Overflow };

// One table row. `name` serves both as the gtest case name and as the printed description.
struct ReadCase {
    const char* name;
    std::string text;
    // A C string, so a separator may span several bytes, as in `MultiByteSeparator`.
    const char* separator;
    Outcome outcome;
    // Compared through `std::bit_cast`, so a negative zero differs from zero and a result one unit
    // off is caught. Rows with an exception leave it at 0.
    std::uint32_t bits = 0;  // the single read, when Outcome::Value
};

// Expected for every row that must read as exactly 1, including those whose digits lie just above
// it.
constexpr std::uint32_t kOne = 0x3F800000;
// Expected for `LargestBelowOverflow`, the largest text here that still reads as a value rather
// than `EOverflow`.
constexpr std::uint32_t kFltMax = 0x7F7FFFFF;

// gtest finds this by argument-dependent lookup and prints a failing case by its name instead of
// dumping the struct's bytes.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

// The table sets the rules: the separator must match exactly, and only plain spaces around the
// number are skipped. A value beyond the single range but inside the extended one throws
// `EOverflow`. A value beyond the extended range, or an exponent whose digits are not all taken,
// throws `EConvertError`.
const ReadCase kReadCases[] = {
    {"SpacesAround", "  25   ", ",", Outcome::Value, 0x41C80000},
    {"CommaSeparator", "1,5", ",", Outcome::Value, 0x3FC00000},
    {"FullStopSeparator", "1.5", ".", Outcome::Value, 0x3FC00000},
    {"FullStopWhereCommaIsSeparator", "1.5", ",", Outcome::ConvertError},
    {"CommaWhereFullStopIsSeparator", "1,5", ".", Outcome::ConvertError},
    {"DigitGrouping", "1 000", ",", Outcome::ConvertError},
    {"TrailingLetter", "12a", ",", Outcome::ConvertError},
    {"Empty", "", ",", Outcome::ConvertError},
    {"OnlySpaces", "    ", ",", Outcome::ConvertError},
    {"TabIsNotSkipped", "\t25", ",", Outcome::ConvertError},
    {"NonBreakingSpaceIsNotSkipped", "25\xC2\xA0", ",", Outcome::ConvertError},
    {"EmbeddedNul", std::string("1\0", 2), ",", Outcome::ConvertError},
    {"TwoSeparators", "1,2,3", ",", Outcome::ConvertError},
    {"SpaceBeforeExponent", "5 e3", ",", Outcome::ConvertError},
    {"ExponentWithoutMantissa", "e5", ",", Outcome::ConvertError},
    {"SignAlone", "+", ",", Outcome::ConvertError},
    {"MinusAlone", "-", ",", Outcome::ConvertError},
    {"SignAfterSpaceOnly", " - 5", ",", Outcome::ConvertError},
    {"Exponent", "1e3", ",", Outcome::Value, 0x447A0000},
    {"ExponentWithSign", "1E+3", ",", Outcome::Value, 0x447A0000},
    {"ExponentLeadingZeros", "1e0000000000000000003", ",", Outcome::Value, 0x447A0000},
    {"ExponentWithoutDigits", "5e", ",", Outcome::Value, 0x40A00000},
    {"ExponentSignWithoutDigits", "-5e-", ",", Outcome::Value, 0xC0A00000},
    {"SeparatorFirst", ",5", ",", Outcome::Value, 0x3F000000},
    {"SeparatorLast", "5,", ",", Outcome::Value, 0x40A00000},
    {"SeparatorAlone", ",", ",", Outcome::Value, 0x00000000},
    {"NegativeZero", "-0", ",", Outcome::Value, 0x80000000},
    {"NegativeZeroWithDecimals", "-0,0", ",", Outcome::Value, 0x80000000},
    {"LeadingZeros", "000000000000000000000000000000001", ",", Outcome::Value, kOne},
    {"RoundsToOne", "1,00000001", ",", Outcome::Value, kOne},
    {"NextAfterOne", "1,0000001", ",", Outcome::Value, 0x3F800001},
    {"GainBoundRoundsDown", "50000,001", ",", Outcome::Value, 0x47435000},
    {"GainBoundRoundsUp", "50000,002", ",", Outcome::Value, 0x47435001},
    {"OneThousandth", "0,001", ",", Outcome::Value, 0x3A83126F},
    {"TenMillionth", "0,0000001", ",", Outcome::Value, 0x33D6BF95},
    {"UnderflowsToZero", "1e-50", ",", Outcome::Value, 0x00000000},
    {"SingleSubnormal", "1e-40", ",", Outcome::Value, 0x000116C2},
    {"FarBelowExtendedRange", "1e-4999", ",", Outcome::Value, 0x00000000},
    // 1 + 2^-24 lies halfway between two singles: ties to even give 1.
    {"TieToEven", "1,000000059604644775390625", ",", Outcome::Value, kOne},
    // Just above that tie: read straight to single it would give 1 + 2^-23, but the extended
    // step rounds it onto the tie first.
    {"RoundedTwice", "1,0000000596046447753906251", ",", Outcome::Value, kOne},
    {"LargestBelowOverflow", "340282356779733661619092651384433016833", ",", Outcome::Value,
     kFltMax},
    // 2^128 − 2^103 − 2^63 rounds up to the overflow threshold in extended (ties to even).
    {"OverflowAfterExtendedRounding", "340282356779733661628316023421287792640", ",",
     Outcome::Overflow},
    {"OverflowThreshold", "340282356779733661637539395458142568448", ",", Outcome::Overflow},
    {"TooLargeForSingle", "1e39", ",", Outcome::Overflow},
    {"NegativeTooLargeForSingle", "-1e39", ",", Outcome::Overflow},
    {"FourHundredExponent", "1e400", ",", Outcome::Overflow},
    {"FourThousandExponent", "1e4000", ",", Outcome::Overflow},
    {"InsideExtendedRange", "1,18e4932", ",", Outcome::Overflow},
    {"BeyondExtendedRange", "1,2e4932", ",", Outcome::ConvertError},
    {"ExponentDigitLeftOver", "1e5000", ",", Outcome::ConvertError},
    {"ExponentStopsAtFiveHundred", "1e40000", ",", Outcome::ConvertError},
    {"NegativeExponentDigitLeftOver", "1e-5000", ",", Outcome::ConvertError},
    {"LongMantissa", "0," + std::string(4990, '0') + "1e4992", ",", Outcome::Value, 0x41200000},
    // Past a thousand significant digits, zeros before the last non-zero digit still count.
    {"LongGainJustAboveOne", "1," + std::string(999, '0') + "1", ",", Outcome::Value, kOne},
    {"LongZerosThenDigit", "10,5" + std::string(998, '0') + "7", ",", Outcome::Value, 0x41280000},
    {"LongZerosInIntegerPart", "8" + std::string(3000, '0') + "1e-3001", ",", Outcome::Value,
     0x41000000},
    {"LongNegativeZerosThenDigit", "-7," + std::string(5000, '0') + "3", ",", Outcome::Value,
     0xC0E00000},
    {"MultiByteSeparator",
     "2\xD9\xAB"
     "5",
     "\xD9\xAB", Outcome::Value, 0x40200000},
};

// An empty fixture that only fixes the parameter type for `TEST_P`.
class TextToSingleTable : public testing::TestWithParam<ReadCase> {};

TEST_P(TextToSingleTable, ReadsAsDesigned) {
    const ReadCase& c = GetParam();
    // Each outcome calls `TextToSingle` with the same arguments, so a row differs only in what it
    // expects.
    switch (c.outcome) {
        case Outcome::Value:
            EXPECT_EQ(std::bit_cast<std::uint32_t>(TextToSingle(c.text, c.separator)), c.bits);
            break;
        case Outcome::ConvertError:
            EXPECT_THROW(TextToSingle(c.text, c.separator), EConvertError);
            break;
        case Outcome::Overflow:
            EXPECT_THROW(TextToSingle(c.text, c.separator), EOverflow);
            break;
    }
}

// Each generated test name comes from `ReadCase::name`, so the names in the table must stay unique
// and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, TextToSingleTable, testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextToSingle, ReadsHugeTextsInLinearTime) {
    // Ten megabytes of digits: the answer comes at once rather than after a quadratic crawl.
    std::string digits(10'000'000, '7');
    // With no separator, all ten million digits form the integer part.
    EXPECT_THROW(TextToSingle(digits, ","), EConvertError);  // ~7.8e9999999, beyond extended
    digits.insert(0, "0,");
    // The same digits after "0," form a fraction, which must round to the nearest single without
    // being held back by its length.
    EXPECT_EQ(TextToSingle(digits, ","), 0.7777778f);
    // A bad character at the very end of a huge text must still be found, so the whole text is
    // scanned.
    EXPECT_THROW(TextToSingle(digits + "x", ","), EConvertError);
    // A single 1 after ten million zeros lies far below the smallest single, so it reads as zero,
    // not as an error.
    EXPECT_EQ(TextToSingle("0," + std::string(10'000'000, '0') + "1", ","), 0.0f);
}

// 2^16384 − 2^16319, the midpoint between the largest extended value and 2^16384, written out:
// an integer of 4933 digits.
std::string ExtendedRangeBoundary() {
    // GMP integers must be set up with `mpz_init` before use and released with `mpz_clear`, which
    // the end of the function does.
    mpz_t top, step;
    mpz_init(top);
    mpz_init(step);
    mpz_ui_pow_ui(top, 2, 16384);
    mpz_ui_pow_ui(step, 2, 16319);
    mpz_sub(top, top, step);
    // For base 10, `mpz_sizeinbase` may report one digit too many. The extra byte holds the
    // terminating NUL.
    std::string text(mpz_sizeinbase(top, 10) + 1, '\0');
    mpz_get_str(text.data(), 10, top);
    // Cuts the string back to the digits `mpz_get_str` actually wrote, dropping the spare NULs.
    text.resize(std::strlen(text.c_str()));
    mpz_clear(step);
    mpz_clear(top);
    return text;
}

// The boundary is 4933 digits long and the texts add 20000 more after the separator, so only
// reading every digit can settle the range.
TEST(TextToSingle, DecidesTheExtendedRangeOnEveryDigit) {
    // The boundary rounds to even, up to 2^16384: beyond the extended range. A text that agrees
    // with it in its first thousands of digits is decided by the digits after them.
    const std::string boundary = ExtendedRangeBoundary();
    // The later lines depend on the exact digits of the boundary, so the test stops here if the
    // count differs.
    ASSERT_EQ(boundary.size(), 4933u);
    // The exact midpoint rounds up to 2^16384 and so falls outside the extended range.
    EXPECT_THROW(TextToSingle(boundary, ","), EConvertError);
    // Anything above the boundary, however tiny the excess, is also out of range.
    EXPECT_THROW(TextToSingle(boundary + "," + std::string(20000, '0') + "1", ","), EConvertError);

    // Lowering the last digit by one (8 to 7, with no borrow) gives an integer exactly one below
    // the boundary.
    std::string below = boundary;
    below.back() = static_cast<char>(below.back() - 1);  // the boundary ends in 8
    // below + 0.999… stays under below + 1, the boundary. It therefore rounds down into the
    // extended range and only overflows the single.
    EXPECT_THROW(TextToSingle(below + "," + std::string(20000, '9'), ","), EOverflow);
    // The digits "…79" times 10^-1 give below + 0.9, which is still under the boundary, so the
    // result is again `EOverflow`.
    EXPECT_THROW(TextToSingle(below + "9e-1", ","), EOverflow);
}

}  // namespace
}  // namespace quellarin
