// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The checked design in the simulator, with the check's prediction for the very circuit that runs.
//
//   DesignCheck + SimulationChoice --PrepareSimulation--> CheckSimulation (the circuit to run
//       and the check's prediction for that very circuit)
//   CheckSimulation --PreparedNetlist--> the netlist, without running it
//   CheckSimulation --RunCheckSimulation (blocks: ngspice)--> its sim::SimulationResult
//
// How the two read side by side is simulation_text's.
//
// The circuit is the check's: its standard parts (or, on request, the design's ideal values), the
// supply voltage of the design, and the transistor the check was made with: the generic one at
// the cut-off frequency the check advises, made so that an AC run measures it there. One option
// away: the generic transistor at the cut-off frequency the design needs, the test of whether that
// minimum is enough; or at a frequency of the user's; or the user's own model. The prediction
// beside the measurement is the check's switch-level model for the parts and the transistor that
// were simulated, so that a difference is the circuit's, not a different input.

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

// Which cut-off frequency the generic transistor has.
enum class CutoffChoice {
    Advised,  // the one the check advises (its own transistor)
    Needed,   // the one the design needs: whether that minimum is enough
    Given,    // the user's
};

struct SimulationChoice {
    SimulatedParts parts = SimulatedParts::Standard;
    // The generic transistor's cut-off frequency, Hz, as an AC run measures it at the circuit's
    // current; nothing: the advised one, or with neededCutoff the one the design needs.
    std::optional<double> cutoffHz;
    bool neededCutoff = false;
    // The user's own transistor instead of the check's (the generic one, or the library part of
    // the check's options).
    std::optional<sim::TransistorModel> transistor;
};

CutoffChoice CutoffOf(const SimulationChoice& choice);

// SPICE's own forward gain for a model that does not give BF.
inline constexpr double kSpiceDefaultGain = 100;

struct CheckSimulation {
    SimulationChoice choice;
    sim::CircuitValues circuit;    // what runs
    CheckedTransistor transistor;  // the simulated one, as the prediction takes it
    double gain = 0;               // of the simulated transistor: h21э, or BF of the model
    AstableOperation predicted;    // the check's prediction for the simulated parts and transistor
    // s: 2.2·R4·C, the 10–90 % time of the output's fall, an exponential recharge of C2 through R4
    double predictedFallS = 0;
    // Why the circuit cannot be simulated before any run (a user's model with a gain that is not
    // a positive number); empty when it can. The predicted texts are then "—".
    std::string refusal;
    bool simulatorMissing = false;  // ngspice was not found; result.message says how to get it
    sim::SimulationResult result;
};

// Whether ngspice ran the circuit to its end: measured, or found not to oscillate or switch.
bool SimulationRan(sim::SimulationStatus status);

// How a simulation ended, as the JSON's "status" names it: "measured", "not_measured" (the
// output stands still or switched too few times), "not_switching" (it moves, but no transistor
// is cut off or the collectors never reach both levels), "refused", "failed", "cancelled", or
// "unavailable" when ngspice is not installed.
std::string_view SimulationStatusName(const CheckSimulation& simulation);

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
