// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The check's own inputs: two series and five numbers, read from texts like the design's fields
// (the calculator's reader, its separator rule and its conversion messages) and checked against
// their ranges.
//
//   series + five texts --ReadCheckOptions--> CheckOptions, or the message of the first failure
//
// That Uбэ lies below Uип can only be told once the design is computed: RunDesignCheck says so.

#include "check/design_check.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

namespace quellarin {

enum class NumericOption {
    SaturationMargin,
    BaseEmitterVoltage,
    ResistorTolerance,
    CapacitorTolerance,
    ReverseLimit
};
constexpr std::size_t kNumericOptionCount = 5;
constexpr std::array<NumericOption, kNumericOptionCount> kNumericOptions = {
    NumericOption::SaturationMargin, NumericOption::BaseEmitterVoltage,
    NumericOption::ResistorTolerance, NumericOption::CapacitorTolerance,
    NumericOption::ReverseLimit};

// The caption beside the field, which the messages quote.
std::string_view NumericOptionCaption(NumericOption option);
// The long command-line option without its dashes: "margin".
std::string_view NumericOptionName(NumericOption option);
// The value of a CheckOptions{} field.
float NumericOptionValue(const CheckOptions& options, NumericOption option);

extern const std::string_view kResistorSeriesCaption;
extern const std::string_view kCapacitorSeriesCaption;

using OptionsOutcome = std::variant<CheckOptions, std::string>;

// Reads the five numbers in the order of kNumericOptions.
OptionsOutcome ReadCheckOptions(Series resistors, Series capacitors,
                                const std::array<std::string_view, kNumericOptionCount>& texts,
                                std::string_view separator);

}  // namespace quellarin
