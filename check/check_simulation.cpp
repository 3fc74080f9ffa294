// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "check/check_simulation.h"

#include "check/protection_diode.h"

#include <cmath>
#include <utility>

namespace quellarin {
namespace {

// A 10–90 % edge of an exponential takes ln 9 ≈ 2.2 time constants.
const double kTenToNinetyTimeConstants = std::log(9.0);

AstableParts SimulatedCircuitParts(const DesignCheck& check, SimulatedParts parts) {
    const double supplyV = check.design.SupplyVoltage;
    if (parts == SimulatedParts::Ideal)
        return SymmetricParts(supplyV, check.r1.ideal, check.r2.ideal, check.c.ideal);
    return SymmetricParts(supplyV, check.r1.value.ToDouble(), check.r2.value.ToDouble(),
                          check.c.value.ToDouble());
}

// The check's own transistor, unless another is chosen: a model, or a cut-off frequency of its
// own; the generic transistor is fitted anew to ideal parts' current.
bool ChecksOwnTransistor(const DesignCheck& check, const SimulationChoice& choice) {
    return !choice.transistor && CutoffOf(choice) == CutoffChoice::Advised &&
           (check.transistor.kind == CheckedTransistor::Kind::Model ||
            choice.parts == SimulatedParts::Standard);
}

CheckedTransistor SimulatedTransistor(const DesignCheck& check, const SimulationChoice& choice,
                                      const AstableParts& parts) {
    if (choice.transistor)
        return ModelCheckedTransistor(*choice.transistor);
    if (ChecksOwnTransistor(check, choice))
        return check.transistor;
    const CutoffChoice cutoff = CutoffOf(choice);
    const double hertz = cutoff == CutoffChoice::Given    ? *choice.cutoffHz
                         : cutoff == CutoffChoice::Needed ? NeededCutoffHz(check)
                                                          : check.advisedCutoffHz;
    return GenericCheckedTransistor(check.inputs.Gain, hertz,
                                    CutoffFitCollectorA(check, parts.r1Ohm),
                                    CutoffFitCollectorV(check));
}

}  // namespace

CutoffChoice CutoffOf(const SimulationChoice& choice) {
    if (choice.cutoffHz)
        return CutoffChoice::Given;
    return choice.neededCutoff ? CutoffChoice::Needed : CutoffChoice::Advised;
}

bool SimulationRan(sim::SimulationStatus status) {
    return status == sim::SimulationStatus::Measured ||
           status == sim::SimulationStatus::NotMeasured ||
           status == sim::SimulationStatus::NotSwitching;
}

std::string_view SimulationStatusName(const CheckSimulation& simulation) {
    if (simulation.simulatorMissing)
        return "unavailable";
    switch (simulation.result.status) {
        case sim::SimulationStatus::Measured:
            return "measured";
        case sim::SimulationStatus::NotMeasured:
            return "not_measured";
        case sim::SimulationStatus::NotSwitching:
            return "not_switching";
        case sim::SimulationStatus::Refused:
            return "refused";
        case sim::SimulationStatus::Cancelled:
            return "cancelled";
        case sim::SimulationStatus::Failed:
            break;
    }
    return "failed";
}

CheckSimulation PrepareSimulation(const DesignCheck& check, const SimulationChoice& choice) {
    CheckSimulation simulation;
    simulation.choice = choice;
    const AstableParts parts = SimulatedCircuitParts(check, choice.parts);
    simulation.transistor = SimulatedTransistor(check, choice, parts);
    simulation.gain = simulation.transistor.parameters.BF;
    // The bounds of the main window's h21э, within which the prediction is made: a model far
    // outside them (BF=1e-300 reads as a number) would give no period at all.
    if (!(std::isfinite(simulation.gain) && simulation.gain > 1)) {
        simulation.refusal = "Моделирование невозможно: у модели «" +
                             simulation.transistor.model.name +
                             "» коэффициент усиления BF не больше единицы, а транзисторы "
                             "мультивибратора должны усиливать ток.";
        return simulation;
    }
    if (!(simulation.gain <= 50000)) {
        simulation.refusal = "Моделирование невозможно: у модели «" +
                             simulation.transistor.model.name +
                             "» коэффициент усиления BF больше 50000, а схема рассчитывается "
                             "для h21э не больше 50000.";
        return simulation;
    }
    simulation.predicted =
        ChecksOwnTransistor(check, choice) && choice.parts == SimulatedParts::Standard
            ? check.nominal
            : OperateAstable(
                  WithProtectionDiode(simulation.transistor.parameters, check.options.diode),
                  parts);
    simulation.predictedFallS = kTenToNinetyTimeConstants * parts.r4Ohm * parts.c2Farad;

    sim::CircuitValues& circuit = simulation.circuit;
    circuit.supplyVoltage = parts.supplyV;
    circuit.collectorResistance = parts.r1Ohm;
    circuit.baseResistance = parts.r2Ohm;
    circuit.capacitance = parts.c1Farad;
    circuit.gain = check.inputs.Gain;
    circuit.diode = check.options.diode;
    if (circuit.diode != sim::ProtectionDiode::None)
        circuit.diodeModel = ProtectionDiodeModel();
    const CheckedTransistor& transistor = simulation.transistor;
    if (transistor.kind == CheckedTransistor::Kind::Model) {
        circuit.transistor = transistor.model;
    } else {
        circuit.cutoffFrequency = transistor.cutoffHz;
        circuit.cutoffCurrent = transistor.fitCollectorA;
        circuit.capacitanceScale = transistor.capacitanceScale;
        circuit.transitTime = transistor.parameters.TF;
    }
    // A circuit the prediction finds not oscillating is run on the time scale of the saturated
    // textbook half-period, R2·C·ln 2 and more.
    circuit.expectedPeriod = Oscillates(simulation.predicted)
                                 ? simulation.predicted.periodS
                                 : 2.0 * std::log(2.0) * parts.r2Ohm * parts.c1Farad;
    return simulation;
}

std::string PreparedNetlist(const CheckSimulation& simulation) {
    if (!simulation.refusal.empty())
        return {};
    const auto plan = sim::PlanSimulation(simulation.circuit, ".");
    if (const auto* planned = std::get_if<sim::SimulationPlan>(&plan))
        return sim::BuildNetlist(simulation.circuit, *planned);
    return {};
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
