// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "check/check_simulation.h"

#include "parts/parts_library.h"

#include <cmath>
#include <stdexcept>
#include <utility>

namespace quellarin {
namespace {

// A 10–90 % edge of an exponential takes ln 9 ≈ 2.2 time constants.
const double kTenToNinetyTimeConstants = std::log(9.0);

CircuitParts SimulatedCircuitParts(const DesignCheck& check, SimulatedParts parts) {
    if (parts == SimulatedParts::Ideal)
        return {check.r1.ideal, check.r2.ideal, check.c.ideal};
    return {check.r1.value.ToDouble(), check.r2.value.ToDouble(), check.c.value.ToDouble()};
}

}  // namespace

std::string_view ProtectionDiodeName(sim::ProtectionDiode diode) {
    switch (diode) {
        case sim::ProtectionDiode::Emitter:
            return "emitter";
        case sim::ProtectionDiode::Base:
            return "base";
        case sim::ProtectionDiode::None:
            break;
    }
    return "none";
}

std::optional<sim::ProtectionDiode> ProtectionDiodeByName(std::string_view name) {
    for (const auto diode :
         {sim::ProtectionDiode::None, sim::ProtectionDiode::Emitter, sim::ProtectionDiode::Base}) {
        if (name == ProtectionDiodeName(diode))
            return diode;
    }
    return std::nullopt;
}

sim::DiodeModel ProtectionDiodeModel() {
    auto model = parts::DiodeModelOf(parts::ProtectionDiodePart());
    // The library's own file, read by its tests: a failure here is the build's.
    if (auto* message = std::get_if<std::string>(&model))
        throw std::logic_error("the library's diode does not read: " + *message);
    return std::get<sim::DiodeModel>(std::move(model));
}

bool SimulationRan(sim::SimulationStatus status) {
    return status == sim::SimulationStatus::Measured ||
           status == sim::SimulationStatus::NotMeasured;
}

std::string_view SimulationStatusName(const CheckSimulation& simulation) {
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
        case sim::SimulationStatus::Failed:
            break;
    }
    return "failed";
}

double NeededCutoffHz(const DesignCheck& check) {
    return static_cast<double>(check.design.CutoffFrequency) * 1e3;
}

CheckSimulation PrepareSimulation(const DesignCheck& check, const SimulationChoice& choice) {
    CheckSimulation simulation;
    simulation.choice = choice;
    // The check's library part, unless the user's own model is chosen for the simulation.
    if (!simulation.choice.transistor && !check.options.transistorPart.empty()) {
        if (const parts::Part* part = parts::FindPart(check.options.transistorPart)) {
            auto model = parts::TransistorModelOf(*part);
            if (auto* read = std::get_if<sim::TransistorModel>(&model))
                simulation.choice.transistor = std::move(*read);
        }
    }
    const CircuitParts parts = SimulatedCircuitParts(check, choice.parts);
    const std::optional<sim::TransistorModel>& transistor = simulation.choice.transistor;
    simulation.gain = transistor ? sim::ModelParameterValue(*transistor, "BF", kSpiceDefaultGain)
                                 : static_cast<double>(check.inputs.Gain);
    // Operate takes the gain as the design's single; a model's BF is rounded to one too, which
    // moves the prediction by less than a millionth.
    if (!(std::isfinite(simulation.gain) && simulation.gain > 0)) {
        simulation.refusal = "Моделирование невозможно: у модели «" + transistor->name +
                             "» коэффициент усиления BF не положительное число.";
        return simulation;
    }
    simulation.predicted = Operate(static_cast<float>(simulation.gain), check.design.SupplyVoltage,
                                   check.options.baseEmitterV, parts);
    simulation.predictedFallS = kTenToNinetyTimeConstants * parts.r1Ohm * parts.cFarad;

    sim::CircuitValues& circuit = simulation.circuit;
    circuit.supplyVoltage = check.design.SupplyVoltage;
    circuit.collectorResistance = parts.r1Ohm;
    circuit.baseResistance = parts.r2Ohm;
    circuit.capacitance = parts.cFarad;
    circuit.gain = check.inputs.Gain;
    circuit.cutoffFrequency = choice.cutoffHz.value_or(NeededCutoffHz(check));
    circuit.transistor = simulation.choice.transistor;
    circuit.diode = check.options.diode;
    if (circuit.diode != sim::ProtectionDiode::None)
        circuit.diodeModel = ProtectionDiodeModel();
    circuit.expectedPeriod = 2.0 * simulation.predicted.halfPeriodS;
    return simulation;
}

void RunCheckSimulation(CheckSimulation& simulation, const std::optional<std::string>& ngspice,
                        const sim::RunLimits& limits, std::string_view separator,
                        const std::atomic<bool>* cancel,
                        std::function<void(const sim::SimulationProgress&)> progress) {
    if (!simulation.refusal.empty()) {
        simulation.result = {};
        simulation.result.status = sim::SimulationStatus::Refused;
        simulation.result.message = simulation.refusal;
        return;
    }
    if (!ngspice) {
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
    simulation.result = sim::Simulate(request);
}

}  // namespace quellarin
