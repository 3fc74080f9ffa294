// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "check/checked_transistor.h"

#include "sim/circuit.h"

namespace quellarin {

// Fits the generic transistor to reach cutoffHz at the given collector current and voltage, then
// builds the netlist model from the fit's capacitance scale and TF.
CheckedTransistor GenericCheckedTransistor(double gain, double cutoffHz, double collectorA,
                                           double collectorEmitterV) {
    const CutoffFit fit =
        GenericTransistorWithCutoff(gain, cutoffHz, collectorA, collectorEmitterV);
    CheckedTransistor transistor;
    transistor.kind = CheckedTransistor::Kind::Generic;
    // The netlist's own numbers, so that the prediction runs the very transistor ngspice does.
    transistor.model = sim::GenericTransistorModel(gain, fit.capacitanceScale, fit.transistor.TF);
    // Parameters are read back from the model just built rather than from the fit, so the
    // prediction sees the same numbers ngspice runs.
    transistor.parameters = ParametersOf(transistor.model);
    transistor.cutoffHz = cutoffHz;
    transistor.fitCollectorA = collectorA;
    transistor.capacitanceScale = fit.capacitanceScale;
    return transistor;
}

// No fit is made here, so cutoffHz and fitCollectorA stay 0 and capacitanceScale stays 1.
CheckedTransistor ModelCheckedTransistor(const sim::TransistorModel& model) {
    CheckedTransistor transistor;
    transistor.kind = CheckedTransistor::Kind::Model;
    transistor.model = model;
    transistor.parameters = ParametersOf(model);
    return transistor;
}

double JunctionCapacitanceOf(const CheckedTransistor& transistor) {
    return transistor.parameters.CJE + transistor.parameters.CJC;
}

}  // namespace quellarin
