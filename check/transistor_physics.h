// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A bipolar transistor as ngspice's Gummel–Poon model describes it, at the simulator's default
// temperature (27 °C), reduced to what the multivibrator and a parts list ask of it: the
// base–emitter voltage at a current, the DC gain, the transition frequency and the voltages of
// a saturated transistor.
//
//   generic transistor (h21э, fгр) or a parsed .model --> TransistorParameters
//   TransistorParameters + bias --> Vбэ, gain, fT (as an ngspice AC run measures it),
//                                   saturated Vбэ and Uкэ.нас
//
// Voltages and currents are magnitudes: a p-n-p transistor is an n-p-n one with every sign
// turned, so "Vbe = 0.65 V" of a p-n-p part means its base 0.65 V below its emitter. What the
// model does not give takes SPICE's default, as ngspice would.

#include "sim/transistor_model.h"

#include <limits>
#include <optional>

namespace quellarin {

// A protection diode in series with the transistor's emitter or base lead. Its forward drop at
// the lead's current adds to the terminal voltages as RE's or RB's does; in reverse it blocks, so
// the terminal reverse voltage is the pair's.
enum class SeriesDiode { None, Emitter, Base };

struct TransistorParameters {
    static constexpr double kNone = std::numeric_limits<double>::infinity();
    // Transport and leakage currents.
    double IS = 1e-16, BF = 100, NF = 1, ISE = 0, NE = 1.5;
    double BR = 1, NR = 1, ISC = 0, NC = 2;
    // Early voltages and knee currents; infinity where the model leaves them out (0 in SPICE).
    double VAF = kNone, VAR = kNone, IKF = kNone, IKR = kNone, NKF = 0.5;
    // Series resistances; RBM < 0 means "as RB", IRB infinity means no current crowding.
    double RB = 0, RBM = -1, IRB = kNone, RE = 0, RC = 0;
    // Depletion capacitances.
    double CJE = 0, VJE = 0.75, MJE = 0.33, CJC = 0, VJC = 0.75, MJC = 0.33, XCJC = 1, FC = 0.5;
    // Transit times; VTF infinity means no dependence on Vbc.
    double TF = 0, XTF = 0, VTF = kNone, ITF = 0, TR = 0;
    // The series diode, and its IS, N and RS.
    SeriesDiode seriesDiode = SeriesDiode::None;
    double DIS = 1e-14, DN = 1, DRS = 0;
};

// The transistor with a diode of that model in series with its emitter or base.
TransistorParameters WithSeriesDiode(TransistorParameters p, SeriesDiode place,
                                     const sim::DiodeModel& diode);

// The series diode's forward drop at the transistor's base and emitter currents; 0 without one.
double SeriesDiodeDrop(const TransistorParameters& p, double baseA, double emitterA);

// The thermal voltage kT/q at ngspice's default 27 °C, V.
inline constexpr double kThermalVoltage = 0.025864186;

// The check's generic small-signal transistor: IS 1e-14 A, BF = h21э, CJE 4.5 pF, CJC 3.5 pF,
// TF = 1/(2π·fгр) (the netlist's own transistor).
TransistorParameters GenericTransistor(double gain, double cutoffHz);

// The generic transistor whose transition frequency at a bias is the asked one, as an ngspice AC
// run measures it. Its time 1/(2π·fT) is shared between the transit time and the junction
// capacitances' charging (C·Vt/Ic): the capacitances keep their values while they take at most
// half of it, and are scaled down to half of it where they would take more (at small currents
// and high frequencies); TF gets the rest.
struct CutoffFit {
    TransistorParameters transistor;
    double capacitanceScale = 1;  // of CJE and CJC: 1, or less where they had to shrink
};
CutoffFit GenericTransistorWithCutoff(double gain, double cutoffHz, double collectorA,
                                      double collectorEmitterV);

// A transistor without junction capacitances or transit time: IS 1e-14 A, BF = h21э.
TransistorParameters CapacitanceFreeTransistor(double gain);

// A user's or a library's model, its parameters read by ngspice's names and aliases (VA, IK,
// NK, PE, ME, PC, MC, C2, C4 ...); the rest keep SPICE's defaults.
TransistorParameters ParametersOf(const sim::TransistorModel& model);

// Forward-active operation at a collector current and collector–emitter voltage, terminal
// values.
struct ActiveBias {
    double baseEmitterV;
    double baseA;
    double gain;          // Ic / Ib, the DC gain
    double storedCharge;  // the base's diffusion charge (TF, TR), C
};
ActiveBias ForwardActive(const TransistorParameters& p, double collectorA,
                         double collectorEmitterV);

// Base–emitter voltage at a collector current (forward-active, at collectorEmitterV).
double BaseEmitterVoltage(const TransistorParameters& p, double collectorA,
                          double collectorEmitterV);

// DC gain Ic/Ib at a collector current: BF lowered at high currents (IKF) and at low ones (ISE),
// raised by the Early effect (VAF).
double DcGain(const TransistorParameters& p, double collectorA, double collectorEmitterV);

// The frequency at which the common-emitter current gain |ic/ib| (collector held at a fixed
// voltage, base driven by a current) falls to 1, from the small-signal model at that bias:
// gm, the depletion capacitances at their voltages, the diffusion capacitance of TF, RB, RE
// and RC. Nothing when the gain never exceeds 1.
std::optional<double> TransitionFrequency(const TransistorParameters& p, double collectorA,
                                          double collectorEmitterV);

// The low-frequency small-signal gain hfe = dIc/dIb at that bias.
double SmallSignalGain(const TransistorParameters& p, double collectorA, double collectorEmitterV);

// The intrinsic transistor at junction voltages (no series resistances): its collector and
// base currents, and the charge its base holds (the diffusion charge of TF and TR and the
// emitter junction's depletion charge), for a transient that follows it step by step.
struct IntrinsicState {
    double collectorA;
    double baseA;
    double baseCharge;
    // Their derivatives by Vbe and by Vbc.
    double collectorByVbe, collectorByVbc;
    double baseByVbe, baseByVbc;
    double chargeByVbe, chargeByVbc;
};
IntrinsicState AtJunctions(const TransistorParameters& p, double vbe, double vbc);

// A saturated transistor: both junctions forward, collector current below gain × base current.
struct SaturatedBias {
    double baseEmitterV;
    double collectorEmitterV;
    double storedCharge;  // the base's diffusion charge (TF, TR), C: what turning it off removes
    // Of it, the collector side's (TR): it builds up through the base current with the reverse
    // lifetime TR·BR, not at the switch.
    double reverseCharge = 0;
};
// Nothing when `collectorA` is at or beyond what `baseA` can hold in saturation.
std::optional<SaturatedBias> Saturate(const TransistorParameters& p, double baseA,
                                      double collectorA);

// Ic/Ib where the collector junction stops conducting (Vbc = 0), at a collector current: above
// it the transistor leaves saturation.
double SaturationEdgeGain(const TransistorParameters& p, double collectorA);

// Depletion capacitance of the emitter or collector junction at a voltage across it (positive
// forward), F, with SPICE's linear extension above FC·VJ.
double EmitterJunctionCapacitance(const TransistorParameters& p, double voltage);
double CollectorJunctionCapacitance(const TransistorParameters& p, double voltage);

// The charge of the emitter or collector junction's depletion capacitance at a voltage across
// it, C, counted from 0 V; differences give what a large swing moves.
double EmitterJunctionCharge(const TransistorParameters& p, double voltage);
double CollectorJunctionCharge(const TransistorParameters& p, double voltage);

}  // namespace quellarin
