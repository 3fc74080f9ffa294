// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "check/check_text.h"

#include "calc/field_captions.h"
#include "calc/result_captions.h"
#include "check/check_options.h"
#include "text/number_text.h"
#include "text/quantity_format.h"

#include <algorithm>

namespace quellarin {

// Headings of the plain-text check, which CheckText writes in this order after the title.
const std::string_view kInputsTitle = "Исходные данные";
const std::string_view kOptionsTitle = "Параметры проверки";
const std::string_view kWarningsTitle = "Предупреждения";
const std::string_view kCheckTitle = "Quellarin: проверка схемы";

namespace {

using Separator = std::string_view;

// A template on the index gives each of the five ideal rows its own function of the CheckRow
// signature. The separator is unused because the ideal texts are already formatted.
template <std::size_t Index>
std::string Ideal(const DesignCheck& check, Separator) {
    return check.idealTexts[Index];
}

// Builds the standard value, the series name in parentheses, and the deviation from the ideal
// value as a percentage.
std::string Part(const PartChoice& part, Series series, Unit unit, Separator separator) {
    return FormatStandardValue(part.value.mantissa, part.value.exponent, unit, separator) + " (" +
           std::string(SeriesName(series)) + "), отклонение от идеального " +
           FormatPercent(part.deviationPercent, separator);
}

std::string PartR1(const DesignCheck& check, Separator separator) {
    return Part(check.r1, check.options.resistors, Unit::Ohm, separator);
}

std::string PartR2(const DesignCheck& check, Separator separator) {
    return Part(check.r2, check.options.resistors, Unit::Ohm, separator);
}

std::string PartC(const DesignCheck& check, Separator separator) {
    return Part(check.c, check.options.capacitors, Unit::Farad, separator);
}

std::string SaturationRatio(const DesignCheck& check, Separator separator) {
    return FormatNumber(check.saturationRatio, 4, separator) + " — не меньше запаса насыщения " +
           FormatShortest(check.saturationMarginUsed, separator);
}

// A note prepared by the check replaces the number when one is present.
std::string SaturationMargin(const DesignCheck& check, Separator separator) {
    if (!check.saturationMarginNote.empty())
        return check.saturationMarginNote;
    return FormatShortest(check.saturationMarginUsed, separator) + ", как задан";
}

// "0,0412 В" for a collector 0.0412 V from the emitter, as the magnitude it is.
std::string Negative(double magnitude, Separator separator) {
    // Zero is written without a minus sign; any other magnitude is written with kMinusSign in
    // front.
    if (magnitude == 0)
        return "0 В";
    return std::string(kMinusSign) + FormatQuantity(magnitude, Unit::Volt, separator);
}

// `share` is a fraction: 0.5 becomes 100 · 0.5 = 50, shown as a percentage.
std::string Percent(double share, Separator separator) {
    return FormatNumber(100.0 * share, 3, separator) + " %";
}

// Every prediction row tests this first; when the nominal circuit does not oscillate, the row
// shows kNotOscillating instead of its numbers.
bool Predicted(const DesignCheck& check) {
    return Oscillates(check.nominal);
}

const std::string kNotOscillating = "не генерирует (см. предупреждения)";

// A model shows its name, BF and summed junction capacitance, with "0" when the sum is not
// positive. The generic transistor shows h21э, its cut-off frequency and the collector current of
// the fit in mA.
std::string Transistor(const DesignCheck& check, Separator separator) {
    const CheckedTransistor& t = check.transistor;
    if (t.kind == CheckedTransistor::Kind::Model) {
        return "«" + t.model.name + "», BF = " + FormatNumber(t.parameters.BF, 4, separator) +
               ", CJE + CJC = " +
               (JunctionCapacitanceOf(t) > 0
                    ? FormatQuantity(JunctionCapacitanceOf(t), Unit::Farad, separator)
                    : std::string("0"));
    }
    return "обобщённый p-n-p, h21э = " + FormatShortest(check.inputs.Gain, separator) +
           ", граничная частота " + FormatQuantity(t.cutoffHz, Unit::Hertz, separator) +
           " (рекомендуемая) при Iк = " + FormatNumber(t.fitCollectorA * 1e3, 3, separator) + " мА";
}

std::string Swing(const DesignCheck& check, Separator separator) {
    const AstableOperation& op = check.nominal;
    if (!Predicted(check))
        return kNotOscillating;
    // Both ends are collector voltages below the emitter, so both are written as negative values.
    return FormatQuantity(op.swingV, Unit::Volt, separator) + ", от " +
           Negative(op.outputHighV, separator) + " до " + Negative(op.outputLowV, separator);
}

// How far the conducting collector creeps from where it started, over both halves.
double Creep(const AstableOperation& op) {
    // Worked: a creep of 0.05 V in VT1's half and 0.12 V in VT2's gives 0.12 V.
    return std::max(op.vt1Conducting.endCollectorV - op.vt1Conducting.lowCollectorV,
                    op.vt2Conducting.endCollectorV - op.vt2Conducting.lowCollectorV);
}

std::string Saturation(const DesignCheck& check, Separator separator) {
    const AstableOperation& op = check.nominal;
    if (!Predicted(check))
        return kNotOscillating;
    // A transistor saturated for the whole half shows only the end ratio; otherwise the saturated
    // share is shown, followed by the creep.
    if (op.saturated) {
        return "весь полупериод; h21э·Iб/Iк к его концу " +
               FormatNumber(op.overdriveMin, 3, separator);
    }
    // The creep is floored at 1 mV, so a computed creep of 0.2 mV is shown as 1 mV.
    return "первые " + Percent(op.saturatedShare, separator) +
           " полупериода; затем h21э·Iб/Iк меньше 1 (к концу " +
           FormatNumber(op.overdriveMin, 2, separator) + "), и коллектор отходит от эмиттера на " +
           FormatQuantity(std::max(Creep(op), 1e-3), Unit::Volt, separator);
}

std::string JunctionVoltages(const DesignCheck& check, Separator separator) {
    // Only VT2's conducting half is shown.
    const HalfPeriod& half = check.nominal.vt2Conducting;
    if (!Predicted(check))
        return kNotOscillating;
    return FormatQuantity(half.conductingBaseV, Unit::Volt, separator) + " / " +
           FormatQuantity(half.thresholdV, Unit::Volt, separator);
}

std::string HalfPeriod(const DesignCheck& check, Separator separator) {
    if (!Predicted(check))
        return kNotOscillating;
    // Derived from the full period rather than from a stored half period.
    return FormatQuantity(check.nominal.periodS / 2, Unit::Second, separator);
}

std::string Period(const DesignCheck& check, Separator separator) {
    if (!Predicted(check))
        return kNotOscillating;
    return FormatQuantity(check.nominal.periodS, Unit::Second, separator);
}

std::string OutputFrequency(const DesignCheck& check, Separator separator) {
    if (!Predicted(check))
        return kNotOscillating;
    return FormatQuantity(check.nominal.outputHz, Unit::Hertz, separator);
}

std::string ComparedWithEntered(const DesignCheck& check, Separator separator) {
    if (!Predicted(check))
        return kNotOscillating;
    // Worked: 980 Hz measured against 1000 Hz entered gives 98 % of the entered frequency.
    return FormatNumber(100.0 * check.nominal.outputHz / check.enteredHz, 3, separator) +
           " % введённой частоты " + FormatQuantity(check.enteredHz, Unit::Hertz, separator);
}

std::string Duty(const DesignCheck& check, Separator separator) {
    if (!Predicted(check))
        return kNotOscillating;
    return Percent(check.nominal.dutyCycle, separator);
}

std::string ReverseVoltage(const DesignCheck& check, Separator separator) {
    if (!Predicted(check))
        return kNotOscillating;
    return FormatQuantity(check.nominal.reverseBaseEmitterV, Unit::Volt, separator);
}

std::string CapacitanceForEnteredOutput(const DesignCheck& check, Separator separator) {
    if (!Predicted(check))
        return kNotOscillating;
    return FormatQuantity(check.cForEnteredOutput, Unit::Farad, separator) + ", из ряда " +
           std::string(SeriesName(check.options.capacitors)) + " — " +
           FormatStandardValue(check.cForEnteredOutputStandard.mantissa,
                               check.cForEnteredOutputStandard.exponent, Unit::Farad, separator);
}

// Shown whether or not the circuit oscillates, since it describes only the options.
std::string Tolerances(const DesignCheck& check, Separator separator) {
    return "резисторы ±" + FormatShortest(check.options.resistorTolerancePercent, separator) +
           " %, конденсаторы ±" +
           FormatShortest(check.options.capacitorTolerancePercent, separator) + " %";
}

std::string OutputRange(const DesignCheck& check, Separator separator) {
    if (!Predicted(check))
        return kNotOscillating;
    return "от " + FormatQuantity(check.tolerance.outputHzMin, Unit::Hertz, separator) + " до " +
           FormatQuantity(check.tolerance.outputHzMax, Unit::Hertz, separator);
}

std::string WorstSaturation(const DesignCheck& check, Separator separator) {
    const ToleranceSpread& spread = check.tolerance;
    if (!Predicted(check))
        return kNotOscillating;
    // Across the tolerance spread, the text says either that saturation holds for the whole half
    // or the smallest share of it that stays saturated.
    if (spread.saturatedEverywhere) {
        return "сохраняется весь полупериод (h21э·Iб/Iк к его концу не меньше " +
               FormatNumber(spread.overdriveMin, 3, separator) + ")";
    }
    return "теряется: транзистор насыщен лишь первые " +
           Percent(spread.saturatedShareMin, separator) + " полупериода (h21э·Iб/Iк к концу " +
           FormatNumber(spread.overdriveMin, 2, separator) + ")";
}

std::string WorstReverseVoltage(const DesignCheck& check, Separator separator) {
    if (!Predicted(check))
        return kNotOscillating;
    return FormatQuantity(check.tolerance.reverseBaseEmitterVMax, Unit::Volt, separator);
}

// Rows 0–4 take their captions from kResultCaptions and their texts from idealTexts at the same
// index.
const std::array<CheckRow, 5> kIdealRows = {{
    {kResultCaptions[0], Ideal<0>},
    {kResultCaptions[1], Ideal<1>},
    {kResultCaptions[2], Ideal<2>},
    {kResultCaptions[3], Ideal<3>},
    {kResultCaptions[4], Ideal<4>},
}};

const std::array<CheckRow, 5> kPartRows = {{
    {"R1 и R4", PartR1},
    {"R2 и R3", PartR2},
    {"С1 и С2", PartC},
    {"Отношение h21э·R1/R2", SaturationRatio},
    {"Запас насыщения для R2 и R3", SaturationMargin},
}};

const std::array<CheckRow, 11> kCircuitRows = {{
    {"Транзистор расчёта", Transistor},
    {"Размах напряжения на выходе ΔU", Swing},
    {"Насыщение открытого транзистора", Saturation},
    {"Uбэ открытого транзистора / порог открывания", JunctionVoltages},
    {"Полупериод", HalfPeriod},
    {"Период", Period},
    {"Частота на выходе", OutputFrequency},
    {"По сравнению с введённой частотой", ComparedWithEntered},
    {"Коэффициент заполнения (доля периода у 0 В)", Duty},
    {"Обратное напряжение база–эмиттер", ReverseVoltage},
    {"С1 и С2 для введённой частоты на выходе", CapacitanceForEnteredOutput},
}};

const std::array<CheckRow, 4> kToleranceRows = {{
    {"Допуски", Tolerances},
    {"Частота на выходе", OutputRange},
    {"Насыщение при худшем сочетании", WorstSaturation},
    {"Обратное напряжение база–эмиттер, наибольшее", WorstReverseVoltage},
}};

// The order of these sections is both the order of the text that CheckText writes and the order
// that CheckSections returns.
const std::array<CheckSection, 4> kSections = {{
    {"Идеальные значения", kIdealRows},
    {"Стандартные номиналы", kPartRows},
    {"Что будет делать схема", kCircuitRows},
    {"Разброс по допускам", kToleranceRows},
}};

std::string Line(std::string_view caption, std::string_view value) {
    return std::string(caption) + ": " + std::string(value) + "\n";
}

// A section's title after an empty line.
std::string Title(std::string_view title) {
    // Starting with a line feed, after the previous line's own one, leaves an empty line before
    // each section title.
    std::string text = "\n";
    text += title;
    text += "\n";
    return text;
}

}  // namespace

// A view of the static table, valid for the whole run of the program.
std::span<const CheckSection> CheckSections() {
    return kSections;
}

std::string DescribeSource(const CheckSource& source) {
    std::string text;
    // Only the three listed origins set the text; any other value leaves it empty before the
    // separator is appended.
    switch (source.origin) {
        case InputOrigin::Typed:
            text = "введены в окне";
            break;
        case InputOrigin::Arguments:
            text = "заданы в командной строке";
            break;
        case InputOrigin::Report:
            text = "из отчёта «" + source.reportPath + "»";
            break;
    }
    return text + ", десятичный разделитель «" + source.readSeparator + "»";
}

std::string CheckText(const CheckSource& source, const DesignCheck& check,
                      std::string_view separator) {
    // Writes, in order: the title, the inputs as they were typed, the options, the four sections,
    // and the warnings.
    std::string text = std::string(kCheckTitle) + "\n\n";
    text += std::string(kInputsTitle) + " (" + DescribeSource(source) + ")\n";
    // The loop runs over kFieldCaptions, so source.fieldTexts must have at least that many
    // entries.
    for (std::size_t i = 0; i < kFieldCaptions.size(); ++i)
        text += Line(kFieldCaptions[i], source.fieldTexts[i]);

    text += Title(kOptionsTitle);
    text += Line(kResistorSeriesCaption, SeriesName(check.options.resistors));
    text += Line(kCapacitorSeriesCaption, SeriesName(check.options.capacitors));
    // The numeric options are written in kNumericOptions order, each in its shortest form with the
    // display separator.
    for (const NumericOption option : kNumericOptions) {
        text += Line(NumericOptionCaption(option),
                     FormatShortest(NumericOptionValue(check.options, option), separator));
    }

    for (const CheckSection& section : kSections) {
        text += Title(section.title);
        for (const CheckRow& row : section.rows)
            text += Line(row.caption, row.value(check, separator));
    }

    text += Title(kWarningsTitle);
    // Each warning goes on its own line after a dash; with no warnings, only the title is written.
    for (const Warning& warning : check.warnings)
        text += "— " + warning.text + "\n";
    return text;
}

}  // namespace quellarin
