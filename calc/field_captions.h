// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The captions of the four input fields, Edit1 to Edit4: the window shows them beside the fields
// and the check messages quote them, so both read them from here.

#include <array>
#include <string_view>

namespace quellarin {

inline constexpr std::array<std::string_view, 4> kFieldCaptions = {
    "Значения h21э транзисторов VT1 и VT2",
    "Токи коллекторов транзисторов VT1 и VT2, мА",
    "Выходное напряжение, В",
    "Частота генерируемых импульсов, кГц",
};

}  // namespace quellarin
