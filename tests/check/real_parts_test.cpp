// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

// The prediction with real transistors from the library and with the protection diode in series
// with each emitter or base, each against ngspice running the same models and the same diode.

#include "check/check_simulation.h"
#include "check/switching_model.h"
#include "check/transistor_choice.h"
#include "check/transistor_physics.h"
#include "tests/support/astable_simulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

namespace quellarin {
namespace {

struct RealPartCase {
    const char* part;
    sim::ProtectionDiode diode;
};

void PrintTo(const RealPartCase& c, std::ostream* os) {
    *os << c.part << " diode " << ProtectionDiodeName(c.diode);
}

class RealPart : public ::testing::TestWithParam<RealPartCase> {};

// The mid example's circuit (9 V, R1 = R4 = 1,6 kΩ, R2 = R3 = 39 kΩ, C1 = C2 = 3,9 nF): the output
// frequency within ±3 % of ngspice, and the reverse voltage of the cut-off base within 3 %.
TEST_P(RealPart, PredictionWithinThreePercentOfNgspice) {
    const std::optional<std::string> ngspice = sim::FindNgspice();
    if (!ngspice)
        GTEST_SKIP() << "ngspice is not installed";
    const RealPartCase& c = GetParam();
    const auto found = FindLibraryTransistor(c.part);
    ASSERT_TRUE(std::holds_alternative<LibraryTransistor>(found));
    const sim::TransistorModel& model = std::get<LibraryTransistor>(found).model;

    const AstableParts parts = SymmetricParts(9, 1600, 39e3, 3.9e-9);
    TransistorParameters transistor = ParametersOf(model);
    testing::AstableTransistor simulated{0, 0, model};
    if (c.diode != sim::ProtectionDiode::None) {
        const SeriesDiode place =
            c.diode == sim::ProtectionDiode::Emitter ? SeriesDiode::Emitter : SeriesDiode::Base;
        transistor = WithSeriesDiode(transistor, place, ProtectionDiodeModel());
        simulated.diode = c.diode;
        simulated.diodeModel = ProtectionDiodeModel();
    }
    const AstableOperation predicted = OperateAstable(transistor, parts);
    ASSERT_EQ(predicted.verdict, AstableVerdict::Oscillates);
    const auto run = testing::SimulateAstable(*ngspice, parts, simulated, predicted.periodS);
    ASSERT_TRUE(std::holds_alternative<sim::OutputMeasurements>(run)) << std::get<std::string>(run);
    const sim::OutputMeasurements& measured = std::get<sim::OutputMeasurements>(run);
    EXPECT_NEAR(measured.frequency / predicted.outputHz, 1.0, 0.03)
        << "predicted " << predicted.outputHz << " Hz, ngspice " << measured.frequency << " Hz";
    EXPECT_NEAR(measured.maxBaseVoltage / predicted.reverseBaseEmitterV, 1.0, 0.03)
        << "predicted " << predicted.reverseBaseEmitterV << " V, ngspice "
        << measured.maxBaseVoltage << " V";
}

INSTANTIATE_TEST_SUITE_P(MidExample, RealPart,
                         ::testing::Values(RealPartCase{"BC557B", sim::ProtectionDiode::None},
                                           RealPartCase{"BC857B", sim::ProtectionDiode::None},
                                           RealPartCase{"BC327", sim::ProtectionDiode::None},
                                           RealPartCase{"BC557B", sim::ProtectionDiode::Emitter},
                                           RealPartCase{"BC557B", sim::ProtectionDiode::Base},
                                           RealPartCase{"BC327", sim::ProtectionDiode::Base}));

}  // namespace
}  // namespace quellarin
