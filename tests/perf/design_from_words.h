// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The timing programs take each design as one argument, "H21E IC UOUT F" with a full stop as the
// decimal separator: its words, and the design check made from them (or why it was refused).

#include "calc/design_inputs.h"
#include "check/design_check.h"

#include <sstream>
#include <string>
#include <variant>
#include <vector>

namespace quellarin::perf {

inline std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

inline std::variant<DesignCheck, std::string> Check(const std::vector<std::string>& inputs) {
    if (inputs.size() != 4)
        return std::string("four inputs needed");
    const ValidationResult validated =
        ValidateDesignInputs({inputs[0], inputs[1], inputs[2], inputs[3]}, ".");
    if (const auto* message = std::get_if<std::string>(&validated))
        return *message;
    const CheckOutcome outcome = RunDesignCheck(std::get<DesignInputs>(validated), {}, ".");
    if (const auto* message = std::get_if<std::string>(&outcome))
        return *message;
    return std::get<DesignCheck>(outcome);
}

}  // namespace quellarin::perf
