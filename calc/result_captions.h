// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The captions of the five results, Label10 to Label14, with their units: the main window shows
// them beside the results and the design check beside the same texts.

#include <array>
#include <string_view>

namespace quellarin {

inline constexpr std::array<std::string_view, 5> kResultCaptions = {
    "Граничная частота транзисторов VT1 и VT2, кГц", "Ёмкости конденсаторов С1 и С2, нФ",
    "Напряжение источника питания Uип, В",           "Сопротивления резисторов R1 и R4, Ом",
    "Сопротивления резисторов R2 и R3, кОм",
};

}  // namespace quellarin
