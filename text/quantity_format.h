// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Numbers as the check shows them: Russian unit symbols with the usual prefixes (text/units), the
// caller's decimal separator, no digit grouping.
//
//   double --3 significant digits--> "4,66 кГц"        16 × 10² --its own digits--> "1,6 кОм"
//
// Digits come from std::to_chars, which never looks at the C locale.

#include "text/units.h"

#include <string>
#include <string_view>

namespace quellarin {

// The value rounded to `significant` digits (trailing zeros kept: "9,00 В"), with the prefix
// that puts it between 1 and 1000 where the unit has one: "215 мкс", "0,0500 Гц", "20000 с".
// Capacitances stay in мкФ up to 1 Ф, as on the cans: "4700 мкФ". The value must be positive
// and finite.
std::string FormatQuantity(double value, Unit unit, std::string_view separator,
                           int significant = 3);

// A standard value, mantissa × 10^exponent, as it is printed on the part: "1,6 кОм", "39 кОм",
// "3,3 нФ", "100 пФ".
std::string FormatStandardValue(int mantissa, int exponent, Unit unit, std::string_view separator);

// A plain number rounded to `significant` digits: "1,026", "0,9283", "25,00".
std::string FormatNumber(double value, int significant, std::string_view separator);

// A signed percentage with one decimal: "+8,6 %", "−0,4 %", "0,0 %".
std::string FormatPercent(double percent, std::string_view separator);

// The shortest text that reads back as the same single: "0,6", "5", "2,5".
std::string FormatShortest(float value, std::string_view separator);

// A number for a message: three significant digits, the caller's decimal separator, the minus
// sign "−" before a negative one and an exponent only for very large or small values ("0,1",
// "−4,5", "8,58e+13").
std::string MessageNumber(double value, std::string_view separator);

// A time for a message in the largest of с, мс, мкс and нс that it reaches, three significant
// digits ("4 мс", "2,5 мкс", "200 нс").
std::string MessageTime(double seconds, std::string_view separator);

}  // namespace quellarin
