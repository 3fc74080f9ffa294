// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The transistor a design is checked with, one for the prediction and the simulation alike: the
// generic small-signal transistor made to have a cut-off frequency, or a model (a part from the
// library, a user's .model), each with the complete ngspice model that runs and the parameters
// the switch-level prediction reads from it.
//
//   h21э, fгр, bias --GenericCheckedTransistor--> CheckedTransistor
//   sim::TransistorModel --ModelCheckedTransistor--> CheckedTransistor
//   CheckedTransistor --> its name, its ".model" line (sim::ModelStatement), TransistorParameters

#include "check/transistor_physics.h"
#include "sim/transistor_model.h"

#include <string>

namespace quellarin {

struct CheckedTransistor {
    enum class Kind { Generic, Model };
    Kind kind = Kind::Generic;
    sim::TransistorModel model;  // what ngspice runs; its name names the transistor
    TransistorParameters parameters;
    // The generic transistor's cut-off frequency, as an AC run measures it at the collector
    // current fitCollectorA, and the scale its junction capacitances needed to reach it (1 where
    // they kept their typical 4.5 pF and 3.5 pF).
    double cutoffHz = 0;
    double fitCollectorA = 0;
    double capacitanceScale = 1;
};

// The generic transistor whose fT at this bias is `cutoffHz` (GenericTransistorWithCutoff), in
// the numbers the netlist writes.
CheckedTransistor GenericCheckedTransistor(double gain, double cutoffHz, double collectorA,
                                           double collectorEmitterV);

CheckedTransistor ModelCheckedTransistor(const sim::TransistorModel& model);

// CJE + CJC, F: a coupling capacitor not many times larger leaves the timing to the transistor.
double JunctionCapacitanceOf(const CheckedTransistor& transistor);

}  // namespace quellarin
