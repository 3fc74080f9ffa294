// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "check/transistor_choice.h"

#include "check/transistor_physics.h"
#include "text/quantity_format.h"
#include "text/units.h"

namespace quellarin {
namespace {

// Formats a gain the same way for both CompareGain messages and each line of the transistor list.
std::string Gain(double gain, std::string_view separator) {
    return FormatNumber(gain, 3, separator);
}

// Scales amperes by 1e3 so the figure stands with its unit мА; 2.5e-3 A is passed on as 2.5.
std::string Current(double collectorA, std::string_view separator) {
    return MessageNumber(collectorA * 1e3, separator) + " мА";
}

}  // namespace

// Keeps only p-n-p transistor parts, in the library's order, and moves each read model out of its
// variant into the list.
std::vector<LibraryTransistor> LibraryTransistors() {
    std::vector<LibraryTransistor> transistors;
    for (const parts::Part& part : parts::LibraryParts()) {
        if (part.kind != parts::PartKind::PnpTransistor)
            continue;
        auto model = parts::TransistorModelOf(part);
        // The library's files are read by the parts tests; one that does not read is left out
        // rather than offered.
        if (auto* read = std::get_if<sim::TransistorModel>(&model))
            transistors.push_back({&part, std::move(*read)});
    }
    return transistors;
}

// A known p-n-p part returns either its model or the read error text. A missing name or a part of
// another kind gets the listing instead, which names only the transistors whose models read.
std::variant<LibraryTransistor, std::string> FindLibraryTransistor(std::string_view name) {
    const parts::Part* part = parts::FindPart(name);
    if (part != nullptr && part->kind == parts::PartKind::PnpTransistor) {
        auto model = parts::TransistorModelOf(*part);
        if (auto* read = std::get_if<sim::TransistorModel>(&model))
            return LibraryTransistor{part, std::move(*read)};
        return std::get<std::string>(model);
    }
    std::string names;
    // Joins the names with ", ", with no separator before the first.
    for (const LibraryTransistor& transistor : LibraryTransistors())
        names += (names.empty() ? "" : ", ") + transistor.part->name;
    return "в библиотеке нет транзистора «" + std::string(name) + "»; есть " + names;
}

// The conducting collector sits near the emitter, so the whole supply falls across R1; for example
// 9 V over 1 kΩ gives 9e-3 A.
double DesignCollectorA(const DesignCheck& check) {
    return check.design.SupplyVoltage / check.r1.value.ToDouble();
}

double DesignCollectorV(const DesignCheck& check) {
    return check.design.SupplyVoltage / 2;
}

// Converts the model to parameters on each call. Gain and fT are then taken at the same current
// and Vce.
TransistorFigures FiguresAt(const sim::TransistorModel& model, double collectorA,
                            double collectorEmitterV) {
    const TransistorParameters p = ParametersOf(model);
    return {collectorA, DcGain(p, collectorA, collectorEmitterV),
            TransitionFrequency(p, collectorA, collectorEmitterV)};
}

std::optional<Warning> CompareGain(std::string_view partName, const TransistorFigures& figures,
                                   float enteredGain, std::string_view separator) {
    const std::string at = "У " + std::string(partName) + " при токе коллектора " +
                           Current(figures.collectorA, separator) + " усиление " +
                           Gain(figures.gain, separator);
    const std::string entered = FormatShortest(enteredGain, separator);
    // The low case is tested first. With h21э 100, a gain of 80 warns low, 250 (above 2·100) warns
    // high, and 100 or 150 gives nothing.
    if (figures.gain < enteredGain) {
        return Warning{"transistor_gain_low",
                       at + " — ниже h21э " + entered +
                           ", с которым рассчитана схема: открытому транзистору не хватит тока "
                           "базы, он выйдет из насыщения, размах и частота изменятся; возьмите "
                           "транзистор с большим усилением или пересчитайте схему с h21э " +
                           Gain(figures.gain, separator) + "."};
    }
    if (figures.gain > kFarAboveGain * enteredGain) {
        return Warning{"transistor_gain_high",
                       at + " — выше h21э " + entered + ", с которым рассчитана схема (отношение " +
                           FormatNumber(figures.gain / enteredGain, 2, separator) +
                           "): насыщение глубже, транзистор "
                           "запирается дольше (рассасывание заряда базы); прогноз это "
                           "учитывает."};
    }
    return std::nullopt;
}

float ReverseLimitFor(std::string_view partName) {
    // An empty name skips the lookup; it falls back to the default limit, as an unknown name or a
    // part without a rating does.
    const parts::Part* part = partName.empty() ? nullptr : parts::FindPart(partName);
    if (part != nullptr && part->reverseRating)
        return static_cast<float>(part->reverseRating->volts);
    return CheckOptions{}.reverseLimitV;
}

std::string RatingSentence(const parts::Part& part, std::string_view separator) {
    // A part without a rating gives an empty sentence.
    if (!part.reverseRating)
        return {};
    return "Допустимое обратное напряжение база–эмиттер " + part.name + " — " +
           MessageNumber(part.reverseRating->volts, separator) + " В (" +
           part.reverseRating->source + ").";
}

// Rewrites in place each warning with this code, judged by the largest reverse voltage over the
// tolerance corners.
void ProtectedByDiode(DesignCheck& check, std::string_view separator) {
    for (Warning& warning : check.warnings) {
        if (warning.code != "reverse_base_emitter_voltage")
            continue;
        const double reverse = check.tolerance.reverseBaseEmitterVMax;
        const std::string diode = parts::ProtectionDiodePart().name;
        // Up to the diode's 75 V, the warning takes a new code and a text that depends on where
        // the diode sits. Above it, the code stays and only the text changes.
        if (reverse <= kProtectionDiodeReverseV) {
            warning.code = "reverse_voltage_on_diode";
            warning.text = "Обратное напряжение база–эмиттер закрытого транзистора доходит до " +
                           FormatQuantity(reverse, Unit::Volt, separator) +
                           "; его принимает запертый защитный диод " + diode + " (допустимо " +
                           MessageNumber(kProtectionDiodeReverseV, separator) + " В)" +
                           (check.options.diode == sim::ProtectionDiode::Base
                                ? ": переход база–эмиттер транзистора в обратном направлении "
                                  "не запирается."
                                : ": переход база–эмиттер делит его с диодом по их токам "
                                  "утечки, и ток через переход не больше тока утечки диода.");
        } else {
            warning.text = "Обратное напряжение база–эмиттер закрытого транзистора доходит до " +
                           FormatQuantity(reverse, Unit::Volt, separator) +
                           " — больше, чем выдерживает защитный диод " + diode + " (" +
                           MessageNumber(kProtectionDiodeReverseV, separator) +
                           " В): возьмите диод на большее обратное напряжение.";
        }
    }
}

// Builds the model parameters of each library transistor again through FiguresAt, so the cost
// grows with the library's size.
std::string TransistorListText(double collectorA, double collectorEmitterV,
                               std::string_view separator) {
    std::string text = "Транзисторы библиотеки; усиление и граничная частота при токе коллектора " +
                       Current(collectorA, separator) + ":\n";
    for (const LibraryTransistor& transistor : LibraryTransistors()) {
        const TransistorFigures figures =
            FiguresAt(transistor.model, collectorA, collectorEmitterV);
        std::string line = transistor.part->name;
        // Pads the name with spaces to at least 10 bytes, always leaving at least one space. A
        // 3-byte name gets 7 spaces and a 12-byte name gets 1. Multi-byte UTF-8 letters count as
        // several bytes here.
        line.resize(std::max<std::size_t>(line.size() + 1, 10), ' ');
        line += "h21э " + Gain(figures.gain, separator) + ", fгр " +
                (figures.cutoffHz ? FormatQuantity(*figures.cutoffHz, Unit::Hertz, separator)
                                  : std::string("—"));
        if (transistor.part->reverseRating)
            line += ", Uэб макс " +
                    MessageNumber(transistor.part->reverseRating->volts, separator) + " В";
        line += "; " + parts::DescribePart(*transistor.part);
        text += line + "\n";
    }
    const parts::Part& diode = parts::ProtectionDiodePart();
    text += "Защитный диод (--diode): " + diode.name + ", " + parts::DescribePart(diode) + "\n";
    // Keeps the diode's origin up to its first comma. Without a comma, find gives npos and substr
    // keeps the whole text.
    text += "Модели: " + diode.origin.substr(0, diode.origin.find(',')) +
            " (Debian), GPL-2.0-or-later.\n";
    return text;
}

}  // namespace quellarin
