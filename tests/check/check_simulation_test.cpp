// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

// The checked circuit in the simulator: what runs by default and one option away, the check's own
// prediction (RunDesignCheck's parts, transistor and model) against the real ngspice for the
// worked examples and designs at the extremes, and each warning against a simulation of a design
// that triggers it.

#include "check/check_simulation.h"

#include "check/simulation_text.h"
#include "tests/check/checked_design.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace quellarin {
namespace {

sim::TransistorModel Model(const char* text) {
    return std::get<sim::TransistorModel>(sim::ParseTransistorModel(text));
}

std::optional<std::string> Ngspice() {
    const std::optional<std::string> ngspice = sim::FindNgspice();
    if (!ngspice)
        ADD_FAILURE() << "ngspice is not installed; bash scripts/setup.sh installs it";
    return ngspice;
}

CheckSimulation Simulated(const DesignCheck& check, const SimulationChoice& choice = {}) {
    CheckSimulation simulation = PrepareSimulation(check, choice);
    RunCheckSimulation(simulation, Ngspice(), {}, ",");
    return simulation;
}

// A capacitance-free transistor of this gain with a transit time of a millionth of the design's
// half-period: too short to matter, long enough for ngspice to resolve each switch.
sim::TransistorModel FastModel(double gain, double enteredHz) {
    return {"QFAST", {{"IS", 1e-14}, {"BF", gain}, {"TF", 1e-6 / enteredHz}}, {}, {}};
}

// ---- What is simulated, and the prediction beside it ----

TEST(PrepareSimulation, TheChecksOwnTransistorByDefaultTheNeededOneOptionAway) {
    const DesignCheck check = MidDesign();
    const CheckSimulation standard = PrepareSimulation(check, {});
    EXPECT_EQ(standard.circuit.collectorResistance, 1600);
    EXPECT_EQ(standard.circuit.baseResistance, check.r2.value.ToDouble());
    EXPECT_EQ(standard.circuit.capacitance, check.c.value.ToDouble());
    EXPECT_EQ(standard.circuit.supplyVoltage, 9);
    // The advised cut-off frequency, reached at the circuit's current Uип/R1.
    EXPECT_EQ(standard.circuit.cutoffFrequency, 525000);
    EXPECT_EQ(standard.circuit.cutoffCurrent, 9.0 / 1600);
    EXPECT_EQ(standard.circuit.transitTime, check.transistor.parameters.TF);
    EXPECT_FALSE(standard.circuit.transistor);
    // The prediction beside the measurement is the check's own, for the same circuit.
    EXPECT_EQ(standard.predicted.outputHz, check.nominal.outputHz);
    EXPECT_EQ(standard.circuit.expectedPeriod, check.nominal.periodS);
    EXPECT_NEAR(standard.predictedFallS, std::log(9.0) * 1600 * check.c.value.ToDouble(), 1e-18);

    SimulationChoice needed;
    needed.neededCutoff = true;
    const CheckSimulation minimum = PrepareSimulation(check, needed);
    EXPECT_EQ(CutoffOf(needed), CutoffChoice::Needed);
    EXPECT_EQ(minimum.circuit.cutoffFrequency, 52500);
    EXPECT_GT(minimum.circuit.transitTime, 9 * standard.circuit.transitTime);

    SimulationChoice ideal;
    ideal.parts = SimulatedParts::Ideal;
    ideal.cutoffHz = 3e9;
    const CheckSimulation exact = PrepareSimulation(check, ideal);
    EXPECT_EQ(exact.circuit.collectorResistance, check.r1.ideal);
    EXPECT_EQ(exact.circuit.baseResistance, check.r2.ideal);
    EXPECT_EQ(exact.circuit.capacitance, check.c.ideal);
    EXPECT_EQ(exact.circuit.cutoffFrequency, 3e9);
    // 3 GHz at 5.6 mA leaves no room for the whole 8 pF of junctions: they are scaled down.
    EXPECT_LT(exact.circuit.capacitanceScale, 1);
    EXPECT_EQ(exact.predicted.outputHz,
              OperateAstable(exact.transistor.parameters,
                             SymmetricParts(9, check.r1.ideal, check.r2.ideal, check.c.ideal))
                  .outputHz);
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
        EXPECT_EQ(simulation.circuit.transistor->name, choice.transistor->name);
        // A gain far above h21э saturates the transistors.
        EXPECT_TRUE(simulation.predicted.saturated) << c.model;
        EXPECT_EQ(simulation.circuit.expectedPeriod, simulation.predicted.periodS);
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
    EXPECT_NE(netlist.find("R2 vee b2 20000\n"), std::string::npos) << netlist;
    EXPECT_TRUE(netlist.ends_with(".end\n"));
    RunCheckSimulation(simulation, std::nullopt, {}, ",");
    EXPECT_TRUE(simulation.simulatorMissing);
    EXPECT_EQ(simulation.result.status, sim::SimulationStatus::Failed);
    EXPECT_NE(simulation.result.message.find("sudo apt install ngspice"), std::string::npos);
}

// ---- The check's own prediction against ngspice ----

struct DesignCase {
    const char* name;
    std::array<std::string_view, 4> inputs;  // h21э, Iк (mA), Uвых (V), f (kHz)
    float margin;
    // Where C is not 20 times the generic transistor's CJE + CJC the prediction is not meant to
    // follow its junctions (the check warns so): such a design is checked with a transistor that
    // has none.
    bool capacitanceFree;
};

void PrintTo(const DesignCase& c, std::ostream* os) {
    *os << c.name;
}

class CheckedDesignInNgspice : public ::testing::TestWithParam<DesignCase> {};

// The design as RunDesignCheck checks it (its parts, its transistor) and as the simulation runs
// it by default: the output frequency within ±3 %, the duty cycle, the swing and the reverse
// base–emitter voltage as predicted.
TEST_P(CheckedDesignInNgspice, WithinThreePercent) {
    const DesignCase& c = GetParam();
    CheckOptions options;
    options.saturationMargin = c.margin;
    if (c.capacitanceFree) {
        const DesignCheck plain = CheckedDesign(c.inputs);
        options.transistor = FastModel(plain.inputs.Gain, plain.enteredHz);
    }
    const DesignCheck check = CheckedDesign(c.inputs, options);
    ASSERT_TRUE(Oscillates(check.nominal));
    EXPECT_EQ(check.c.value.ToDouble() < 20 * JunctionCapacitanceOf(check.transistor),
              std::any_of(check.warnings.begin(), check.warnings.end(),
                          [](const Warning& w) { return w.code == "small_capacitance"; }));
    const CheckSimulation simulation = Simulated(check);
    ASSERT_EQ(simulation.result.status, sim::SimulationStatus::Measured)
        << simulation.result.message;
    const AstableOperation& p = check.nominal;
    const sim::OutputMeasurements& m = *simulation.result.measurements;
    EXPECT_NEAR(m.frequency / p.outputHz, 1.0, 0.03);
    EXPECT_NEAR(m.dutyCycle, p.dutyCycle, 0.01);
    EXPECT_NEAR(m.swing / p.swingV, 1.0, 0.03);
    // The most positive base of a p-n-p transistor: the reverse base–emitter voltage.
    EXPECT_NEAR(m.maxBaseVoltage, p.reverseBaseEmitterV, 0.03 * p.reverseBaseEmitterV + 0.05);
}

bool Warns(const DesignCheck& check, std::string_view code) {
    return std::any_of(check.warnings.begin(), check.warnings.end(),
                       [code](const Warning& w) { return w.code == code; });
}

// Each warning that tells what the circuit does, against the circuit in ngspice.
TEST(WarningsInNgspice, SayWhatTheCircuitDoes) {
    // The mid example's cut-off base is driven far past the 5 V a small transistor allows.
    const DesignCheck mid = MidDesign();
    ASSERT_TRUE(Warns(mid, "reverse_base_emitter_voltage"));
    const CheckSimulation advised = Simulated(mid);
    ASSERT_EQ(advised.result.status, sim::SimulationStatus::Measured) << advised.result.message;
    EXPECT_GT(advised.result.measurements->maxBaseVoltage, mid.options.reverseLimitV);

    // With transistors at the needed cut-off frequency a gain of 25 runs faster than predicted,
    // a gain of 5 no faster: the warning takes its side from h21э.
    SimulationChoice needed;
    needed.neededCutoff = true;
    const CheckSimulation fast = Simulated(mid, needed);
    ASSERT_EQ(fast.result.status, sim::SimulationStatus::Measured) << fast.result.message;
    // What ran is what "Save the netlist" writes before any run.
    EXPECT_EQ(fast.result.netlist, PreparedNetlist(fast));
    EXPECT_GT(fast.result.measurements->frequency / mid.nominal.outputHz, 1.03);
    const auto cutoffText = [](const DesignCheck& check) {
        for (const Warning& w : check.warnings) {
            if (w.code == "cutoff_frequency")
                return w.text;
        }
        return std::string();
    };
    EXPECT_NE(cutoffText(mid).find("схема работает быстрее расчёта"), std::string::npos);
    const DesignCheck lowGain = CheckedDesign({"5", "10", "5", "1"});
    const CheckSimulation slow = Simulated(lowGain, needed);
    ASSERT_EQ(slow.result.status, sim::SimulationStatus::Measured) << slow.result.message;
    EXPECT_LE(slow.result.measurements->frequency / lowGain.nominal.outputHz, 1.01);
    EXPECT_NE(cutoffText(lowGain).find("не быстрее расчёта"), std::string::npos);

    // At h21э = 2.36 the default margin would put R2 near R1, where the cut-off collector
    // recovers only a third of the way: the check lowers the margin, and the design it picks
    // switches in the simulation, at the predicted frequency.
    const DesignCheck lowered = CheckedDesign({"2,36", "0,499", "12,75", "0,003866"});
    EXPECT_LT(lowered.saturationMarginUsed, 2.0f);
    EXPECT_GE(lowered.saturationMarginUsed, 1.0f);
    EXPECT_FALSE(Warns(lowered, "not_switching"));
    const CheckSimulation run = Simulated(lowered);
    ASSERT_EQ(run.result.status, sim::SimulationStatus::Measured) << run.result.message;
    EXPECT_NEAR(run.result.measurements->frequency / lowered.nominal.outputHz, 1.0, 0.03);

    // At h21э = 1.7 no margin down to 1 makes it switch: the check warns so, and the simulation
    // measures no multivibrator either.
    const DesignCheck stuck = CheckedDesign({"1,7", "1", "12", "0,1"});
    ASSERT_TRUE(Warns(stuck, "not_switching"));
    const CheckSimulation none = Simulated(stuck);
    EXPECT_NE(none.result.status, sim::SimulationStatus::Measured) << none.result.message;
    EXPECT_FALSE(none.result.measurements);
}

INSTANTIATE_TEST_SUITE_P(
    ExamplesAndExtremes, CheckedDesignInNgspice,
    ::testing::Values(
        DesignCase{"LowExample", {"40", "15", "4,5", "0,002"}, 2.0f, false},
        DesignCase{"MidExample", {"25", "8", "7", "10"}, 2.0f, false},
        DesignCase{"HighExample", {"10", "1,2", "1,5", "490"}, 2.0f, true},
        // R2 = h21э·R1/margin must stay well above R1: at the default margin
        // h21э = 2 makes them equal, and the circuit does not switch.
        DesignCase{"LowestGain", {"2", "10", "5", "1"}, 1.0f, false},
        DesignCase{"HighestGain", {"1000", "10", "5", "0,1"}, 2.0f, false},
        DesignCase{"LowestVoltage", {"20", "5", "1", "1"}, 2.0f, false},
        DesignCase{"HighestVoltage", {"20", "5", "30", "1"}, 2.0f, false},
        // A deep saturation at a low supply: the conducting collector's rise
        // after the switch is a large share of Uип.
        DesignCase{"LowVoltageHighGain", {"852", "0,7149", "1,042", "0,02847"}, 2.0f, false},
        // A low gain at a low supply: the saturated transistor leaves
        // saturation gradually, and the pair runs away before the switching
        // transistor has taken all of its excess base current.
        DesignCase{"LowVoltageLowGain", {"4", "2", "1,3", "1"}, 2.0f, false},
        // At margin 2 the cut-off collector got barely half way to −Uип: the
        // check lowers the margin until it gets two thirds of the way.
        DesignCase{"LowGainHalfSwing", {"2,834", "0,308", "1,436", "0,4838"}, 2.0f, false},
        DesignCase{"LowestFrequency", {"25", "8", "7", "0,001"}, 2.0f, false},
        DesignCase{"HighestFrequency", {"5", "50", "3", "2000"}, 2.0f, false},
        // At the design's own edge of saturation the transistors leave it.
        DesignCase{"SaturationMarginOne", {"25", "8", "7", "10"}, 1.0f, false},
        DesignCase{"SaturationMarginThree", {"25", "8", "7", "10"}, 3.0f, false}),
    [](const ::testing::TestParamInfo<DesignCase>& info) { return info.param.name; });

}  // namespace
}  // namespace quellarin
