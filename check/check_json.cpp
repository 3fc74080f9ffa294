// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "check/check_json.h"
#include "check/protection_diode.h"

#include "check/bill_of_materials.h"
#include "check/check_options.h"
#include "check/check_simulation.h"
#include "check/monte_carlo.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

namespace quellarin {
namespace {

// The number of bytes of the well-formed UTF-8 sequence at the start of `s`, or 0.
std::size_t Utf8Length(std::string_view s) {
    // Callers pass a non-empty view: the lead byte is read without a size check, while later bytes
    // are read only after the length test below.
    const auto byte = [&s](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
    const std::uint8_t lead = byte(0);
    std::size_t length = 0;
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    // An ASCII byte is a sequence of its own and needs no further checks.
    if (lead < 0x80)
        return 1;
    // 0xC0 and 0xC1 are left out because they could only start overlong two-byte forms, and leads
    // from 0xF5 up would encode beyond U+10FFFF. Both fall to the final else and count as invalid.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;   // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    // Only the second byte has a lead-dependent range. For example, E0 80 80 is rejected because
    // 0x80 is below 0xA0, which makes it an overlong three-byte form.
    if (s.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    // The remaining bytes need only be continuation bytes of the form 10xxxxxx.
    for (std::size_t i = 2; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

template <typename Number>
std::string NumberText(Number value) {
    // JSON has no NaN or infinity, so those become null.
    if (!std::isfinite(value))
        return "null";
    std::array<char, 64> buffer{};
    // std::to_chars without a format gives the shortest text that reads back to the same value.
    // For a float that is judged at float precision, so 0.1f is written as 0.1 rather than its
    // double expansion.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

// A pretty-printed JSON writer: two spaces a level, commas placed as the values come.
class JsonWriter {
public:
    // The bracket is separated like any value, then a flag is pushed that stays true until the
    // container's first member is written.
    void Begin(char bracket) {
        Separate();
        out_ += bracket;
        first_.push_back(true);
    }
    // An empty container closes right after its opening bracket, giving {} or []. Otherwise the
    // closing bracket goes on a new line at the parent's indent, because the flag is popped before
    // NewLine measures the depth.
    void End(char bracket) {
        const bool empty = first_.back();
        first_.pop_back();
        if (!empty)
            NewLine();
        out_ += bracket;
    }
    // After a key, afterKey_ makes the next value, whether a scalar or an opened container, follow
    // on the same line without a comma.
    void Key(std::string_view key) {
        Separate();
        out_ += JsonString(key);
        out_ += ": ";
        afterKey_ = true;
    }
    void Raw(const std::string& text) {
        Separate();
        out_ += text;
    }
    void String(std::string_view text) { Raw(JsonString(text)); }
    void Number(double value) { Raw(NumberText(value)); }
    void Single(float value) { Raw(NumberText(value)); }
    void Bool(bool value) { Raw(value ? "true" : "false"); }
    void Null() { Raw("null"); }

    template <typename Value>
    void Field(std::string_view key, const Value& value) {
        Key(key);
        // bool is tested before is_arithmetic because bool is itself arithmetic and would
        // otherwise be written as a number. Floats go to Single to keep their short float text.
        if constexpr (std::is_same_v<Value, float>) {
            Single(value);
        } else if constexpr (std::is_same_v<Value, bool>) {
            Bool(value);
        } else if constexpr (std::is_arithmetic_v<Value>) {
            // Other arithmetic types, such as integer counts, are widened to double.
            Number(static_cast<double>(value));
        } else {
            // Everything else must convert to std::string_view, as the string fields do.
            String(value);
        }
    }

    // The text is moved out, so this is called once, after the outermost End. The document ends
    // with a new line.
    std::string Take() { return std::move(out_) + "\n"; }

private:
    void NewLine() {
        out_ += '\n';
        // The indent is two spaces per open container.
        out_.append(2 * first_.size(), ' ');
    }
    // Before a value: nothing after a key, else a comma unless it is the first, and a new line.
    void Separate() {
        if (afterKey_) {
            afterKey_ = false;
            return;
        }
        // The outermost value has no container, so it gets neither a comma nor a new line.
        if (first_.empty())
            return;
        if (!first_.back())
            out_ += ',';
        first_.back() = false;
        NewLine();
    }

    std::string out_;
    std::vector<bool> first_;
    bool afterKey_ = false;
};

// The keys are paired by index with source.fieldTexts and with the values array in WriteInputs, so
// their order must match both.
constexpr std::array<std::string_view, 4> kInputKeys = {"h21e", "collector_current_ma",
                                                        "output_voltage_v", "pulse_frequency_khz"};
// Paired by index with check.idealTexts in CheckJson.
constexpr std::array<std::string_view, 5> kIdealKeys = {"cutoff_frequency_khz", "capacitance_nf",
                                                        "supply_voltage_v", "r1_ohm", "r2_kohm"};

std::string_view OriginName(InputOrigin origin) {
    // Report is handled after the switch, so an origin outside the listed ones is also named
    // "report" and every path returns a value.
    switch (origin) {
        case InputOrigin::Typed:
            return "window";
        case InputOrigin::Arguments:
            return "arguments";
        case InputOrigin::Report:
            break;
    }
    return "report";
}

void WriteInputs(JsonWriter& json, const CheckSource& source, const DesignCheck& check) {
    json.Key("inputs");
    json.Begin('{');
    json.Field("source", OriginName(source.origin));
    // The report path is written only when the inputs were read from a report.
    if (source.origin == InputOrigin::Report)
        json.Field("report", source.reportPath);
    json.Field("decimal_separator", source.readSeparator);
    json.Key("texts");
    json.Begin('{');
    for (std::size_t i = 0; i < kInputKeys.size(); ++i)
        json.Field(kInputKeys[i], source.fieldTexts[i]);
    json.End('}');
    json.Key("values");
    json.Begin('{');
    // Same order as kInputKeys.
    const std::array<float, 4> values = {check.inputs.Gain, check.inputs.CollectorCurrent,
                                         check.inputs.OutputVoltage, check.inputs.PulseFrequency};
    for (std::size_t i = 0; i < kInputKeys.size(); ++i)
        json.Field(kInputKeys[i], values[i]);
    json.End('}');
    json.End('}');
}

void WriteOptions(JsonWriter& json, const CheckOptions& options) {
    json.Key("options");
    json.Begin('{');
    json.Field("resistor_series", SeriesName(options.resistors));
    json.Field("capacitor_series", SeriesName(options.capacitors));
    json.Field("saturation_margin", options.saturationMargin);
    json.Field("resistor_tolerance_percent", options.resistorTolerancePercent);
    json.Field("capacitor_tolerance_percent", options.capacitorTolerancePercent);
    json.Field("reverse_limit_v", options.reverseLimitV);
    json.Key("transistor_part");
    // null marks that no library transistor was chosen.
    if (options.transistorPart.empty())
        json.Null();
    else
        json.String(options.transistorPart);
    json.Field("protection_diode", ProtectionDiodeName(options.diode));
    json.End('}');
}

void WriteParts(JsonWriter& json, const DesignCheck& check) {
    json.Key("parts");
    json.Begin('{');
    json.Field("R1", check.r1.value.ToDouble());
    json.Field("R2", check.r2.value.ToDouble());
    json.Field("C", check.c.value.ToDouble());
    json.Key("ideal");
    json.Begin('{');
    json.Field("R1", check.r1.ideal);
    json.Field("R2", check.r2.ideal);
    json.Field("C", check.c.ideal);
    json.End('}');
    json.Key("deviation_percent");
    json.Begin('{');
    json.Field("R1", check.r1.deviationPercent);
    json.Field("R2", check.r2.deviationPercent);
    json.Field("C", check.c.deviationPercent);
    json.End('}');
    json.Field("saturation_ratio", check.saturationRatio);
    json.Field("saturation_margin_used", check.saturationMarginUsed);
    json.Key("saturation_margin_note");
    if (check.saturationMarginNote.empty())
        json.Null();
    else
        json.String("Запас насыщения " + check.saturationMarginNote + ".");
    json.End('}');
}

// A number, or null where the prediction has none.
void NumberOrNull(JsonWriter& json, std::string_view key, bool known, double value) {
    // The key is always written, so the JSON keeps the same shape whether or not the value is
    // known.
    json.Key(key);
    if (known)
        json.Number(value);
    else
        json.Null();
}

void WriteTransistor(JsonWriter& json, const CheckedTransistor& transistor,
                     std::string_view cutoffChoice) {
    json.Key("transistor");
    json.Begin('{');
    json.Field("name", transistor.model.name);
    json.Field("model", sim::ModelStatement(transistor.model));
    // The cut-off frequency, its choice, the fitted collector current and the capacitance scale
    // are given only for a generic transistor. For a library model they are null.
    const bool generic = transistor.kind == CheckedTransistor::Kind::Generic;
    json.Field("kind", std::string_view(generic ? "generic" : "model"));
    json.Field("gain", transistor.parameters.BF);
    NumberOrNull(json, "cutoff_frequency_hz", generic, transistor.cutoffHz);
    json.Key("cutoff_frequency_choice");
    if (generic)
        json.String(cutoffChoice);
    else
        json.Null();
    NumberOrNull(json, "cutoff_collector_a", generic, transistor.fitCollectorA);
    NumberOrNull(json, "capacitance_scale", generic, transistor.capacitanceScale);
    json.Field("junction_capacitance_f", JunctionCapacitanceOf(transistor));
    json.End('}');
}

std::string_view VerdictName(AstableVerdict verdict) {
    // As in OriginName, the last case and any unlisted value fall through to the return after the
    // switch.
    switch (verdict) {
        case AstableVerdict::Oscillates:
            return "oscillates";
        case AstableVerdict::NoLoopGain:
            return "no_loop_gain";
        case AstableVerdict::NotCutOff:
            return "not_cut_off";
        case AstableVerdict::NoSteadyState:
            break;
    }
    return "no_steady_state";
}

void WritePredicted(JsonWriter& json, const DesignCheck& check) {
    const AstableOperation& op = check.nominal;
    const bool known = Oscillates(op);
    json.Key("predicted");
    json.Begin('{');
    json.Field("verdict", VerdictName(op.verdict));
    NumberOrNull(json, "half_period_s", known, op.periodS / 2);
    NumberOrNull(json, "period_s", known, op.periodS);
    NumberOrNull(json, "output_hz", known, op.outputHz);
    json.Field("entered_hz", check.enteredHz);
    NumberOrNull(json, "duty_cycle", known, op.dutyCycle);
    NumberOrNull(json, "swing_v", known, op.swingV);
    // Signed like the simulation's: a p-n-p collector near 0 V conducts, near −Uип is cut off.
    NumberOrNull(json, "low_level_v", known, -op.outputHighV);
    // Negating swaps the roles: an outputHighV of 7.5 is written as a low_level_v of −7.5, and an
    // outputLowV of 0.2 as a high_level_v of −0.2.
    NumberOrNull(json, "high_level_v", known, -op.outputLowV);
    // saturated is written as false rather than null when there is no oscillation.
    json.Field("saturated", known && op.saturated);
    NumberOrNull(json, "saturated_share", known, op.saturatedShare);
    NumberOrNull(json, "end_overdrive", known, op.overdriveMin);
    NumberOrNull(json, "conducting_base_emitter_v", known, op.vt2Conducting.conductingBaseV);
    NumberOrNull(json, "threshold_base_emitter_v", known, op.vt2Conducting.thresholdV);
    NumberOrNull(json, "reverse_base_emitter_v", known, op.reverseBaseEmitterV);
    NumberOrNull(json, "c_for_entered_output_f", known, check.cForEnteredOutput);
    NumberOrNull(json, "c_for_entered_output_standard_f", known,
                 check.cForEnteredOutputStandard.ToDouble());
    json.End('}');
}

void WriteTolerance(JsonWriter& json, const DesignCheck& check) {
    const ToleranceSpread& spread = check.tolerance;
    const bool known = Oscillates(check.nominal);
    json.Key("tolerance");
    json.Begin('{');
    NumberOrNull(json, "output_hz_min", known, spread.outputHzMin);
    NumberOrNull(json, "output_hz_max", known, spread.outputHzMax);
    json.Field("saturation_holds", known && spread.saturatedEverywhere);
    NumberOrNull(json, "saturated_share_min", known, spread.saturatedShareMin);
    NumberOrNull(json, "overdrive_min", known, spread.overdriveMin);
    NumberOrNull(json, "reverse_base_emitter_v_max", known, spread.reverseBaseEmitterVMax);
    // Written without the nominal-oscillation guard that the other fields here have.
    json.Field("corners_not_oscillating", spread.notOscillating);
    json.End('}');
}

std::string_view CutoffChoiceName(CutoffChoice choice) {
    switch (choice) {
        case CutoffChoice::Advised:
            return "advised";
        case CutoffChoice::Needed:
            return "needed";
        case CutoffChoice::Given:
            break;
    }
    return "given";
}

void WriteSimulated(JsonWriter& json, const CheckSimulation& simulation) {
    const sim::CircuitValues& circuit = simulation.circuit;
    const sim::SimulationResult& result = simulation.result;
    json.Key("simulated");
    json.Begin('{');
    json.Field("status", SimulationStatusName(simulation));
    json.Field("message", result.message);
    json.Field("elapsed_s", result.elapsedSeconds);
    json.Field(
        "parts",
        std::string_view(simulation.choice.parts == SimulatedParts::Ideal ? "ideal" : "standard"));
    json.Field("R1", circuit.collectorResistance);
    json.Field("R2", circuit.baseResistance);
    json.Field("C", circuit.capacitance);
    json.Key("model");
    // model is null when the simulation choice holds no library transistor.
    if (simulation.choice.transistor)
        json.String(simulation.choice.transistor->name);
    else
        json.Null();
    json.Field("gain", simulation.gain);
    const bool generic = simulation.transistor.kind == CheckedTransistor::Kind::Generic;
    NumberOrNull(json, "cutoff_frequency_hz", generic, circuit.cutoffFrequency);
    json.Field("cutoff_frequency_is_needed",
               generic && CutoffOf(simulation.choice) == CutoffChoice::Needed);
    // The transistor object is written only when the simulation was not refused, and the predicted
    // frequency is given only then as well.
    if (simulation.refusal.empty())
        WriteTransistor(json, simulation.transistor, CutoffChoiceName(CutoffOf(simulation.choice)));
    NumberOrNull(json, "predicted_output_hz",
                 simulation.refusal.empty() && Oscillates(simulation.predicted),
                 simulation.predicted.outputHz);

    // Without measurements, every measured key below is still written, as null.
    const sim::OutputMeasurements* m = result.measurements ? &*result.measurements : nullptr;
    const auto measured = [&json](std::string_view key, std::optional<double> value) {
        json.Key(key);
        if (value)
            json.Number(*value);
        else
            json.Null();
    };
    // A pointer to member lets one lambda read any double field with the same null check.
    const auto get = [m](double sim::OutputMeasurements::*field) {
        return m != nullptr ? std::optional<double>(m->*field) : std::nullopt;
    };
    measured("output_hz", get(&sim::OutputMeasurements::frequency));
    measured("period_s", get(&sim::OutputMeasurements::period));
    measured("duty_cycle", get(&sim::OutputMeasurements::dutyCycle));
    // Rise and fall times are already optional, so they are passed through without get.
    measured("rise_time_s", m != nullptr ? m->riseTime : std::nullopt);
    measured("fall_time_s", m != nullptr ? m->fallTime : std::nullopt);
    measured("low_level_v", get(&sim::OutputMeasurements::lowLevel));
    measured("high_level_v", get(&sim::OutputMeasurements::highLevel));
    measured("swing_v", get(&sim::OutputMeasurements::swing));
    measured("max_base_emitter_v", get(&sim::OutputMeasurements::maxBaseVoltage));
    // periods is converted to double to fit the optional<double> the lambda takes.
    measured("periods", m != nullptr ? std::optional<double>(m->periods) : std::nullopt);
    json.End('}');
}

// The rows as the CSV writes them, numbers in their texts with a full stop.
void WriteBillOfMaterials(JsonWriter& json, const DesignCheck& check) {
    // Numbers in the rows are written with a full stop whatever the user's separator, so the JSON
    // texts do not depend on the region.
    const BillOfMaterials bom = MakeBillOfMaterials(BomInputsOf(check), ".");
    json.Key("bill_of_materials");
    json.Begin('{');
    json.Key("parts");
    json.Begin('[');
    for (const BomRow& row : bom.rows) {
        json.Begin('{');
        json.Field("designator", row.designator);
        json.Field("kind", row.kind);
        json.Field("value", row.value);
        json.Field("series", row.series);
        json.Field("tolerance", row.tolerance);
        json.Field("rating", row.rating);
        json.Field("note", row.note);
        json.End('}');
    }
    json.End(']');
    json.Key("supply_current_a");
    // A supply current of 0 means unknown and is written as null.
    if (bom.supplyCurrentA > 0)
        json.Number(bom.supplyCurrentA);
    else
        json.Null();
    json.End('}');
}

void WriteMonteCarlo(JsonWriter& json, const MonteCarloReport& report) {
    const MonteCarloOutcome& outcome = report.outcome;
    const MonteCarloStatistics& statistics = report.statistics;
    const auto optional = [&json](std::string_view key, std::optional<double> value) {
        json.Key(key);
        if (value)
            json.Number(*value);
        else
            json.Null();
    };
    json.Key("monte_carlo");
    json.Begin('{');
    json.Field("status", MonteCarloStatusName(report));
    // With the simulator missing, the message is the fixed missing-simulator text. Otherwise it is
    // the refusal, which is empty when there was none.
    json.Field("message", outcome.simulatorMissing ? std::string(sim::kNgspiceMissingMessage)
                                                   : outcome.refusal);
    json.Field("runs", report.settings.runs);
    json.Key("seed");
    // The seed is written from its integer text directly rather than through Field, which would
    // widen an integer to double.
    json.Raw(std::to_string(report.settings.seed));
    json.Field("gain_spread_percent", report.settings.gainSpreadPercent);
    json.Field("periods_simulated", kMonteCarloPeriods);
    json.Field("threads", outcome.threads);
    json.Field("elapsed_s", outcome.elapsedSeconds);
    json.Field("ended", statistics.runs);
    json.Field("measured", statistics.measured);
    json.Field("not_oscillating", statistics.notOscillating);
    json.Field("failed", statistics.failed);
    // failures is the sum of the two failure counts, so readers need not add them.
    json.Field("failures", statistics.notOscillating + statistics.failed);
    json.Field("predicted_hz_min", statistics.predicted.minHz);
    json.Field("predicted_hz_max", statistics.predicted.maxHz);
    json.Field("nominal_hz", statistics.nominalHz);
    json.Field("share_inside", statistics.shareInside);
    optional("percentile_1_hz", statistics.percentile1Hz);
    optional("median_hz", statistics.medianHz);
    optional("percentile_99_hz", statistics.percentile99Hz);
    optional("lowest_hz", statistics.lowestHz);
    optional("highest_hz", statistics.highestHz);
    // One entry per run in the order drawn: its frequency, or null when it has none.
    json.Key("frequencies_hz");
    json.Begin('[');
    for (const MonteCarloRun& run : outcome.runs) {
        if (run.frequencyHz)
            json.Number(*run.frequencyHz);
        else
            json.Null();
    }
    json.End(']');
    json.End('}');
}

}  // namespace

std::string_view MonteCarloStatusName(const MonteCarloReport& report) {
    // The checks run in order of precedence: a missing simulator outweighs a refusal, and a
    // refusal outweighs cancellation.
    if (report.outcome.simulatorMissing)
        return "unavailable";
    if (!report.outcome.refusal.empty())
        return "refused";
    return report.outcome.cancelled ? "cancelled" : "done";
}

std::string JsonString(std::string_view text) {
    constexpr std::string_view kHex = "0123456789abcdef";
    std::string out = "\"";
    while (!text.empty()) {
        const auto c = static_cast<std::uint8_t>(text.front());
        // Bytes that start no well-formed sequence are replaced one at a time by U+FFFD, so two
        // stray bytes give two replacement characters.
        const std::size_t length = Utf8Length(text);
        if (length == 0) {
            out += "\\ufffd";
            text.remove_prefix(1);
            continue;
        }
        // Escapes apply only to single-byte sequences: a multi-byte lead is at least 0xC2, so it
        // always reaches the copying branch.
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out.append(text.substr(0, length));
        }
        text.remove_prefix(length);
    }
    return out + "\"";
}

std::string CheckJson(const CheckSource& source, const DesignCheck& check, std::string_view version,
                      const CheckSimulation* simulation, const MonteCarloReport* monteCarlo) {
    JsonWriter json;
    // The sections are written in a fixed order. simulated and monte_carlo appear only when their
    // pointers are not null.
    json.Begin('{');
    json.Field("program", std::string_view("quellarin-check"));
    json.Field("version", version);
    WriteInputs(json, source, check);
    WriteOptions(json, check.options);
    json.Key("ideal");
    json.Begin('{');
    for (std::size_t i = 0; i < kIdealKeys.size(); ++i)
        json.Field(kIdealKeys[i], check.idealTexts[i]);
    json.End('}');
    WriteParts(json, check);
    // The check's own transistor always reports its cut-off choice as advised.
    WriteTransistor(json, check.transistor, "advised");
    WritePredicted(json, check);
    WriteTolerance(json, check);
    json.Key("warnings");
    json.Begin('[');
    for (const Warning& warning : check.warnings) {
        json.Begin('{');
        json.Field("code", warning.code);
        json.Field("text", warning.text);
        json.End('}');
    }
    json.End(']');
    // The bill of materials is rebuilt here from the check rather than passed in.
    WriteBillOfMaterials(json, check);
    if (simulation != nullptr)
        WriteSimulated(json, *simulation);
    if (monteCarlo != nullptr)
        WriteMonteCarlo(json, *monteCarlo);
    json.End('}');
    return json.Take();
}

}  // namespace quellarin
