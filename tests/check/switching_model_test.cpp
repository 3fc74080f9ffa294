// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

// The switch-level prediction and the transistor it rests on, against ngspice runs made here:
// a tolerance corner whose two sides differ; a transistor's gain, fT and Vбэ against an AC run;
// the generic transistor's fT where it is asked for. The check's own prediction for the worked
// examples and designs at the extremes is check_simulation_test's.

#include "check/switching_model.h"

#include "calc/design_inputs.h"
#include "check/check_simulation.h"
#include "check/design_check.h"
#include "check/transistor_physics.h"
#include "sim/ngspice_run.h"
#include "sim/transistor_ac.h"
#include "tests/support/astable_simulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <variant>

namespace quellarin {
namespace {

std::string Ngspice() {
    const std::optional<std::string> found = sim::FindNgspice();
    if (!found)
        ADD_FAILURE() << "ngspice is not installed; bash scripts/setup.sh installs it";
    return found.value_or("ngspice");
}

DesignCheck Check(const std::array<const char*, 4>& texts, float margin) {
    CheckOptions options;
    options.saturationMargin = margin;
    const ValidationResult inputs =
        ValidateDesignInputs({texts[0], texts[1], texts[2], texts[3]}, ".");
    const CheckOutcome outcome = RunDesignCheck(std::get<DesignInputs>(inputs), options, ".");
    if (const auto* message = std::get_if<std::string>(&outcome))
        ADD_FAILURE() << *message;
    return std::get<DesignCheck>(outcome);
}

AstableParts PartsOf(const DesignCheck& check) {
    return SymmetricParts(check.design.SupplyVoltage, check.r1.value.ToDouble(),
                          check.r2.value.ToDouble(), check.c.value.ToDouble());
}

// The generic transistor at the cut-off frequency the check advises: max(10, h21э/3) times the
// needed one.
double AdvisedCutoffHz(const DesignCheck& check) {
    return std::max(10.0, static_cast<double>(check.inputs.Gain) / 3.0) * NeededCutoffHz(check);
}

struct Prediction {
    AstableOperation predicted;
    sim::OutputMeasurements simulated;
};

// The prediction for these parts and the circuit simulated with the same transistor.
std::optional<Prediction> PredictAndSimulate(const AstableParts& parts, double gain,
                                             double cutoffHz, bool capacitanceFree,
                                             double halfPeriodS) {
    const testing::AstableTransistor simulated =
        capacitanceFree ? testing::FastTransistor(gain, halfPeriodS)
                        : testing::AstableTransistor{gain, cutoffHz, std::nullopt};
    TransistorParameters transistor = GenericTransistor(gain, cutoffHz);
    if (capacitanceFree) {
        transistor = CapacitanceFreeTransistor(gain);
        transistor.TF = 1e-6 * halfPeriodS;
    }
    const AstableOperation predicted = OperateAstable(transistor, parts);
    EXPECT_EQ(predicted.verdict, AstableVerdict::Oscillates);
    auto run = testing::SimulateAstable(Ngspice(), parts, simulated, predicted.periodS);
    if (const auto* why = std::get_if<std::string>(&run)) {
        ADD_FAILURE() << *why;
        return std::nullopt;
    }
    return Prediction{predicted, std::get<sim::OutputMeasurements>(run)};
}

// ---- A tolerance corner ----

// The fastest and slowest tolerance corners of the mid example, each side's parts different.
TEST(PredictedCorner, AsymmetricPartsWithinThreePercentOfNgspice) {
    const DesignCheck check = Check({"25", "8", "7", "10"}, 1.0f);
    const AstableParts nominal = PartsOf(check);
    const double cutoff = AdvisedCutoffHz(check);
    const TransistorParameters transistor = GenericTransistor(check.inputs.Gain, cutoff);
    const ToleranceCorners range = OperateOverTolerances(transistor, nominal, 0.05, 0.10);
    for (const auto& sides : {range.slowest, range.fastest}) {
        const auto at = [&](int i, double value, double share) {
            return value * (1.0 + sides[i] * share);
        };
        const AstableParts parts{nominal.supplyV,
                                 at(0, nominal.r1Ohm, 0.05),
                                 at(1, nominal.r2Ohm, 0.05),
                                 at(2, nominal.r3Ohm, 0.05),
                                 at(3, nominal.r4Ohm, 0.05),
                                 at(4, nominal.c1Farad, 0.10),
                                 at(5, nominal.c2Farad, 0.10)};
        const auto result =
            PredictAndSimulate(parts, check.inputs.Gain, cutoff, false, 1.0 / check.enteredHz);
        ASSERT_TRUE(result);
        EXPECT_NEAR(result->simulated.frequency / result->predicted.outputHz, 1.0, 0.03);
        EXPECT_NEAR(result->simulated.dutyCycle, result->predicted.dutyCycle, 0.01);
    }
    EXPECT_LT(range.outputHzMin, range.nominal.outputHz);
    EXPECT_GT(range.outputHzMax, range.nominal.outputHz);
}

// ---- The transistor ----

// A p-n-p part with most of the Gummel–Poon model in use: knee current, leakage, Early voltage,
// series resistances, a transit time that grows with the current.
sim::TransistorModel FullModel() {
    return {"QFULL",
            {{"IS", 2e-14},
             {"BF", 250},
             {"NF", 1.01},
             {"VAF", 60},
             {"IKF", 0.05},
             {"ISE", 2e-14},
             {"NE", 1.6},
             {"BR", 5},
             {"RB", 20},
             {"RE", 0.5},
             {"RC", 1},
             {"CJE", 12e-12},
             {"CJC", 6e-12},
             {"TF", 4e-10},
             {"XTF", 2},
             {"ITF", 0.2},
             {"VTF", 5}},
            {}};
}

struct BiasCase {
    const char* name;
    double collectorA;
};

void PrintTo(const BiasCase& c, std::ostream* os) {
    *os << c.name;
}

class TransistorAtBias : public ::testing::TestWithParam<BiasCase> {};

TEST_P(TransistorAtBias, GainTransitionFrequencyAndVbeAsNgspiceMeasures) {
    const BiasCase& c = GetParam();
    constexpr double kVce = 5;
    const sim::TransistorModel model = FullModel();
    const auto run = sim::MeasureTransistor(Ngspice(), model, {c.collectorA, kVce});
    ASSERT_TRUE(std::holds_alternative<sim::TransistorMeasurement>(run))
        << std::get<std::string>(run);
    const sim::TransistorMeasurement& m = std::get<sim::TransistorMeasurement>(run);
    ASSERT_TRUE(m.transitionHz);
    // The run's current, not the asked one: it lands within a thousandth.
    const TransistorParameters p = ParametersOf(model);
    EXPECT_NEAR(DcGain(p, m.collectorA, kVce) / m.dcGain, 1.0, 0.01);
    EXPECT_NEAR(SmallSignalGain(p, m.collectorA, kVce) / m.lowFrequencyGain, 1.0, 0.01);
    EXPECT_NEAR(TransitionFrequency(p, m.collectorA, kVce).value_or(0) / *m.transitionHz, 1.0,
                0.03);
    EXPECT_NEAR(BaseEmitterVoltage(p, m.collectorA, kVce), m.baseEmitterV, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(SmallAndLarge, TransistorAtBias,
                         ::testing::Values(BiasCase{"HalfMilliampere", 5e-4},
                                           BiasCase{"TwentyMilliamperes", 2e-2}),
                         [](const ::testing::TestParamInfo<BiasCase>& info) {
                             return info.param.name;
                         });

// The generic transistor's junction capacitances alone keep its fT far below an asked 1 GHz at
// 0.1 mA; fitted, it measures within a factor of 2 of what was asked, and keeps the capacitances
// where they fit.
TEST(GenericTransistorWithCutoff, MeasuresWithinTwiceTheAskedFrequency) {
    struct Ask {
        double collectorA;
        double cutoffHz;
    };
    for (const Ask ask : {Ask{1e-4, 1e9}, Ask{1e-2, 1e5}}) {
        const CutoffFit fit = GenericTransistorWithCutoff(50, ask.cutoffHz, ask.collectorA, 5);
        const TransistorParameters& p = fit.transistor;
        const sim::TransistorModel model{
            "QFIT", {{"IS", p.IS}, {"BF", p.BF}, {"CJE", p.CJE}, {"CJC", p.CJC}, {"TF", p.TF}}, {}};
        const auto run = sim::MeasureTransistor(Ngspice(), model, {ask.collectorA, 5});
        ASSERT_TRUE(std::holds_alternative<sim::TransistorMeasurement>(run));
        const auto measured = std::get<sim::TransistorMeasurement>(run).transitionHz;
        ASSERT_TRUE(measured);
        EXPECT_GT(*measured, ask.cutoffHz / 2);
        EXPECT_LT(*measured, ask.cutoffHz * 2);
    }
    EXPECT_LT(GenericTransistorWithCutoff(50, 1e9, 1e-4, 5).capacitanceScale, 0.1);
    EXPECT_EQ(GenericTransistorWithCutoff(50, 1e5, 1e-2, 5).capacitanceScale, 1.0);
}

}  // namespace
}  // namespace quellarin
