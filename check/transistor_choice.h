// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The real transistors a design can be checked with, from the library of parts, and what a real
// part changes against the h21э the design was computed with.
//
//   name --FindLibraryTransistor--> the part and its model, or the message listing the names
//   model + the design's current --FiguresAt--> its DC gain and fT there (Gummel–Poon, the
//       same numbers ngspice's operating point and AC run give)
//   figures + h21э --CompareGain--> a warning when the gain lies below h21э (the circuit leaves
//       saturation) or far above it (deeper saturation, a longer turn-off)
//
// The circuit's transistor conducts about Uип/R1 with its collector near the emitter; the
// figures are taken at that current and half the supply, where an AC run would measure them.

#include "check/design_check.h"
#include "parts/parts_library.h"
#include "sim/transistor_model.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quellarin {

struct LibraryTransistor {
    const parts::Part* part = nullptr;
    sim::TransistorModel model;
};

// The library's transistors, in its order.
std::vector<LibraryTransistor> LibraryTransistors();

// The transistor of that name in any case, or a message naming those there are.
std::variant<LibraryTransistor, std::string> FindLibraryTransistor(std::string_view name);

struct TransistorFigures {
    double collectorA = 0;
    double gain = 0;                 // DC, Ic/Ib
    std::optional<double> cutoffHz;  // fT, where |h21| falls to 1; none where it never does
};

TransistorFigures FiguresAt(const sim::TransistorModel& model, double collectorA,
                            double collectorEmitterV);

// The circuit's collector current, Uип/R1 with the standard R1, and the collector voltage the
// figures are taken at, half the supply.
double DesignCollectorA(const DesignCheck& check);
double DesignCollectorV(const DesignCheck& check);

// A gain this many times h21э is "far above": the turn-off is then noticeably longer.
inline constexpr double kFarAboveGain = 2.0;

// The warning a real part's gain calls for against the entered h21э, or nothing.
std::optional<Warning> CompareGain(std::string_view partName, const TransistorFigures& figures,
                                   float enteredGain, std::string_view separator);

// The reverse base–emitter limit that choosing a transistor by name sets, V: the library part's
// datasheet rating where it has one, else the check's default (the generic transistor, a part
// without a rating, a name the library does not know).
float ReverseLimitFor(std::string_view partName);

// The warning about the reverse base–emitter voltage for a part with a datasheet rating: the
// rating and where it comes from.
std::string RatingSentence(const parts::Part& part, std::string_view separator);

// The protection diode's continuous reverse voltage, V (1N4148: VR 75 V in onsemi's and
// Vishay's datasheets).
inline constexpr double kProtectionDiodeReverseV = 75;

// With a protection diode the reverse voltage stands across the blocked diode, not the junction:
// the reverse-voltage warning says so, and warns only where the diode's own rating is exceeded.
void ProtectedByDiode(DesignCheck& check, std::string_view separator);

// The list for --list-transistors: one line per transistor, its name, description, reverse
// rating and, at `collectorA` (the design's current, or 1 mA), its gain and fT.
std::string TransistorListText(double collectorA, double collectorEmitterV,
                               std::string_view separator);

}  // namespace quellarin
