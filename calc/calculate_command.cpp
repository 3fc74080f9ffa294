// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "calc/calculate_command.h"

#include "calc/design_equations.h"
#include "calc/design_inputs.h"
#include "calc/result_format.h"

namespace quellarin {

const std::string_view kCalculationFailedMessage = "При выполнении расчёта произошла ошибка.";

void RunCalculateCommand(CalculateView& view) {
    view.ResetResultLabels();

    // The input guard: a field's message is shown inside it, so a failure while showing falls
    // back to the guard's own message.
    DesignInputs inputs{};
    try {
        const std::array<std::string, 4> texts = view.FieldTexts();
        const ValidationResult checked =
            ValidateDesignInputs({texts[0], texts[1], texts[2], texts[3]}, view.DecimalSeparator());
        if (const auto* message = std::get_if<std::string>(&checked)) {
            view.ShowMessage(*message);
            return;
        }
        inputs = std::get<DesignInputs>(checked);
    } catch (...) {
        view.ShowMessage(std::string(kInputCheckFailedMessage));
        return;
    }

    // The calculation guard follows, not nested: its failures never give the input message.
    try {
        const DesignResults results = ComputeDesignResults(inputs);
        const std::optional<std::string> stop = FormatDesignResults(
            results, view.DecimalSeparator(), [&view](std::size_t index, const std::string& text) {
                view.SetResultCaption(index, text);
            });
        if (stop) {
            view.ShowMessage(*stop);
            return;
        }
        view.ShowResultLabels();
    } catch (...) {
        view.ShowMessage(std::string(kCalculationFailedMessage));
    }
}

}  // namespace quellarin
