// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "calc/design_equations.h"

#include "calc/extended.h"

namespace quellarin {

namespace {

using detail::Extended;

Extended X(double constant) {
    return Extended(constant);
}
Extended X(float stored) {
    return Extended(stored);
}

// The constants are the doubles nearest to these decimals. 0.8333333333333334 stands for 1/1.2
// and 0.001 for /1000: the calculator multiplies there, and the product rounds differently from
// the quotient. The logarithm is the short 0.6931471805599, not ln 2.
constexpr double kSaturationFactor = 6.3;
constexpr double kInverseOf1_2 = 0.8333333333333334;
constexpr double kVoltageMargin = 1.2;
constexpr double kVoltageDrop = 0.6;
constexpr double kCurrentShare = 0.7;
constexpr double kLn2 = 0.6931471805599;
constexpr double kPerThousand = 0.001;

}  // namespace

DesignResults ComputeDesignResults(const DesignInputs& in, DesignIntermediates* intermediates) {
    // Volts over milliamperes give kilohms; 1/(f·Ohm) gives farads.
    const float f = (X(in.PulseFrequency) * X(1000.0)).ToSingle();
    const float fgr = ((X(kSaturationFactor) * X(f)) * X(kInverseOf1_2)).ToSingle();
    const float supplyVoltage =
        ((X(kVoltageMargin) * X(in.OutputVoltage)) + X(kVoltageDrop)).ToSingle();
    const float r1 = (X(supplyVoltage) / (X(in.CollectorCurrent) * X(kCurrentShare))).ToSingle();
    const float baseResistance = (X(in.Gain) * X(r1)).ToSingle();
    const float c =
        (((X(1.0) / X(f)) / ((X(kLn2) * X(baseResistance)) * X(1000.0))) * X(1000000.0)).ToSingle();
    const float cutoffFrequency = (X(kPerThousand) * X(fgr)).ToSingle();
    const float capacitance = (X(c) * X(1000.0)).ToSingle();
    const float collectorResistance = (X(r1) * X(1000.0)).ToSingle();

    if (intermediates != nullptr)
        *intermediates = {f, fgr, r1, c};
    return {cutoffFrequency, capacitance, supplyVoltage, collectorResistance, baseResistance};
}

}  // namespace quellarin
