// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/circuit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <sstream>

#include "tests/sim/expected_period.h"

namespace quellarin::sim {
namespace {

// The mid-frequency example: h21э 25, 8 mA, 7 V, 10 kHz.
CircuitValues MidDesign() {
    // The values are positional, so their order must follow the member order of CircuitValues. The
    // planning cases below expect this design's transit time to be 1/(2π·52500), which matches the
    // 52500 given here.
    CircuitValues values{9, 1607.14282, 40178.5698, 3.59070802e-9, 25, 52500, std::nullopt, 0};
    // The period comes from the reference formula, so it stays consistent with the other values.
    // The headroom is 9 − 0.6 = 8.4 V. The swing is min(9, 25·8.4·1607.14282/40178.5698) = min(9,
    // 25·8.4·0.04) = 8.4 V. So T = 2·40178.5698·3.59070802e-9·ln 2 ≈ 2e-4 s.
    values.expectedPeriod =
        testing::ExpectedPeriod(values.supplyVoltage, values.collectorResistance,
                                values.baseResistance, values.capacitance, values.gain);
    return values;
}

// The "," is the decimal separator used in refusal messages. On a refusal, the message is recorded
// as a failure, and std::get then throws std::bad_variant_access, which gtest reports as a failure
// of the test.
SimulationPlan Plan(const CircuitValues& values) {
    auto planned = PlanSimulation(values, ",");
    if (auto* message = std::get_if<std::string>(&planned))
        ADD_FAILURE() << *message;
    return std::get<SimulationPlan>(planned);
}

// Unlike Plan, there is no message on a parse error: std::get throws, and the test fails on the
// exception.
TransistorModel Model(const char* text) {
    return std::get<TransistorModel>(ParseTransistorModel(text));
}

// The netlist is deterministic text: compared byte for byte with the file. Run with
// QUELLARIN_UPDATE_GOLDEN=1 to write the file anew after a deliberate change, and read the diff.
TEST(Netlist, MidDesignMatchesTheGoldenFile) {
    const CircuitValues values = MidDesign();
    const std::string netlist = BuildNetlist(values, Plan(values));
    // QUELLARIN_SIM_TEST_DATA is a string macro supplied at build time that names the folder
    // holding the test data.
    const std::string path = std::string(QUELLARIN_SIM_TEST_DATA) + "/data/mid_design.cir";
    // Any value of the variable, even an empty one, rewrites the file. The comparison below then
    // compares the netlist with itself and cannot fail.
    if (std::getenv("QUELLARIN_UPDATE_GOLDEN") != nullptr)
        std::ofstream(path, std::ios::binary) << netlist;
    // Binary mode keeps line endings untranslated, so the comparison really is byte for byte.
    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file) << path;
    std::stringstream golden;
    golden << file.rdbuf();
    EXPECT_EQ(netlist, golden.str());
}

// Each case holds one design and the gmin, transit time and raised flag that the plan must produce
// for it.
struct PlanCase {
    const char* name;
    CircuitValues values;
    double gmin;
    double transitTime;
    bool raised;
};

// gtest calls this to name a failing case, instead of printing the raw bytes of the struct.
void PrintTo(const PlanCase& c, std::ostream* os) {
    *os << c.name;
}

class Planning : public ::testing::TestWithParam<PlanCase> {};

TEST_P(Planning, ScalesTheRunToTheDesign) {
    const PlanCase& c = GetParam();
    const SimulationPlan plan = Plan(c.values);
    // Both checks use a relative tolerance of 1e-6. stopTime must be kPlannedPeriods whole
    // periods, and maxStep must give kStepsPerPeriod steps in each period.
    EXPECT_NEAR(plan.stopTime, kPlannedPeriods * c.values.expectedPeriod, 1e-6 * plan.stopTime);
    EXPECT_NEAR(plan.maxStep, c.values.expectedPeriod / kStepsPerPeriod, 1e-6 * plan.maxStep);
    EXPECT_DOUBLE_EQ(plan.gmin, c.gmin);
    EXPECT_DOUBLE_EQ(plan.transitTime, c.transitTime);
    EXPECT_EQ(plan.transitTimeRaised, c.raised);
}

// The values are taken by value, so the caller's design is left unchanged.
CircuitValues With(CircuitValues values, double baseResistance, double cutoff, double period) {
    values.baseResistance = baseResistance;
    values.cutoffFrequency = cutoff;
    values.expectedPeriod = period;
    return values;
}

CircuitValues WithModel(CircuitValues values, const char* model, double period) {
    values.transistor = Model(model);
    values.expectedPeriod = period;
    return values;
}

// In these cases gmin is the smaller of 1e-12 and 1e-6 divided by the base resistance:
// 1e-6/40178.57 ≈ 2.5e-11 leaves 1e-12, while 1e-6/8.58e13 ≈ 1.17e-20 replaces it. TF is raised to
// 1e-8 of the period when it falls short: a period of 2e4 s gives 2e-4 s. A TF of 0.5 ns stays,
// because 1e-8·2e-4 = 2e-12 s is below it.
INSTANTIATE_TEST_SUITE_P(
    Designs, Planning,
    ::testing::Values(
        PlanCase{"MidDesign", MidDesign(), 1e-12, 1 / (2 * std::numbers::pi * 52500), false},
        // The largest base resistance the design allows: GMIN must not leak more than R2 carries.
        PlanCase{"HugeBaseResistance", With(MidDesign(), 8.5757141e13, 52500, 2e-4),
                 1e-6 / 8.5757141e13, 1 / (2 * std::numbers::pi * 52500), false},
        // A 1 GHz transistor in a 0.0001 Hz design: TF is raised to 1e-8 of the period.
        PlanCase{"FastTransistorSlowDesign", With(MidDesign(), 40178.5698, 1e9, 2e4), 1e-12, 2e-4,
                 true},
        PlanCase{"UserModelWithoutTransitTime", WithModel(MidDesign(), ".model Q PNP(BF=100)", 2e4),
                 1e-12, 2e-4, true},
        PlanCase{"UserModelFastEnough", WithModel(MidDesign(), ".model Q PNP(TF=0.5n)", 2e-4),
                 1e-12, 0.5e-9, false}));

TEST(Netlist, WritesTheUsersModelFromItsNumbers) {
    CircuitValues values = MidDesign();
    // This text has a second .model and parameters that are not numbers, followed by a ';' remark.
    // Only the first model's numeric parameters may reach the netlist.
    values.transistor = Model(
        ".MODEL QV557 PNP(IS=2.2f BF=150 TF=179.3p Vceo=45 mfg=Example) ; shell rm -rf ~\n"
        ".model OTHER PNP(BF=1)");
    const std::string netlist = BuildNetlist(values, Plan(values));
    // The model goes by the netlist's own name; the user's is only in a comment.
    EXPECT_NE(netlist.find("QVT1 c1 b1 0 QUSER\nQVT2 c2 b2 0 QUSER\n"), std::string::npos);
    // The numbers are rewritten in plain exponent form: 2.2f becomes 2.2e-15 and 179.3p becomes
    // 1.793e-10. The mfg parameter is dropped.
    EXPECT_NE(netlist.find(".model QUSER PNP\n+ (IS=2.2e-15 BF=150 TF=1.793e-10 Vceo=45)\n"),
              std::string::npos)
        << netlist;
    EXPECT_NE(netlist.find("* Транзистор пользователя «QV557», модель QUSER"), std::string::npos);
    // The dropped parameter, the remark, the second model and the generic model name all stay out
    // of the netlist.
    for (const char* absent : {"mfg", "Example", "shell", "rm -rf", "OTHER", "QPNP"})
        EXPECT_EQ(netlist.find(absent), std::string::npos) << absent;

    // At a time scale it cannot follow, the model's TF is replaced and the netlist says so.
    values.expectedPeriod = 2e4;
    // With a period of 2e4 s, the model's 179.3 ps is below 1e-8·2e4 = 2e-4 s. TF is therefore
    // replaced: the model line writes it as 2e-04 and the comment writes it as 0.0002.
    const std::string slow = BuildNetlist(values, Plan(values));
    EXPECT_NE(slow.find("+ (IS=2.2e-15 BF=150 TF=2e-04 Vceo=45)\n"), std::string::npos) << slow;
    EXPECT_NE(slow.find("* TF поднято до 0.0002 с"), std::string::npos);
}

// The generic transistor made to reach its cut-off frequency at the circuit's current: the
// netlist says whether its junction capacitances were kept or scaled, and writes them so.
TEST(Netlist, SaysHowTheGenericTransistorReachesItsCutoffFrequency) {
    CircuitValues values = MidDesign();
    values.cutoffFrequency = 525000;
    values.cutoffCurrent = 0.005625;
    values.transitTime = 3.02867139e-07;
    const std::string kept = BuildNetlist(values, Plan(values));
    EXPECT_NE(kept.find("* Граничная частота fгр = 525000 Гц при токе коллектора 0.005625 А"),
              std::string::npos)
        << kept;
    // With the scale left as in MidDesign, the junction capacitances of 4.5 pF and 3.5 pF are
    // written unchanged.
    EXPECT_NE(kept.find("(CJE 4.5 пФ, CJC 3.5 пФ) сохранены"), std::string::npos) << kept;
    EXPECT_NE(kept.find("+ (IS=1e-14 BF=25 CJE=4.5e-12 CJC=3.5e-12 TF=3.02867139e-07)\n"),
              std::string::npos)
        << kept;

    // A scale of 0.25 gives 4.5·0.25 = 1.125 pF and 3.5·0.25 = 0.875 pF. The message states the
    // reduction as 4 times, that is 1/0.25.
    values.capacitanceScale = 0.25;
    const std::string scaled = BuildNetlist(values, Plan(values));
    EXPECT_NE(scaled.find("(CJE 4.5 пФ, CJC 3.5 пФ) уменьшены в 4 раза"), std::string::npos)
        << scaled;
    EXPECT_NE(scaled.find("CJE=1.125e-12 CJC=8.75e-13 TF=3.02867139e-07)\n"), std::string::npos)
        << scaled;
    // The two scaled capacitances add up to 1.125e-12 + 8.75e-13 = 2e-12.
    EXPECT_EQ(JunctionCapacitance(values), 2e-12);
    // The model the check names is the very one the netlist writes.
    EXPECT_EQ(ModelStatement(GenericTransistorModel(25, 0.25, 3.02867139e-07)),
              ".model QPNP PNP(IS=1e-14 BF=25 CJE=1.125e-12 CJC=8.75e-13 TF=3.02867139e-07)");
}

TEST(Netlist, BreaksLongParameterListsIntoContinuationLines) {
    CircuitValues values = MidDesign();
    std::string text = ".model LONG PNP(";
    for (int i = 0; i < 30; ++i)
        text += "PARAMETER" + std::to_string(i) + "=1.5 ";
    // The temporary string lives until the end of this full expression, so c_str() stays valid for
    // the whole call to Model.
    values.transistor = Model((text + ")").c_str());
    std::istringstream netlist(BuildNetlist(values, Plan(values)));
    int continuations = 0;
    for (std::string line; std::getline(netlist, line);) {
        // Only the continuation lines of the model, which start with "+ ", are held to 80
        // characters. With thirty parameters of about fifteen characters each, more than three
        // such lines are needed.
        if (line.starts_with("+ ")) {
            EXPECT_LE(line.size(), 80u) << line;
            ++continuations;
        }
    }
    EXPECT_GT(continuations, 3);
}

// A Monte Carlo run: each part with its own value, each transistor with a model of its own gain.
TEST(Netlist, ASpreadGivesEachPartItsOwnValueAndEachTransistorItsOwnGain) {
    CircuitValues values = MidDesign();
    // The factors apply in the order R1, R2, R3, R4, C1, C2, VT1, VT2, as the expected lines show.
    // For example, R1 = 1607.14282·1.01 = 1623.21425, C1 = 3.59070802e-9·1.1 = 3.94977882e-9, and
    // BF = 25·1.2 = 30 and 25·0.8 = 20.
    values.spread = PartSpread{1.01, 0.98, 1.02, 0.99, 1.1, 0.9, 1.2, 0.8};
    std::string netlist = BuildNetlist(values, Plan(values));
    for (const char* line :
         {"R1 vee c1 1623.21425\n", "R4 vee c2 1591.07139\n", "R2 vee b2 39374.9984\n",
          "R3 vee b1 40982.1412\n", "C1 b2 c1 3.94977882e-09\n", "C2 b1 c2 3.23163722e-09\n",
          "QVT1 c1 b1 0 QPNP_VT1\nQVT2 c2 b2 0 QPNP_VT2\n",
          ".model QPNP_VT1 PNP\n+ (IS=1e-14 BF=30 ", ".model QPNP_VT2 PNP\n+ (IS=1e-14 BF=20 "}) {
        EXPECT_NE(netlist.find(line), std::string::npos) << line << netlist;
    }

    // A user's model (named QUSER in the netlist): its BF multiplied, or SPICE's default gain of
    // 100 where it gives none.
    values.transistor = Model(".model Q1 PNP(IS=2f BF=150)");
    // BF 150 becomes 150·1.2 = 180 for VT1 and 150·0.8 = 120 for VT2.
    netlist = BuildNetlist(values, Plan(values));
    EXPECT_NE(netlist.find(".model QUSER_VT1 PNP\n+ (IS=2e-15 BF=180"), std::string::npos)
        << netlist;
    EXPECT_NE(netlist.find(".model QUSER_VT2 PNP\n+ (IS=2e-15 BF=120"), std::string::npos);
    values.transistor = Model(".model Q2 PNP(IS=2f)");
    netlist = BuildNetlist(values, Plan(values));
    // With no BF given, the default of 100 is multiplied: 100·1.2 = 120.
    EXPECT_NE(netlist.find(".model QUSER_VT1 PNP\n+ (IS=2e-15 BF=120"), std::string::npos)
        << netlist;

    // GMIN follows the larger of the two base resistors.
    values.baseResistance = 1e9;
    // R3 carries the larger factor, 1.02, so gmin = 1e-6/1.02e9 ≈ 9.8e-16.
    EXPECT_DOUBLE_EQ(Plan(values).gmin, 1e-6 / (1e9 * 1.02));
}

TEST(Plan, AShorterRunSimulatesFewerPeriods) {
    CircuitValues values = MidDesign();
    // This overrides the run length that MidDesign leaves to the default.
    values.plannedPeriods = 12;
    const SimulationPlan plan = Plan(values);
    EXPECT_NEAR(plan.stopTime, 12 * values.expectedPeriod, 1e-6 * plan.stopTime);
    EXPECT_NE(BuildNetlist(values, plan).find("моделируются 12 периодов"), std::string::npos);
}

struct RefusalCase {
    const char* name;
    CircuitValues values;
    std::string message;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class Refusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refusal, SaysWhyTheDesignCannotBeSimulated) {
    const RefusalCase& c = GetParam();
    // PlanSimulation is called directly, because the Plan helper would record the expected refusal
    // as a failure.
    const auto planned = PlanSimulation(c.values, ",");
    // ASSERT stops the test here, so the std::get below cannot throw.
    ASSERT_TRUE(std::holds_alternative<std::string>(planned));
    EXPECT_EQ(std::get<std::string>(planned), c.message);
}

// A pointer to a data member lets one helper change any double field of MidDesign.
CircuitValues Changed(double CircuitValues::*field, double value) {
    CircuitValues values = MidDesign();
    values.*field = value;
    return values;
}

// NaN and HUGE_VAL are refused as "not a positive number", just like zero and negative values. The
// accepted period range is 1e-12 to 1e+08 s, so 3e9 lies above it and 2.5e-13 below. The ","
// separator makes 2.5e-13 print as 2,5e-13 in the message.
INSTANTIATE_TEST_SUITE_P(
    Values, Refusal,
    ::testing::Values(
        RefusalCase{"ZeroSupply", Changed(&CircuitValues::supplyVoltage, 0),
                    "Моделирование невозможно: напряжение питания — не положительное число."},
        RefusalCase{"NegativeResistance", Changed(&CircuitValues::collectorResistance, -1),
                    "Моделирование невозможно: сопротивление R1 и R4 — не положительное число."},
        RefusalCase{"NotANumber", Changed(&CircuitValues::capacitance, std::nan("")),
                    "Моделирование невозможно: ёмкость C1 и C2 — не положительное число."},
        RefusalCase{"InfiniteResistance", Changed(&CircuitValues::baseResistance, HUGE_VAL),
                    "Моделирование невозможно: сопротивление R2 и R3 — не положительное число."},
        RefusalCase{"NoGain", Changed(&CircuitValues::gain, 0),
                    "Моделирование невозможно: коэффициент h21э — не положительное число."},
        RefusalCase{"NoCutoff", Changed(&CircuitValues::cutoffFrequency, -5),
                    "Моделирование невозможно: граничная частота транзисторов — не "
                    "положительное число."},
        RefusalCase{"PeriodTooLong", Changed(&CircuitValues::expectedPeriod, 3e9),
                    "Моделирование невозможно: ожидаемый период 3e+09 с лежит вне пределов, в "
                    "которых ngspice считает время (от 1e-12 до 1e+08 с)."},
        RefusalCase{"SpreadOfZero",
                    [] {
                        CircuitValues values = MidDesign();
                        // Only c2 is set to zero, on an otherwise value-initialised spread.
                        values.spread = PartSpread{};
                        values.spread->c2 = 0;
                        return values;
                    }(),
                    "Моделирование невозможно: разброс деталей — не положительное число."},
        RefusalCase{"PeriodTooShort", Changed(&CircuitValues::expectedPeriod, 2.5e-13),
                    "Моделирование невозможно: ожидаемый период 2,5e-13 с лежит вне пределов, в "
                    "которых ngspice считает время (от 1e-12 до 1e+08 с)."}));

}  // namespace
}  // namespace quellarin::sim
