// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A design checked with the comma, as the simulation's tests take it.

#include "calc/design_inputs.h"
#include "check/design_check.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <variant>

namespace quellarin {

inline DesignCheck CheckedDesign(const std::array<std::string_view, 4>& texts,
                                 const CheckOptions& options = {}) {
    const ValidationResult inputs = ValidateDesignInputs(texts, ",");
    const CheckOutcome outcome = RunDesignCheck(std::get<DesignInputs>(inputs), options, ",");
    if (const auto* message = std::get_if<std::string>(&outcome))
        ADD_FAILURE() << *message;
    return std::get<DesignCheck>(outcome);
}

// The middle example: h21э 25, 8 mA, 7 V, 10 kHz.
inline DesignCheck MidDesign() {
    return CheckedDesign({"25", "8", "7", "10"});
}

}  // namespace quellarin
