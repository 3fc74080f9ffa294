// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/simulate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>

#include "calc/design_equations.h"
#include "tests/sim/expected_period.h"

namespace quellarin::sim {
namespace {

std::string Fake(const char* name) {
    return std::string(QUELLARIN_SIM_TEST_DATA) + "/fakes/" + name;
}

// The circuit that the main window designs from its four inputs (full stop as the separator),
// with the output period predicted by the design check's formula.
CircuitValues Design(const char* gain, const char* current, const char* voltage,
                     const char* frequency, double cutoffTimes = 1) {
    const DesignInputs inputs =
        std::get<DesignInputs>(ValidateDesignInputs({gain, current, voltage, frequency}, "."));
    const DesignResults results = ComputeDesignResults(inputs);
    CircuitValues c{};
    c.supplyVoltage = results.SupplyVoltage;
    c.collectorResistance = results.CollectorResistance;
    c.baseResistance = static_cast<double>(results.BaseResistance) * 1e3;
    c.capacitance = static_cast<double>(results.Capacitance) * 1e-9;
    c.gain = inputs.Gain;
    c.cutoffFrequency = static_cast<double>(results.CutoffFrequency) * 1e3 * cutoffTimes;
    c.expectedPeriod = testing::ExpectedPeriod(c.supplyVoltage, c.collectorResistance,
                                               c.baseResistance, c.capacitance, c.gain);
    return c;
}

CircuitValues MidDesign() {
    return Design("25", "8", "7", "10");
}

// ---- The ways a run can go wrong, with fake simulators ----

struct FailureCase {
    const char* name;
    const char* fake;
    SimulationStatus status;
    std::string message;
    // The time limit: a short one where it is the subject, else the usual one, which a fake
    // that ends by itself never reaches.
    std::chrono::milliseconds timeLimit = RunLimits{}.timeLimit;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class FailingSimulator : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FailingSimulator, EndsWithOneClearMessage) {
    const FailureCase& c = GetParam();
    SimulationRequest request;
    request.circuit = MidDesign();
    request.ngspice = Fake(c.fake);
    request.limits.timeLimit = c.timeLimit;
    request.limits.floodOutputBytes = 1024 * 1024;
    request.limits.dataFileBytes = 1024 * 1024;
    const SimulationResult result = Simulate(request);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.message, c.message);
    EXPECT_FALSE(result.measurements);
    EXPECT_FALSE(result.netlist.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Fakes, FailingSimulator,
    ::testing::Values(
        FailureCase{"Hangs", "hang.sh", SimulationStatus::Failed,
                    "ngspice не закончил моделирование за 1 с и остановлен. Схема слишком трудна "
                    "для моделирования за это время.",
                    std::chrono::milliseconds(1000)},
        FailureCase{"Crashes", "crash.sh", SimulationStatus::Failed,
                    "ngspice завершился аварийно (сигнал 11, SIGSEGV)."},
        FailureCase{"WritesWithoutEnd", "write_forever.sh", SimulationStatus::Failed,
                    "ngspice попытался записать файл больше разрешённых ему 1 МБ и остановлен "
                    "(сигнал 25, SIGXFSZ)."},
        FailureCase{"WritesGarbage", "garbage.sh", SimulationStatus::Failed,
                    "Данные ngspice не начинаются с ожидаемых столбцов «time v(c1) v(c2) v(b1) "
                    "v(b2) @qvt1[ic] @qvt2[ic] @qvt1[ib] @qvt2[ib]»."},
        FailureCase{"Floods", "flood.sh", SimulationStatus::Failed,
                    "ngspice вывел больше 1 МБ сообщений и остановлен."},
        FailureCase{"WritesNoData", "silent.sh", SimulationStatus::Failed,
                    "ngspice завершился (код 1), не записав данных. ngspice сообщил: «Error: no "
                    "such device model»."}));

TEST(Simulate, ReportsProgressAndARunCutShort) {
    SimulationRequest request;
    request.circuit = MidDesign();
    request.circuit.expectedPeriod = 0.05;  // a stop time of 1 s, of which the fake reaches 0.5
    request.ngspice = Fake("progress.sh");
    std::vector<std::optional<double>> fractions;
    request.progress = [&fractions](const SimulationProgress& p) {
        EXPECT_GE(p.elapsedSeconds, 0);
        fractions.push_back(p.fraction);
    };
    const SimulationResult result = Simulate(request);
    EXPECT_EQ(result.status, SimulationStatus::Failed);
    EXPECT_EQ(result.message, "ngspice остановился на 120 мс из 1 с.");
    EXPECT_EQ(result.waveform.size(), 12u);
    EXPECT_EQ(result.waveform.collectorCurrent1.back(), 1e-3);
    ASSERT_FALSE(fractions.empty());
    EXPECT_EQ(fractions.back(), 0.5);
}

TEST(Simulate, ARefusedDesignNeverStartsTheSimulator) {
    SimulationRequest request;
    request.circuit = MidDesign();
    request.circuit.capacitance = 0;
    request.ngspice = Fake("hang.sh");
    const SimulationResult result = Simulate(request);
    EXPECT_EQ(result.status, SimulationStatus::Refused);
    EXPECT_EQ(result.message,
              "Моделирование невозможно: ёмкость C1 и C2 — не положительное число.");
    EXPECT_TRUE(result.netlist.empty());
    EXPECT_EQ(result.elapsedSeconds, 0);
}

TEST(Simulate, AMissingSimulatorAndACancelledRunSaySo) {
    SimulationRequest request;
    request.circuit = MidDesign();
    request.ngspice = "/nonexistent/ngspice";
    const SimulationResult missing = Simulate(request);
    EXPECT_EQ(missing.status, SimulationStatus::Failed);
    EXPECT_TRUE(missing.message.starts_with("Не удалось запустить ngspice: /nonexistent/ngspice: "))
        << missing.message;

    const std::atomic<bool> cancel = true;
    request.ngspice = Fake("hang.sh");
    request.cancel = &cancel;
    const SimulationResult cancelled = Simulate(request);
    EXPECT_EQ(cancelled.status, SimulationStatus::Cancelled);
    EXPECT_EQ(cancelled.message, "Моделирование отменено.");
}

// ---- The real ngspice (the Debian package, installed by scripts/setup.sh) ----

SimulationResult RunNgspice(const CircuitValues& circuit) {
    SimulationRequest request;
    request.circuit = circuit;
    const std::optional<std::string> ngspice = FindNgspice();
    if (!ngspice) {
        ADD_FAILURE() << "ngspice is not installed; bash scripts/setup.sh installs it";
        return {};
    }
    request.ngspice = *ngspice;
    return Simulate(request);
}

struct ExampleCase {
    const char* name;
    CircuitValues circuit;
    double lowestRatio;  // simulated ÷ predicted output frequency
    double highestRatio;
};

void PrintTo(const ExampleCase& c, std::ostream* os) {
    *os << c.name;
}

class Example : public ::testing::TestWithParam<ExampleCase> {};

// The formula takes the conducting collector to stay where it jumped. At the edge of saturation,
// where the design puts R2 = h21э·R1, it sinks during its half-period as the capacitor's share of
// the base current dies away (mid example: from -0.04 V to -1.1 V), and the capacitor hands that
// sag on to the other base, which reaches its threshold sooner. So the circuit runs faster than
// the formula: 10–30 % with fast transistors (the design check's own runs with standard parts
// found 9–28 %), never slower. With the cut-off frequency the design asks for, slow edges and a
// smaller base swing move it further, but still never below the formula. The low example's
// transistors get ten times its needed 10.5 Hz: at 10.5 Hz they do not switch at all (below).
TEST_P(Example, RunsWhereThePhysicsSays) {
    const ExampleCase& c = GetParam();
    const SimulationResult result = RunNgspice(c.circuit);
    ASSERT_EQ(result.status, SimulationStatus::Measured) << result.message;
    const OutputMeasurements& m = *result.measurements;
    const double ratio = m.frequency * c.circuit.expectedPeriod;
    EXPECT_GE(ratio, c.lowestRatio);
    EXPECT_LE(ratio, c.highestRatio);
    EXPECT_GE(m.periods, 10);
    // A symmetric circuit: the pulse near 0 V takes about half the period, a little more since
    // the fall is an exponential and its middle comes late.
    EXPECT_GT(m.dutyCycle, 0.48);
    EXPECT_LT(m.dutyCycle, 0.6);
    EXPECT_GT(m.swing, 0.9 * c.circuit.supplyVoltage);
    EXPECT_LT(m.maxBaseVoltage, c.circuit.supplyVoltage);
    EXPECT_TRUE(m.riseTime && m.fallTime);
    // The whole run, from the start-up on.
    const SimulationPlan plan = std::get<SimulationPlan>(PlanSimulation(c.circuit, ","));
    EXPECT_LT(result.waveform.time.front(), plan.maxStep);
    EXPECT_NEAR(result.waveform.time.back(), plan.stopTime, 1e-6 * plan.stopTime);
    EXPECT_EQ(result.netlist, BuildNetlist(c.circuit, plan));
}

// Fast transistors switch as the formula assumes: the base of the cut-off one is driven to
// nearly +Uип, the reverse voltage that the design check warns about. The collector of the
// transistor that turns off recharges the capacitor through its collector resistor, an
// exponential with τ = R1·C whose 10–90 % time is 2.2·τ; the base that holds the capacitor's far
// end is no perfect clamp at low voltages (the high example's 2.4 V), which stretches it by up to
// two thirds. The transistor that turns on pulls its collector up far faster.
TEST_P(Example, FastTransistorsDriveTheBaseNearTheSupply) {
    CircuitValues circuit = GetParam().circuit;
    circuit.cutoffFrequency *= 1000;
    const SimulationResult result = RunNgspice(circuit);
    ASSERT_EQ(result.status, SimulationStatus::Measured) << result.message;
    const OutputMeasurements& m = *result.measurements;
    const double ratio = m.frequency * circuit.expectedPeriod;
    EXPECT_GE(ratio, 1.0);
    EXPECT_LE(ratio, 1.35);
    EXPECT_GT(m.maxBaseVoltage, 0.6 * circuit.supplyVoltage);
    EXPECT_LT(m.maxBaseVoltage, circuit.supplyVoltage);
    ASSERT_TRUE(m.riseTime && m.fallTime);
    const double recharge = 2.2 * circuit.collectorResistance * circuit.capacitance;
    EXPECT_GT(*m.fallTime, 0.8 * recharge);
    EXPECT_LT(*m.fallTime, 1.8 * recharge);
    EXPECT_LT(*m.riseTime, 0.1 * *m.fallTime);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, Example,
    ::testing::Values(ExampleCase{"Low", Design("40", "15", "4.5", "0.002", 10), 1.0, 2.5},
                      ExampleCase{"Mid", MidDesign(), 1.0, 2.5},
                      ExampleCase{"High", Design("10", "1.2", "1.5", "490"), 1.0, 2.5}));

// The currents that ngspice writes obey Kirchhoff's current law with the voltages and the parts:
// what leaves a transistor's terminal flows on through its resistor to the rail and into its
// coupling capacitor, I = (U + Uип) / R + C · d(U − Uother)/dt. Integrated over each tenth of
// the run, both sides agree within 2 % of the current that flowed (the trapezoids' error); a
// current of the wrong transistor, terminal or sign would miss by the whole of it.
TEST(RealNgspice, TheCurrentsObeyKirchhoff) {
    const CircuitValues c = MidDesign();
    const SimulationResult result = RunNgspice(c);
    ASSERT_EQ(result.status, SimulationStatus::Measured) << result.message;
    const Waveform& w = result.waveform;
    struct Node {
        const char* name;
        const std::vector<double>& voltage;
        const std::vector<double>& across;  // the capacitor's other plate
        double resistance;
        const std::vector<double>& current;  // out of the transistor into the node
    };
    const Node nodes[] = {
        {"c1", w.collector1, w.base2, c.collectorResistance, w.collectorCurrent1},
        {"c2", w.collector2, w.base1, c.collectorResistance, w.collectorCurrent2},
        {"b1", w.base1, w.collector2, c.baseResistance, w.baseCurrent1},
        {"b2", w.base2, w.collector1, c.baseResistance, w.baseCurrent2},
    };
    const std::size_t n = w.size();
    for (const Node& node : nodes) {
        for (std::size_t part = 0; part < 10; ++part) {
            const std::size_t a = part * n / 10;
            const std::size_t b = (part + 1) * n / 10 - 1;
            double out = 0;
            double flowed = 0;
            double through = 0;
            for (std::size_t k = a; k < b; ++k) {
                const double dt = w.time[k + 1] - w.time[k];
                out += (node.current[k] + node.current[k + 1]) / 2 * dt;
                flowed += std::abs(node.current[k] + node.current[k + 1]) / 2 * dt;
                through += (node.voltage[k] + node.voltage[k + 1] + 2 * c.supplyVoltage) / 2 /
                           node.resistance * dt;
            }
            const double charged = c.capacitance * ((node.voltage[b] - node.across[b]) -
                                                    (node.voltage[a] - node.across[a]));
            EXPECT_NEAR(out, through + charged, 0.02 * flowed) << node.name << " part " << part;
        }
    }
    // The conducting transistor's collector current is positive, as the design's 8 mA is: near
    // Uип / R1 at its largest.
    const double largest =
        *std::max_element(w.collectorCurrent2.begin(), w.collectorCurrent2.end());
    EXPECT_GT(largest, 0.9 * c.supplyVoltage / c.collectorResistance);
}

// R2 = 8.6e13 Ω carries 14 pA; with ngspice's own GMIN every junction would leak 1 nA, and the
// run showed a circuit 130 times too fast. Fast transistors: with the cut-off frequency this
// design asks for (0.000525 Hz) a gain of 50,000 does not oscillate at all.
TEST(RealNgspice, TheLargestBaseResistanceRunsAtThePredictedFrequency) {
    CircuitValues circuit = Design("50000", "0.001", "1000", "0.0000001");
    circuit.cutoffFrequency = 1e9;
    ASSERT_GT(circuit.baseResistance, 8e13);
    const SimulationResult result = RunNgspice(circuit);
    ASSERT_EQ(result.status, SimulationStatus::Measured) << result.message;
    EXPECT_NEAR(result.measurements->frequency * circuit.expectedPeriod, 1.0, 0.1);
}

// At the needed cut-off frequency, 26 MHz, a 7 pF coupling capacitor against 8 pF of junctions
// cannot keep the circuit going.
TEST(RealNgspice, ACircuitThatDoesNotOscillateSaysWhy) {
    const SimulationResult result = RunNgspice(Design("25", "8", "7", "5000"));
    ASSERT_EQ(result.status, SimulationStatus::NotMeasured) << result.message;
    EXPECT_TRUE(result.message.starts_with("Выход не переключается")) << result.message;
    EXPECT_NE(result.message.find("Ёмкость C1 и C2 (7,18 пФ) ненамного больше ёмкости переходов "
                                  "транзистора (8 пФ)"),
              std::string::npos)
        << result.message;
    EXPECT_FALSE(result.waveform.time.empty());
}

// The low example with transistors at its needed 10.5 Hz: the collectors wobble at about 2 Hz
// while both transistors conduct all along, their bases never above the emitters. That is no
// multivibrator's period, and the result says so instead of measuring it.
TEST(RealNgspice, ACircuitThatDoesNotSwitchIsNotMeasured) {
    const SimulationResult result = RunNgspice(Design("40", "15", "4.5", "0.002"));
    ASSERT_EQ(result.status, SimulationStatus::NotSwitching) << result.message;
    EXPECT_FALSE(result.measurements);
    EXPECT_NE(result.message.find("ни один транзистор не закрывается"), std::string::npos)
        << result.message;
    EXPECT_FALSE(result.waveform.time.empty());
}

// Each half-period is its own base's recharge: VT2 conducts (the output near 0 V) while VT1's
// base recharges through R3 from C2, so with C1 = 1.2 C and C2 = 0.8 C the output spends about
// 0.8 / (1.2 + 0.8) of the period near 0 V. Fast transistors keep their own switching out of it.
TEST(RealNgspice, EachPartOfASpreadActsWhereItStands) {
    CircuitValues circuit = MidDesign();
    circuit.cutoffFrequency = 1e9;
    circuit.spread = PartSpread{};
    circuit.spread->c1 = 1.2;
    circuit.spread->c2 = 0.8;
    const SimulationResult result = RunNgspice(circuit);
    ASSERT_EQ(result.status, SimulationStatus::Measured) << result.message;
    EXPECT_NEAR(result.measurements->dutyCycle, 0.4, 0.03);
    // The period is about the symmetric circuit's, whose two halves add up the same.
    EXPECT_NEAR(result.measurements->frequency * circuit.expectedPeriod, 1.0, 0.1);
}

// A vendor's model with a gain far above h21э saturates the transistors: the full swing, and
// the formula's full-swing form within a few per cent (the design check measured 2 %).
TEST(RealNgspice, AVendorModelRuns) {
    std::ifstream file(std::string(QUELLARIN_SIM_TEST_DATA) + "/data/vendor_pnp.lib");
    std::stringstream text;
    text << file.rdbuf();
    CircuitValues circuit = MidDesign();
    circuit.transistor = std::get<TransistorModel>(ParseTransistorModel(text.str()));
    const double gain = ModelParameterValue(*circuit.transistor, "BF", 0);
    ASSERT_EQ(gain, 150);
    circuit.expectedPeriod =
        testing::ExpectedPeriod(circuit.supplyVoltage, circuit.collectorResistance,
                                circuit.baseResistance, circuit.capacitance, gain);
    const SimulationResult result = RunNgspice(circuit);
    ASSERT_EQ(result.status, SimulationStatus::Measured) << result.message;
    EXPECT_NEAR(result.measurements->frequency * circuit.expectedPeriod, 1.0, 0.05);
    EXPECT_GT(result.measurements->swing, 0.99 * circuit.supplyVoltage);
}

// Names that ngspice refuses in a netlist ("123", "_", "КТ361") run all the same: the netlist names
// the model itself, and the user's name is only shown.
TEST(RealNgspice, AModelRunsWhateverItsName) {
    for (const char* name : {"123", "0", "1e5", "__", "+", "КТ361Б", "Q"}) {
        SCOPED_TRACE(name);
        CircuitValues circuit = MidDesign();
        const auto parsed =
            ParseTransistorModel(std::string(".model ") + name + " PNP(BF=100 TF=0.5n)");
        ASSERT_TRUE(std::holds_alternative<TransistorModel>(parsed))
            << std::get<std::string>(parsed);
        circuit.transistor = std::get<TransistorModel>(parsed);
        EXPECT_EQ(circuit.transistor->name, name);
        const SimulationResult result = RunNgspice(circuit);
        EXPECT_EQ(result.status, SimulationStatus::Measured) << result.message;
        EXPECT_NE(result.netlist.find(std::string("Транзистор пользователя «") + name + "»"),
                  std::string::npos);
    }
}

}  // namespace
}  // namespace quellarin::sim
