// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The units that the programs write, each with its Russian symbols and prefixes: one table for
// the check's values, the simulator's messages and the chart's axes.
//
//   Unit::Second --PrefixesOf--> нс, мкс, мс, с (from the smallest up)
//   Unit::Volt --AxisPrefixesOf--> мкВ, мВ, В, кВ

#include <span>
#include <string_view>

namespace quellarin {

enum class Unit { Ohm, Farad, Second, Hertz, Volt, Ampere };

struct UnitPrefix {
    std::string_view symbol;  // "мкс"
    int exponent;             // of ten: −6
    double scale;             // the same as a number: 1e-6, one of the prefixed unit in the unit
};

// A unit's symbols from the smallest prefix up. Resistance runs from Ом to ТОм, capacitance from
// пФ to Ф (without мФ, as on the cans: "4700 мкФ"), time from нс to с, frequency from Гц to МГц,
// voltage has В alone, current runs from пА to А.
std::span<const UnitPrefix> PrefixesOf(Unit unit);

// The symbols a chart's axis may use for a unit: the same, but for voltage, which a zoomed axis
// writes from мкВ to кВ where the check's values stay in В.
std::span<const UnitPrefix> AxisPrefixesOf(Unit unit);

}  // namespace quellarin
