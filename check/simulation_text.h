// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The simulation as people read it, beside the check's prediction: what ran, how it ended, and
// each quantity predicted and simulated, the same for the window, its screen-reader names and the
// text that Copy puts on the clipboard.
//
//   CheckSimulation --ComparisonRows--> "4,66 кГц" / "6,93 кГц (+48,8 %)"
//   DesignCheck + CheckSimulation --SimulationCaption--> the design under a saved chart
//   DesignCheck + CheckSimulation --SimulationText--> the simulation as plain text

#include "check/check_simulation.h"
#include "check/design_check.h"

#include <span>
#include <string>
#include <string_view>

namespace quellarin {

// What was simulated, in one sentence: "Стандартные номиналы: R1 и R4 1,6 кОм, …; обобщённый
// p-n-p транзистор, h21э = 25, граничная частота 52,5 кГц (нужная по расчёту)."
std::string DescribeSimulatedCircuit(const DesignCheck& check, const CheckSimulation& simulation,
                                     std::string_view separator);

// The design a saved chart shows, for its caption: the four inputs, then what was simulated.
// "Мультивибратор: h21э = 25, Iк = 8 мА, Uвых = 7 В, f = 10 кГц. Стандартные номиналы: …"
std::string SimulationCaption(const DesignCheck& check, const CheckSimulation& simulation,
                              std::string_view separator);

// How the run ended, for the status line: "Измерено 19 периодов; ngspice работал 0,03 с." or
// the simulation's message.
std::string DescribeSimulationOutcome(const CheckSimulation& simulation,
                                      std::string_view separator);

// One quantity, predicted and simulated. The simulated text is "—" while there is no
// measurement; a predicted text is "—" for what the check does not predict (the rise).
struct ComparisonRow {
    std::string_view caption;
    std::string (*predicted)(const CheckSimulation& simulation, std::string_view separator);
    std::string (*simulated)(const CheckSimulation& simulation, std::string_view separator);
};

std::span<const ComparisonRow> ComparisonRows();

extern const std::string_view kSimulationTitle;  // "Моделирование в ngspice"
extern const std::string_view kPredictedTitle;   // the column of the check's prediction
extern const std::string_view kSimulatedTitle;   // the column of the measurement

// The simulation as plain text for the clipboard, after the check's own text: what ran, how it
// ended and every row as "caption: simulated (расчёт: predicted)".
std::string SimulationText(const DesignCheck& check, const CheckSimulation& simulation,
                           std::string_view separator);

}  // namespace quellarin
