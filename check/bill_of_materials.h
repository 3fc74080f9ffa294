// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What to buy for a checked design: one row per part of the circuit picture, with the rating a
// buyer must choose besides the value.
//
//   BomInputs --BillOfMaterials--> rows (R1–R4, C1, C2, VT1, VT2, VD1, VD2) and the supply current
//   rows --BomCsv--> CSV in the regional form of the waveform export
//
// Ratings, each from the worst the part sees in this circuit:
// - R1, R4 (collector): Uип across while their transistor conducts, or for good if the circuit
//   stops with it on: P = Uип²/R. R2, R3 (base): right after a switch the cut-off base sits about
//   Uип beyond its emitter, so up to 2·Uип across: P = (2·Uип)²/R. The rating is at least twice
//   that (resistors are usually run at half their rated power), the next standard power up.
// - C1, C2: charged to about Uип (its collector at the rail, its base at the emitters); the rated
//   voltage is at least 1,5·Uип, the next standard voltage up. The type by value: ceramic C0G
//   below 10 nF, film up to 1 µF, aluminium electrolytic above. An electrolytic's plus goes to
//   the base: the base side is the positive one for all but the last few tenths of a volt of a
//   half-period (its reverse voltage stays within an open junction's Uбэ).
// - Supply current: the conducting collector's and base's resistors carry about Uип/R each, and
//   each half-period the supply recharges both capacitors by about Uип:
//   I ≈ Uип/R1 + Uип/R2 + 2·C·Uип/T½.

#include "check/design_check.h"
#include "check/series.h"
#include "sim/circuit.h"

#include <string>
#include <string_view>
#include <vector>

namespace quellarin {

struct BomInputs {
    double supplyV = 0;
    StandardValue r1, r2, c;  // R1 = R4, R2 = R3, C1 = C2
    Series resistorSeries = Series::E24;
    Series capacitorSeries = Series::E12;
    float resistorTolerancePercent = 5;
    float capacitorTolerancePercent = 10;
    double halfPeriodS = 0;  // predicted; 0 when unknown (the supply current is then not given)
    std::string transistor;  // a library part's name; empty: what a generic one must have
    float gain = 0;          // h21э, the generic transistor's least gain
    double cutoffHz = 0;     // its least cut-off frequency
    std::string diode;       // the protection diode's name
    sim::ProtectionDiode diodePlace = sim::ProtectionDiode::None;
};

struct BomRow {
    std::string designator;  // "R1", "C2", "VT1", "VD1"
    std::string kind;  // "Резистор", "Конденсатор керамический C0G", "Транзистор p-n-p"
    std::string value;      // "1,6 кОм", "10 нФ", "BC557B"
    std::string series;     // "E24", empty for transistors and diodes
    std::string tolerance;  // "±5 %", empty for transistors and diodes
    std::string rating;     // "0,125 Вт", "16 В"
    std::string note;       // why the rating, the electrolytic's polarity, where the diode sits
};

struct BillOfMaterials {
    std::vector<BomRow> rows;
    double supplyCurrentA = 0;  // average, 0 when unknown
    std::string supplyCurrentText;  // "Ток потребления ≈ 2,1 мА при Uип 7,78 В", or empty
};

// The standard resistor powers, W, and capacitor voltages, V, the ratings are rounded up to.
std::vector<double> StandardResistorPowers();
std::vector<double> StandardCapacitorVoltages();

// The checked design's parts, ratings and transistor: the library part chosen, or what a generic
// one must have.
BomInputs BomInputsOf(const DesignCheck& check);

// `separator` writes the numbers.
BillOfMaterials MakeBillOfMaterials(const BomInputs& inputs, std::string_view separator);

// A header row and one row per part, then the supply current; fields separated by ';' when the
// decimal separator is a comma, else by ','; fields quoted where they hold the field separator
// or a quote; lines end in CR LF.
std::string BomCsv(const BillOfMaterials& bom, std::string_view separator);

// The same as text for the clipboard: tab-separated, one line per row, the header first.
std::string BomTabText(const BillOfMaterials& bom);

}  // namespace quellarin
