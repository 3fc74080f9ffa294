// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Numbers as the check shows them: Russian unit symbols with the usual prefixes, the caller's
// decimal separator, no digit grouping.
//
//   double --3 significant digits--> "4,66 кГц"        standard value --its own digits--> "1,6 кОм"
//
// Digits come from std::to_chars, which never looks at the C locale.

#include "check/series.h"

#include <string>
#include <string_view>

namespace quellarin {

enum class Unit { Ohm, Farad, Second, Hertz, Volt };

// The value rounded to `significant` digits (trailing zeros kept: "9,00 В"), with the prefix
// that puts it between 1 and 1000 where the unit has one: "215 мкс", "0,0500 Гц", "20000 с".
// Capacitances stay in мкФ up to 1 Ф, as on the cans: "4700 мкФ". The value must be positive
// and finite.
std::string FormatQuantity(double value, Unit unit, std::string_view separator,
                           int significant = 3);

// A standard value as it is printed on the part: "1,6 кОм", "39 кОм", "3,3 нФ", "100 пФ".
std::string FormatStandardValue(const StandardValue& value, Unit unit, std::string_view separator);

// A plain number rounded to `significant` digits: "1,026", "0,9283", "25,00".
std::string FormatNumber(double value, int significant, std::string_view separator);

// A signed percentage with one decimal: "+8,6 %", "−0,4 %", "0,0 %".
std::string FormatPercent(double percent, std::string_view separator);

// The shortest text that reads back as the same single: "0,6", "5", "2,5".
std::string FormatShortest(float value, std::string_view separator);

}  // namespace quellarin
