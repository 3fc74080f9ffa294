// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The design check: from a validated design to the parts a user can buy, the transistor it is
// checked with, the frequency the circuit will run at with them, its spread over the parts'
// tolerances, and what to watch out for.
//
//   DesignInputs + CheckOptions --RunDesignCheck--> DesignCheck, or the one message that stops it
//
// 1. Ideal values: the calculator's own equations and texts (calc/), so they read exactly as in
//    the main window; a value too small to build stops the check with the calculator's message.
// 2. The transistor: the model the options give (a library part, a user's .model), or the generic
//    small-signal transistor with the cut-off frequency the check advises, made so that an AC run
//    measures that frequency at the circuit's collector current (checked_transistor.h).
// 3. Parts: R1 the standard value nearest by ratio to the ideal R1 (a tie goes up); R2 the largest
//    standard value not above h21э·R1/margin, with the chosen R1, compared exactly; C the standard
//    value nearest by ratio to the C whose predicted half-period is 1/f, the design's timing.
//    The user's margin is the most it may be: where the output at it would not reach both levels
//    (at a low h21э R2 comes near R1, and the cut-off collector cannot recover through R1·C in a
//    half-period), the parts are chosen again at lower margins, down to 1, and the largest whose
//    design switches is used, preferably one saturated at every tolerance corner.
// 4. Prediction: the switch-level model of the astable (switching_model.h) for those parts and
//    that transistor: the half-periods, the output's frequency, duty cycle and levels, the reverse
//    base–emitter voltage, and how long the conducting transistor stays saturated.
// 5. Tolerance: the same model at the corners that bound R1–R4, C1 and C2 at their limits.
// 6. Warnings: each a stable code and one Russian sentence.
//
// Saturation has one rule, the model's: the conducting transistor is saturated while h21э times
// its base current carries its collector's current (its resistor's and the cut-off base's). The
// window's texts, the JSON's `saturated` and `saturation_holds` and the warning `saturation_lost`
// all read it; the ratio h21э·R1/R2 is shown for information only.
//
// Measured against ngspice with the same transistor (tests/perf/prediction_study): the output
// frequency within ±3 % for nearly every accepted design whose C is at least 20 times the
// transistor's CJE + CJC; below that a warning leaves the answer to the simulation.

#include "calc/design_equations.h"
#include "check/checked_transistor.h"
#include "check/series.h"
#include "check/switching_model.h"
#include "sim/circuit.h"
#include "sim/transistor_model.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quellarin {

// The check's own inputs. The numbers are singles, read like the design's fields.
struct CheckOptions {
    Series resistors = Series::E24;
    Series capacitors = Series::E12;
    // R2 ≤ h21э·R1 / margin. 2 keeps the worked examples' transistors saturated for the whole
    // half-period at every tolerance corner (they need 1.25–1.75).
    float saturationMargin = 2.0f;
    float resistorTolerancePercent = 5.0f;
    float capacitorTolerancePercent = 10.0f;
    float reverseLimitV = 5.0f;  // allowed reverse base–emitter voltage
    // The transistor to check with; nothing: the generic one at the advised cut-off frequency.
    std::optional<sim::TransistorModel> transistor;
    // The library part it is, by name ("BC557B"); empty for the generic one or a user's model.
    std::string transistorPart;
    // The protection diode in series with each emitter or base. C is chosen for the circuit
    // without it; the prediction, the tolerance range and the simulation include it.
    sim::ProtectionDiode diode = sim::ProtectionDiode::None;
};

struct PartChoice {
    StandardValue value;
    double ideal = 0;             // Ω or F: the design's own value
    double deviationPercent = 0;  // how far the standard value lies from it
};

struct Warning {
    std::string code;  // stable, snake_case
    std::string text;  // one Russian sentence
};

// The circuit over its parts' tolerances.
struct ToleranceSpread {
    double outputHzMin = 0;
    double outputHzMax = 0;
    double reverseBaseEmitterVMax = 0;  // at the worst corner
    bool saturatedEverywhere = false;   // to the end of each half at every corner that oscillates
    double saturatedShareMin = 0;       // the least share of a half-period spent saturated
    double overdriveMin = 0;            // the least h21э·Iб over the needed collector current
    int notOscillating = 0;             // corners without a steady oscillation
};

struct DesignCheck {
    DesignInputs inputs{};
    CheckOptions options;
    DesignResults design{};
    std::array<std::string, 5> idealTexts;  // Label10 to Label14 of the main window
    double enteredHz = 0;                   // f, the rate of half-periods
    double advisedCutoffHz = 0;             // the cut-off frequency the check advises
    CheckedTransistor transistor;
    PartChoice r1, r2, c;
    // The margin R2 was chosen with: the options' one, or, where the design at it is predicted
    // not to switch fully, the largest lower one down to 1 whose design does; and why it is lower
    // ("снижен с 2 до 1,35: при h21э = 3 …"), empty where it is not.
    float saturationMarginUsed = 0;
    std::string saturationMarginNote;
    double saturationRatio = 0;  // h21э·R1/R2 of the standard parts, for information
    AstableOperation nominal;    // with the standard parts
    // The capacitance that would give the entered frequency at the output with the chosen
    // resistors, and its nearest standard value; 0 while the circuit is predicted not to
    // oscillate.
    double cForEnteredOutput = 0;
    StandardValue cForEnteredOutputStandard;
    ToleranceSpread tolerance;
    std::vector<Warning> warnings;
};

using CheckOutcome = std::variant<DesignCheck, std::string>;

// `separator` is the one the texts are written with (ideal values, warnings).
CheckOutcome RunDesignCheck(const DesignInputs& inputs, const CheckOptions& options,
                            std::string_view separator);

inline bool Oscillates(const AstableOperation& operation) {
    return operation.verdict == AstableVerdict::Oscillates;
}

// The cut-off frequency the design needs (its first ideal value), Hz.
double NeededCutoffHz(const DesignCheck& check);

// The collector current and voltage at which the generic transistor is given its cut-off
// frequency: Uип/R1, the current of a saturated collector, at half the supply.
double CutoffFitCollectorA(const DesignCheck& check, double collectorOhm);
double CutoffFitCollectorV(const DesignCheck& check);

}  // namespace quellarin
