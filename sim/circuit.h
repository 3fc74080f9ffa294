// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The designed circuit as a netlist for ngspice: the values of the parts and the period the
// caller expects become a plan (how long to simulate, the largest step, the simulator's
// tolerances) and then the netlist text, or a reason why the design cannot be simulated.
//
//   CircuitValues --PlanSimulation--> SimulationPlan --BuildNetlist--> netlist text
//
// The circuit is the main window's picture: the rail at -Uип, R1 and R4 from the rail to the
// collectors of VT1 and VT2, R2 and R3 from the rail to the bases of VT2 and VT1, C1 from the
// collector of VT1 to the base of VT2, C2 from the collector of VT2 to the base of VT1, two p-n-p
// transistors with their emitters on the common wire; the output is the collector of VT2. The
// netlist is deterministic text that carries its own comments, so that the user can run it in
// a simulator of their own; it writes its waveform to kWaveformFileName in the folder it runs in.
//
// A Monte Carlo run gives each part its own value (R1 ≠ R4, R2 ≠ R3, C1 ≠ C2) and each transistor
// its own gain (PartSpread); its netlist then names two transistor models. Without a spread the
// netlist is the symmetric circuit's, one model for both transistors.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "sim/transistor_model.h"

namespace quellarin::sim {

// Enough start-up periods to settle and enough whole periods to measure, even when the circuit
// runs at a quarter of the expected frequency.
inline constexpr int kPlannedPeriods = 20;
inline constexpr int kStepsPerPeriod = 100;

// Each part's value and each transistor's gain as a multiple of the pair's value in
// CircuitValues: one draw of a Monte Carlo run. A user's model has its BF (or SPICE's default
// gain) multiplied.
struct PartSpread {
    double r1 = 1, r2 = 1, r3 = 1, r4 = 1;
    double c1 = 1, c2 = 1;
    double gain1 = 1, gain2 = 1;  // VT1, VT2
};

struct CircuitValues {
    double supplyVoltage;        // Uип, V; the rail sits at -Uип
    double collectorResistance;  // R1 = R4, Ω
    double baseResistance;       // R2 = R3, Ω
    double capacitance;          // C1 = C2, F
    double gain;                 // h21э, the generic transistor's BF
    double cutoffFrequency;      // fгр, Hz; the generic transistor's TF = 1/(2π·fгр)
    // The user's own transistor replaces the generic one, gain and cut-off frequency included.
    std::optional<TransistorModel> transistor;
    double expectedPeriod;  // s, the period the caller predicts for the output
    // Each part on its own; nothing: the symmetric circuit.
    std::optional<PartSpread> spread = std::nullopt;
    // How many expected periods to simulate: fewer make a quicker run that still measures the
    // frequency over a few whole periods once the start-up is over.
    int plannedPeriods = kPlannedPeriods;
};

struct SimulationPlan {
    double stopTime;         // s, plannedPeriods expected periods
    double maxStep;          // s, an expected period / kStepsPerPeriod
    double gmin;             // S, the conductance ngspice puts across every junction
    double transitTime;      // s, the TF written into the model
    bool transitTimeRaised;  // the transistor's own TF was too short for this time scale
};

// The file that the netlist's control block writes: time and every trace of sim/waveform.
inline constexpr std::string_view kWaveformFileName = "waveform.txt";

// The plan, or a message (Russian, UTF-8) saying why the design cannot sensibly be simulated.
// Numbers in the message use the caller's decimal separator.
std::variant<SimulationPlan, std::string> PlanSimulation(const CircuitValues& values,
                                                         std::string_view decimalSeparator);

// The netlist for a plan that PlanSimulation gave for the same values.
std::string BuildNetlist(const CircuitValues& values, const SimulationPlan& plan);

// CJE + CJC of the transistor the netlist uses, F: a coupling capacitor not much larger than
// this leaves the timing to the transistors.
double JunctionCapacitance(const CircuitValues& values);

}  // namespace quellarin::sim
