// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The check as JSON for scripts: stable keys (documented in the manual page), numbers as JSON
// numbers in SI units, texts as the window shows them.
//
//   CheckSource + DesignCheck --CheckJson--> one JSON object, UTF-8, ending in a line feed
//
// Numbers are the shortest texts that read back as the same double (or, for the values that were
// typed, the same single); texts are escaped so that any input, control characters and invalid
// UTF-8 included, gives valid JSON.

#include "check/check_text.h"
#include "check/design_check.h"

#include <string>
#include <string_view>

namespace quellarin {

struct CheckSimulation;
struct MonteCarloReport;

// With a simulation, the object gains "simulated": what ran and what was measured; with a Monte
// Carlo, "monte_carlo": its runs' frequencies and what they give.
std::string CheckJson(const CheckSource& source, const DesignCheck& check, std::string_view version,
                      const CheckSimulation* simulation = nullptr,
                      const MonteCarloReport* monteCarlo = nullptr);

// How a Monte Carlo ended, as the JSON's "status" names it: "done", "cancelled", "refused", or
// "unavailable" when ngspice is not installed.
std::string_view MonteCarloStatusName(const MonteCarloReport& report);

// `text` as a JSON string with its quotes; a byte that is not part of well-formed UTF-8 becomes
// U+FFFD.
std::string JsonString(std::string_view text);

}  // namespace quellarin
