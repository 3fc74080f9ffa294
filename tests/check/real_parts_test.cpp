// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

// The check with real transistors from the library and with the protection diode in series
// with each emitter or base: its prediction against ngspice running the same models, the same
// diode and the same parts.

#include "check/check_request.h"
#include "check/check_simulation.h"
#include "check/protection_diode.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

namespace quellarin {
namespace {

struct RealPartCase {
    const char* part;
    sim::ProtectionDiode diode;
    std::array<std::string, 4> inputs = {"25", "8", "7", "10"};
};

void PrintTo(const RealPartCase& c, std::ostream* os) {
    *os << c.part << " diode " << ProtectionDiodeName(c.diode) << " at " << c.inputs[0] << " "
        << c.inputs[1] << " " << c.inputs[2] << " " << c.inputs[3];
}

class RealPart : public ::testing::TestWithParam<RealPartCase> {};

// The mid example (h21э 25, 8 mA, 7 V, 10 kHz), the low one (40, 15 mA, 4,5 V, 0,002 kHz,
// where the emitter diode's drop with the recovery's large base current once passed for a
// transistor out of saturation) and a slow part deep in saturation: the output frequency
// within ±3 % of ngspice and
// the cut-off base's reverse voltage within 6 % (the diode's own capacitance, which the
// prediction leaves out, shares the step); the netlist holds the diodes.
TEST_P(RealPart, PredictionWithinThreePercentOfNgspice) {
    const RealPartCase& c = GetParam();
    CheckRequest request;
    request.source.fieldTexts = c.inputs;
    request.source.readSeparator = ",";
    request.optionTexts = DefaultOptionTexts(",");
    request.optionSeparator = ",";
    request.transistorPart = c.part;
    request.diode = c.diode;
    const CheckOutcome outcome = RunCheckRequest(request, ",");
    ASSERT_TRUE(std::holds_alternative<DesignCheck>(outcome)) << std::get<std::string>(outcome);
    const DesignCheck& check = std::get<DesignCheck>(outcome);
    ASSERT_TRUE(Oscillates(check.nominal));

    CheckSimulation simulation = PrepareSimulation(check, {});
    EXPECT_EQ(simulation.predicted.outputHz, check.nominal.outputHz);
    RunCheckSimulation(simulation, sim::FindNgspice(), {}, ",");
    ASSERT_EQ(simulation.result.status, sim::SimulationStatus::Measured)
        << simulation.result.message;
    EXPECT_EQ(simulation.result.netlist.find("DVD1") != std::string::npos,
              c.diode != sim::ProtectionDiode::None);
    const sim::OutputMeasurements& measured = *simulation.result.measurements;
    EXPECT_NEAR(measured.frequency / check.nominal.outputHz, 1.0, 0.03)
        << "predicted " << check.nominal.outputHz << " Hz, ngspice " << measured.frequency << " Hz";
    EXPECT_NEAR(measured.maxBaseVoltage / check.nominal.reverseBaseEmitterV, 1.0, 0.06)
        << "predicted " << check.nominal.reverseBaseEmitterV << " V, ngspice "
        << measured.maxBaseVoltage << " V";
}

INSTANTIATE_TEST_SUITE_P(
    Examples, RealPart,
    ::testing::Values(
        RealPartCase{"BC557B", sim::ProtectionDiode::None},
        RealPartCase{"BC857B", sim::ProtectionDiode::None},
        RealPartCase{"BC327", sim::ProtectionDiode::None},
        RealPartCase{"BC557B", sim::ProtectionDiode::Emitter},
        RealPartCase{"BC857B", sim::ProtectionDiode::Emitter},
        RealPartCase{"BC557B", sim::ProtectionDiode::Base},
        RealPartCase{"BC327", sim::ProtectionDiode::Base},
        RealPartCase{"2N3906", sim::ProtectionDiode::Emitter, {"40", "15", "4,5", "0,002"}},
        RealPartCase{"BC327", sim::ProtectionDiode::Emitter, {"40", "15", "4,5", "0,002"}},
        // The 2N3906's collector side (TR 238 ns) holds 7 nC at the recovery's base current:
        // more than C could give at the switch.
        RealPartCase{"2N3906", sim::ProtectionDiode::None, {"137,2", "1,918", "2,911", "4,894"}}));

}  // namespace
}  // namespace quellarin
