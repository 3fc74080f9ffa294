// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "check/design_check.h"

#include "calc/design_inputs.h"
#include "calc/result_format.h"
#include "check/check_options.h"
#include "check/check_request.h"
#include "check/check_text.h"
#include "check/series.h"
#include "sim/measure.h"
#include "sim/transistor_model.h"
#include "text/quantity_format.h"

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

struct ExampleCase {
    const char* name;
    std::array<std::string_view, 4> texts;
    std::array<std::string, 5> ideal;
    StandardValue r1, r2;
    std::vector<std::string> codes;
};

void PrintTo(const ExampleCase& c, std::ostream* os) {
    *os << c.name;
}

class ExamplesTest : public testing::TestWithParam<ExampleCase> {};

// The three examples of the main window with the default options (E24/E12, margin 2, ±5 % and
// ±10 %, 5 V): R1 the nearest standard value, R2 the largest not above h21э·R1/2; the frequencies
// themselves are tested against ngspice (check_simulation_test).
TEST_P(ExamplesTest, PartsTransistorAndWarnings) {
    const ExampleCase& c = GetParam();
    const DesignCheck check = Check(c.texts);
    EXPECT_EQ(check.idealTexts, c.ideal);
    EXPECT_EQ(check.r1.value, c.r1);
    EXPECT_EQ(check.r2.value, c.r2);
    EXPECT_GE(check.saturationRatio, 2.0);
    // The generic transistor at the advised cut-off frequency, named with its whole model.
    EXPECT_EQ(check.transistor.kind, CheckedTransistor::Kind::Generic);
    EXPECT_EQ(check.transistor.cutoffHz, check.advisedCutoffHz);
    EXPECT_EQ(check.transistor.parameters.BF, static_cast<double>(check.inputs.Gain));
    EXPECT_TRUE(
        sim::ModelStatement(check.transistor.model).starts_with(".model QPNP PNP(IS=1e-14 "));
    EXPECT_TRUE(Oscillates(check.nominal));
    // The range holds the nominal frequency, and at the default margin the transistors stay
    // saturated at every corner.
    EXPECT_LT(check.tolerance.outputHzMin, check.nominal.outputHz);
    EXPECT_GT(check.tolerance.outputHzMax, check.nominal.outputHz);
    EXPECT_TRUE(check.tolerance.saturatedEverywhere);
    EXPECT_EQ(Codes(check), c.codes);
}

INSTANTIATE_TEST_SUITE_P(Examples, ExamplesTest,
                         testing::Values(ExampleCase{"Low",
                                                     {"40", "15", "4,5", "0,002"},
                                                     {"0,0105", "31559", "6,0", "571", "23"},
                                                     {56, 1},
                                                     {11, 3},
                                                     {"reverse_base_emitter_voltage",
                                                      "cutoff_frequency", "output_half_frequency"}},
                                         ExampleCase{"Mid",
                                                     {"25", "8", "7", "10"},
                                                     {"52,5", "3,59", "9,0", "1607", "40"},
                                                     {16, 2},
                                                     {20, 3},
                                                     {"reverse_base_emitter_voltage",
                                                      "cutoff_frequency", "output_half_frequency"}},
                                         ExampleCase{
                                             "High",
                                             {"10", "1,2", "1,5", "490"},
                                             {"2573", "0,10", "2,4", "2857", "29"},
                                             {30, 2},
                                             {15, 3},
                                             {"cutoff_frequency", "output_half_frequency"}}));

// C is the standard value whose predicted half-period lies nearest by ratio to 1/f: the trial
// prediction's proportion picks the same value as predicting every neighbour would.
TEST(DesignCheck, CapacitanceBringsTheHalfPeriodNearestToTheDesignsTiming) {
    for (const auto& texts : {std::array<std::string_view, 4>{"25", "8", "7", "10"},
                              std::array<std::string_view, 4>{"40", "15", "4,5", "0,002"},
                              std::array<std::string_view, 4>{"200", "5", "10", "1"}}) {
        const DesignCheck check = Check(texts);
        const double wanted = 1.0 / check.enteredHz;
        const auto distance = [&](double farad) {
            const AstableOperation op =
                OperateAstable(check.transistor.parameters,
                               SymmetricParts(check.design.SupplyVoltage, check.r1.value.ToDouble(),
                                              check.r2.value.ToDouble(), farad));
            return std::fabs(std::log(op.periodS / 2 / wanted));
        };
        const double chosen = distance(check.c.value.ToDouble());
        for (int exponent = check.c.value.exponent - 1; exponent <= check.c.value.exponent + 1;
             ++exponent) {
            for (const int mantissa : TableOf(Series::E12).mantissas) {
                const StandardValue other{mantissa, exponent};
                EXPECT_LE(chosen, distance(other.ToDouble())) << texts[0] << " " << mantissa;
            }
        }
    }
}

// The cut-off warning names the needed frequency and a faster one: ten times the needed, or
// h21э/3 times where the gain is larger; and which way a transistor near the needed one moves
// the circuit: no faster at small gains, faster or not at all at large ones (checked in ngspice in
// check_simulation_test).
TEST(DesignCheck, CutoffWarningAdvisesAFasterTransistor) {
    struct Case {
        std::array<std::string_view, 4> inputs;
        std::string needed;
        std::string advised;
        const char* direction;
    };
    for (const Case& c :
         {Case{{"25", "8", "7", "10"}, "52,5 кГц", "525 кГц", "схема работает быстрее расчёта"},
          Case{{"100", "8", "7", "10"}, "52,5 кГц", "1,75 МГц", "схема работает быстрее расчёта"},
          Case{{"40", "15", "4,5", "0,002"},
               "0,0105 кГц",
               "140 Гц",
               "схема работает быстрее расчёта"},
          Case{{"5", "10", "5", "1"}, "", "", "схема работает не быстрее расчёта"}}) {
        const DesignCheck check = Check(c.inputs);
        const auto warning =
            std::find_if(check.warnings.begin(), check.warnings.end(),
                         [](const Warning& w) { return w.code == "cutoff_frequency"; });
        ASSERT_NE(warning, check.warnings.end());
        if (!c.needed.empty()) {
            EXPECT_TRUE(warning->text.starts_with("Транзисторам нужна граничная частота не ниже " +
                                                  c.needed + ", а лучше от " + c.advised + ": "))
                << warning->text;
        }
        EXPECT_NE(warning->text.find(c.direction), std::string::npos) << warning->text;
    }
}

TEST(DesignCheck, CornersCollapseWithoutTolerance) {
    CheckOptions exact;
    exact.resistorTolerancePercent = 0;
    exact.capacitorTolerancePercent = 0;
    const DesignCheck check = Check({"25", "8", "7", "10"}, exact);
    EXPECT_NEAR(check.tolerance.outputHzMin / check.nominal.outputHz, 1.0, 1e-9);
    EXPECT_NEAR(check.tolerance.outputHzMax / check.nominal.outputHz, 1.0, 1e-9);
    EXPECT_EQ(check.tolerance.saturatedEverywhere, check.nominal.saturated);
}

// The one saturation rule, at the default margin and at the design's own edge (margin 1): the
// nominal verdict, the texts and the warning read the same model.
TEST(DesignCheck, OneSaturationRule) {
    for (const float margin : {2.0f, 1.0f}) {
        for (const auto& texts : {std::array<std::string_view, 4>{"40", "15", "4,5", "0,002"},
                                  std::array<std::string_view, 4>{"25", "8", "7", "10"},
                                  std::array<std::string_view, 4>{"10", "1,2", "1,5", "490"}}) {
            CheckOptions options;
            options.saturationMargin = margin;
            const DesignCheck check = Check(texts, options);
            const std::vector<std::string> codes = Codes(check);
            const bool lost =
                std::find(codes.begin(), codes.end(), "saturation_lost") != codes.end();
            EXPECT_EQ(lost, !check.tolerance.saturatedEverywhere) << texts[0];
            const std::string text = CheckText({}, check, ",");
            EXPECT_EQ(
                text.find("Насыщение открытого транзистора: весь полупериод") != std::string::npos,
                check.nominal.saturated)
                << text;
            EXPECT_EQ(text.find("Насыщение при худшем сочетании: сохраняется") != std::string::npos,
                      check.tolerance.saturatedEverywhere)
                << text;
            // The design's own edge gives no room to the tolerances.
            if (margin == 1.0f)
                EXPECT_TRUE(lost) << texts[0];
            else
                EXPECT_FALSE(lost) << texts[0];
        }
    }
}

// The simulation's own rule of a switching output, on the predicted levels.
bool PredictedToSwitch(const DesignCheck& check) {
    sim::OutputMeasurements predicted{};
    predicted.lowLevel = -check.nominal.outputHighV;
    predicted.highLevel = -check.nominal.outputLowV;
    predicted.maxBaseVoltage = check.nominal.reverseBaseEmitterV;
    return Oscillates(check.nominal) &&
           !sim::NotSwitching(predicted, check.design.SupplyVoltage, ",");
}

// At a low h21э the default margin puts R2 near R1 and the output would not reach both levels:
// the margin is lowered, not below 1, until it does, and the parts' row says so; where the gain
// is enough the margin is the user's.
TEST(DesignCheck, LowGainLowersTheMarginUntilTheCircuitSwitches) {
    struct Case {
        std::array<std::string_view, 4> texts;
        bool lowered;
    };
    const Case cases[] = {
        {{"2", "10", "5", "1"}, true},   {{"2,5", "1", "12", "0,1"}, true},
        {{"3", "50", "3", "100"}, true}, {{"2", "0,2", "20", "10"}, true},
        {{"1,8", "10", "5", "1"}, true}, {{"5", "10", "5", "1"}, false},
        {{"25", "8", "7", "10"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texts[0]);
        const DesignCheck check = Check(c.texts);
        EXPECT_TRUE(PredictedToSwitch(check));
        const std::vector<std::string> codes = Codes(check);
        EXPECT_EQ(std::count(codes.begin(), codes.end(), "not_switching"), 0);
        const std::string text = CheckText({}, check, ",");
        if (c.lowered) {
            EXPECT_LT(check.saturationMarginUsed, 2.0f);
            EXPECT_GE(check.saturationMarginUsed, 1.0f);
            EXPECT_GE(check.saturationRatio, check.saturationMarginUsed);
            EXPECT_TRUE(check.saturationMarginNote.starts_with(
                "снижен с 2 до " + FormatShortest(check.saturationMarginUsed, ",") +
                ": при h21э = " + std::string(c.texts[0]) + " с запасом 2 R2 = "))
                << check.saturationMarginNote;
            EXPECT_NE(
                text.find("Запас насыщения для R2 и R3: " + check.saturationMarginNote + "\n"),
                std::string::npos)
                << text;
        } else {
            EXPECT_EQ(check.saturationMarginUsed, 2.0f);
            EXPECT_EQ(check.saturationMarginNote, "");
            EXPECT_NE(text.find("Запас насыщения для R2 и R3: 2, как задан\n"), std::string::npos);
        }
    }
}

// Where no margin down to 1 makes the circuit switch, the warning says that the gain is what is
// missing, and the design is the one at the user's margin.
TEST(DesignCheck, TooLowAGainForAnyMarginIsSaidSo) {
    const DesignCheck check = Check({"1,7", "1", "12", "0,1"});
    EXPECT_FALSE(PredictedToSwitch(check));
    EXPECT_EQ(check.saturationMarginUsed, 2.0f);
    EXPECT_EQ(check.saturationMarginNote, "");
    const auto warning = std::find_if(check.warnings.begin(), check.warnings.end(),
                                      [](const Warning& w) { return w.code == "not_switching"; });
    ASSERT_NE(warning, check.warnings.end());
    EXPECT_TRUE(warning->text.starts_with(
        "По расчёту схема не переключается ни с каким запасом насыщения от 2 до 1. "))
        << warning->text;
    EXPECT_NE(warning->text.find("Возьмите транзисторы с большим h21э."), std::string::npos);
    EXPECT_EQ(warning->text.find("уменьшите запас"), std::string::npos);
}

TEST(DesignCheck, MarginMovesR2Down) {
    CheckOptions margin;
    margin.saturationMargin = 1.2f;
    const DesignCheck check = Check({"25", "8", "7", "10"}, margin);
    // 25 · 1600 / 1.2 = 33 333 Ω: 33 kΩ.
    EXPECT_EQ(check.r2.value, (StandardValue{33, 3}));
    EXPECT_GE(check.saturationRatio, 1.2);
}

// The capacitance for the entered frequency at the output, by proportion from the chosen one:
// the prediction at it gives that frequency within a per cent.
TEST(DesignCheck, CapacitanceForTheEnteredOutputFrequency) {
    const DesignCheck check = Check({"25", "8", "7", "10"});
    const AstableOperation op = OperateAstable(
        check.transistor.parameters,
        SymmetricParts(9.0, 1600, check.r2.value.ToDouble(), check.cForEnteredOutput));
    EXPECT_NEAR(op.outputHz / 10000.0, 1.0, 0.01);
    EXPECT_EQ(check.cForEnteredOutputStandard,
              NearestByRatio(TableOf(Series::E12), mpq_class(check.cForEnteredOutput)));
}

// The high example's 180 pF is 22 times the generic transistor's junctions; a protection diode
// adds its own 2 pF to the switching base's path, and C no longer outweighs them.
TEST(DesignCheck, SmallCapacitanceCountsTheProtectionDiode) {
    CheckOptions options;
    const auto warns = [](const DesignCheck& check) {
        const std::vector<std::string> codes = Codes(check);
        return std::find(codes.begin(), codes.end(), "small_capacitance") != codes.end();
    };
    EXPECT_FALSE(warns(Check({"10", "1,2", "1,5", "490"}, options)));
    for (const sim::ProtectionDiode diode :
         {sim::ProtectionDiode::Emitter, sim::ProtectionDiode::Base}) {
        options.diode = diode;
        const DesignCheck check = Check({"10", "1,2", "1,5", "490"}, options);
        EXPECT_TRUE(warns(check));
        for (const Warning& w : check.warnings) {
            if (w.code == "small_capacitance") {
                EXPECT_NE(w.text.find("CJE + CJC + CJO = 10,0 пФ"), std::string::npos) << w.text;
            }
        }
    }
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
        // A large margin pushes R2 below 1 Ω, and at h21э 1.3 no lower one makes the circuit
        // switch, so it stays.
        {{"1,3", "700", "5,5", "1"}, 100.0f, {"R2 и R3 (0,18 Ом)"}},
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
}

TEST(CheckOptions, RangesAndMessages) {
    struct Case {
        std::array<std::string_view, kNumericOptionCount> texts;
        const char* message;  // the start of it; nullptr: accepted
    };
    const Case cases[] = {
        {{"1", "5", "10", "5"}, nullptr},
        {{"1", "0", "50", "0,1"}, nullptr},
        {{"0", "5", "10", "5"}, "В поле ввода \"Запас насыщения\" введено значение вне"},
        {{"100,5", "5", "10", "5"}, "В поле ввода \"Запас насыщения\" введено значение вне"},
        {{"1", "50,1", "10", "5"}, "В поле ввода \"Допуск резисторов, %\" введено значение"},
        {{"1", "5", "abc", "5"}, "В поле ввода \"Допуск конденсаторов, %\" введены нечисловые"},
        {{"1", "5", "10", "0"}, "В поле ввода \"Допустимое обратное напряжение"},
        {{"1e39", "5", "10", "5"}, "В поле ввода \"Запас насыщения\" была введена"},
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
          "R2 и R3: 20 кОм (E24), отклонение от идеального \u221250,2 %\n",
          "Отношение h21э·R1/R2: 2,000 — не меньше запаса насыщения 2\n",
          "Запас насыщения для R2 и R3: 2, как задан\n",
          "Транзистор расчёта: обобщённый p-n-p, h21э = 25, граничная частота 525 кГц "
          "(рекомендуемая) при Iк = 5,62 мА\n",
          "Насыщение открытого транзистора: весь полупериод", "Ряд номиналов резисторов: E24\n",
          "Запас насыщения: 2\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
    for (const Warning& warning : check.warnings)
        EXPECT_NE(text.find("— " + warning.text + "\n"), std::string::npos) << warning.code;
}

}  // namespace
}  // namespace quellarin
