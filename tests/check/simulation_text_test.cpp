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

TEST(ComparisonRows, MeasuredBesidePredicted) {
    const DesignCheck check = MidDesign();
    CheckSimulation simulation = PrepareSimulation(check, {});
    sim::OutputMeasurements m{};
    m.period = 144.3e-6;
    m.frequency = 1 / m.period;
    m.dutyCycle = 0.5064;
    m.riseTime = 9.0e-6;
    m.lowLevel = -8.9995;
    m.highLevel = -0.0516;
    m.swing = m.highLevel - m.lowLevel;
    m.maxBaseVoltage = -0.234;
    m.periods = 19;
    simulation.result.status = sim::SimulationStatus::Measured;
    simulation.result.measurements = m;
    simulation.result.elapsedSeconds = 0.031;

    const std::vector<std::array<std::string, 2>> expected = {
        {"4,66 кГц", "6,93 кГц (+48,8 %)"},
        {"215 мкс", "144 мкс"},
        {"50 %", "50,6 %"},
        {"—", "9,00 мкс"},
        {"13,7 мкс", "—"},  // no fall measured
        {"8,62 В", "8,95 В, от −9,00 В до −0,0516 В"},
        {"8,02 В", "−0,234 В"},
    };
    ASSERT_EQ(ComparisonRows().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const ComparisonRow& row = ComparisonRows()[i];
        EXPECT_EQ(row.predicted(simulation, ","), expected[i][0]) << row.caption;
        EXPECT_EQ(row.simulated(simulation, ","), expected[i][1]) << row.caption;
    }
    EXPECT_EQ(DescribeSimulationOutcome(simulation, "."),
              "Измерено целых периодов: 19 (после 2 периодов пуска); ngspice работал 31 мс.");
    EXPECT_EQ(DescribeSimulatedCircuit(check, simulation, ","),
              "Стандартные номиналы: R1 и R4 1,6 кОм, R2 и R3 39 кОм, С1 и С2 3,9 нФ; обобщённый "
              "p-n-p транзистор, h21э = 25, граничная частота 52,5 кГц (нужная по расчёту).");
    EXPECT_EQ(SimulationCaption(check, simulation, ","),
              "Мультивибратор: h21э = 25, Iк = 8 мА, Uвых = 7 В, f = 10 кГц. Стандартные "
              "номиналы: R1 и R4 1,6 кОм, R2 и R3 39 кОм, С1 и С2 3,9 нФ; обобщённый p-n-p "
              "транзистор, h21э = 25, граничная частота 52,5 кГц (нужная по расчёту).");
    const std::string text = SimulationText(check, simulation, ",");
    EXPECT_NE(text.find("\nМоделирование в ngspice\n"), std::string::npos);
    EXPECT_NE(text.find("Частота на выходе: 6,93 кГц (+48,8 %) (Расчёт проверки: 4,66 кГц)\n"),
              std::string::npos)
        << text;

    // Without a measurement every simulated text is a dash, and the status is the message.
    simulation.result.status = sim::SimulationStatus::NotMeasured;
    simulation.result.measurements.reset();
    simulation.result.message = "Выход не переключается.";
    for (const ComparisonRow& row : ComparisonRows())
        EXPECT_EQ(row.simulated(simulation, ","), "—") << row.caption;
    EXPECT_EQ(DescribeSimulationOutcome(simulation, ","), "Выход не переключается.");
}

}  // namespace
}  // namespace quellarin
