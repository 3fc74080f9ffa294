// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "calc/design_inputs.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace quellarin {
namespace {

// The captions of the four input fields, indexed by `ValidationCase::failingField`. Every message
// names one of them in quotes.
const char* const kCaption[4] = {
    "Значения h21э транзисторов VT1 и VT2",
    "Токи коллекторов транзисторов VT1 и VT2, мА",
    "Выходное напряжение, В",
    "Частота генерируемых импульсов, кГц",
};

// Builds the expected message: the fixed prefix, the quoted caption, then the tail. `field` must
// be 0 to 3.
std::string Message(int field, const std::string& tail) {
    return std::string("В поле ввода \"") + kCaption[field] + "\" " + tail;
}

// Expected when a field's text throws `EConvertError`, as "1e5000" does in `Edit4NotANumber`.
const std::string kNotANumber = "введены нечисловые данные. Введите, пожалуйста, число.";
// Expected when a field's text throws `EOverflow`, as "1e39", "-1e39", "1e400" and "1e4000" do.
const std::string kTooLong =
    "была введена недопустимо длинная для данной программы запись. Использование столь длинных "
    "записей не требуется. Введите, пожалуйста, другие данные.";
// Ends the tail for a negative value in any field.
const std::string kPositiveOnly =
    "а это недопустимо. Программа такие данные обрабатывать не будет. Используйте в данной "
    "программе, пожалуйста, только положительные значения величин.";
// Ends the tail for a value that reads as zero in any field.
const std::string kAboveZeroOnly =
    "а это недопустимо. Программа такие данные обрабатывать не будет. Используйте в данной "
    "программе, пожалуйста, только большие нуля значения величин.";
// Ends the tails for out-of-range values in the last three fields; Edit3's lower bound has its own
// ending.
const std::string kWillNotProcess =
    "а это в данной программе недопустимо. Программа такие данные обрабатывать не будет.";

// One call to `ValidateDesignInputs` with four field texts, and the single field whose message is
// expected.
struct ValidationCase {
    const char* name;
    std::array<const char*, 4> fields;
    int failingField;  // -1: accepted
    // The message after the caption. Empty when the inputs are accepted.
    std::string tail;
};

// Fields that pass, to put before the one under test.
#define OK1 "25"
// The three values match the first three fields of `MidFrequencyExample`. "10" completes that set
// in the fourth field.
#define OK2 "8"
#define OK3 "7"

// Lets gtest print a failing case by its name.
void PrintTo(const ValidationCase& c, std::ostream* os) {
    *os << c.name;
}

// The rows fix the order of checks within a field. Read errors come first, so "-1e39" gives the
// overflow message, not the negative one. Then come the sign, zero (including "-0,0", ",", and
// "1e-50", which underflows) and the bounds, all judged on the single read. So "1,00000001" counts
// as equal to one. Fields are checked in order, and only the first failure is reported.
const ValidationCase kCases[] = {
    {"Edit1NotANumber", {"abc", OK2, OK3, "10"}, 0, kNotANumber},
    {"Edit1TooLong", {"1e39", OK2, OK3, "10"}, 0, kTooLong},
    {"Edit1Negative",
     {"-5", OK2, OK3, "10"},
     0,
     "введено отрицательное значение коэффициента усиления (передачи тока) биполярного "
     "транзистора, " +
         kPositiveOnly},
    {"Edit1Zero",
     {"0", OK2, OK3, "10"},
     0,
     "введено равное нулю значение коэффициента усиления (передачи тока) биполярного "
     "транзистора, " +
         kAboveZeroOnly},
    {"Edit1One",
     {"1", OK2, OK3, "10"},
     0,
     "введено меньшее единицы, либо равное единице значение коэффициента усиления (передачи "
     "тока) биполярного транзистора, а это в данной программе недопустимо. Программа такие "
     "данные обрабатывать не будет. Используйте транзисторы с большим коэффициентом усиления."},
    {"Edit1RoundsToOne",
     {"1,00000001", OK2, OK3, "10"},
     0,
     "введено меньшее единицы, либо равное единице значение коэффициента усиления (передачи "
     "тока) биполярного транзистора, а это в данной программе недопустимо. Программа такие "
     "данные обрабатывать не будет. Используйте транзисторы с большим коэффициентом усиления."},
    {"Edit1TooLarge",
     {"50000,002", OK2, OK3, "10"},
     0,
     "введено значение коэффициента усиления (передачи тока) биполярного транзистора большее, "
     "чем 50000, а это в данной программе недопустимо. Программа такие данные обрабатывать не "
     "будет. Используйте транзисторы с меньшим коэффициентом усиления."},
    {"Edit2NotANumber", {OK1, "", OK3, "10"}, 1, kNotANumber},
    {"Edit2TooLong", {OK1, "1e400", OK3, "10"}, 1, kTooLong},
    {"Edit2Negative",
     {OK1, "-0,5", OK3, "10"},
     1,
     "введено отрицательное значение токов коллекторов транзисторов, " + kPositiveOnly},
    {"Edit2Zero",
     {OK1, "-0,0", OK3, "10"},
     1,
     "введено равное нулю значение токов коллекторов транзисторов, " + kAboveZeroOnly},
    {"Edit2TooSmall",
     {OK1, "0,0009999", OK3, "10"},
     1,
     "введено меньшее 1 мкА значение токов коллекторов транзисторов, " + kWillNotProcess},
    {"Edit2TooLarge",
     {OK1, "20000,01", OK3, "10"},
     1,
     "введено большее 20 А значение токов коллекторов транзисторов, " + kWillNotProcess},
    {"Edit3NotANumber", {OK1, OK2, "7.5", "10"}, 2, kNotANumber},
    {"Edit3TooLong", {OK1, OK2, "-1e39", "10"}, 2, kTooLong},
    {"Edit3Negative",
     {OK1, OK2, "-7", "10"},
     2,
     "введено отрицательное значение выходного напряжения мультивибратора, " + kPositiveOnly},
    {"Edit3Zero",
     {OK1, OK2, ",", "10"},
     2,
     "введено равное нулю значение выходного напряжения мультивибратора, " + kAboveZeroOnly},
    {"Edit3TooSmall",
     {OK1, OK2, "0,99999", "10"},
     2,
     "введено меньшее единицы значение выходного напряжения мультивибратора, а это в данной "
     "программе недопустимо. Программа такие данные обрабатывать не будет. Увеличьте, "
     "пожалуйста, выходное напряжение."},
    {"Edit3TooLarge",
     {OK1, OK2, "1000,1", "10"},
     2,
     "введено большее 1000 В значение выходного напряжения мультивибратора, " + kWillNotProcess},
    {"Edit4NotANumber", {OK1, OK2, OK3, "1e5000"}, 3, kNotANumber},
    {"Edit4TooLong", {OK1, OK2, OK3, "1e4000"}, 3, kTooLong},
    {"Edit4Negative",
     {OK1, OK2, OK3, "-10"},
     3,
     "введено отрицательное значение частоты импульсов, вырабатываемых мультивибратором, " +
         kPositiveOnly},
    {"Edit4Zero",
     {OK1, OK2, OK3, "1e-50"},
     3,
     "введено равное нулю значение частоты импульсов, вырабатываемых мультивибратором, " +
         kAboveZeroOnly},
    {"Edit4TooSmall",
     {OK1, OK2, OK3, "0,00000009"},
     3,
     "введено значение частоты импульсов, вырабатываемых мультивибратором, меньшее 0,0001 Гц, " +
         kWillNotProcess},
    {"Edit4TooLarge",
     {OK1, OK2, OK3, "5000,001"},
     3,
     "введено значение частоты импульсов, вырабатываемых мультивибратором, большее 5 МГц, " +
         kWillNotProcess},
    // The order of the tests and of the fields.
    {"ZeroGainIsZeroNotTooSmall",
     {"0", OK2, OK3, "10"},
     0,
     "введено равное нулю значение коэффициента усиления (передачи тока) биполярного "
     "транзистора, " +
         kAboveZeroOnly},
    {"OverflowBeforeSign", {"-1e39", "-1", OK3, "10"}, 0, kTooLong},
    {"FirstFieldOnly", {"x", "-1", OK3, "10"}, 0, kNotANumber},
    // The lower bounds of Edit2 to Edit4 are accepted, that of Edit1 is not.
    {"LowerBoundsAccepted", {"1,0000001", "0,001", "1", "0,0000001"}, -1, ""},
    {"UpperBoundsAccepted", {"50000,001", "20000", "1000", "5000"}, -1, ""},
    {"LowFrequencyExample", {"40", "15", "4,5", "0,002"}, -1, ""},
    {"MidFrequencyExample", {"25", "8", "7", "10"}, -1, ""},
    {"HighFrequencyExample", {"10", "1,2", "1,5", "490"}, -1, ""},
};

// An empty fixture binding `ValidationCase` as the parameter type.
class ValidateDesignInputsTable : public testing::TestWithParam<ValidationCase> {};

TEST_P(ValidateDesignInputsTable, GivesTheRecordOrTheOneMessage) {
    const ValidationCase& c = GetParam();
    // Every case uses the comma separator, so "7.5" counts as non-numeric.
    const ValidationResult result =
        ValidateDesignInputs({c.fields[0], c.fields[1], c.fields[2], c.fields[3]}, ",");
    if (c.failingField < 0) {
        // On failure, the message the function returned is streamed into the assertion output.
        ASSERT_TRUE(std::holds_alternative<DesignInputs>(result)) << std::get<std::string>(result);
        const auto& inputs = std::get<DesignInputs>(result);
        // The record must hold exactly what `TextToSingle` reads from each field, for example
        // 1.0000001 rounded to a single.
        EXPECT_EQ(inputs.Gain, TextToSingle(c.fields[0], ","));
        EXPECT_EQ(inputs.CollectorCurrent, TextToSingle(c.fields[1], ","));
        EXPECT_EQ(inputs.OutputVoltage, TextToSingle(c.fields[2], ","));
        EXPECT_EQ(inputs.PulseFrequency, TextToSingle(c.fields[3], ","));
    } else {
        // A rejected input must yield a message, not a partial record.
        ASSERT_TRUE(std::holds_alternative<std::string>(result));
        EXPECT_EQ(std::get<std::string>(result), Message(c.failingField, c.tail));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ValidateDesignInputsTable, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Spells the message out literally, so a mistake shared by `Message` and the code under test still
// shows. The other fields hold zeros, yet only the first field is reported.
TEST(ValidateDesignInputs, SpellsTheWholeMessage) {
    const ValidationResult result = ValidateDesignInputs({"", "0", "0", "0"}, ",");
    EXPECT_EQ(std::get<std::string>(result),
              "В поле ввода \"Значения h21э транзисторов VT1 и VT2\" введены нечисловые данные. "
              "Введите, пожалуйста, число.");
}

// With "." as the separator, the comma texts fail. The first to fail is field index 2 ("4,5"), so
// the error in "0,002" after it goes unreported.
TEST(ValidateDesignInputs, ReadsWithTheSeparatorGiven) {
    EXPECT_TRUE(std::holds_alternative<DesignInputs>(
        ValidateDesignInputs({"40", "15", "4.5", "0.002"}, ".")));
    EXPECT_EQ(std::get<std::string>(ValidateDesignInputs({"40", "15", "4,5", "0,002"}, ".")),
              Message(2, kNotANumber));
}

}  // namespace
}  // namespace quellarin
