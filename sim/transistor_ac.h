// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A p-n-p transistor measured as a datasheet states it: the DC gain and the transition
// frequency fT at a collector current, from an ngspice operating point and AC run.
//
//   TransistorModel + collector current + Uкэ --MeasureTransistor (blocks: ngspice)-->
//       TransistorMeasurement, or a message
//
// The stage is a common emitter: the emitter on the common wire, the collector held at −Uкэ by
// a voltage source (AC ground), the base fed its DC voltage through a large inductor and an AC
// current of 1 A by a current source. The base voltage is set in the run by a few Newton steps
// so that the collector carries the asked current. h21 is the collector's AC current over the
// base's; fT is where its magnitude falls through 1, interpolated between the run's points on
// logarithmic scales. The netlist is written from the parsed model's name and numbers only.

#include <optional>
#include <string>
#include <variant>

#include "sim/ngspice_run.h"
#include "sim/transistor_model.h"

namespace quellarin::sim {

struct TransistorBias {
    double collectorA;             // the collector current's magnitude, A
    double collectorEmitterV = 5;  // Uкэ's magnitude, V
};

struct TransistorMeasurement {
    double collectorA;  // as run (within a thousandth of the asked one)
    double baseA;
    double baseEmitterV;                 // magnitudes
    double dcGain;                       // Ic / Ib
    double lowFrequencyGain;             // |h21| at the run's lowest frequency, 0.1 Hz
    std::optional<double> transitionHz;  // nothing when |h21| stays above 1 to 1 THz
};

// The netlist MeasureTransistor runs; it writes kAcDataFileName.
std::string TransistorAcNetlist(const TransistorModel& model, const TransistorBias& bias);
inline constexpr std::string_view kAcDataFileName = "h21.txt";

std::variant<TransistorMeasurement, std::string> MeasureTransistor(const std::string& ngspice,
                                                                   const TransistorModel& model,
                                                                   const TransistorBias& bias,
                                                                   const RunLimits& limits = {});

}  // namespace quellarin::sim
