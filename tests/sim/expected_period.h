// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The output period that the design check predicts (check/design_check.h, Operate), for the
// simulation's tests: the simulation is measured against the check's own formula, not a copy.

#include "check/design_check.h"

namespace quellarin::sim::testing {

inline double ExpectedPeriod(double supplyVoltage, double collectorResistance,
                             double baseResistance, double capacitance, double gain,
                             double baseEmitterVoltage = 0.6) {
    return 2 * Operate(static_cast<float>(gain), supplyVoltage, baseEmitterVoltage,
                       {collectorResistance, baseResistance, capacitance})
                   .halfPeriodS;
}

}  // namespace quellarin::sim::testing
