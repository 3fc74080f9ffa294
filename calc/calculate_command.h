// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The calculate command without its window: clear the results, check the inputs, compute,
// format, show. The window and the case runner both drive it through CalculateView, so the order
// of the steps, the two guards and the state left after a failure are the same for both.

#include <array>
#include <string>
#include <string_view>

namespace quellarin {

// What the command needs of the window it runs in.
class CalculateView {
public:
    virtual ~CalculateView() = default;

    // Hides Label10 to Label14 and sets each caption to "0".
    virtual void ResetResultLabels() = 0;
    // The texts of Edit1 to Edit4 as they stand.
    virtual std::array<std::string, 4> FieldTexts() = 0;
    // The decimal separator of the regional settings, asked for at each conversion.
    virtual std::string DecimalSeparator() = 0;
    // Sets the caption of Label10 + index.
    virtual void SetResultCaption(std::size_t index, const std::string& text) = 0;
    // Makes Label10 to Label14 visible, in that order.
    virtual void ShowResultLabels() = 0;
    // The simple message box; returns when the user has closed it.
    virtual void ShowMessage(const std::string& text) = 0;
};

// Shown by the guard around the equations and the formatting.
extern const std::string_view kCalculationFailedMessage;

// Runs one calculate command. Every failure inside it ends in exactly one message; only a failure
// of ResetResultLabels leaves it as an exception.
void RunCalculateCommand(CalculateView& view);

}  // namespace quellarin
