// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "check/transistor_physics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <string_view>

namespace quellarin {
namespace {

constexpr double kVt = kThermalVoltage;
constexpr double kInfinite = std::numeric_limits<double>::infinity();

// The generic transistor of the netlist.
constexpr double kGenericSaturationCurrent = 1e-14;
constexpr double kGenericEmitterCapacitance = 4.5e-12;
constexpr double kGenericCollectorCapacitance = 3.5e-12;

// A series resistance the model leaves out, in the small-signal network: far below every other
// impedance there, and no division by zero.
constexpr double kShortOhm = 1e-6;

// The currents and charges of the intrinsic transistor at internal junction voltages.
struct Intrinsic {
    double ic;
    double ib;
    double qb;
    double forward;  // If = IS·(exp(Vbe/NF·Vt) − 1)
    double reverse;  // Ir
};

double Diode(double saturation, double v, double emission) {
    return saturation * std::expm1(v / (emission * kVt));
}

double BaseCharge(const TransistorParameters& p, double vbe, double vbc, double forward,
                  double reverse) {
    const double q1 = 1.0 / (1.0 - vbc / p.VAF - vbe / p.VAR);
    const double q2 = forward / p.IKF + reverse / p.IKR;
    const double root = p.NKF == 0.5 ? std::sqrt(std::max(0.0, 1.0 + 4.0 * q2))
                                     : std::pow(std::max(0.0, 1.0 + 4.0 * q2), p.NKF);
    return q1 * (1.0 + root) / 2.0;
}

Intrinsic Evaluate(const TransistorParameters& p, double vbe, double vbc) {
    Intrinsic t{};
    t.forward = Diode(p.IS, vbe, p.NF);
    t.reverse = Diode(p.IS, vbc, p.NR);
    const double leakE = Diode(p.ISE, vbe, p.NE);
    const double leakC = Diode(p.ISC, vbc, p.NC);
    t.qb = BaseCharge(p, vbe, vbc, t.forward, t.reverse);
    t.ic = (t.forward - t.reverse) / t.qb - t.reverse / p.BR - leakC;
    t.ib = t.forward / p.BF + leakE + t.reverse / p.BR + leakC;
    return t;
}

// The base resistance at a base current, as SPICE varies it between RB and RBM.
double BaseResistance(const TransistorParameters& p, double ib, double qb) {
    const double rbm = p.RBM < 0 ? p.RB : p.RBM;
    if (p.RB <= 0)
        return 0;
    if (!std::isfinite(p.IRB) || ib <= 0)
        return rbm + (p.RB - rbm) / qb;
    const double pi2 = std::numbers::pi * std::numbers::pi;
    const double root = std::sqrt(ib / p.IRB);
    const double z = (-1.0 + std::sqrt(1.0 + 144.0 * ib / (pi2 * p.IRB))) / (24.0 / pi2 * root);
    const double tz = std::tan(z);
    return rbm + 3.0 * (p.RB - rbm) * (tz - z) / (z * tz * tz);
}

// Internal Vbe of a forward-active transistor carrying `ic` at internal Vce `vce`: a closed
// form for the forward current through the base charge, then Newton on ln Ic.
double ActiveInternalVbe(const TransistorParameters& p, double ic, double vce) {
    double vbe = p.NF * kVt * std::log1p(ic / p.IS);
    const bool early = std::isfinite(p.VAF) || std::isfinite(p.VAR);
    const bool knee = std::isfinite(p.IKF);
    for (int i = 0; i < (early ? 3 : 1); ++i) {
        const double q1 = 1.0 / (1.0 - (vbe - vce) / p.VAF - vbe / p.VAR);
        double forward = ic * q1;
        // If = Ic·qb with qb = q1·(1 + √(1 + 4·If/IKF))/2: for NKF = 0.5 in closed form,
        // If = 2a + 4a²/IKF with a = Ic·q1/2.
        if (knee && p.NKF == 0.5) {
            const double a = ic * q1 / 2.0;
            forward = 2.0 * a + 4.0 * a * a / p.IKF;
        } else if (knee) {
            for (int k = 0; k < 6; ++k)
                forward = ic * q1 * (1.0 + std::pow(1.0 + 4.0 * forward / p.IKF, p.NKF)) / 2.0;
        }
        vbe = p.NF * kVt * std::log1p(forward / p.IS);
    }
    // The reverse junction and its leakage, small in the active region, by Newton steps.
    for (int i = 0; i < 3; ++i) {
        const IntrinsicState s = AtJunctions(p, vbe, vbe - vce);
        const double slope = s.collectorByVbe + s.collectorByVbc;
        if (!(s.collectorA > 0 && slope > 0))
            break;
        const double step = (ic - s.collectorA) / slope;
        vbe += step;
        if (std::fabs(step) < 1e-10)
            break;
    }
    return vbe;
}

struct ActiveState {
    double vbe;  // internal
    double vbc;  // internal
    Intrinsic currents;
    double terminalVbe;
};

ActiveState SolveActive(const TransistorParameters& p, double ic, double vceTerminal) {
    double ib = 0;
    ActiveState s{};
    for (int i = 0; i < 3; ++i) {
        const double emitterDiode =
            p.seriesDiode == SeriesDiode::Emitter ? SeriesDiodeDrop(p, ib, ic + ib) : 0.0;
        // The callers' Vce near the edge of saturation (they pass 0.05 V and up) can lie below
        // an emitter diode's drop: the transistor itself is then at that edge.
        const double vce = std::max(vceTerminal - ic * p.RC - (ic + ib) * p.RE - emitterDiode,
                                    emitterDiode > 0 ? 0.05 : -kInfinite);
        s.vbe = ActiveInternalVbe(p, ic, vce);
        s.vbc = s.vbe - vce;
        s.currents = Evaluate(p, s.vbe, s.vbc);
        if (std::fabs(s.currents.ib - ib) <= 1e-9 * s.currents.ib)
            break;
        ib = s.currents.ib;
        if (p.RC == 0 && p.RE == 0)
            break;
    }
    const double rb = BaseResistance(p, s.currents.ib, s.currents.qb);
    const double emitterA = s.currents.ib + s.currents.ic;
    s.terminalVbe =
        s.vbe + s.currents.ib * rb + emitterA * p.RE + SeriesDiodeDrop(p, s.currents.ib, emitterA);
    return s;
}

double DepletionCapacitance(double cj, double vj, double m, double fc, double v) {
    if (cj <= 0)
        return 0;
    if (v < fc * vj)
        return cj * std::pow(1.0 - v / vj, -m);
    const double f2 = std::pow(1.0 - fc, 1.0 + m);
    const double f3 = 1.0 - fc * (1.0 + m);
    return cj / f2 * (f3 + m * v / vj);
}

double DepletionCharge(double cj, double vj, double m, double fc, double v) {
    if (cj <= 0)
        return 0;
    const double knee = fc * vj;
    const auto below = [&](double u) {
        if (std::fabs(1.0 - m) < 1e-9)
            return -cj * vj * std::log(1.0 - u / vj);
        return cj * vj * (1.0 - std::pow(1.0 - u / vj, 1.0 - m)) / (1.0 - m);
    };
    if (v < knee)
        return below(v);
    const double f2 = std::pow(1.0 - fc, 1.0 + m);
    const double f3 = 1.0 - fc * (1.0 + m);
    return below(knee) + cj / f2 * (f3 * (v - knee) + m / (2.0 * vj) * (v * v - knee * knee));
}

// The forward diffusion charge: TF, raised by XTF at high currents, times If/qb.
double ForwardDiffusionCharge(const TransistorParameters& p, const Intrinsic& t, double vbc) {
    if (p.TF <= 0 || t.forward <= 0)
        return 0;
    double tf = p.TF;
    if (p.XTF > 0) {
        const double share = t.forward / (t.forward + p.ITF);
        tf *= 1.0 + p.XTF * share * share * std::exp(vbc / (1.44 * p.VTF));
    }
    return tf * t.forward / t.qb;
}

// Everything a transistor keeps in its base that turning it off must take out.
double StoredCharge(const TransistorParameters& p, const Intrinsic& t, double vbc) {
    return ForwardDiffusionCharge(p, t, vbc) + p.TR * std::max(0.0, t.reverse);
}

// The base–emitter charge that moves with Vbe: depletion plus the diffusion charge of TF.
double EmitterSideCharge(const TransistorParameters& p, double vbe, double vbc) {
    const Intrinsic t = Evaluate(p, vbe, vbc);
    return DepletionCharge(p.CJE, p.VJE, p.MJE, p.FC, vbe) + ForwardDiffusionCharge(p, t, vbc);
}

// A small complex linear system, solved in place by elimination with partial pivoting.
template <std::size_t N>
std::array<std::complex<double>, N> Solve(std::array<std::array<std::complex<double>, N>, N> a,
                                          std::array<std::complex<double>, N> b) {
    for (std::size_t col = 0; col < N; ++col) {
        std::size_t pivot = col;
        for (std::size_t row = col + 1; row < N; ++row) {
            if (std::abs(a[row][col]) > std::abs(a[pivot][col]))
                pivot = row;
        }
        std::swap(a[col], a[pivot]);
        std::swap(b[col], b[pivot]);
        for (std::size_t row = col + 1; row < N; ++row) {
            const std::complex<double> factor = a[row][col] / a[col][col];
            for (std::size_t k = col; k < N; ++k)
                a[row][k] -= factor * a[col][k];
            b[row] -= factor * b[col];
        }
    }
    std::array<std::complex<double>, N> x{};
    for (std::size_t i = N; i-- > 0;) {
        std::complex<double> sum = b[i];
        for (std::size_t k = i + 1; k < N; ++k)
            sum -= a[i][k] * x[k];
        x[i] = sum / a[i][i];
    }
    return x;
}

// The small-signal transistor at a bias: conductances and capacitances of the intrinsic part
// and the series resistances.
struct SmallSignal {
    double gbeB, gbcB, gbeC, gbcC;  // ∂Ib/∂Vbe, ∂Ib/∂Vbc, ∂Ic/∂Vbe, ∂Ic/∂Vbc
    double cbe, cbeBc;              // ∂Qbe/∂Vbe, ∂Qbe/∂Vbc
    double cbc;                     // internal part of the collector junction
    double cbx;                     // the part of the collector junction at the outer base
    double rb, re, rc;
};

SmallSignal Linearise(const TransistorParameters& p, const ActiveState& s) {
    constexpr double h = 1e-6;
    const Intrinsic beUp = Evaluate(p, s.vbe + h, s.vbc);
    const Intrinsic beDown = Evaluate(p, s.vbe - h, s.vbc);
    const Intrinsic bcUp = Evaluate(p, s.vbe, s.vbc + h);
    const Intrinsic bcDown = Evaluate(p, s.vbe, s.vbc - h);
    SmallSignal g{};
    g.gbeB = (beUp.ib - beDown.ib) / (2 * h);
    g.gbcB = (bcUp.ib - bcDown.ib) / (2 * h);
    g.gbeC = (beUp.ic - beDown.ic) / (2 * h);
    g.gbcC = (bcUp.ic - bcDown.ic) / (2 * h);
    g.cbe =
        (EmitterSideCharge(p, s.vbe + h, s.vbc) - EmitterSideCharge(p, s.vbe - h, s.vbc)) / (2 * h);
    g.cbeBc =
        (EmitterSideCharge(p, s.vbe, s.vbc + h) - EmitterSideCharge(p, s.vbe, s.vbc - h)) / (2 * h);
    const double cjc = DepletionCapacitance(p.CJC, p.VJC, p.MJC, p.FC, s.vbc);
    const double reverseSlope = (bcUp.reverse - bcDown.reverse) / (2 * h);
    g.cbc = p.XCJC * cjc + p.TR * reverseSlope;
    g.cbx = (1.0 - p.XCJC) * cjc;
    g.rb = std::max(kShortOhm, BaseResistance(p, s.currents.ib, s.currents.qb));
    g.re = std::max(kShortOhm, p.RE);
    g.rc = std::max(kShortOhm, p.RC);
    return g;
}

// |ic/ib| at angular frequency w: a unit current into the outer base, the emitter and the
// collector terminals at AC ground. Nodes: outer base, inner base, inner emitter, inner collector.
double CurrentGain(const SmallSignal& g, double w) {
    using C = std::complex<double>;
    const C j(0, 1);
    // Device currents leaving inner base (B), inner collector (Cc), as functions of node voltages
    // through vbe = Vb' − Ve', vbc = Vb' − Vc'.
    const C ybe = g.gbeB + j * w * g.cbe;              // base current per vbe
    const C ybc = g.gbcB + j * w * (g.cbeBc + g.cbc);  // base current per vbc
    const C yce = g.gbeC;                              // collector current per vbe
    const C ycc = g.gbcC - j * w * g.cbc;              // collector current per vbc
    const C yx = j * w * g.cbx;
    std::array<std::array<C, 4>, 4> a{};
    std::array<C, 4> rhs{1.0, 0.0, 0.0, 0.0};
    enum { Bo, Bi, Ei, Ci };
    // Outer base: rb to the inner base, cbx to the inner collector.
    a[Bo][Bo] += 1.0 / g.rb + yx;
    a[Bo][Bi] -= 1.0 / g.rb;
    a[Bo][Ci] -= yx;
    // Inner base: rb back, device base current.
    a[Bi][Bi] += 1.0 / g.rb + ybe + ybc;
    a[Bi][Bo] -= 1.0 / g.rb;
    a[Bi][Ei] -= ybe;
    a[Bi][Ci] -= ybc;
    // Inner collector: rc to ground, device collector current, cbx.
    a[Ci][Ci] += 1.0 / g.rc - ycc + yx;
    a[Ci][Bi] += yce + ycc;
    a[Ci][Ei] -= yce;
    a[Ci][Bo] -= yx;
    // Inner emitter: re to ground; the emitter current is the sum of the other two.
    a[Ei][Ei] += 1.0 / g.re + ybe + yce;
    a[Ei][Bi] -= ybe + ybc + yce + ycc;
    a[Ei][Ci] += ybc + ycc;
    const std::array<C, 4> v = Solve(a, rhs);
    return std::abs(v[Ci] / g.rc);
}

std::string Lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

}  // namespace

TransistorParameters GenericTransistor(double gain, double cutoffHz) {
    TransistorParameters p;
    p.IS = kGenericSaturationCurrent;
    p.BF = gain;
    p.CJE = kGenericEmitterCapacitance;
    p.CJC = kGenericCollectorCapacitance;
    p.TF = 1.0 / (2.0 * std::numbers::pi * cutoffHz);
    return p;
}

CutoffFit GenericTransistorWithCutoff(double gain, double cutoffHz, double collectorA,
                                      double collectorEmitterV) {
    CutoffFit fit;
    TransistorParameters& p = fit.transistor;
    p = GenericTransistor(gain, cutoffHz);
    const double wanted = 1.0 / (2.0 * std::numbers::pi * cutoffHz);
    // The capacitances' own time at this bias: the transition time without TF.
    p.TF = 0;
    const std::optional<double> capacitive = TransitionFrequency(p, collectorA, collectorEmitterV);
    const double capacitiveS =
        capacitive ? 1.0 / (2.0 * std::numbers::pi * *capacitive) : TransistorParameters::kNone;
    if (capacitiveS > wanted / 2) {
        fit.capacitanceScale = std::isfinite(capacitiveS) ? wanted / 2 / capacitiveS : 0.0;
        p.CJE *= fit.capacitanceScale;
        p.CJC *= fit.capacitanceScale;
        p.TF = wanted / 2;
    } else {
        p.TF = wanted - capacitiveS;
    }
    // The two times do not quite add up: one correction of TF by what is still missing.
    if (const std::optional<double> got = TransitionFrequency(p, collectorA, collectorEmitterV)) {
        const double gotS = 1.0 / (2.0 * std::numbers::pi * *got);
        p.TF = std::max(0.0, p.TF + (wanted - gotS));
    }
    return fit;
}

TransistorParameters CapacitanceFreeTransistor(double gain) {
    TransistorParameters p;
    p.IS = kGenericSaturationCurrent;
    p.BF = gain;
    return p;
}

TransistorParameters ParametersOf(const sim::TransistorModel& model) {
    TransistorParameters p;
    // SPICE reads 0 as "none" for the Early voltages, knee currents, IRB and VTF.
    const auto orNone = [](double v) { return v == 0 ? TransistorParameters::kNone : v; };
    struct Name {
        const char* name;
        double TransistorParameters::*field;
        bool zeroIsNone;
    };
    static const Name kNames[] = {
        {"is", &TransistorParameters::IS, false},   {"bf", &TransistorParameters::BF, false},
        {"nf", &TransistorParameters::NF, false},   {"ise", &TransistorParameters::ISE, false},
        {"c2", &TransistorParameters::ISE, false},  {"ne", &TransistorParameters::NE, false},
        {"br", &TransistorParameters::BR, false},   {"nr", &TransistorParameters::NR, false},
        {"isc", &TransistorParameters::ISC, false}, {"c4", &TransistorParameters::ISC, false},
        {"nc", &TransistorParameters::NC, false},   {"vaf", &TransistorParameters::VAF, true},
        {"va", &TransistorParameters::VAF, true},   {"var", &TransistorParameters::VAR, true},
        {"vb", &TransistorParameters::VAR, true},   {"ikf", &TransistorParameters::IKF, true},
        {"ik", &TransistorParameters::IKF, true},   {"ikr", &TransistorParameters::IKR, true},
        {"nkf", &TransistorParameters::NKF, false}, {"nk", &TransistorParameters::NKF, false},
        {"rb", &TransistorParameters::RB, false},   {"rbm", &TransistorParameters::RBM, false},
        {"irb", &TransistorParameters::IRB, true},  {"re", &TransistorParameters::RE, false},
        {"rc", &TransistorParameters::RC, false},   {"cje", &TransistorParameters::CJE, false},
        {"vje", &TransistorParameters::VJE, false}, {"pe", &TransistorParameters::VJE, false},
        {"mje", &TransistorParameters::MJE, false}, {"me", &TransistorParameters::MJE, false},
        {"cjc", &TransistorParameters::CJC, false}, {"vjc", &TransistorParameters::VJC, false},
        {"pc", &TransistorParameters::VJC, false},  {"mjc", &TransistorParameters::MJC, false},
        {"mc", &TransistorParameters::MJC, false},  {"xcjc", &TransistorParameters::XCJC, false},
        {"fc", &TransistorParameters::FC, false},   {"tf", &TransistorParameters::TF, false},
        {"xtf", &TransistorParameters::XTF, false}, {"vtf", &TransistorParameters::VTF, true},
        {"itf", &TransistorParameters::ITF, false}, {"tr", &TransistorParameters::TR, false},
    };
    // In the order given, so that a repeated parameter ends with its last value, as in SPICE.
    for (const sim::ModelParameter& parameter : model.parameters) {
        const std::string name = Lowered(parameter.name);
        for (const Name& known : kNames) {
            if (name == known.name) {
                p.*known.field = known.zeroIsNone ? orNone(parameter.value) : parameter.value;
                break;
            }
        }
    }
    return p;
}

TransistorParameters WithSeriesDiode(TransistorParameters p, SeriesDiode place,
                                     const sim::DiodeModel& diode) {
    p.seriesDiode = place;
    // SPICE's diode defaults: IS 1e-14 A, N 1, RS 0.
    p.DIS = sim::ModelParameterValue(diode.parameters, "IS", 1e-14);
    p.DN = sim::ModelParameterValue(diode.parameters, "N", 1);
    p.DRS = sim::ModelParameterValue(diode.parameters, "RS", 0);
    return p;
}

double SeriesDiodeDrop(const TransistorParameters& p, double baseA, double emitterA) {
    if (p.seriesDiode == SeriesDiode::None)
        return 0;
    const double current = p.seriesDiode == SeriesDiode::Emitter ? emitterA : baseA;
    if (!(current > 0))
        return 0;
    return p.DN * kVt * std::log1p(current / p.DIS) + current * p.DRS;
}

ActiveBias ForwardActive(const TransistorParameters& p, double collectorA,
                         double collectorEmitterV) {
    const ActiveState s = SolveActive(p, collectorA, collectorEmitterV);
    return {s.terminalVbe, s.currents.ib, collectorA / s.currents.ib,
            StoredCharge(p, s.currents, s.vbc)};
}

double BaseEmitterVoltage(const TransistorParameters& p, double collectorA,
                          double collectorEmitterV) {
    return ForwardActive(p, collectorA, collectorEmitterV).baseEmitterV;
}

double DcGain(const TransistorParameters& p, double collectorA, double collectorEmitterV) {
    return ForwardActive(p, collectorA, collectorEmitterV).gain;
}

IntrinsicState AtJunctions(const TransistorParameters& p, double vbe, double vbc) {
    // Evaluate's equations with their derivatives alongside.
    const double eF = std::exp(vbe / (p.NF * kVt));
    const double eR = std::exp(vbc / (p.NR * kVt));
    const double forward = p.IS * (eF - 1.0);
    const double reverse = p.IS * (eR - 1.0);
    const double dForward = p.IS * eF / (p.NF * kVt);
    const double dReverse = p.IS * eR / (p.NR * kVt);
    const double eE = p.ISE > 0 ? std::exp(vbe / (p.NE * kVt)) : 1.0;
    const double eC = p.ISC > 0 ? std::exp(vbc / (p.NC * kVt)) : 1.0;
    const double leakE = p.ISE * (eE - 1.0);
    const double leakC = p.ISC * (eC - 1.0);
    const double dLeakE = p.ISE * eE / (p.NE * kVt);
    const double dLeakC = p.ISC * eC / (p.NC * kVt);
    const double q1 = 1.0 / (1.0 - vbc / p.VAF - vbe / p.VAR);
    const double dq1Be = q1 * q1 / p.VAR;
    const double dq1Bc = q1 * q1 / p.VAF;
    const double q2 = forward / p.IKF + reverse / p.IKR;
    const double inner = std::max(1e-300, 1.0 + 4.0 * q2);
    const double root = p.NKF == 0.5 ? std::sqrt(inner) : std::pow(inner, p.NKF);
    const double dRoot = p.NKF * root / inner * 4.0;  // per unit q2
    const double qb = q1 * (1.0 + root) / 2.0;
    const double dqbBe = dq1Be * (1.0 + root) / 2.0 + q1 * dRoot * (dForward / p.IKF) / 2.0;
    const double dqbBc = dq1Bc * (1.0 + root) / 2.0 + q1 * dRoot * (dReverse / p.IKR) / 2.0;

    IntrinsicState s{};
    const double net = forward - reverse;
    s.collectorA = net / qb - reverse / p.BR - leakC;
    s.collectorByVbe = dForward / qb - net * dqbBe / (qb * qb);
    s.collectorByVbc = -dReverse / qb - net * dqbBc / (qb * qb) - dReverse / p.BR - dLeakC;
    s.baseA = forward / p.BF + leakE + reverse / p.BR + leakC;
    s.baseByVbe = dForward / p.BF + dLeakE;
    s.baseByVbc = dReverse / p.BR + dLeakC;

    // The diffusion charge TF·If/qb, TF raised by XTF, and TR·Ir; the emitter junction.
    double tf = p.TF;
    double dTfBe = 0;
    double dTfBc = 0;
    if (p.XTF > 0 && forward > 0) {
        const double share = forward / (forward + p.ITF);
        const double dShare = p.ITF * dForward / ((forward + p.ITF) * (forward + p.ITF));
        const double e = std::exp(vbc / (1.44 * p.VTF));
        tf = p.TF * (1.0 + p.XTF * share * share * e);
        dTfBe = p.TF * p.XTF * 2.0 * share * dShare * e;
        dTfBc = p.TF * p.XTF * share * share * e / (1.44 * p.VTF);
    }
    const bool diffusion = p.TF > 0 && forward > 0;
    const double diffusionCharge = diffusion ? tf * forward / qb : 0.0;
    const double reverseCharge = p.TR * std::max(0.0, reverse);
    s.baseCharge =
        diffusionCharge + reverseCharge + DepletionCharge(p.CJE, p.VJE, p.MJE, p.FC, vbe);
    s.chargeByVbe =
        (diffusion ? dTfBe * forward / qb + tf * (dForward / qb - forward * dqbBe / (qb * qb))
                   : 0.0) +
        DepletionCapacitance(p.CJE, p.VJE, p.MJE, p.FC, vbe);
    s.chargeByVbc = (diffusion ? dTfBc * forward / qb - tf * forward * dqbBc / (qb * qb) : 0.0) +
                    (reverse > 0 ? p.TR * dReverse : 0.0);
    return s;
}

double SmallSignalGain(const TransistorParameters& p, double collectorA, double collectorEmitterV) {
    const ActiveState s = SolveActive(p, collectorA, collectorEmitterV);
    return CurrentGain(Linearise(p, s), 0.0);
}

std::optional<double> TransitionFrequency(const TransistorParameters& p, double collectorA,
                                          double collectorEmitterV) {
    const ActiveState s = SolveActive(p, collectorA, collectorEmitterV);
    const SmallSignal g = Linearise(p, s);
    if (!(CurrentGain(g, 0.0) > 1.0))
        return std::nullopt;
    // Bracket the unit-gain frequency around gm/C, then close in on it: |h21| falls as 1/ω there,
    // so a secant step in log–log coordinates lands almost on it.
    const double capacitance = g.cbe + g.cbc + g.cbx;
    double lo = capacitance > 0 ? g.gbeC / capacitance / 16 : 1.0;
    double hi = lo;
    while (CurrentGain(g, lo) <= 1.0 && lo > 1e-3)
        lo /= 4;
    hi = lo * 4;
    for (int i = 0; i < 200 && CurrentGain(g, hi) > 1.0; ++i)
        hi *= 4;
    if (CurrentGain(g, hi) > 1.0)
        return std::nullopt;
    double logLo = std::log(lo);
    double logHi = std::log(hi);
    double gainLo = std::log(CurrentGain(g, lo));
    double gainHi = std::log(CurrentGain(g, hi));
    for (int i = 0; i < 60 && logHi - logLo > 1e-9; ++i) {
        double mid = logLo + gainLo * (logHi - logLo) / (gainLo - gainHi);
        // Keep the step inside the bracket and away from its ends.
        const double span = logHi - logLo;
        mid = std::clamp(mid, logLo + 0.01 * span, logHi - 0.01 * span);
        const double gainMid = std::log(CurrentGain(g, std::exp(mid)));
        if (gainMid > 0) {
            logLo = mid;
            gainLo = gainMid;
        } else {
            logHi = mid;
            gainHi = gainMid;
        }
        if (std::fabs(gainMid) < 1e-10)
            return std::exp(mid) / (2 * std::numbers::pi);
    }
    return std::exp((logLo + logHi) / 2) / (2 * std::numbers::pi);
}

std::optional<SaturatedBias> Saturate(const TransistorParameters& p, double baseA,
                                      double collectorA) {
    double qb = 1;
    double leakE = 0;
    double leakC = 0;
    double vbe = 0;
    double vbc = 0;
    Intrinsic t{};
    for (int i = 0; i < 50; ++i) {
        const double base = baseA - leakE - leakC;
        const double collector = collectorA + leakC;
        const double reverse = (p.BF * base - qb * collector) / (p.BF / p.BR + 1.0 + qb / p.BR);
        if (!(reverse > 0))
            return std::nullopt;
        const double forward = p.BF * (base - reverse / p.BR);
        if (!(forward > 0))
            return std::nullopt;
        const double newVbe = p.NF * kVt * std::log1p(forward / p.IS);
        const double newVbc = p.NR * kVt * std::log1p(reverse / p.IS);
        const bool settled = std::fabs(newVbe - vbe) < 1e-10 && std::fabs(newVbc - vbc) < 1e-10;
        vbe = newVbe;
        vbc = newVbc;
        t = Evaluate(p, vbe, vbc);
        // Half a step on the base charge keeps the iteration from swinging at high currents.
        qb = (qb + t.qb) / 2;
        leakE = Diode(p.ISE, vbe, p.NE);
        leakC = Diode(p.ISC, vbc, p.NC);
        if (settled)
            break;
    }
    const double rb = BaseResistance(p, baseA, t.qb);
    const double emitterA = baseA + collectorA;
    const double diode = SeriesDiodeDrop(p, baseA, emitterA);
    const double emitterDiode = p.seriesDiode == SeriesDiode::Emitter ? diode : 0.0;
    return SaturatedBias{vbe + baseA * rb + emitterA * p.RE + diode,
                         vbe - vbc + collectorA * p.RC + emitterA * p.RE + emitterDiode,
                         StoredCharge(p, t, vbc), p.TR * std::max(0.0, t.reverse)};
}

double SaturationEdgeGain(const TransistorParameters& p, double collectorA) {
    // At Vbc = 0 the reverse current is zero: Ic = If/qb, Ib = If/BF + ISE leakage.
    double vbe = p.NF * kVt * std::log1p(collectorA / p.IS);
    for (int i = 0; i < 4; ++i) {
        const Intrinsic here = Evaluate(p, vbe, 0.0);
        const Intrinsic above = Evaluate(p, vbe + 1e-6, 0.0);
        const double slope = (std::log(above.ic) - std::log(here.ic)) / 1e-6;
        vbe += (std::log(collectorA) - std::log(here.ic)) / slope;
    }
    const Intrinsic t = Evaluate(p, vbe, 0.0);
    return t.ic / t.ib;
}

double EmitterJunctionCapacitance(const TransistorParameters& p, double voltage) {
    return DepletionCapacitance(p.CJE, p.VJE, p.MJE, p.FC, voltage);
}

double CollectorJunctionCapacitance(const TransistorParameters& p, double voltage) {
    return DepletionCapacitance(p.CJC, p.VJC, p.MJC, p.FC, voltage);
}

double EmitterJunctionCharge(const TransistorParameters& p, double voltage) {
    return DepletionCharge(p.CJE, p.VJE, p.MJE, p.FC, voltage);
}

double CollectorJunctionCharge(const TransistorParameters& p, double voltage) {
    return DepletionCharge(p.CJC, p.VJC, p.MJC, p.FC, voltage);
}

}  // namespace quellarin
