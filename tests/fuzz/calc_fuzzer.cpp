// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

// libFuzzer target over reading, checking and formatting.
//
// Input: the first byte picks the decimal separator and the formatting parameters, the rest is
// split at '\n' into the four field texts. Checked: checking gives a record or exactly one of the
// designed messages; an accepted record formats into five plain numbers in label order or stops
// with one of the three designed messages; FormatFixed and RoundToDecimals take any value.

#include "calc/design_equations.h"
#include "calc/design_inputs.h"
#include "calc/result_format.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace quellarin;

[[noreturn]] void Fail(const std::string& what) {
    std::cerr << "calc_fuzzer: " << what << '\n';
    std::abort();
}

// One input per designed field message: four conversions and tests for each field.
std::set<std::string> DesignedFieldMessages() {
    const char* ok[4] = {"25", "8", "7", "10"};
    const char* failing[4][6] = {
        {"x", "1e39", "-5", "0", "1", "50001"},
        {"x", "1e39", "-5", "0", "0,0001", "20001"},
        {"x", "1e39", "-5", "0", "0,5", "1001"},
        {"x", "1e39", "-5", "0", "0,00000001", "5001"},
    };
    std::set<std::string> messages;
    for (int field = 0; field < 4; ++field) {
        for (const char* text : failing[field]) {
            std::array<std::string_view, 4> texts = {ok[0], ok[1], ok[2], ok[3]};
            texts[field] = text;
            const ValidationResult r = ValidateDesignInputs(texts, ",");
            if (!std::holds_alternative<std::string>(r))
                Fail("a known failing input passed");
            messages.insert(std::get<std::string>(r));
        }
    }
    if (messages.size() != 24)
        Fail("expected 24 distinct field messages");
    messages.insert(std::string(kInputCheckFailedMessage));
    return messages;
}

bool IsPlainNumber(const std::string& text, std::string_view separator) {
    if (text.empty() || text[0] < '0' || text[0] > '9')
        return false;
    bool sawSeparator = false;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] >= '0' && text[i] <= '9') {
            ++i;
        } else if (!sawSeparator && text.compare(i, separator.size(), separator) == 0) {
            sawSeparator = true;
            i += separator.size();
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::set<std::string> kFieldMessages = DesignedFieldMessages();
    static const std::set<std::string> kStopMessages = {
        std::string(kCapacitanceTooSmallMessage), std::string(kCollectorResistanceTooSmallMessage),
        std::string(kBaseResistanceTooSmallMessage)};
    if (size == 0)
        return 0;

    const std::uint8_t control = data[0];
    const std::string_view separator = (control & 1) ? "." : ",";
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    std::vector<std::string> fields(4);
    std::size_t field = 0;
    for (char c : text) {
        if (c == '\n' && field < 3) {
            ++field;
        } else {
            fields[field] += c;
        }
    }

    // Any single text either reads or fails with one of the two designed errors.
    try {
        const float value = TextToSingle(text, separator);
        (void)FormatFixed(value, control % 20, (control >> 3) % 22, separator);
        (void)RoundToDecimals(value, control % 19);
    } catch (const EConvertError&) {
    } catch (const EOverflow&) {
    }
    if (size >= 1 + sizeof(double)) {
        double raw;
        std::memcpy(&raw, data + 1, sizeof raw);
        (void)FormatFixed(raw, control % 20, (control >> 3) % 22, separator);
    }

    const ValidationResult checked =
        ValidateDesignInputs({fields[0], fields[1], fields[2], fields[3]}, separator);
    if (const auto* message = std::get_if<std::string>(&checked)) {
        if (kFieldMessages.count(*message) == 0)
            Fail("undesigned message: " + *message);
        return 0;
    }

    std::size_t next = 0;
    const std::optional<std::string> stop =
        FormatDesignResults(ComputeDesignResults(std::get<DesignInputs>(checked)), separator,
                            [&](std::size_t index, const std::string& caption) {
                                if (index != next++)
                                    Fail("captions out of order");
                                if (!IsPlainNumber(caption, separator))
                                    Fail("not a plain number: " + caption);
                            });
    if (stop) {
        if (kStopMessages.count(*stop) == 0)
            Fail("undesigned stop message: " + *stop);
        if (next > 4)
            Fail("stopped after the last value");
    } else if (next != 5) {
        Fail("completed without five captions");
    }
    return 0;
}
