// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "check/separator.h"

#include "calc/design_inputs.h"

#include <algorithm>
#include <array>

namespace quellarin {
namespace {

bool AllNumbers(std::span<const std::string_view> texts, std::string_view separator) {
    return std::all_of(texts.begin(), texts.end(), [separator](std::string_view text) {
        try {
            (void)TextToSingle(text, separator);
            return true;
        } catch (const EConvertError&) {
            return false;
        } catch (const EOverflow&) {
            // A number, only too long: its own message says so.
            return true;
        }
    });
}

}  // namespace

std::string ChooseSeparator(std::span<const std::string_view> texts, std::string_view regional) {
    if (AllNumbers(texts, regional))
        return std::string(regional);
    for (const std::string_view other : std::array<std::string_view, 2>{",", "."}) {
        if (other != regional && AllNumbers(texts, other))
            return std::string(other);
    }
    return std::string(regional);
}

std::string ReplaceSeparator(std::string_view text, std::string_view from, std::string_view to) {
    if (from.empty() || from == to)
        return std::string(text);
    std::string result;
    std::size_t start = 0;
    for (std::size_t at = text.find(from); at != std::string_view::npos;
         at = text.find(from, start)) {
        result.append(text.substr(start, at - start));
        result.append(to);
        start = at + from.size();
    }
    result.append(text.substr(start));
    return result;
}

}  // namespace quellarin
