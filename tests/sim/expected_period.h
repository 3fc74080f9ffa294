// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A reference period for the simulation's tests: the textbook astable, in which the conducting
// collector rises by the swing ΔU = min(Uип, h21э·(Uип − Uбэ)·R1/R2), lifts the other base as
// much, and that base recharges through R2 towards −Uип until its junction opens at Uбэ:
// T = 2·R2·C·ln(1 + ΔU/(Uип − Uбэ)). The tests plan their runs by it and bound the simulated
// frequency against it with what the circuit leaves out of it; the check's own prediction is the
// switch-level model, tested against ngspice in check_tests.

#include <algorithm>
#include <cmath>

namespace quellarin::sim::testing {

inline double ExpectedPeriod(double supplyVoltage, double collectorResistance,
                             double baseResistance, double capacitance, double gain,
                             double baseEmitterVoltage = 0.6) {
    const double headroom = supplyVoltage - baseEmitterVoltage;
    const double swing =
        std::min(supplyVoltage, static_cast<double>(static_cast<float>(gain)) * headroom *
                                    collectorResistance / baseResistance);
    return 2 * baseResistance * capacitance * std::log1p(swing / headroom);
}

}  // namespace quellarin::sim::testing
