// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The output period that the design check predicts, for the tests and the timing driver: each
// half-period the cut-off transistor's base, lifted by the collector swing ΔU of the other one,
// recharges through R2 towards -Uип until its junction opens at Uбэ:
//   T = 2·R2·C·ln((Uип + ΔU - Uбэ) / (Uип - Uбэ)),  ΔU = min(Uип, h21э·(Uип - Uбэ)·R1/R2).

#include <algorithm>
#include <cmath>

namespace quellarin::sim::testing {

inline double ExpectedPeriod(double supplyVoltage, double collectorResistance,
                             double baseResistance, double capacitance, double gain,
                             double baseEmitterVoltage = 0.6) {
    const double swing = std::min(supplyVoltage, gain * (supplyVoltage - baseEmitterVoltage) *
                                                     collectorResistance / baseResistance);
    return 2 * baseResistance * capacitance *
           std::log((supplyVoltage + swing - baseEmitterVoltage) /
                    (supplyVoltage - baseEmitterVoltage));
}

}  // namespace quellarin::sim::testing
