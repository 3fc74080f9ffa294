// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "check/check_simulation.h"

#include <cmath>
#include <utility>

namespace quellarin {
namespace {

// A 10–90 % edge of an exponential takes ln 9 ≈ 2.2 time constants.
const double kTenToNinetyTimeConstants = std::log(9.0);

// Standard uses the chosen series values converted to double, and Ideal uses the design's exact
// ones. Both are given in the order r1, r2, c, which is how the rest of the file reads r1Ohm,
// r2Ohm and cFarad.
CircuitParts SimulatedCircuitParts(const DesignCheck& check, SimulatedParts parts) {
    if (parts == SimulatedParts::Ideal)
        return {check.r1.ideal, check.r2.ideal, check.c.ideal};
    return {check.r1.value.ToDouble(), check.r2.value.ToDouble(), check.c.value.ToDouble()};
}

}  // namespace

// Refused, Cancelled and Failed all count as not run.
bool SimulationRan(sim::SimulationStatus status) {
    return status == sim::SimulationStatus::Measured ||
           status == sim::SimulationStatus::NotMeasured;
}

std::string_view SimulationStatusName(const CheckSimulation& simulation) {
    // Checked before the status, because RunCheckSimulation marks a missing simulator as Failed;
    // without this test it would be named "failed".
    if (simulation.simulatorMissing)
        return "unavailable";
    switch (simulation.result.status) {
        case sim::SimulationStatus::Measured:
            return "measured";
        case sim::SimulationStatus::NotMeasured:
            return "not_measured";
        case sim::SimulationStatus::Refused:
            return "refused";
        case sim::SimulationStatus::Cancelled:
            return "cancelled";
        // Failed, and any value that the switch does not name, reach the "failed" return after the
        // switch.
        case sim::SimulationStatus::Failed:
            break;
    }
    return "failed";
}

// The design keeps CutoffFrequency in kHz, so 150 becomes 150000 Hz.
double NeededCutoffHz(const DesignCheck& check) {
    return static_cast<double>(check.design.CutoffFrequency) * 1e3;
}

// Steps in order: the parts, the gain, the two gain refusals, then the prediction and the circuit.
// A refusal returns early, leaving the prediction and the circuit at their defaults.
CheckSimulation PrepareSimulation(const DesignCheck& check, const SimulationChoice& choice) {
    CheckSimulation simulation;
    simulation.choice = choice;
    const CircuitParts parts = SimulatedCircuitParts(check, choice.parts);
    simulation.gain = choice.transistor
                          ? sim::ModelParameterValue(*choice.transistor, "BF", kSpiceDefaultGain)
                          : static_cast<double>(check.inputs.Gain);
    // Operate takes the gain as the design's single; a model's BF is rounded to one too, which
    // moves the prediction by less than a millionth.
    // The bounds of the main window's h21э, within which the prediction is made: a model far
    // outside them (BF=1e-300 reads as a number) would give no period at all.
    if (!(simulation.gain > 1)) {
        // The negated test above also refuses a NaN BF. The message is kept in `refusal`, which
        // makes PreparedNetlist and RunCheckSimulation skip the run.
        simulation.refusal = "Моделирование невозможно: у модели «" + choice.transistor->name +
                             "» коэффициент усиления BF не больше единицы, а транзисторы "
                             "мультивибратора должны усиливать ток.";
        return simulation;
    }
    // The upper bound of 50000 is inclusive; an infinite BF fails here.
    if (!(simulation.gain <= 50000)) {
        simulation.refusal = "Моделирование невозможно: у модели «" + choice.transistor->name +
                             "» коэффициент усиления BF больше 50000, а схема рассчитывается "
                             "для h21э не больше 50000.";
        return simulation;
    }
    // Operate takes the gain as a float, and it is given the same parts that go into the circuit
    // below.
    simulation.predicted = Operate(static_cast<float>(simulation.gain), check.design.SupplyVoltage,
                                   check.options.baseEmitterV, parts);
    // Worked: R1 = 1 kΩ and C = 10 µF give ln 9 · 0.01 s ≈ 22 ms.
    simulation.predictedFallS = kTenToNinetyTimeConstants * parts.r1Ohm * parts.cFarad;

    sim::CircuitValues& circuit = simulation.circuit;
    circuit.supplyVoltage = check.design.SupplyVoltage;
    circuit.collectorResistance = parts.r1Ohm;
    circuit.baseResistance = parts.r2Ohm;
    circuit.capacitance = parts.cFarad;
    // The circuit carries the design's h21é even when a model is chosen, while `gain` above holds
    // the model's BF.
    circuit.gain = check.inputs.Gain;
    // A cut-off frequency the user gives replaces the one the design needs.
    circuit.cutoffFrequency = choice.cutoffHz.value_or(NeededCutoffHz(check));
    circuit.transistor = choice.transistor;
    // The expected period is twice the predicted half period of the simulated parts.
    circuit.expectedPeriod = 2.0 * simulation.predicted.halfPeriodS;
    return simulation;
}

std::string PreparedNetlist(const CheckSimulation& simulation) {
    // A prepared refusal gives no netlist and skips planning.
    if (!simulation.refusal.empty())
        return {};
    // If planning fails, the netlist is an empty string, the same as for a refusal.
    const auto plan = sim::PlanSimulation(simulation.circuit, ".");
    if (const auto* planned = std::get_if<sim::SimulationPlan>(&plan))
        return sim::BuildNetlist(simulation.circuit, *planned);
    return {};
}

void RunCheckSimulation(CheckSimulation& simulation, const std::optional<std::string>& ngspice,
                        const sim::RunLimits& limits, std::string_view separator,
                        const std::atomic<bool>* cancel,
                        std::function<void(const sim::SimulationProgress&)> progress) {
    // The refusal is checked before the simulator, so a refused circuit reads as refused even
    // where ngspice is missing. The result is reset so that no values from an earlier run remain.
    if (!simulation.refusal.empty()) {
        simulation.result = {};
        simulation.result.status = sim::SimulationStatus::Refused;
        simulation.result.message = simulation.refusal;
        return;
    }
    if (!ngspice) {
        // This flag is what lets SimulationStatusName report "unavailable" rather than "failed".
        simulation.simulatorMissing = true;
        simulation.result = {};
        simulation.result.status = sim::SimulationStatus::Failed;
        simulation.result.message = std::string(sim::kNgspiceMissingMessage);
        return;
    }
    sim::SimulationRequest request;
    request.circuit = simulation.circuit;
    request.ngspice = *ngspice;
    request.limits = limits;
    request.decimalSeparator = std::string(separator);
    request.cancel = cancel;
    request.progress = std::move(progress);
    // Blocks until Simulate returns; `cancel` and `progress` are passed on as given.
    simulation.result = sim::Simulate(request);
}

}  // namespace quellarin
