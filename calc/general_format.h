// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The general number-to-text form used to write the example values into the fields: the
// shortest text with at most 15 significant digits, no digit grouping, the caller's decimal
// separator. The reader of the calculate command reads every such text back as the value.

#include <string>
#include <string_view>

namespace quellarin {

std::string FormatGeneral(double value, std::string_view decimalSeparator);

}  // namespace quellarin
