// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The check as people read it: sections of captioned values, the same for the window, its
// screen-reader names and the text that Copy puts on the clipboard.
//
//   DesignCheck + separator --each row's value function--> "1,6 кОм (E24), отклонение −0,4 %"
//   CheckSource + DesignCheck --CheckText--> the whole check as plain text

#include "check/design_check.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace quellarin {

struct CheckRow {
    std::string_view caption;
    std::string (*value)(const DesignCheck& check, std::string_view separator);
};

struct CheckSection {
    std::string_view title;
    std::span<const CheckRow> rows;
};

// Ideal values, standard parts, what the circuit will do, tolerance; the warnings follow them.
std::span<const CheckSection> CheckSections();

extern const std::string_view kInputsTitle;
extern const std::string_view kOptionsTitle;
extern const std::string_view kWarningsTitle;
extern const std::string_view kCheckTitle;  // "Quellarin: проверка схемы"

enum class InputOrigin { Typed, Arguments, Report };

// Where the four texts came from and how they were read.
struct CheckSource {
    InputOrigin origin = InputOrigin::Typed;
    std::array<std::string, 4> fieldTexts;
    std::string reportPath;     // the report's path, for InputOrigin::Report
    std::string readSeparator;  // the separator that read them
};

// How the inputs were read, in words: "из отчёта «…», десятичный разделитель «.»".
std::string DescribeSource(const CheckSource& source);

// The whole check: inputs, options, every section and the warnings, one "caption: value" a line.
std::string CheckText(const CheckSource& source, const DesignCheck& check,
                      std::string_view separator);

}  // namespace quellarin
