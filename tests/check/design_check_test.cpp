// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "check/design_check.h"

#include "calc/design_inputs.h"
#include "calc/result_format.h"
#include "check/check_options.h"
#include "check/check_request.h"
#include "check/check_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace quellarin {
namespace {

std::vector<std::string> Codes(const DesignCheck& check) {
    std::vector<std::string> codes;
    for (const Warning& warning : check.warnings)
        codes.push_back(warning.code);
    return codes;
}

DesignCheck Check(const std::array<std::string_view, 4>& texts,
                  const CheckOptions& options = CheckOptions{}) {
    const ValidationResult inputs = ValidateDesignInputs(texts, ",");
    const CheckOutcome outcome = RunDesignCheck(std::get<DesignInputs>(inputs), options, ",");
    if (const auto* message = std::get_if<std::string>(&outcome))
        ADD_FAILURE() << *message;
    return std::get<DesignCheck>(outcome);
}

// Expected values from an independent evaluation of the formula (Python, doubles), with
// Uбэ = 0.6 as a single (0.60000002384…).
TEST(Operate, BothRegimesOfTheSwing) {
    const double ube = 0.6f;
    // Held short of saturation: ΔU = h21э·(Uип − Uбэ)·R1/R2 = 25 · 8.4 · 1600/39000.
    const Operation held = Operate(25.0f, 9.0, ube, {1600, 39000, 3.9e-9});
    EXPECT_FALSE(held.saturated);
    EXPECT_NEAR(held.swingV, 8.615384590931427, 1e-12);
    EXPECT_NEAR(held.halfPeriodS, 0.00010736529198391475, 1e-18);
    EXPECT_NEAR(held.outputHz, 4656.998465341192, 1e-9);
    EXPECT_NEAR(held.saturationRatio, 1.0256410256410255, 1e-15);
    EXPECT_NEAR(held.reverseBaseEmitterV, held.swingV - ube, 1e-15);

    // Saturated: ΔU = Uип, the usual ln((2·Uип − Uбэ)/(Uип − Uбэ)).
    const Operation full = Operate(100.0f, 9.0, 0.6, {1000, 39000, 1e-9});
    EXPECT_TRUE(full.saturated);
    EXPECT_EQ(full.swingV, 9.0);
    EXPECT_NEAR(full.halfPeriodS, 39000 * 1e-9 * std::log((18 - 0.6) / 8.4), 1e-18);

    // At the design's own edge, R2 = h21э·R1, the swing is Uип − Uбэ and the factor ln 2.
    const Operation edge = Operate(10.0f, 2.4, 0.6, {3000, 30000, 100e-12});
    EXPECT_FALSE(edge.saturated);
    EXPECT_NEAR(edge.swingV, 1.8, 1e-12);
    EXPECT_NEAR(edge.halfPeriodS, 30000 * 100e-12 * std::log(2.0), 1e-20);
}

struct ExampleCase {
    const char* name;
    std::array<std::string_view, 4> texts;
    std::array<std::string, 5> ideal;
    StandardValue r1, r2, c;
    double outputHz, minHz, maxHz, worstRatio, worstReverseV;
    std::vector<std::string> codes;
};

void PrintTo(const ExampleCase& c, std::ostream* os) {
    *os << c.name;
}

class ExamplesTest : public testing::TestWithParam<ExampleCase> {};

// The three examples of the main window, with the default options (E24/E12, margin 1,
// Uбэ 0.6 V, ±5 % and ±10 %, 5 V).
TEST_P(ExamplesTest, EndToEnd) {
    const ExampleCase& c = GetParam();
    const DesignCheck check = Check(c.texts);
    EXPECT_EQ(check.idealTexts, c.ideal);
    EXPECT_EQ(check.r1.value, c.r1);
    EXPECT_EQ(check.r2.value, c.r2);
    EXPECT_EQ(check.c.value, c.c);
    const double tolerance = 1e-9;
    EXPECT_NEAR(check.nominal.outputHz / c.outputHz, 1.0, tolerance);
    EXPECT_NEAR(check.tolerance.outputHzMin / c.minHz, 1.0, tolerance);
    EXPECT_NEAR(check.tolerance.outputHzMax / c.maxHz, 1.0, tolerance);
    EXPECT_NEAR(check.tolerance.saturationRatioMin, c.worstRatio, 1e-12);
    EXPECT_NEAR(check.tolerance.reverseBaseEmitterVMax, c.worstReverseV, 1e-9);
    EXPECT_EQ(Codes(check), c.codes);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, ExamplesTest,
    testing::Values(ExampleCase{"Low",
                                {"40", "15", "4,5", "0,002"},
                                {"0,0105", "31559", "6,0", "571", "23"},
                                {56, 1},
                                {22, 3},
                                {33, -6},
                                0.9807863297463099,
                                0.8491656534600085,
                                1.1471185143231692,
                                0.9212121212121213,
                                5.399999976158142,
                                {"reverse_base_emitter_voltage", "saturation_lost",
                                 "cutoff_frequency", "output_half_frequency"}},
                    ExampleCase{"Mid",
                                {"25", "8", "7", "10"},
                                {"52,5", "3,59", "9,0", "1607", "40"},
                                {16, 2},
                                {39, 3},
                                {39, -10},
                                4656.998465341192,
                                4032.033303325707,
                                5446.781830808412,
                                0.927960927960928,
                                8.399999976158142,
                                {"reverse_base_emitter_voltage", "saturation_lost",
                                 "cutoff_frequency", "output_half_frequency"}},
                    ExampleCase{"High",
                                {"10", "1,2", "1,5", "490"},
                                {"2573", "0,10", "2,4", "2857", "29"},
                                {30, 2},
                                {30, 3},
                                {10, -11},
                                240449.1734814939,
                                208181.10258138,
                                281227.10348712734,
                                0.9047619047619048,
                                1.3894737394232501,
                                {"saturation_lost", "cutoff_frequency", "output_half_frequency"}}));

// The cut-off warning names the needed frequency and a faster one: ten times the needed, or
// h21э/3 times where the gain is larger (a transistor switches in about h21э/(2π·fгр)).
TEST(DesignCheck, CutoffWarningAdvisesAFasterTransistor) {
    struct Case {
        std::array<std::string_view, 4> inputs;
        std::string needed;
        std::string advised;
    };
    for (const Case& c : {Case{{"25", "8", "7", "10"}, "52,5 кГц", "525 кГц"},
                          Case{{"30", "8", "7", "10"}, "52,5 кГц", "525 кГц"},
                          Case{{"100", "8", "7", "10"}, "52,5 кГц", "1,75 МГц"},
                          Case{{"40", "15", "4,5", "0,002"}, "0,0105 кГц", "140 Гц"}}) {
        const DesignCheck check = Check(c.inputs);
        const auto warning =
            std::find_if(check.warnings.begin(), check.warnings.end(),
                         [](const Warning& w) { return w.code == "cutoff_frequency"; });
        ASSERT_NE(warning, check.warnings.end());
        EXPECT_TRUE(warning->text.starts_with("Транзисторам нужна граничная частота не ниже " +
                                              c.needed + ", а лучше от " + c.advised + ": "))
            << warning->text;
        // The simulations show the opposite of "slower transistors, lower frequency".
        EXPECT_NE(warning->text.find("быстрее расчёта"), std::string::npos);
    }
}

TEST(DesignCheck, CornersCollapseWithoutTolerance) {
    CheckOptions exact;
    exact.resistorTolerancePercent = 0;
    exact.capacitorTolerancePercent = 0;
    const DesignCheck check = Check({"25", "8", "7", "10"}, exact);
    EXPECT_EQ(check.tolerance.outputHzMin, check.nominal.outputHz);
    EXPECT_EQ(check.tolerance.outputHzMax, check.nominal.outputHz);
    EXPECT_EQ(check.tolerance.saturationRatioMin, check.nominal.saturationRatio);
    // Without the resistors' spread the mid example stays saturated enough.
    EXPECT_EQ(Codes(check),
              (std::vector<std::string>{"reverse_base_emitter_voltage", "cutoff_frequency",
                                        "output_half_frequency"}));
}

TEST(DesignCheck, MarginMovesR2DownAndCapacitanceFollows) {
    CheckOptions margin;
    margin.saturationMargin = 1.2f;
    const DesignCheck check = Check({"25", "8", "7", "10"}, margin);
    // 25 · 1600 / 1.2 = 33 333 Ω: 33 kΩ.
    EXPECT_EQ(check.r2.value, (StandardValue{33, 3}));
    EXPECT_GE(check.nominal.saturationRatio, 1.2);
    // The C chosen brings the half-period closest by ratio to 1/f among the E12 values.
    const double wanted = 1.0 / check.enteredHz;
    const double chosen = std::fabs(std::log(check.nominal.halfPeriodS / wanted));
    for (const int mantissa : TableOf(Series::E12).mantissas) {
        const StandardValue other{mantissa, -10};
        const Operation op = Operate(check.inputs.Gain, 9.0, 0.6f, {1600, 33000, other.ToDouble()});
        EXPECT_LE(chosen, std::fabs(std::log(op.halfPeriodS / wanted))) << mantissa;
    }
}

TEST(DesignCheck, CapacitanceForTheEnteredOutputFrequency) {
    const DesignCheck check = Check({"25", "8", "7", "10"});
    const Operation op =
        Operate(check.inputs.Gain, 9.0, 0.6f, {1600, 39000, check.cForEnteredOutput});
    EXPECT_NEAR(op.outputHz, 10000.0, 1e-6);
    EXPECT_EQ(check.cForEnteredOutputStandard, (StandardValue{18, -10}));
}

TEST(DesignCheck, ImpracticalParts) {
    struct Case {
        std::array<std::string_view, 4> texts;
        float margin;
        std::vector<std::string> parts;  // named by the warnings, in order
    };
    const Case cases[] = {
        {{"25", "8", "7", "10"}, 1.0f, {}},
        {{"100", "0,01", "1", "0,0000001"}, 1.0f, {"R2 и R3 (27 МОм)"}},
        {{"10", "1", "7", "0,0000001"}, 1.0f, {"С1 и С2 (120000 мкФ)"}},
        {{"10", "1", "7", "5000"}, 1.0f, {"С1 и С2 (2,2 пФ)"}},
        // A large margin pushes R2 below 1 Ω.
        {{"2", "700", "5,5", "1"}, 100.0f, {"R2 и R3 (0,3 Ом)"}},
    };
    for (const Case& c : cases) {
        CheckOptions options;
        options.saturationMargin = c.margin;
        std::vector<std::string> parts;
        for (const Warning& warning : Check(c.texts, options).warnings) {
            if (warning.code == "impractical_part")
                parts.push_back(warning.text);
        }
        ASSERT_EQ(parts.size(), c.parts.size()) << c.texts[0];
        for (std::size_t i = 0; i < parts.size(); ++i)
            EXPECT_NE(parts[i].find(c.parts[i]), std::string::npos) << parts[i];
    }
}

TEST(DesignCheck, StopsWithTheDesignsOwnMessages) {
    const CheckOutcome tooSmall = RunDesignCheck(
        std::get<DesignInputs>(ValidateDesignInputs({"50000", "0,001", "1000", "5000"}, ",")),
        CheckOptions{}, ",");
    EXPECT_EQ(std::get<std::string>(tooSmall), kCapacitanceTooSmallMessage);

    CheckOptions highUbe;
    highUbe.baseEmitterV = 9.0f;  // equal to Uип of the mid example
    const CheckOutcome ube = RunDesignCheck(
        std::get<DesignInputs>(ValidateDesignInputs({"25", "8", "7", "10"}, ",")), highUbe, ",");
    const std::string& message = std::get<std::string>(ube);
    EXPECT_TRUE(message.starts_with("В поле ввода \"Напряжение база–эмиттер"));
    EXPECT_NE(message.find("Uип = 9,0 В"), std::string::npos) << message;
}

TEST(CheckOptions, RangesAndMessages) {
    struct Case {
        std::array<std::string_view, kNumericOptionCount> texts;
        const char* message;  // the start of it; nullptr: accepted
    };
    const Case cases[] = {
        {{"1", "0,6", "5", "10", "5"}, nullptr},
        {{"1", "0", "0", "50", "0,1"}, nullptr},
        {{"0", "0,6", "5", "10", "5"}, "В поле ввода \"Запас насыщения\" введено значение вне"},
        {{"100,5", "0,6", "5", "10", "5"}, "В поле ввода \"Запас насыщения\" введено значение вне"},
        {{"1", "-0,1", "5", "10", "5"}, "В поле ввода \"Напряжение база–эмиттер"},
        {{"1", "0,6", "50,1", "10", "5"}, "В поле ввода \"Допуск резисторов, %\" введено значение"},
        {{"1", "0,6", "5", "abc", "5"},
         "В поле ввода \"Допуск конденсаторов, %\" введены нечисловые"},
        {{"1", "0,6", "5", "10", "0"}, "В поле ввода \"Допустимое обратное напряжение"},
        {{"1e39", "0,6", "5", "10", "5"}, "В поле ввода \"Запас насыщения\" была введена"},
    };
    for (const Case& c : cases) {
        const OptionsOutcome outcome = ReadCheckOptions(Series::E96, Series::E6, c.texts, ",");
        if (c.message == nullptr) {
            ASSERT_TRUE(std::holds_alternative<CheckOptions>(outcome))
                << std::get<std::string>(outcome);
            EXPECT_EQ(std::get<CheckOptions>(outcome).resistors, Series::E96);
        } else {
            ASSERT_TRUE(std::holds_alternative<std::string>(outcome)) << c.message;
            EXPECT_TRUE(std::get<std::string>(outcome).starts_with(c.message))
                << std::get<std::string>(outcome);
        }
    }
}

TEST(CheckText, SectionsAndCopyText) {
    CheckRequest request;
    request.source = {InputOrigin::Typed, {"25", "8", "7", "10"}, "", ","};
    request.optionTexts = DefaultOptionTexts(",");
    request.optionSeparator = ",";
    const CheckOutcome outcome = RunCheckRequest(request, ",");
    const DesignCheck& check = std::get<DesignCheck>(outcome);
    const std::string text = CheckText(request.source, check, ",");
    for (const char* line :
         {"Значения h21э транзисторов VT1 и VT2: 25\n",
          "Сопротивления резисторов R1 и R4, Ом: 1607\n",
          "R1 и R4: 1,6 кОм (E24), отклонение от идеального \u22120,4 %\n",
          "R2 и R3: 39 кОм (E24), отклонение от идеального \u22122,9 %\n",
          "С1 и С2: 3,9 нФ (E12), отклонение от идеального +8,6 %\n",
          "Частота на выходе: 4,66 кГц\n", "Частота на выходе: от 4,03 кГц до 5,45 кГц\n",
          "Ряд номиналов резисторов: E24\n", "Запас насыщения: 1\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
    for (const Warning& warning : check.warnings)
        EXPECT_NE(text.find("— " + warning.text + "\n"), std::string::npos) << warning.code;
}

}  // namespace
}  // namespace quellarin
