// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Measurements on the simulated output over whole periods after the start-up.
//
//   Waveform --MeasureOutput--> OutputMeasurements (or why there is nothing to measure)
//
// The output is the collector of VT2. With p-n-p transistors on a negative rail it sits near
// 0 V while VT2 conducts and near -Uип while VT2 is cut off. "High" here is the more positive
// level, near 0 V: the pulse is the interval that VT2 conducts, a rise is VT2 switching on (the
// collector jumps towards 0 V), a fall is VT2 switching off (the collector sinks towards -Uип
// as C2 recharges through R4), and the duty cycle is the share of the period spent near 0 V.
//
// The pair switches when the collectors trade places; a switch counts when their difference has
// passed 30 % and then 70 % of its swing (or the other way round), with hysteresis. A slow edge
// that chatters around one level (a large-capacitor design does) is therefore counted once,
// where a plain threshold would count every wiggle and double the frequency, and so is a deep
// dip of one collector alone. The output's edge for each switch is its nearest crossing of the
// middle of its own swing.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "sim/waveform.h"

namespace quellarin::sim {

struct OutputMeasurements {
    double period;     // s, the mean over the measured periods
    double frequency;  // Hz, 1 / period
    double dutyCycle;  // share of the period near 0 V (VT2 conducting), 0..1
    // s, 10 % to 90 % of each edge between the levels it leaves and reaches (the plateaus are
    // not flat), the mean over the measured edges; nothing when no edge has an extent.
    std::optional<double> riseTime;
    std::optional<double> fallTime;
    double lowLevel;        // V, the most negative output voltage while measured
    double highLevel;       // V, the most positive
    double swing;           // V, highLevel - lowLevel
    double maxBaseVoltage;  // V, the most positive base of VT1 or VT2 against its emitter
    int periods;            // whole periods measured
    double from;            // s, where the measured periods begin (a rising edge)
    double to;              // s, where they end (a rising edge)
};

// Whole periods left out as the start-up, and the fewest that make a measurement.
inline constexpr int kStartupPeriods = 2;
inline constexpr int kFewestMeasuredPeriods = 3;

// An output that moves by less than this share of the supply voltage is standing still.
inline constexpr double kSmallestSwingShare = 0.05;

// The measurements, or a message (Russian, UTF-8) saying why there are none: the output stands
// still, or it switched too few times. The supply voltage sets what counts as standing still.
std::variant<OutputMeasurements, std::string> MeasureOutput(const Waveform& waveform,
                                                            double supplyVoltage,
                                                            std::string_view decimalSeparator);

}  // namespace quellarin::sim
