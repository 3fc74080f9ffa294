// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The checked design in the simulator, with the check's prediction for the very circuit that runs.
//
//   DesignCheck + SimulationChoice --PrepareSimulation--> CheckSimulation (the circuit to run
//       and the check's formula for that very circuit)
//   CheckSimulation --PreparedNetlist--> the netlist, without running it
//   CheckSimulation --RunCheckSimulation (blocks: ngspice)--> its sim::SimulationResult
//
// How the two read side by side is simulation_text's.
//
// The circuit is the check's: its standard parts (or, on request, the design's ideal values),
// the supply voltage and h21э of the design, and the generic transistor with the cut-off
// frequency the design needs unless the user gives another one, or the user's own transistor
// model. The prediction beside the measurement is the check's own formula (Operate) for the parts
// and the gain that were simulated, so that a difference is the circuit's, not a different input.

#include "check/design_check.h"
#include "sim/simulate.h"
#include "sim/transistor_model.h"

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quellarin {

enum class SimulatedParts { Standard, Ideal };

struct SimulationChoice {
    SimulatedParts parts = SimulatedParts::Standard;
    // The generic transistor's cut-off frequency, Hz; nothing: the one the design needs.
    std::optional<double> cutoffHz;
    // The user's own transistor instead of the generic one.
    std::optional<sim::TransistorModel> transistor;
};

// SPICE's own forward gain for a model that does not give BF.
inline constexpr double kSpiceDefaultGain = 100;

struct CheckSimulation {
    SimulationChoice choice;
    sim::CircuitValues circuit;  // what runs
    double gain = 0;             // of the simulated transistor: h21э, or BF of the user's model
    Operation predicted;         // the check's formula for the simulated parts and gain
    // s: 2.2·R4·C, the 10–90 % time of the output's fall, an exponential recharge of C2 through R4
    double predictedFallS = 0;
    // Why the circuit cannot be simulated before any run (a user's model with a gain that is not
    // a positive number); empty when it can. The predicted texts are then "—".
    std::string refusal;
    bool simulatorMissing = false;  // ngspice was not found; result.message says how to get it
    sim::SimulationResult result;
};

// Whether ngspice ran the circuit to its end: measured, or found not to oscillate.
bool SimulationRan(sim::SimulationStatus status);

// How a simulation ended, as the JSON's "status" names it: "measured", "not_measured",
// "refused", "failed", "cancelled", or "unavailable" when ngspice is not installed.
std::string_view SimulationStatusName(const CheckSimulation& simulation);

// The cut-off frequency the design needs, Hz (the first ideal value).
double NeededCutoffHz(const DesignCheck& check);

// The circuit, its prediction and the plan's period; no result yet.
CheckSimulation PrepareSimulation(const DesignCheck& check, const SimulationChoice& choice);

// The netlist that a run of the prepared circuit gives ngspice, for a simulator of the user's own:
// there before any run and without ngspice. Empty when the circuit cannot be simulated (the
// prepared refusal, or one of PlanSimulation's).
std::string PreparedNetlist(const CheckSimulation& simulation);

// Runs ngspice (`ngspice`, or a missing one: nothing) and keeps the result in `simulation`; a
// prepared refusal becomes a refused result without a run.
// Blocks until the simulator has ended; `cancel` may be null, `progress` may be empty.
void RunCheckSimulation(CheckSimulation& simulation, const std::optional<std::string>& ngspice,
                        const sim::RunLimits& limits, std::string_view separator,
                        const std::atomic<bool>* cancel = nullptr,
                        std::function<void(const sim::SimulationProgress&)> progress = {});

}  // namespace quellarin
