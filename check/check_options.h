// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The check's own inputs: two series and four numbers, read from texts like the design's fields
// (the calculator's reader, its separator rule and its conversion messages) and checked against
// their ranges; and the cut-off frequency that the simulation may be given instead of the needed
// one.
//
//   series + four texts --ReadCheckOptions--> CheckOptions, or the message of the first failure
//   text --ReadCutoffFrequency--> Hz, nothing (the advised one), or the field's message
//   texts --ReadGainSpread, ReadSeed--> the Monte Carlo's own numbers, or the field's message

#include "check/design_check.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace quellarin {

enum class NumericOption { SaturationMargin, ResistorTolerance, CapacitorTolerance, ReverseLimit };
constexpr std::size_t kNumericOptionCount = 4;
constexpr std::array<NumericOption, kNumericOptionCount> kNumericOptions = {
    NumericOption::SaturationMargin, NumericOption::ResistorTolerance,
    NumericOption::CapacitorTolerance, NumericOption::ReverseLimit};

// The caption beside the field, which the messages quote.
std::string_view NumericOptionCaption(NumericOption option);
// The long command-line option without its dashes: "margin".
std::string_view NumericOptionName(NumericOption option);
// The value of a CheckOptions{} field.
float NumericOptionValue(const CheckOptions& options, NumericOption option);

extern const std::string_view kResistorSeriesCaption;
extern const std::string_view kCapacitorSeriesCaption;

// The series a user may choose, in the order the window and the help list them.
inline constexpr std::array<Series, 4> kResistorSeriesChoices = {Series::E12, Series::E24,
                                                                 Series::E48, Series::E96};
inline constexpr std::array<Series, 3> kCapacitorSeriesChoices = {Series::E6, Series::E12,
                                                                  Series::E24};

using OptionsOutcome = std::variant<CheckOptions, std::string>;

// Reads the four numbers in the order of kNumericOptions.
OptionsOutcome ReadCheckOptions(Series resistors, Series capacitors,
                                const std::array<std::string_view, kNumericOptionCount>& texts,
                                std::string_view separator);

// The cut-off frequency field of the window and --ft of the command line, in kHz like the
// design's own result: an empty text is the frequency the check advises (nothing), else a number
// above 0, or the field's message.
std::variant<std::optional<double>, std::string> ReadCutoffFrequency(std::string_view text,
                                                                     std::string_view separator);

extern const std::string_view kCutoffFrequencyCaption;

// The Monte Carlo's spread of the transistors' gain, %: an empty text is none (0), else a number
// from 0 to below 100, or the field's message.
std::variant<double, std::string> ReadGainSpread(std::string_view text, std::string_view separator);

extern const std::string_view kGainSpreadCaption;

// The Monte Carlo's seed: an empty text is none (a random one), else a whole number from 0 to
// 2^64 − 1 in decimal digits, or the field's message.
std::variant<std::optional<std::uint64_t>, std::string> ReadSeed(std::string_view text);

extern const std::string_view kSeedCaption;

}  // namespace quellarin
