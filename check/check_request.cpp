// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "check/check_request.h"

#include "calc/design_inputs.h"
#include "check/transistor_choice.h"
#include "text/quantity_format.h"

#include <optional>

namespace quellarin {

// Formats each value of a default CheckOptions in kNumericOptions order, so texts[i] lines up with
// rule i of ReadCheckOptions and reads back as that default.
std::array<std::string, kNumericOptionCount> DefaultOptionTexts(std::string_view separator) {
    std::array<std::string, kNumericOptionCount> texts;
    for (std::size_t i = 0; i < kNumericOptions.size(); ++i)
        texts[i] =
            FormatShortest(NumericOptionValue(CheckOptions{}, kNumericOptions[i]), separator);
    return texts;
}

CheckOutcome RunCheckRequest(const CheckRequest& request, std::string_view displaySeparator) {
    // Only the first four field texts are validated. A field's message returns before the options
    // are read, so it takes precedence over an option's message.
    const auto& fields = request.source.fieldTexts;
    const ValidationResult inputs = ValidateDesignInputs(
        {fields[0], fields[1], fields[2], fields[3]}, request.source.readSeparator);
    if (const auto* message = std::get_if<std::string>(&inputs))
        return *message;

    const auto& texts = request.optionTexts;
    // Option texts are read with their own separator, which may differ from the one the field
    // texts use.
    const OptionsOutcome options =
        ReadCheckOptions(request.resistors, request.capacitors,
                         {texts[0], texts[1], texts[2], texts[3]}, request.optionSeparator);
    if (const auto* message = std::get_if<std::string>(&options))
        return *message;

    CheckOptions chosen = std::get<CheckOptions>(options);
    std::optional<LibraryTransistor> part;
    // An empty part name leaves the check's own transistor. A name that is not found ends the
    // request with the lookup's message, before the check runs.
    if (!request.transistorPart.empty()) {
        auto found = FindLibraryTransistor(request.transistorPart);
        if (auto* message = std::get_if<std::string>(&found))
            return *message;
        part = std::get<LibraryTransistor>(std::move(found));
        // Overwrites the part name and model in the options, so RunDesignCheck analyses the
        // library transistor.
        chosen.transistorPart = part->part->name;
        chosen.transistor = part->model;
    }
    chosen.diode = request.diode;

    CheckOutcome outcome = RunDesignCheck(std::get<DesignInputs>(inputs), chosen, displaySeparator);
    auto* check = std::get_if<DesignCheck>(&outcome);
    // Only a DesignCheck outcome is amended; a message from RunDesignCheck is returned as it came.
    if (check != nullptr && request.diode != sim::ProtectionDiode::None)
        ProtectedByDiode(*check, displaySeparator);
    if (check != nullptr && part && request.diode == sim::ProtectionDiode::None) {
        // Where the limit comes from, beside the warning that quotes it.
        for (Warning& warning : check->warnings) {
            // The rating sentence is appended only when the library part has a reverse rating to
            // cite.
            if (warning.code == "reverse_base_emitter_voltage" && part->part->reverseRating)
                warning.text += " " + RatingSentence(*part->part, displaySeparator);
        }
    }
    // Compares the part's gain at the design's collector current and voltage with the typed h21э,
    // and adds a warning only when CompareGain returns one.
    if (check != nullptr && part) {
        const TransistorFigures figures =
            FiguresAt(part->model, DesignCollectorA(*check), DesignCollectorV(*check));
        if (auto warning =
                CompareGain(part->part->name, figures, check->inputs.Gain, displaySeparator))
            check->warnings.push_back(std::move(*warning));
    }
    return outcome;
}

}  // namespace quellarin
