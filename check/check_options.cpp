// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "check/check_options.h"

#include "calc/design_inputs.h"

#include <charconv>
#include <limits>
#include <utility>

namespace quellarin {

// Captions that the messages and the check's text quote beside their values; the cut-off caption
// heads ReadCutoffFrequency's messages, and the two series captions label lines of CheckText.
const std::string_view kResistorSeriesCaption = "Ряд номиналов резисторов";
const std::string_view kCapacitorSeriesCaption = "Ряд номиналов конденсаторов";
const std::string_view kCutoffFrequencyCaption = "Граничная частота транзисторов, кГц";

namespace {

// Used as a rule's max, infinity lets `v <= max` pass every finite value, so the reverse limit has
// only a lower bound.
constexpr float kNoLimit = std::numeric_limits<float>::infinity();

// One row per NumericOption, so one loop can read, range-check and store every numeric option, and
// RuleOf can answer caption and name queries from the same row.
struct NumericOptionRule {
    std::string_view caption;
    std::string_view name;
    // A pointer to the CheckOptions member that the rule fills, used both to write the read value
    // and, through NumericOptionValue, to read it back.
    float CheckOptions::*field;
    float min;
    bool minAllowed;  // whether min itself passes
    float max;
    std::string_view range;  // what the message says the value must be
};

// The rows must follow the order of NumericOption, because RuleOf indexes by the enum's value and
// ReadCheckOptions pairs texts[i] with kRules[i]. Traced: a margin of 0 fails (min excluded), 100
// passes; a tolerance of 0 passes (min allowed), 50.5 fails.
const std::array<NumericOptionRule, kNumericOptionCount> kRules = {{
    {"Запас насыщения", "margin", &CheckOptions::saturationMargin, 0.0f, false, 100.0f,
     "запас насыщения должен быть больше 0 и не больше 100"},
    {"Допуск резисторов, %", "r-tolerance", &CheckOptions::resistorTolerancePercent, 0.0f, true,
     50.0f, "допуск должен быть от 0 до 50 %"},
    {"Допуск конденсаторов, %", "c-tolerance", &CheckOptions::capacitorTolerancePercent, 0.0f, true,
     50.0f, "допуск должен быть от 0 до 50 %"},
    {"Допустимое обратное напряжение база–эмиттер, В", "reverse-limit",
     &CheckOptions::reverseLimitV, 0.0f, false, kNoLimit,
     "допустимое обратное напряжение должно быть больше 0"},
}};

const NumericOptionRule& RuleOf(NumericOption option) {
    // `at` throws std::out_of_range for an enum value cast from outside 0–3 rather than reading
    // past the table.
    return kRules.at(static_cast<std::size_t>(option));
}

bool InRange(const NumericOptionRule& rule, float v) {
    // Worked: the margin rule (min 0, excluded) gives false for 0 and true for 0.5; the
    // reverse-limit rule gives true for 5, since 5 > 0 and 5 <= infinity. A NaN fails every
    // comparison and so is never in range.
    const bool aboveMin = rule.minAllowed ? v >= rule.min : v > rule.min;
    return aboveMin && v <= rule.max;
}

}  // namespace

std::string_view NumericOptionCaption(NumericOption option) {
    return RuleOf(option).caption;
}

std::string_view NumericOptionName(NumericOption option) {
    return RuleOf(option).name;
}

float NumericOptionValue(const CheckOptions& options, NumericOption option) {
    return options.*(RuleOf(option).field);
}

// The series are stored unchecked; the members of CheckOptions that no rule covers keep their
// default values.
OptionsOutcome ReadCheckOptions(Series resistors, Series capacitors,
                                const std::array<std::string_view, kNumericOptionCount>& texts,
                                std::string_view separator) {
    CheckOptions options;
    options.resistors = resistors;
    options.capacitors = capacitors;
    // Stops at the first failing text, so later texts are neither read nor reported.
    for (std::size_t i = 0; i < kRules.size(); ++i) {
        const NumericOptionRule& rule = kRules[i];
        // A text that does not convert returns the reader's own message unchanged, before any
        // range test.
        std::variant<float, std::string> read = ReadFieldNumber(rule.caption, texts[i], separator);
        if (auto* message = std::get_if<std::string>(&read))
            return std::move(*message);
        const float value = std::get<float>(read);
        if (!InRange(rule, value)) {
            return FieldMessage(rule.caption, "введено значение вне допустимых пределов: " +
                                                  std::string(rule.range) + ".");
        }
        // A value is stored only after it has passed both the conversion and the range test.
        options.*(rule.field) = value;
    }
    return options;
}

std::variant<std::optional<double>, std::string> ReadCutoffFrequency(std::string_view text,
                                                                     std::string_view separator) {
    // An empty text gives nothing, and PrepareSimulation then falls back to NeededCutoffHz.
    if (text.empty())
        return std::optional<double>();
    std::variant<float, std::string> read =
        ReadFieldNumber(kCutoffFrequencyCaption, text, separator);
    if (auto* message = std::get_if<std::string>(&read))
        return std::move(*message);
    const float kilohertz = std::get<float>(read);
    // Written as a negated test so that a NaN is refused as well as zero and negative values.
    if (!(kilohertz > 0)) {
        return FieldMessage(kCutoffFrequencyCaption,
                            "введено значение вне допустимых пределов: граничная частота должна "
                            "быть больше 0 (пустое поле — рекомендуемая).");
    }
    // kHz to Hz, widened to double before multiplying: a text of "250" gives 250000 Hz.
    return std::optional<double>(static_cast<double>(kilohertz) * 1e3);
}

const std::string_view kGainSpreadCaption = "Разброс h21э транзисторов, ±%";
const std::string_view kSeedCaption = "Начальное число генератора";

std::variant<double, std::string> ReadGainSpread(std::string_view text,
                                                 std::string_view separator) {
    // An empty text means no spread, given as 0.
    if (text.empty())
        return 0.0;
    std::variant<float, std::string> read = ReadFieldNumber(kGainSpreadCaption, text, separator);
    if (auto* message = std::get_if<std::string>(&read))
        return std::move(*message);
    const float percent = std::get<float>(read);
    // Accepts 0 up to but not including 100: 99.9 passes and 100 fails; the negated form also
    // refuses a NaN.
    if (!(percent >= 0 && percent < 100)) {
        return FieldMessage(kGainSpreadCaption,
                            "введено значение вне допустимых пределов: от 0 до 100 %, меньше 100 "
                            "(пустое поле — без разброса).");
    }
    return static_cast<double>(percent);
}

std::variant<std::optional<std::uint64_t>, std::string> ReadSeed(std::string_view text) {
    // An empty text gives nothing, and the seed is then left to be chosen elsewhere.
    if (text.empty())
        return std::optional<std::uint64_t>();
    std::uint64_t seed = 0;
    // std::from_chars reads only decimal digits into an unsigned value, with no sign or spaces.
    // "18446744073709551616" fails with result_out_of_range, and "12a" stops before the 'a', so
    // `end` falls short of the text's end and the text is refused.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
    if (error != std::errc() || end != text.data() + text.size()) {
        return FieldMessage(kSeedCaption,
                            "введено не целое число от 0 до 18446744073709551615 (пустое поле — "
                            "случайное).");
    }
    return std::optional<std::uint64_t>(seed);
}

}  // namespace quellarin
