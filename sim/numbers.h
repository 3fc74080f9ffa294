// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Numbers as the simulation writes and reads them. A netlist and ngspice's data always use a full
// stop, whatever the regional settings; texts for the user take the decimal separator from the
// caller. Nothing here goes through the C locale (std::to_chars and std::from_chars do not).

#include <optional>
#include <string>
#include <string_view>

namespace quellarin::sim {

// A number for a netlist: with a full stop and an exponent where one is shorter. With
// significantDigits = 0 the shortest text that reads back as the same double.
std::string SpiceNumber(double value, int significantDigits = 0);

// A whole text that is a plain decimal number ("-1.5e-3", "42", ".5"); nothing else, not even
// spaces, "inf" or "nan".
std::optional<double> ReadPlainNumber(std::string_view text);

// A number for a message: three significant digits, the caller's decimal separator and an
// exponent only for very large or small values ("0,1", "8,58e+13").
std::string MessageNumber(double value, std::string_view decimalSeparator);

// A time for a message in s, ms, µs or ns, three significant digits ("4 мс", "0,2 мкс").
std::string MessageTime(double seconds, std::string_view decimalSeparator);

}  // namespace quellarin::sim
