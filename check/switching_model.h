// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The astable multivibrator at the level of its switches: what each half-period does, from the
// parts and the transistor, in its steady state.
//
//   TransistorParameters + AstableParts --OperateAstable--> both half-periods, the output's
//       frequency, duty cycle and levels, the reverse base voltage, the saturation verdict
//
// In each half-period one transistor conducts and the other is cut off:
// 1. The switch. The newly conducting collector steps down to Uкэ.нас and drags the cut-off
//    base with it through the timing capacitor. Every node keeps its charge: the cut-off base
//    also gives up the charge its transistor stored (TF, TR) and its junctions' charge, so it
//    ends Uкэ.нас minus the capacitor's voltage plus those charges over C below its emitter —
//    a reverse voltage of about Uип minus the conducting junction's voltage. The newly
//    conducting base takes its own stored charge from the recovery capacitor.
// 2. The cut-off collector recovers towards Uип through its resistor and the recovery capacitor,
//    which feeds the conducting base (τ1 = Rк·C): a large base current at first, then less.
// 3. The cut-off base recharges towards Uип through its resistor (τ2 = Rб·(C + its junctions'
//    average capacitances)); its collector junction passes it a share of the collector's rise.
// 4. The conducting transistor stays saturated while its base current times its gain carries
//    its collector resistor's current and the cut-off base's (Uкэ.нас from the Ebers–Moll
//    equations on the way, rising near the edge). Once it cannot, its collector creeps up with
//    the falling base current and the cut-off base rises with it: C now recharges through
//    Rб + Rк. A transistor can also saturate again.
// 5. The switch back. The cut-off transistor's collector current must take the conducting
//    one's excess base current and make the loop gain of the pair 1 (for a signal that grows
//    as fast as the base rises, so the capacitors pass it only in part); its Vбэ there is the
//    threshold, lower than the conducting junction's voltage, which comes from IS at the larger
//    base current. Near it, the loop's own feedback lifts the base by Vt·G; the pair runs away
//    where that has no equilibrium, when the base without the feedback lies n·Vt below the
//    threshold.
// 6. The switch itself takes time: followed through the transistors' charges (transit time,
//    emitter junction) in the two node pairs the capacitors tie together, against the same
//    switch with a transistor ten thousand times faster.
// Each half-period starts from the node voltages and stored charge the last one left, and the
// pair is followed until they repeat: a fixed point of the period, reached in a few periods
// (Aitken's extrapolation speeds it up). The parts may differ between the two halves
// (tolerance corners).
//
// Measured against ngspice over designs across the accepted inputs (tests/perf/
// prediction_study): within ±3 % for nearly all designs whose C is at least 20 times
// CJE + CJC. Below that the junctions take over the switching and the prediction is no more
// than a guide.

#include "check/transistor_physics.h"

#include <array>

namespace quellarin {

// The circuit as the main window draws it: R1 and R4 the collector resistors of VT1 and VT2,
// R2 and R3 the base resistors of VT2 and VT1, C1 from VT1's collector to VT2's base, C2 from
// VT2's collector to VT1's base. Ω, F, V.
struct AstableParts {
    double supplyV;
    double r1Ohm, r2Ohm, r3Ohm, r4Ohm;
    double c1Farad, c2Farad;
};

AstableParts SymmetricParts(double supplyV, double collectorOhm, double baseOhm, double farad);

// One half-period, named by its conducting transistor. Voltages are magnitudes from the
// emitters (a p-n-p collector at −0.05 V has 0.05 V).
struct HalfPeriod {
    double durationS = 0;
    double conductingBaseV = 0;      // Vbe of the conducting transistor at the start
    double reverseBaseV = 0;         // how far the cut-off base starts beyond its emitter
    double thresholdV = 0;           // the cut-off base's voltage when it switches on
    double lowCollectorV = 0;        // the conducting collector at the start (Uкэ.нас)
    double endCollectorV = 0;        // the conducting collector at the end (creep included)
    double recoveredCollectorV = 0;  // the cut-off collector at the end
    double saturatedS = 0;           // how long the conducting transistor stayed saturated
    bool saturatedToEnd = false;
    // At the end, the conducting base current times the gain over the collector current that
    // saturation needs (its resistor's current and the cut-off base's): 1 or more, saturated.
    double endOverdrive = 0;
    double outputMiddleS = 0;  // when the recovering collector passed the middle of its swing
    double switchDelayS = 0;   // the switch that ends it, from the threshold to the other side
};

enum class AstableVerdict {
    Oscillates,
    // A half-period does not end: the pair's loop gain does not reach 1 at the pace the cut-off
    // base approaches its threshold (gains too low for these resistors, or the transistors'
    // charges and junction capacitances too large for C).
    NoLoopGain,
    // A switch does not cut the other transistor off: its base is not taken below its
    // threshold (the step is lost in the transistors' stored charge and junction capacitances,
    // as with a transistor too slow for the design or C not much larger than CJE + CJC).
    NotCutOff,
    // The fixed point was not found (a half-period without end).
    NoSteadyState,
};

struct AstableOperation {
    AstableVerdict verdict = AstableVerdict::NoSteadyState;
    HalfPeriod vt1Conducting;
    HalfPeriod vt2Conducting;
    double periodS = 0;
    double outputHz = 0;
    // Share of the period that VT2's collector (the output) spends nearer to the emitters,
    // measured between the middles of its swing as a simulation would.
    double dutyCycle = 0;
    double outputLowV = 0;   // VT2's collector while VT2 conducts
    double outputHighV = 0;  // VT2's collector at the end of its recovery
    double swingV = 0;
    double reverseBaseEmitterV = 0;  // the larger of the two halves
    bool saturated = false;          // both conducting transistors saturated to their ends
    double saturatedShare = 0;       // the smaller share of a half-period spent saturated
    double overdriveMin = 0;         // the smaller of the two halves' endOverdrive
    int periodsToSettle = 0;
};

AstableOperation OperateAstable(const TransistorParameters& transistor, const AstableParts& parts);

// The circuit over its parts' tolerances: R1–R4, C1 and C2 each at either limit, each corner
// with the nominal switching times (they move by a small share of themselves). All 64 corners,
// or the 10 that bound them (switching_model.cpp says which and why): found over designs across
// the inputs to give the same frequency range within 1.3e-4, the same saturation verdict and
// the least overdrive within 0.005 as all 64.
enum class CornerSearch { Extremes, All };
struct ToleranceCorners {
    AstableOperation nominal;
    double outputHzMin = 0;
    double outputHzMax = 0;
    double reverseBaseEmitterVMax = 0;
    double saturatedShareMin = 0;  // the least share of a half-period spent saturated
    double overdriveMin = 0;       // the least endOverdrive
    // At every corner that oscillates, both transistors saturated to the end (notOscillating
    // counts the others).
    bool saturatedEverywhere = false;
    int corners = 0;
    int notOscillating = 0;  // corners without a steady oscillation
    // Where the extremes lie: −1 or +1 for R1, R2, R3, R4, C1, C2 at their lower or upper limit.
    std::array<int, 6> slowest{};
    std::array<int, 6> fastest{};
    std::array<int, 6> leastSaturated{};
    std::array<int, 6> mostReverse{};
};

// resistorShare, capacitorShare: the tolerances as shares (0.05 for ±5 %).
ToleranceCorners OperateOverTolerances(const TransistorParameters& transistor,
                                       const AstableParts& nominal, double resistorShare,
                                       double capacitorShare,
                                       CornerSearch search = CornerSearch::Extremes);

}  // namespace quellarin
