// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "check/bill_of_materials.h"

#include "check/check_simulation.h"
#include "tests/check/checked_design.h"

#include <gtest/gtest.h>

#include <string>

namespace quellarin {
namespace {

struct RatingCase {
    const char* shows;
    double supplyV;
    StandardValue r1, r2, c;
    const char* collectorPower;  // R1 and R4
    const char* basePower;       // R2 and R3
    const char* capacitorKind;
    const char* capacitorVoltage;
    const char* polarity;  // in C1's note; "" where the type has none
};

// Ratings: twice the worst dissipation rounded up to a standard power, 1,5·Uип rounded up to a
// standard voltage, the type by value, an electrolytic's plus at the base.
TEST(BillOfMaterials, RatingsAndTypes) {
    const RatingCase cases[] = {
        {"an electrolytic, its plus at VT2's base",
         6,
         {56, 1},
         {22, 3},
         {33, -6},
         "0,25 Вт",
         "0,062 Вт",
         "Конденсатор электролитический алюминиевый",
         "10 В",
         "«+» к базе VT2, «−» к коллектору VT1"},
        {"a ceramic in nanofarads",
         9,
         {16, 2},
         {39, 3},
         {39, -10},
         "0,125 Вт",
         "0,062 Вт",
         "Конденсатор керамический C0G (NP0)",
         "16 В",
         ""},
        {"the smallest power and voltage",
         2.4,
         {3, 3},
         {30, 3},
         {100, -12},
         "0,062 Вт",
         "0,062 Вт",
         "Конденсатор керамический C0G (NP0)",
         "6,3 В",
         ""},
        {"a film capacitor; half a watt for R1, a quarter for R2",
         24,
         {15, 2},
         {10, 3},
         {22, -8},
         "1 Вт",
         "0,5 Вт",
         "Конденсатор плёночный",
         "50 В",
         ""},
        {"beyond the standard powers",
         100,
         {10, 0},
         {1, 3},
         {1, -6},
         "не меньше 2000 Вт",
         "не меньше 80,0 Вт",
         "Конденсатор плёночный",
         "160 В",
         ""},
    };
    for (const RatingCase& c : cases) {
        BomInputs in;
        in.supplyV = c.supplyV;
        in.r1 = c.r1;
        in.r2 = c.r2;
        in.c = c.c;
        in.transistor = "BC557B";
        const BillOfMaterials bom = MakeBillOfMaterials(in, ",");
        ASSERT_EQ(bom.rows.size(), 8u) << c.shows;
        EXPECT_EQ(bom.rows[0].rating, c.collectorPower) << c.shows;
        EXPECT_EQ(bom.rows[3].rating, c.collectorPower) << c.shows;
        EXPECT_EQ(bom.rows[1].rating, c.basePower) << c.shows;
        EXPECT_EQ(bom.rows[4].kind, c.capacitorKind) << c.shows;
        EXPECT_EQ(bom.rows[4].rating, c.capacitorVoltage) << c.shows;
        if (*c.polarity != '\0')
            EXPECT_NE(bom.rows[4].note.find(c.polarity), std::string::npos) << bom.rows[4].note;
        else
            EXPECT_EQ(bom.rows[4].note.find("«+»"), std::string::npos) << c.shows;
        EXPECT_EQ(bom.rows[6].value, "BC557B");
        EXPECT_EQ(bom.supplyCurrentA, 0) << "no half-period, no supply current";
    }
}

// The designators of the circuit picture, the diodes only when chosen, and the CSV in the form
// of the waveform's export: ';' under a decimal comma, quotes where a field holds one.
TEST(BillOfMaterials, DesignatorsAndCsv) {
    BomInputs in;
    in.supplyV = 9;
    in.r1 = {16, 2};
    in.r2 = {39, 3};
    in.c = {39, -10};
    in.gain = 25;
    in.cutoffHz = 52500;
    in.diode = "1N4148";
    in.diodePlace = sim::ProtectionDiode::Emitter;
    in.halfPeriodS = 1e-4;
    const BillOfMaterials bom = MakeBillOfMaterials(in, ",");
    std::string designators;
    for (const BomRow& row : bom.rows)
        designators += row.designator + " ";
    EXPECT_EQ(designators, "R1 R2 R3 R4 C1 C2 VT1 VT2 VD1 VD2 ");
    EXPECT_EQ(bom.rows[6].value, "маломощный, h21э не меньше 25, fгр не меньше 52,5 кГц");
    EXPECT_EQ(bom.rows[8].value, "1N4148");

    const std::string comma = BomCsv(bom, ",");
    EXPECT_TRUE(comma.starts_with("Обозначение;Наименование;Номинал;Ряд;Допуск;"));
    EXPECT_NE(comma.find("\r\nR1;Резистор;1,6 кОм;E24;±5 %;0,125 Вт;\"коллекторный; "),
              std::string::npos)
        << comma;
    EXPECT_TRUE(comma.ends_with("\r\nТок потребления ≈ 6,56 мА при Uип 9,00 В\r\n")) << comma;
    const std::string dot = BomCsv(MakeBillOfMaterials(in, "."), ".");
    EXPECT_NE(dot.find("\r\nVT1,Транзистор p-n-p,\"маломощный, h21э не меньше 25, fгр не меньше "
                       "52.5 кГц\",,,,\r\n"),
              std::string::npos)
        << dot;
}

// The supply current against ngspice: the four resistors' currents from the rail, averaged over
// the measured whole periods of the mid example with a BC557B.
TEST(BillOfMaterials, SupplyCurrentAsNgspiceMeasuresIt) {
    DesignCheck check = MidDesign();
    check.options.transistorPart = "BC557B";
    CheckSimulation simulation = PrepareSimulation(check, {});
    RunCheckSimulation(simulation, sim::FindNgspice(), {}, ",");
    ASSERT_EQ(simulation.result.status, sim::SimulationStatus::Measured)
        << simulation.result.message;
    const sim::Waveform& w = simulation.result.waveform;
    const sim::CircuitValues& v = simulation.circuit;
    const double from = simulation.result.measurements->from;
    const double to =
        from + simulation.result.measurements->periods * simulation.result.measurements->period;
    const auto current = [&](std::size_t i) {
        const double u = v.supplyVoltage;
        return (w.collector1[i] + u) / v.collectorResistance +
               (w.collector2[i] + u) / v.collectorResistance + (w.base1[i] + u) / v.baseResistance +
               (w.base2[i] + u) / v.baseResistance;
    };
    double charge = 0;
    for (std::size_t i = 1; i < w.size(); ++i) {
        if (w.time[i - 1] >= from && w.time[i] <= to)
            charge += (current(i - 1) + current(i)) / 2 * (w.time[i] - w.time[i - 1]);
    }
    const double measured = charge / (to - from);
    BomInputs in = BomInputsOf(check);
    in.halfPeriodS = simulation.result.measurements->period / 2;
    EXPECT_NEAR(MakeBillOfMaterials(in, ",").supplyCurrentA / measured, 1.0, 0.05)
        << "ngspice " << measured << " A";
}

}  // namespace
}  // namespace quellarin
