// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Design equations: a validated DesignInputs record becomes the five circuit values.
//
// Every step is evaluated in the extended format, one rounding per operation in the order of the
// brackets, and its result is stored as an IEEE single that later steps use. The displayed texts
// depend on those exact singles, so the constants and the order of operations are part of the
// result, not a matter of style.

#include "calc/design_inputs.h"

namespace quellarin {

// The five computed quantities, each an IEEE single.
struct DesignResults {
    float CutoffFrequency;      // kHz, needed by VT1 and VT2
    float Capacitance;          // nF, C1 and C2
    float SupplyVoltage;        // V
    float CollectorResistance;  // Ω, R1 and R4
    float BaseResistance;       // kΩ, R2 and R3
};

// The four singles that the steps store on the way, kept for inspection.
struct DesignIntermediates {
    float PulseFrequencyHz;         // f
    float CutoffFrequencyHz;        // Fgr
    float CollectorResistanceKOhm;  // R1
    float CapacitanceMicrofarad;    // C
};

DesignResults ComputeDesignResults(const DesignInputs& inputs,
                                   DesignIntermediates* intermediates = nullptr);

}  // namespace quellarin
