// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// One check from texts, as the window and the command line both make it:
//
//   four field texts --ValidateDesignInputs--> DesignInputs ┐
//   series + four option texts --ReadCheckOptions--> options ┴--RunDesignCheck--> DesignCheck
//
// The first message on the way ends it: a field's, then an option's, then the design's own.

#include "check/check_options.h"
#include "check/check_text.h"
#include "check/design_check.h"

#include <array>
#include <string>
#include <string_view>

namespace quellarin {

struct CheckRequest {
    CheckSource source;  // the field texts, read with source.readSeparator
    Series resistors = Series::E24;
    Series capacitors = Series::E12;
    std::array<std::string, kNumericOptionCount> optionTexts;
    std::string optionSeparator;
    // A library transistor by name ("BC557B"), checked with its model; empty: the check's own.
    std::string transistorPart;
    sim::ProtectionDiode diode = sim::ProtectionDiode::None;
};

// The option texts of CheckOptions{}, written with `separator`.
std::array<std::string, kNumericOptionCount> DefaultOptionTexts(std::string_view separator);

// `displaySeparator` writes the check's numbers.
CheckOutcome RunCheckRequest(const CheckRequest& request, std::string_view displaySeparator);

}  // namespace quellarin
