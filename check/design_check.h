// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The design check: from a validated design to the parts a user can buy, the frequency the
// circuit will run at with them, its spread over the parts' tolerances, and what to watch out for.
//
//   DesignInputs + CheckOptions --RunDesignCheck--> DesignCheck, or the one message that stops it
//
// 1. Ideal values: the calculator's own equations and texts (calc/), so they read exactly as in
//    the main window; a value too small to build stops the check with the calculator's message.
// 2. Parts: R1 the standard value nearest by ratio to the ideal R1 (a tie goes up); R2 the largest
//    standard value not above h21э·R1/margin, with the chosen R1, compared exactly; C the standard
//    value that brings the predicted half-period closest by ratio to 1/f.
// 3. Prediction: when one transistor opens, its collector rises by the swing ΔU and lifts the
//    other's base by as much; that base recharges through R2 toward −Uип until the junction
//    opens again:  t = R2·C·ln((Uип + ΔU − Uбэ)/(Uип − Uбэ)),  ΔU = min(Uип, h21э·(Uип −
//    Uбэ)·R1/R2). The output repeats after two half-periods.
// 4. Tolerance: the eight corners of R1, R2 and C at their limits.
// 5. Warnings: each a stable code and one Russian sentence.
//
// Everything but the choice of parts is double precision; the design's singles enter exactly.

#include "calc/design_equations.h"
#include "check/series.h"
#include "sim/circuit.h"

#include <array>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quellarin {

// The check's own inputs. The numbers are singles, read like the design's fields.
struct CheckOptions {
    Series resistors = Series::E24;
    Series capacitors = Series::E12;
    float saturationMargin = 1.0f;  // R2 ≤ h21э·R1 / margin; 1 is the design's own edge
    float baseEmitterV = 0.6f;      // Uбэ of an open junction
    float resistorTolerancePercent = 5.0f;
    float capacitorTolerancePercent = 10.0f;
    float reverseLimitV = 5.0f;  // allowed reverse base–emitter voltage
    // The library part the transistor is, by name ("BC557B"); empty for the generic one or a
    // user's model.
    std::string transistorPart;
    // The protection diode in series with each emitter or base.
    sim::ProtectionDiode diode = sim::ProtectionDiode::None;
};

// One set of parts and what the circuit does with them.
struct Operation {
    double swingV = 0;               // ΔU, the collector swing
    bool saturated = false;          // the swing is the full Uип
    double halfPeriodS = 0;          // t
    double outputHz = 0;             // 1 / (2t)
    double saturationRatio = 0;      // h21э·R1/R2: 1 or more keeps the open transistor saturated
    double reverseBaseEmitterV = 0;  // ΔU − Uбэ, the cut-off base against its emitter
};

struct CircuitParts {
    double r1Ohm;
    double r2Ohm;
    double cFarad;
};

// The prediction for one set of parts. Needs Uбэ < Uип and positive parts.
Operation Operate(float gain, double supplyV, double baseEmitterV, const CircuitParts& parts);

struct PartChoice {
    StandardValue value;
    double ideal = 0;             // Ω or F: the design's own value
    double deviationPercent = 0;  // how far the standard value lies from it
};

struct Warning {
    std::string code;  // stable, snake_case
    std::string text;  // one Russian sentence
};

struct ToleranceSpread {
    double outputHzMin = 0;
    double outputHzMax = 0;
    double saturationRatioMin = 0;      // at the worst corner
    double reverseBaseEmitterVMax = 0;  // at the worst corner
};

struct DesignCheck {
    DesignInputs inputs{};
    CheckOptions options;
    DesignResults design{};
    std::array<std::string, 5> idealTexts;  // Label10 to Label14 of the main window
    double enteredHz = 0;                   // f, the rate of half-periods
    PartChoice r1, r2, c;
    Operation nominal;
    // The capacitance that would give the entered frequency at the output with the chosen
    // resistors, and its nearest standard value.
    double cForEnteredOutput = 0;
    StandardValue cForEnteredOutputStandard;
    ToleranceSpread tolerance;
    std::vector<Warning> warnings;
};

using CheckOutcome = std::variant<DesignCheck, std::string>;

// `separator` is the one the texts are written with (ideal values, warnings).
CheckOutcome RunDesignCheck(const DesignInputs& inputs, const CheckOptions& options,
                            std::string_view separator);

}  // namespace quellarin
