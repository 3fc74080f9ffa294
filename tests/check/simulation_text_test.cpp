// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "check/simulation_text.h"

#include "tests/check/checked_design.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace quellarin {
namespace {

// The measured run is filled in by hand, so this test needs no ngspice; each comparison row is
// then read as predicted and simulated text with a comma separator.
TEST(ComparisonRows, MeasuredBesidePredicted) {
    const DesignCheck check = MidDesign();
    CheckSimulation simulation = PrepareSimulation(check, {});
    sim::OutputMeasurements m{};
    m.period = 144.3e-6;
    // The frequency is the period's reciprocal, about 6930 Hz, which the first row shows as 6,93
    // кГц.
    m.frequency = 1 / m.period;
    m.dutyCycle = 0.5064;
    m.riseTime = 9.0e-6;
    m.lowLevel = -8.9995;
    m.highLevel = -0.0516;
    // The swing is 8,9479 V, shown as 8,95 В in the sixth row beside the low and high levels.
    m.swing = m.highLevel - m.lowLevel;
    m.maxBaseVoltage = -0.234;
    m.periods = 19;
    simulation.result.status = sim::SimulationStatus::Measured;
    simulation.result.measurements = m;
    simulation.result.elapsedSeconds = 0.031;

    // The check's prediction for its standard parts (E24/E12 at margin 2) and its transistor.
    const std::vector<std::array<std::string, 2>> expected = {
        {"5,16 кГц", "6,93 кГц (+34,2 %)"},
        {"194 мкс", "144 мкс"},
        {"53,3 %", "50,6 %"},
        {"—", "9,00 мкс"},
        {"23,9 мкс", "—"},  // no fall measured
        {"8,97 В, от −9,00 В до −0,0312 В", "8,95 В, от −9,00 В до −0,0516 В"},
        {"7,98 В", "−0,234 В"},
    };
    // The row count is checked first so that indexing the table by the expected list cannot run
    // past its end.
    ASSERT_EQ(ComparisonRows().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const ComparisonRow& row = ComparisonRows()[i];
        // The caption is streamed so that a failing comparison names its row.
        EXPECT_EQ(row.predicted(simulation, ","), expected[i][0]) << row.caption;
        EXPECT_EQ(row.simulated(simulation, ","), expected[i][1]) << row.caption;
    }
    // The run time of 0.031 s is shown as 31 мс, so no separator appears in this text.
    EXPECT_EQ(DescribeSimulationOutcome(simulation, "."),
              "Измерено целых периодов: 19 (после 2 периодов пуска); ngspice работал 31 мс.");
    EXPECT_EQ(DescribeSimulatedCircuit(check, simulation, ","),
              "Стандартные номиналы: R1 и R4 1,6 кОм, R2 и R3 20 кОм, С1 и С2 6,8 нФ; обобщённый "
              "p-n-p транзистор, h21э = 25, граничная частота 525 кГц (рекомендуемая) при Iк = "
              "5,62 мА.");
    // The advised cut-off is max(10, h21э/3) times the needed one; with h21э = 25 that is 10 ×
    // 52,5 = 525 kHz.
    SimulationChoice needed;
    needed.neededCutoff = true;
    EXPECT_TRUE(DescribeSimulatedCircuit(check, PrepareSimulation(check, needed), ",")
                    .ends_with("граничная частота 52,5 кГц (нужная по расчёту: проверка, хватит "
                               "ли этого минимума) при Iк = 5,62 мА."));
    const std::string text = SimulationText(check, simulation, ",");
    EXPECT_NE(text.find("\nМоделирование в ngspice\n"), std::string::npos);
    EXPECT_NE(text.find("Частота на выходе: 6,93 кГц (+34,2 %) (Расчёт проверки: 5,16 кГц)\n"),
              std::string::npos)
        << text;

    // Without a measurement every simulated text is a dash, and the status is the message.
    simulation.result.status = sim::SimulationStatus::NotMeasured;
    // With the measurements cleared, every simulated text becomes a dash, and the outcome line
    // repeats the message.
    simulation.result.measurements.reset();
    simulation.result.message = "Выход не переключается.";
    for (const ComparisonRow& row : ComparisonRows())
        EXPECT_EQ(row.simulated(simulation, ","), "—") << row.caption;
    EXPECT_EQ(DescribeSimulationOutcome(simulation, ","), "Выход не переключается.");
}

}  // namespace
}  // namespace quellarin
