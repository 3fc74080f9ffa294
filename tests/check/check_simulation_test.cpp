// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "check/check_simulation.h"

#include "check/simulation_text.h"
#include "tests/check/checked_design.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace quellarin {
namespace {

sim::TransistorModel Model(const char* text) {
    return std::get<sim::TransistorModel>(sim::ParseTransistorModel(text));
}

// ---- What is simulated, and the prediction beside it ----

TEST(PrepareSimulation, TheCheckedPartsAndTheNeededCutoffByDefault) {
    const DesignCheck check = MidDesign();
    const CheckSimulation standard = PrepareSimulation(check, {});
    EXPECT_EQ(standard.circuit.collectorResistance, 1600);
    EXPECT_EQ(standard.circuit.baseResistance, 39000);
    EXPECT_EQ(standard.circuit.capacitance, 3.9e-9);
    EXPECT_EQ(standard.circuit.supplyVoltage, 9);
    EXPECT_EQ(standard.circuit.gain, 25);
    EXPECT_EQ(standard.circuit.cutoffFrequency, 52500);
    // The prediction beside the measurement is the check's own, for the same parts.
    EXPECT_EQ(standard.predicted.outputHz, check.nominal.outputHz);
    EXPECT_EQ(standard.circuit.expectedPeriod, 2 * check.nominal.halfPeriodS);
    EXPECT_NEAR(standard.predictedFallS, std::log(9.0) * 1600 * 3.9e-9, 1e-18);

    SimulationChoice ideal;
    ideal.parts = SimulatedParts::Ideal;
    ideal.cutoffHz = 1e6;
    const CheckSimulation exact = PrepareSimulation(check, ideal);
    EXPECT_EQ(exact.circuit.collectorResistance, check.r1.ideal);
    EXPECT_EQ(exact.circuit.baseResistance, check.r2.ideal);
    EXPECT_EQ(exact.circuit.capacitance, check.c.ideal);
    EXPECT_EQ(exact.circuit.cutoffFrequency, 1e6);
    // The ideal values sit on the edge of saturation: the swing is Uип − Uбэ, the factor ln 2.
    EXPECT_NEAR(exact.predicted.halfPeriodS, check.r2.ideal * check.c.ideal * std::log(2.0),
                1e-3 * exact.predicted.halfPeriodS);
}

TEST(PrepareSimulation, AUsersModelBringsItsOwnGainOrSpicesDefault) {
    const DesignCheck check = MidDesign();
    struct Case {
        const char* model;
        double gain;
    };
    for (const Case& c : {Case{".model A PNP(BF=150 TF=1n)", 150},
                          Case{".model B PNP(IS=1e-14)", kSpiceDefaultGain}}) {
        SimulationChoice choice;
        choice.transistor = Model(c.model);
        const CheckSimulation simulation = PrepareSimulation(check, choice);
        EXPECT_EQ(simulation.gain, c.gain) << c.model;
        EXPECT_TRUE(simulation.refusal.empty());
        // A gain far above h21э saturates the transistors: the full swing.
        EXPECT_TRUE(simulation.predicted.saturated) << c.model;
        EXPECT_EQ(simulation.circuit.expectedPeriod, 2 * simulation.predicted.halfPeriodS);
    }

    // A gain that reads as a number but lies outside the bounds of h21э is refused, naming BF.
    struct Refused {
        const char* model;
        const char* reason;
    };
    const char* low =
        "коэффициент усиления BF не больше единицы, а транзисторы мультивибратора должны "
        "усиливать ток.";
    for (const Refused& c :
         {Refused{".model DEAD PNP(BF=0)", low}, Refused{".model DEAD PNP(BF=1e-300)", low},
          Refused{".model DEAD PNP(BF=-5)", low},
          Refused{".model DEAD PNP(BF=1e6)",
                  "коэффициент усиления BF больше 50000, а схема рассчитывается для h21э не "
                  "больше 50000."}}) {
        SimulationChoice dead;
        dead.transistor = Model(c.model);
        CheckSimulation simulation = PrepareSimulation(check, dead);
        EXPECT_EQ(simulation.refusal,
                  std::string("Моделирование невозможно: у модели «DEAD» ") + c.reason)
            << c.model;
        EXPECT_EQ(PreparedNetlist(simulation), "");  // nothing to simulate, nothing to save
        RunCheckSimulation(simulation, "/nonexistent/ngspice", {}, ",");
        EXPECT_EQ(simulation.result.status, sim::SimulationStatus::Refused);
        for (const ComparisonRow& row : ComparisonRows())
            EXPECT_EQ(row.predicted(simulation, ","), "—") << row.caption;
    }
}

TEST(RunCheckSimulation, WithoutNgspiceItSaysHowToGetIt) {
    CheckSimulation simulation = PrepareSimulation(MidDesign(), {});
    // The netlist is there without a run, for a simulator of the user's own.
    const std::string netlist = PreparedNetlist(simulation);
    EXPECT_TRUE(netlist.starts_with("Quellarin: ")) << netlist;
    EXPECT_NE(netlist.find("R2 vee b2 39000\n"), std::string::npos) << netlist;
    EXPECT_TRUE(netlist.ends_with(".end\n"));
    RunCheckSimulation(simulation, std::nullopt, {}, ",");
    EXPECT_TRUE(simulation.simulatorMissing);
    EXPECT_EQ(simulation.result.status, sim::SimulationStatus::Failed);
    EXPECT_NE(simulation.result.message.find("sudo apt install ngspice"), std::string::npos);
}

// ---- The checked circuits of the examples in the real ngspice ----

struct ExampleCase {
    const char* name;
    std::array<std::string_view, 4> inputs;
};

void PrintTo(const ExampleCase& c, std::ostream* os) {
    *os << c.name;
}

class CheckedExample : public ::testing::TestWithParam<ExampleCase> {
protected:
    CheckSimulation Run(std::optional<double> cutoffTimes) {
        const DesignCheck check = CheckedDesign(GetParam().inputs);
        SimulationChoice choice;
        if (cutoffTimes)
            choice.cutoffHz = *cutoffTimes * NeededCutoffHz(check);
        CheckSimulation simulation = PrepareSimulation(check, choice);
        const std::optional<std::string> ngspice = sim::FindNgspice();
        EXPECT_TRUE(ngspice) << "ngspice is not installed; bash scripts/setup.sh installs it";
        RunCheckSimulation(simulation, ngspice, {}, ",");
        return simulation;
    }
};

// The check's formula lifts the cut-off base by the swing ΔU and lets it recharge through R2 to
// the threshold Uбэ. A base can never be lifted by more than the collector travels, so the circuit
// cannot run slower than the formula, but for a junction that opens a little above 0.6 V (a few
// per cent): the lower bound 0.95. What the formula leaves out all shortens a half-period: the
// collector of the transistor that turns off takes 2.2·R1·C to fall (a third of the half-period
// at h21э = 10, where R2 = 10·R1), and at the edge of saturation, where the parts stand, the
// conducting collector sags as the capacitor's share of its base current dies away. With fast
// transistors that leaves the circuit up to 40 % faster (the upper bound 1.4).
TEST_P(CheckedExample, FastTransistorsRunWithinTheFormulasBand) {
    const CheckSimulation fast = Run(1000);
    ASSERT_EQ(fast.result.status, sim::SimulationStatus::Measured) << fast.result.message;
    // What ran is what "Save the netlist" writes before any run.
    EXPECT_EQ(fast.result.netlist, PreparedNetlist(fast));
    const double ratio = fast.result.measurements->frequency / fast.predicted.outputHz;
    EXPECT_GE(ratio, 0.95);
    EXPECT_LE(ratio, 1.4);
    // The whole swing reaches the cut-off base: its reverse voltage is the check's warning.
    EXPECT_GT(fast.result.measurements->maxBaseVoltage, 0.6 * fast.predicted.reverseBaseEmitterV);
}

// With only the cut-off frequency that the design asks for, a transistor's own switching time,
// about h21э/(2π·fгр), is a sizeable share of the half-period: the cut-off base never gets the
// whole lift (its reverse voltage stays lower than with fast transistors) and reaches its
// threshold sooner, so the circuit still runs no slower than the formula.
TEST_P(CheckedExample, AtTheNeededCutoffTheBaseGetsLessThanTheWholeLift) {
    const CheckSimulation needed = Run(std::nullopt);
    const CheckSimulation fast = Run(1000);
    ASSERT_EQ(needed.result.status, sim::SimulationStatus::Measured) << needed.result.message;
    ASSERT_EQ(fast.result.status, sim::SimulationStatus::Measured) << fast.result.message;
    const sim::OutputMeasurements& slow = *needed.result.measurements;
    EXPECT_GE(slow.frequency / needed.predicted.outputHz, 0.95);
    EXPECT_LT(slow.maxBaseVoltage, fast.result.measurements->maxBaseVoltage - 0.1);
    // A switching time that is a share of the half-period shows in the output's rise.
    ASSERT_TRUE(slow.riseTime && fast.result.measurements->riseTime);
    EXPECT_GT(*slow.riseTime, 2 * *fast.result.measurements->riseTime);
}

INSTANTIATE_TEST_SUITE_P(Examples, CheckedExample,
                         ::testing::Values(ExampleCase{"Low", {"40", "15", "4,5", "0,002"}},
                                           ExampleCase{"Mid", {"25", "8", "7", "10"}},
                                           ExampleCase{"High", {"10", "1,2", "1,5", "490"}}));

// At the needed cut-off frequency a gain of 100 leaves the transistors too slow to switch at all;
// at the frequency that the cut-off warning advises (h21э/3 times higher) the circuit runs.
TEST(CheckedCircuit, TheAdvisedCutoffFrequencyMakesAHighGainDesignRun) {
    const DesignCheck check = CheckedDesign({"100", "8", "7", "10"});
    const std::optional<std::string> ngspice = sim::FindNgspice();
    ASSERT_TRUE(ngspice);
    CheckSimulation needed = PrepareSimulation(check, {});
    RunCheckSimulation(needed, ngspice, {}, ",");
    EXPECT_EQ(needed.result.status, sim::SimulationStatus::NotMeasured) << needed.result.message;

    SimulationChoice advised;
    advised.cutoffHz = NeededCutoffHz(check) * 100.0 / 3.0;
    CheckSimulation running = PrepareSimulation(check, advised);
    RunCheckSimulation(running, ngspice, {}, ",");
    ASSERT_EQ(running.result.status, sim::SimulationStatus::Measured) << running.result.message;
    EXPECT_GE(running.result.measurements->frequency / running.predicted.outputHz, 0.95);
}

}  // namespace
}  // namespace quellarin
