// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Result texts: each of the five values is rounded half up to the decimals of its size tier and
// written as a fixed-point text with the caller's decimal separator.
//
//   value --tier--> k decimals --RoundToDecimals--> single --FormatFixed(18 − k, k)--> text
//
// Three results have a lowest tier that is a message instead: such a circuit cannot be built,
// and formatting stops there.

#include "calc/design_equations.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quellarin {

// Half up in single precision: x·10^k is formed exactly and rounded to single before the half is
// added, so a near tie is settled by the single (5.55 is 5.5500002 and gives 5.6).
float RoundToDecimals(float x, int decimals);

// The fixed-point text of x with `decimals` decimals and at most `precision` significant digits
// (clamped to 2..18; decimals to at most 18). x is first rounded to 18 significant digits (half to
// even), then to the kept digits (half away from zero). A value with more integer digits than
// `precision` takes the exponent form "d,dddE15". No digit grouping.
std::string FormatFixed(double x, int precision, int decimals, std::string_view decimalSeparator);

enum class ResultValue {
    CutoffFrequency,
    Capacitance,
    SupplyVoltage,
    CollectorResistance,
    BaseResistance
};
constexpr std::size_t kResultCount = 5;

// The messages that stop formatting, in the order of the results that give them (UTF-8).
extern const std::string_view kCapacitanceTooSmallMessage;
extern const std::string_view kCollectorResistanceTooSmallMessage;
extern const std::string_view kBaseResistanceTooSmallMessage;

// The text of one result, or nullopt when the value is too small to build (the result's message
// applies).
std::optional<std::string> FormatResult(ResultValue which, float value,
                                        std::string_view decimalSeparator);

// Receives each text the moment it is made: index 0 to 4 for Label10 to Label14.
using CaptionSink = std::function<void(std::size_t index, const std::string& text)>;

// Formats the results in label order, handing each text to `sink` before the next value is
// looked at. Returns nullopt when all five were made, or the message of the value that stopped;
// the later values are then not looked at.
std::optional<std::string> FormatDesignResults(const DesignResults& results,
                                               std::string_view decimalSeparator,
                                               const CaptionSink& sink);

}  // namespace quellarin
