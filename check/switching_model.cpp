// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "check/switching_model.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace quellarin {
namespace {

constexpr double kVt = kThermalVoltage;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Where saturation ends: the collector current at this share of gain × base current. Above it
// the collector voltage follows the load line; below, the saturated junctions hold it.
constexpr double kEdgeShare = 0.99;

// The reference transistor of a switch: transit times and junction capacitances this much
// smaller.
constexpr double kReferenceSpeedUp = 1e-4;

// Points on which the saturated collector's rise with its base's recovery is followed.
constexpr int kRisePoints = 4;

// A segment's grid of times grows geometrically: a few dozen points reach 200 time constants.
constexpr std::size_t kLongestGrid = 4096;

// The parts around one half-period, by what they do in it.
struct Roles {
    double rOffCollector;  // recovers the cut-off collector
    double cRecovery;      // from the cut-off collector to the conducting base
    double rOnBase;        // feeds the conducting base
    double rOnCollector;   // the conducting collector's load
    double rOffBase;       // recharges the cut-off base
    double cTiming;        // from the conducting collector to the cut-off base
};

Roles Vt2Conducting(const AstableParts& p) {
    return {p.r1Ohm, p.c1Farad, p.r2Ohm, p.r4Ohm, p.r3Ohm, p.c2Farad};
}
Roles Vt1Conducting(const AstableParts& p) {
    return {p.r4Ohm, p.c2Farad, p.r3Ohm, p.r1Ohm, p.r2Ohm, p.c1Farad};
}

double Parallel(double a, double b) {
    return a * b / (a + b);
}

// The first zero of f in [lo, hi] where f(lo) < 0 ≤ f(hi): regula falsi with the Illinois
// correction.
template <typename F>
double Root(const F& f, double lo, double hi, double fLo, double fHi) {
    int side = 0;
    for (int i = 0; i < 100; ++i) {
        const double t = (lo * fHi - hi * fLo) / (fHi - fLo);
        if (!(t > lo && t < hi) || hi - lo <= 1e-11 * hi)
            return (lo + hi) / 2;
        const double ft = f(t);
        if (ft >= 0) {
            hi = t;
            fHi = ft;
            if (side == 1)
                fLo /= 2;
            side = 1;
        } else {
            lo = t;
            fLo = ft;
            if (side == -1)
                fHi /= 2;
            side = -1;
        }
        if (ft == 0)
            return t;
    }
    return (lo + hi) / 2;
}

// The four nodes just before a switch, named by their roles in the half-period that ends there,
// and the charge the conducting transistor keeps in its base.
struct SwitchPoint {
    double onBaseV;
    double onCollectorV;
    double offBaseV;
    double offCollectorV;
    double storedCharge;
};

struct HalfEnd {
    HalfPeriod half;
    SwitchPoint end{};
    double conductingBaseEndV = 0;
    double recoveryStartV = 0;  // the cut-off collector right after the switch
    double recoveryTau = 0;
    bool ended = false;
    bool loopGain = true;
    bool cutOff = true;  // the switch took the other base past its threshold
};

// A followed switch: its first step changes a base voltage by at most kStepTarget·Vt; each
// later step lets its error (the distance from the line through the last two points) reach
// kStepError·Vt.
constexpr double kStepTarget = 0.5;
constexpr double kStepError = 0.02;

// The switch followed in time: the two node pairs that the coupling capacitors tie together
// (the switching transistor's base with the conducting collector, the conducting base with the
// switching collector), each charged through its resistors and drained by the transistors, the
// transistors' base charges (transit time, junctions) as the capacitances, the coupling
// capacitors' voltages as slowly moving batteries; the trapezoidal rule in time. Starts a little
// before the threshold from the balance of both pairs; ends when the conducting transistor
// has lost nine tenths of its collector current. Returns the time that took.
struct SwitchTransient {
    double durationS = 0;
    bool completed = false;
};

SwitchTransient FollowSwitch(const TransistorParameters& t, double u, const Roles& r, double a0,
                             double b0, double qTim0, double qRec0, double leadS) {
    struct Pairs {
        double q2, q1;    // charges of the two pairs
        double i2, i1;    // currents into them
        double tim, rec;  // rates of the coupling capacitors' voltages
        double conductingA;
        // Derivatives of the charges and currents by a and b.
        double q2a, q2b, q1a, q1b, i2a, i2b, i1a, i1b;
    };
    const auto eval = [&](double a, double b, double qT, double qR) {
        const double vbcF = a - (b + qR);
        const double vbcN = b - (a + qT);
        const IntrinsicState f = AtJunctions(t, a, vbcF);
        const IntrinsicState n = AtJunctions(t, b, vbcN);
        const double jcF = CollectorJunctionCharge(t, vbcF);
        const double jcN = CollectorJunctionCharge(t, vbcN);
        const double cF = CollectorJunctionCapacitance(t, vbcF);
        const double cN = CollectorJunctionCapacitance(t, vbcN);
        Pairs p{};
        p.q2 = f.baseCharge + jcF - jcN;
        p.q1 = n.baseCharge + jcN - jcF;
        p.i2 = (u - a - qT) / r.rOnCollector + (u - a) / r.rOffBase - n.collectorA - f.baseA;
        p.i1 = (u - b - qR) / r.rOffCollector + (u - b) / r.rOnBase - f.collectorA - n.baseA;
        p.tim = ((u - a - qT) / r.rOnCollector - n.collectorA) / r.cTiming;
        p.rec = ((u - b - qR) / r.rOffCollector - f.collectorA) / r.cRecovery;
        p.conductingA = n.collectorA;
        // d vbcF/da = 1, /db = −1; d vbcN/da = −1, /db = 1.
        p.q2a = f.chargeByVbe + f.chargeByVbc + cF + cN;
        p.q2b = -f.chargeByVbc - cF - cN;
        p.q1a = -n.chargeByVbc - cN - cF;
        p.q1b = n.chargeByVbe + n.chargeByVbc + cN + cF;
        p.i2a =
            -1.0 / r.rOnCollector - 1.0 / r.rOffBase + n.collectorByVbc - f.baseByVbe - f.baseByVbc;
        p.i2b = -n.collectorByVbe - n.collectorByVbc + f.baseByVbc;
        p.i1a = -f.collectorByVbe - f.collectorByVbc + n.baseByVbc;
        p.i1b =
            -1.0 / r.rOffCollector - 1.0 / r.rOnBase + f.collectorByVbc - n.baseByVbe - n.baseByVbc;
        return p;
    };
    // Balance both pairs at the start.
    double a = a0;
    double b = b0;
    for (int i = 0; i < 30; ++i) {
        const Pairs p = eval(a, b, qTim0, qRec0);
        const double det = p.i2a * p.i1b - p.i2b * p.i1a;
        if (det == 0)
            break;
        const double da = -(p.i2 * p.i1b - p.i1 * p.i2b) / det;
        const double db = -(p.i2a * p.i1 - p.i1a * p.i2) / det;
        const double limit = 2 * kVt;
        const double scale = std::max({1.0, std::fabs(da) / limit, std::fabs(db) / limit});
        a += da / scale;
        b += db / scale;
        if (std::fabs(da) < 1e-12 && std::fabs(db) < 1e-12)
            break;
    }
    double qT = qTim0;
    double qR = qRec0;
    Pairs now = eval(a, b, qT, qR);
    const double startA = now.conductingA;
    SwitchTransient result;
    double time = 0;
    const double scaleS = std::max(leadS, 1e-18);
    double h = 0.05 * scaleS;
    // The pairs by the second-order backward difference formula (stable for their stiff parts,
    // accurate with long steps), its first step and the slow coupling capacitors by Euler's.
    Pairs older{};
    double hOlder = 0;
    double olderA = a;
    double olderB = b;
    for (int step = 0; step < 5000; ++step) {
        const double qT1 = qT + h * now.tim;
        const double qR1 = qR + h * now.rec;
        double c1 = 1.0;  // Q(n+1) − c1·Q(n) + c2·Q(n−1) = c3·h·I(n+1)
        double c2 = 0.0;
        double c3 = 1.0;
        if (hOlder > 0) {
            const double w = h / hOlder;
            c1 = (1 + w) * (1 + w) / (1 + 2 * w);
            c2 = w * w / (1 + 2 * w);
            c3 = (1 + w) / (1 + 2 * w);
        }
        const double base2 = c1 * now.q2 - c2 * older.q2;
        const double base1 = c1 * now.q1 - c2 * older.q1;
        // Newton's method.
        double a1 = a;
        double b1 = b;
        Pairs p = eval(a1, b1, qT1, qR1);
        bool converged = false;
        for (int i = 0; i < 6; ++i) {
            const double g1 = p.q2 - base2 - c3 * h * p.i2;
            const double g2 = p.q1 - base1 - c3 * h * p.i1;
            const double j11 = p.q2a - c3 * h * p.i2a;
            const double j12 = p.q2b - c3 * h * p.i2b;
            const double j21 = p.q1a - c3 * h * p.i1a;
            const double j22 = p.q1b - c3 * h * p.i1b;
            const double det = j11 * j22 - j12 * j21;
            if (det == 0)
                break;
            const double da = -(g1 * j22 - g2 * j12) / det;
            const double db = -(j11 * g2 - j21 * g1) / det;
            const double limit = kVt;
            const double scale = std::max({1.0, std::fabs(da) / limit, std::fabs(db) / limit});
            a1 += da / scale;
            b1 += db / scale;
            p = eval(a1, b1, qT1, qR1);
            if (std::fabs(da) < 1e-7 && std::fabs(db) < 1e-7) {
                converged = true;
                break;
            }
        }
        // The step's error: how far the new point lies from the straight line through the last
        // two (a second-order method's error grows as the step cubed).
        double error = std::max(std::fabs(a1 - a), std::fabs(b1 - b));
        if (hOlder > 0) {
            const double w = h / hOlder;
            error = std::max(std::fabs(a1 - (a + w * (a - olderA))),
                             std::fabs(b1 - (b + w * (b - olderB))));
        }
        const double allowed = hOlder > 0 ? kStepError * kVt : kStepTarget * kVt;
        if (!converged || error > 2 * allowed) {
            h *= converged ? std::max(0.2, std::cbrt(allowed / error)) : 0.25;
            if (h < 1e-16 * scaleS)
                break;
            continue;
        }
        time += h;
        if (p.conductingA < 0.1 * startA) {
            // Back to where the current passed a tenth, along ln i.
            const double share = std::log(now.conductingA / (0.1 * startA)) /
                                 std::log(now.conductingA / p.conductingA);
            result.durationS = time - h * (1 - share);
            result.completed = true;
            return result;
        }
        olderA = a;
        olderB = b;
        a = a1;
        b = b1;
        qT = qT1;
        qR = qR1;
        older = now;
        hOlder = h;
        now = p;
        h *= std::clamp(std::cbrt(allowed / std::max(error, 1e-6 * allowed)), 0.5, 2.0);
    }
    result.durationS = time;
    return result;
}

// What the full transistor model gave for one kind of half-period: the conducting transistor's
// edge of saturation, and a point of the switching transistor's Vбэ against its current.
struct HalfCalibration {
    bool edge = false;
    double edgeGain = 0;
    double edgeV = 0;
    bool threshold = false;
    double thresholdA = 0;
    double thresholdV = 0;
};

class HalfPeriodSolver {
public:
    // `previous`: the switch that starts this half-period, as the last one ended; the
    // transistor cut off there conducts now. `conductingBaseEndV`: this half's conducting base
    // at its end, from the last period (the recovery settles against it).
    // `calibration`: what the full transistor model said about this half-period's transistors
    // (filled on first use; the tolerance corners take the nominal design's).
    HalfPeriodSolver(const TransistorParameters& t, double supplyV, const Roles& r,
                     const SwitchPoint& previous, double conductingBaseEndV,
                     HalfCalibration& calibration)
        : t_(t),
          u_(supplyV),
          r_(r),
          previous_(previous),
          vbnEnd_(conductingBaseEndV),
          calibration_(calibration) {
        if (!calibration.edge) {
            const double collectorTypical = std::max(u_ - 0.1, 0.01 * u_) / r.rOnCollector;
            calibration.edgeGain = SaturationEdgeGain(t, collectorTypical);
            const double edgeBase = collectorTypical / (kEdgeShare * calibration.edgeGain);
            const auto edge = Saturate(t, edgeBase, collectorTypical);
            // An emitter diode's drop lies in the collector's voltage too.
            const double emitterDiode = t.seriesDiode == SeriesDiode::Emitter
                                            ? SeriesDiodeDrop(t, edgeBase, collectorTypical)
                                            : 0.0;
            calibration.edgeV = edge ? edge->collectorEmitterV : 0.2 + emitterDiode;
            calibration.edge = true;
        }
        if (t.seriesDiode == SeriesDiode::Base) {
            TransistorParameters bare = t;
            bare.seriesDiode = SeriesDiode::None;
            const double collectorTypical = std::max(u_ - 0.1, 0.01 * u_) / r.rOnCollector;
            junctionLimitV_ = BaseEmitterVoltage(bare, collectorTypical, u_);
        }
        edgeGain_ = calibration.edgeGain;
        edgeV_ = calibration.edgeV;
        baseSteady_ = (u_ - vbnEnd_) / r.rOnBase;
    }

    HalfEnd Solve(bool followSwitch);

private:
    // A protection diode in series with the base carries part of the terminal voltages in
    // forward bias; the transistor's own junctions stay below their forward voltage
    // (junctionLimitV_).
    double Qje(double v) const {
        return EmitterJunctionCharge(
            t_, t_.seriesDiode == SeriesDiode::Base ? std::min(v, junctionLimitV_) : v);
    }
    double Qjc(double v) const {
        return CollectorJunctionCharge(
            t_, t_.seriesDiode == SeriesDiode::Base ? std::min(v, junctionLimitV_) : v);
    }

    void Start();

    double Base(double t) const {
        return baseSteady_ + recoveryShare_ * recovery0_ / r_.rOffCollector * std::exp(-t / tau1_);
    }
    double OffCollector(double t) const { return u_ - recovery0_ * std::exp(-t / tau1_); }

    // Uкэ of the saturated conducting transistor at its base and collector currents: Ebers–Moll
    // in closed form, corrected by its difference from the full model at the start of the
    // half-period (leakage, high injection and the Early effect change little within it).
    double EbersMollCollector(double base, double collectorA) const {
        const double reverse = (t_.BF * base - collectorA) / (1.0 + (t_.BF + 1.0) / t_.BR);
        if (!(reverse > 0))
            return edgeV_;
        const double forward = t_.BF * (base - reverse / t_.BR);
        // One logarithm where both junctions have the same emission coefficient (the generic
        // transistor): this is the innermost call of the half-period's search.
        const double junctions = t_.NF == t_.NR ? t_.NF * kVt * std::log(forward / reverse)
                                                : t_.NF * kVt * std::log(forward / t_.IS) -
                                                      t_.NR * kVt * std::log(reverse / t_.IS);
        return junctions + collectorA * t_.RC + (base + collectorA) * t_.RE;
    }
    // The conducting collector while saturated, at a base current and the cut-off base's
    // recharge current as it would be with the collector held.
    double SaturatedCollector(double base, double offBaseA) const {
        // Uкэ.нас is small beside Uип: the collector current with the starting Uкэ.нас will do.
        const double collectorA = (u_ - collector0_) / r_.rOnCollector + offBaseA;
        const double v =
            EbersMollCollector(base, std::min(collectorA, kEdgeShare * edgeGain_ * base)) +
            collectorCorrection_;
        return std::min(v, edgeV_);
    }

    // The loop gain reaches 1 at this collector current of the switching transistor, with the
    // conducting one carrying collectorA in its active region, for a signal that grows with the
    // time constant `growthS`: the coupling capacitors pass it through their impedance
    // growthS/C, in series with the resistors they feed.
    double LoopCurrent(double collectorA, double growthS = 0) const {
        const double gainOn = edgeGain_;
        const double rPi = gainOn * t_.NF * kVt / collectorA;
        const double rIn = Parallel(rPi, r_.rOnBase);
        const double share = r_.rOffCollector / (r_.rOffCollector + growthS / r_.cRecovery + rIn);
        const double q = 1.0 / (share * gainOn);
        const double gainOff = t_.BF;
        if (q >= gainOff)
            return kInfinity;
        const double load =
            r_.rOnCollector * r_.rOffBase / (r_.rOnCollector + r_.rOffBase + growthS / r_.cTiming);
        return t_.NF * kVt * q / (load * (1.0 - q / gainOff));
    }

    // A saturated transistor leaves saturation gradually: as the switching transistor takes
    // its base current, its Uкэ rises, and the timing capacitor passes the rise to the
    // switching base. The pair runs away where that loop's gain reaches 1, which can come well
    // before the switching transistor has taken all of the excess base current (`steal`):
    // at low gain and low supply the switch came 0.02 V below the threshold at `steal`. The
    // smallest such collector current, or `steal` where the loop stays below 1 up to it.
    double SoftSaturationCurrent(double base, double collectorA, double steal,
                                 double growthS) const {
        const double denominator = 1.0 + (t_.BF + 1.0) / t_.BR;
        const double k = t_.BF / denominator;  // d(reverse)/d(base)
        const double n = t_.NF + (t_.seriesDiode == SeriesDiode::None ? 0.0 : t_.DN);
        const double share = r_.rOffCollector / (r_.rOffCollector + growthS / r_.cRecovery);
        const auto loop = [&](double current) {
            const double b = base - current;
            const double reverse = (t_.BF * b - collectorA) / denominator;
            const double forward = t_.BF * (b - reverse / t_.BR);
            if (!(reverse > 0) || !(forward > 0))
                return kInfinity;
            // −dUкэ/dIб of the saturated transistor, Ebers–Moll.
            const double slope =
                t_.NR * kVt * k / reverse - t_.NF * kVt * t_.BF * (1.0 - k / t_.BR) / forward;
            const double input = Parallel(r_.rOffBase, t_.BF * n * kVt / current);
            const double coupling = input / (input + growthS / r_.cTiming);
            return current / (n * kVt) * slope * share * coupling;
        };
        if (!(steal > 0) || !(loop(steal) >= 1.0))
            return steal;
        // Start from the root of the reverse current's term alone, in closed form with the
        // coupling as at `steal`; then Newton's method on the whole loop gain, inside
        // [lo, hi] where it lies, to 10⁻⁴ of the current (3 µV of the threshold).
        const double input = Parallel(r_.rOffBase, t_.BF * n * kVt / steal);
        const double a =
            share * input / (input + growthS / r_.cTiming) * t_.NR * k * denominator / n;
        double current = (t_.BF * base - collectorA) / (t_.BF + a);
        double lo = 0;
        double hi = steal;
        for (int i = 0; i < 12; ++i) {
            if (!(current > lo && current < hi))
                current = lo > 0 ? std::sqrt(lo * hi) : hi / 2;
            const double g = loop(current);
            (g >= 1.0 ? hi : lo) = current;
            const double step = 1e-6 * current;
            const double slope = (loop(current + step) - g) / step;
            const double next = current - (g - 1.0) / slope;
            if (!(slope > 0) || !(next > lo && next < hi)) {
                current = lo > 0 ? std::sqrt(lo * hi) : hi / 2;
                continue;
            }
            const bool close = std::fabs(next - current) < 1e-4 * current;
            current = next;
            if (close)
                break;
        }
        return current;
    }

    // The collector side's charge (TR) of the saturated transistor after `span` saturated: it
    // is not the steady one at the end's base current but builds up from the excess base
    // current with the lifetime the steady state gives it (charge over the current that keeps
    // it); the recovery's large current early in the half can leave more than the steady
    // amount where the half is short against that lifetime. A slow transistor deep in
    // saturation then keeps more charge than the switch can take away, and does not turn off.
    double CollectorSideCharge(double base, double collectorA, double span) const {
        if (!(t_.TR > 0) || !(span > 0))
            return 0;
        const double excess = base - collectorA / t_.BF;
        const auto steady = Saturate(t_, base, collectorA);
        if (!steady || !(steady->reverseCharge > 0) || !(excess > 0))
            return 0;
        const double lifetime = steady->reverseCharge / excess;
        const double steadyExcess = std::max(0.0, baseSteady_ - collectorA / t_.BF);
        const double recovery = recoveryShare_ * recovery0_ / r_.rOffCollector;
        const double eL = std::exp(-span / lifetime);
        const double e1 = std::exp(-span / tau1_);
        const double rate = 1.0 / lifetime - 1.0 / tau1_;
        const double recovered =
            std::fabs(rate * span) < 1e-9 ? span * e1 : (e1 - eL) / rate;  // ∫e^(−t/τ1)e^(−(T−t)/L)
        return steadyExcess * lifetime * (1.0 - eL) + recovery * recovered;
    }

    // Vбэ of the switching transistor at its collector current: n·Vt·ln i from a point where
    // the full model was evaluated, exact there and close around it (the thresholds lie at small
    // currents, where the base charge and the series resistances change little).
    double Threshold(double switchingA) const {
        if (!std::isfinite(switchingA))
            return kInfinity;
        return thresholdRefV_ + t_.NF * kVt * std::log(switchingA / thresholdRefA_);
    }
    void CalibrateThreshold(double switchingA) {
        thresholdRefA_ = switchingA;
        thresholdRefV_ = BaseEmitterVoltage(t_, switchingA, u_);
        calibration_.thresholdA = thresholdRefA_;
        calibration_.thresholdV = thresholdRefV_;
        calibration_.threshold = true;
    }

    const TransistorParameters& t_;
    double u_;
    Roles r_;
    SwitchPoint previous_;
    double vbnEnd_ = 0;
    HalfCalibration& calibration_;
    double tau1_ = 0, tau2_ = 0, tau3_ = 0;
    double recovery0_ = 0;      // how far the cut-off collector has still to recover, V
    double recoveryShare_ = 1;  // of its current, the share that reaches the conducting base
    double baseSteady_ = 0;     // the conducting base current once the recovery is over
    double edgeGain_ = 0;       // Ic/Ib at the edge of saturation
    double edgeV_ = 0;          // the collector voltage there
    double collector0_ = 0;     // the conducting collector at the start
    double base0V_ = 0;         // the conducting base at the start
    double offBase0_ = 0;       // the cut-off base at the start
    double offCollector0_ = 0;  // the cut-off collector at the start
    double kick_ = 0;           // of the cut-off collector's rise, the share its base follows
    bool saturatedAtStart_ = true;
    double collectorCorrection_ = 0;  // full model minus Ebers–Moll at the start
    double thresholdRefA_ = 1e-6;
    double thresholdRefV_ = 0;
    double junctionLimitV_ = kInfinity;
};

// The switch itself: the newly conducting transistor saturates, its collector steps down and
// its base steps up; each node keeps its charge. The new conducting base takes its diffusion
// charge from the recovery capacitor; the new cut-off base gives up its own diffusion charge
// and its junctions' charge through the timing capacitor, so its reverse voltage is the
// collector's step less those charges over C.
void HalfPeriodSolver::Start() {
    const Roles& r = r_;
    const SwitchPoint& p = previous_;
    const double cr = r.cRecovery;
    const double ct = r.cTiming;
    double vbe = 0.75;
    double vce = 0.05;
    double stored = 0;
    // The new cut-off base's charge before the switch, against the new conducting collector. A
    // series protection diode blocks the way out for the transistor's stored charge, which then
    // recombines inside; the diode's own (12 ns · its current with a 1N4148) is far below C·Uип.
    const double stored0 = t_.seriesDiode == SeriesDiode::None ? p.storedCharge : 0.0;
    const double offBaseCharge = ct * (p.onBaseV - p.offCollectorV) + Qje(p.onBaseV) +
                                 Qjc(p.onBaseV - p.onCollectorV) + stored0;
    // The new conducting base's charge before the switch, as a threshold.
    const double onBaseCharge = Qje(p.offBaseV) + Qjc(p.offBaseV - p.offCollectorV);
    const bool junctions = t_.CJE > 0 || t_.CJC > 0;
    double x = vce - (p.offCollectorV - p.onBaseV);
    for (int pass = 0; pass < 4; ++pass) {
        offCollector0_ = p.onCollectorV + (vbe - p.offBaseV) +
                         (Qje(vbe) + Qjc(vbe - vce) - onBaseCharge + stored) / cr;
        // The cut-off base: ct·(x − vce) + Qje(x) + Qjc(x − collector) = its charge before.
        for (int i = 0; i < 8; ++i) {
            const double f = ct * (x - vce) + Qje(x) + Qjc(x - offCollector0_) - offBaseCharge;
            const double slope = junctions
                                     ? ct + EmitterJunctionCapacitance(t_, x) +
                                           CollectorJunctionCapacitance(t_, x - offCollector0_)
                                     : ct;
            const double step = f / slope;
            x -= step;
            if (std::fabs(step) < 1e-9 * u_)
                break;
        }
        const double base = (u_ - vbe) / r.rOnBase + (u_ - offCollector0_) / r.rOffCollector;
        const double collectorA = (u_ - vce) / r.rOnCollector + (u_ - x) / r.rOffBase;
        const auto s = Saturate(t_, base, collectorA);
        const double vbeBefore = vbe;
        const double vceBefore = vce;
        // Saturated where the base carries the collector. An emitter diode's drop grows with the
        // recovery's large base current, so Uкэ alone can lie above the edge's while saturated.
        if (s && (s->collectorEmitterV <= edgeV_ ||
                  (t_.seriesDiode == SeriesDiode::Emitter && edgeGain_ * base >= collectorA))) {
            saturatedAtStart_ = true;
            vbe = s->baseEmitterV;
            vce = s->collectorEmitterV;
            // The switch itself is over in a few transit times: the collector side's charge is
            // not there yet.
            stored = s->storedCharge - s->reverseCharge;
        } else {
            // Active from the start: the collector on its load line.
            saturatedAtStart_ = false;
            const double held = edgeGain_ * base;
            vce = (u_ - r.rOnCollector * held + r.rOnCollector * (u_ - x + vce) / r.rOffBase) /
                  (1.0 + r.rOnCollector / r.rOffBase);
            const ActiveBias a = ForwardActive(t_, held, std::max(vce, 0.05));
            vbe = a.baseEmitterV;
            stored = a.storedCharge;
        }
        if (pass > 0 && std::fabs(vbe - vbeBefore) < 1e-7 && std::fabs(vce - vceBefore) < 1e-7)
            break;
    }
    base0V_ = vbe;
    collector0_ = vce;
    offBase0_ = x;
    if (saturatedAtStart_) {
        const double base = (u_ - vbe) / r.rOnBase + (u_ - offCollector0_) / r.rOffCollector;
        const double collectorA = (u_ - vce) / r.rOnCollector + (u_ - x) / r.rOffBase;
        collectorCorrection_ = vce - EbersMollCollector(base, collectorA);
    }

    // The cut-off transistor's junctions load its base over the half-period: their charge over
    // the base's travel to about the threshold, and the collector junction's share of the
    // collector's recovery, which lifts the base.
    const double threshold = 0.5 * t_.NF;
    const double travel = std::max(threshold - x, 1e-3);
    const double emitterC = (Qje(threshold) - Qje(x)) / travel;
    const double collectorC = (Qjc(threshold - u_) - Qjc(x - u_)) / travel;
    const double total = ct + emitterC + collectorC;
    const double rise = std::max(u_ - offCollector0_, 1e-3);
    const double kickC = (Qjc(x - offCollector0_) - Qjc(x - u_)) / rise;
    kick_ = kickC / total;
    tau1_ = r.rOffCollector * (cr + kickC);
    recoveryShare_ = cr / (cr + kickC);
    tau2_ = r.rOffBase * total;
    tau3_ = (r.rOffBase + r.rOnCollector) * ct + r.rOffBase * (emitterC + collectorC);
    // The recovery as the cut-off collector sees it: towards Uип. The conducting base it flows
    // into falls as the recovery current dies away; that slope, the base's fall over the
    // current's, lies in series with the collector resistor and lengthens τ1 (by a few per cent
    // at low supply, where the recovery is unfinished at the switch).
    recovery0_ = u_ - offCollector0_;
    tau1_ *= 1.0 + std::max(0.0, base0V_ - vbnEnd_) / std::max(recovery0_, 1e-3);
}

HalfEnd HalfPeriodSolver::Solve(bool followSwitch) {
    HalfEnd end{};
    const Roles& r = r_;
    Start();
    const double y0 = u_ - offBase0_;  // the cut-off base's distance below the rail

    // Segments: saturated (the collector held, the cut-off base recharging through its resistor)
    // and active (the collector on the load line, the capacitor recharging through both).
    enum class Mode { Saturated, Active };
    Mode mode = saturatedAtStart_ ? Mode::Saturated : Mode::Active;
    double segmentStart = 0;
    double ySegment = y0;  // the cut-off base's distance from the rail at the start
    double collectorSegment = collector0_;
    // The conducting collector's share that follows its base's recovery current, at the start of
    // the segment (see `at`).
    double fastSegment =
        saturatedAtStart_ ? collector0_ - SaturatedCollector(baseSteady_, y0 / r.rOffBase) : 0;
    double kickSegment = 0;
    double saturatedFor = 0;
    const double gain = edgeGain_;
    const double offBaseShare = Parallel(r.rOffBase, r.rOnCollector);

    struct State {
        double y;          // U − cut-off base
        double collector;  // conducting collector
        double base;       // conducting base current
        double collectorA;
        double steal;   // excess base current of a saturated transistor
        double rising;  // the cut-off base's rate of rise through its resistor, V/s
    };
    // How far the cut-off collector's recovery has lifted the cut-off base through its collector
    // junction, each bit of lift since decaying with the base's own recharge.
    // With e1 = e^(−t/τ1) and e2 = e^(−t/τ2): (t/τ1)·e2·(1 − e^(−x))/x, x = t·(1/τ1 − 1/τ2).
    const double kickTotal = kick_ * recovery0_;
    const bool kickFar = std::fabs(tau2_ - tau1_) > 1e-6 * tau2_;
    const auto kickOf = [&](double t, double e1, double e2) {
        if (kickTotal == 0)
            return 0.0;
        if (kickFar)
            return kickTotal * tau2_ / (tau2_ - tau1_) * (e2 - e1);
        return kickTotal * (t / tau1_) * e2;
    };
    const auto kick = [&](double t) {
        return kickOf(t, std::exp(-t / tau1_), std::exp(-t / tau2_));
    };
    // Per segment: the exponentials at its start, so that one exponential per time constant
    // gives the rest.
    double e1Segment = 1;
    double e2Segment = 1;
    double decaySegment = recoveryShare_ * recovery0_ / r.rOffCollector;
    const double rate13 = 1.0 / tau1_ - 1.0 / tau3_;
    const auto at = [&](double t) {
        State s{};
        const double s0 = t - segmentStart;
        const double e1 = std::exp(-t / tau1_);
        s.base = baseSteady_ + recoveryShare_ * recovery0_ / r.rOffCollector * e1;
        if (mode == Mode::Saturated) {
            const double e2 = std::exp(-t / tau2_);
            const double e2s = e2 / e2Segment;
            const double lift = kickOf(t, e1, e2) - kickSegment * e2s;
            const double recharge = ySegment * e2s;
            const double yHeld = recharge - lift;
            s.collector = SaturatedCollector(s.base, yHeld / r.rOffBase);
            // The collector rises as its base's recovery current dies away (τ1), and the cut-off
            // base has since recharged part of each bit of that rise away (τ2); the rise with the
            // cut-off base's own current creeps and counts whole. Counting all of it whole made
            // low-voltage designs with a deep saturation 5–9 % faster than ngspice. The recovery's
            // share, seen through e^(−(t − t')/τ2), on a few points crowded towards the start of
            // the segment, where the rise is quickest.
            const double offBaseA = yHeld / r.rOffBase;
            const double slow = SaturatedCollector(baseSteady_, offBaseA);
            const auto fastAt = [&](double when) {
                return SaturatedCollector(Base(when), offBaseA) - slow;
            };
            double previousFast = fastAt(segmentStart);
            double seenRise = 0;
            double previousWhen = segmentStart;
            for (int i = 1; i <= kRisePoints; ++i) {
                const double share = static_cast<double>(i) / kRisePoints;
                const double when = segmentStart + s0 * share * share;
                const double fast = i == kRisePoints ? s.collector - slow : fastAt(when);
                seenRise +=
                    (fast - previousFast) * std::exp(-(t - (when + previousWhen) / 2) / tau2_);
                previousFast = fast;
                previousWhen = when;
            }
            const double slowRise = slow - (collectorSegment - fastSegment);
            s.y = yHeld - slowRise - (fastAt(segmentStart) - fastSegment) - seenRise;
            s.collectorA = (u_ - s.collector) / r.rOnCollector + s.y / r.rOffBase;
            s.steal = std::max(0.0, s.base - s.collectorA / gain);
            s.rising = recharge / tau2_;
        } else {
            const double k = gain * decaySegment * offBaseShare / tau1_;
            const double e3s = std::exp(-s0 / tau3_);
            const double e1s = e1 / e1Segment;
            // (1 − e^(−x))/x with x = s0·(1/τ1 − 1/τ3), e^(−x) = e1s/e3s.
            const double x = s0 * rate13;
            const double phi = std::fabs(x) < 1e-6 ? 1.0 - x / 2 : (1.0 - e1s / e3s) / x;
            const double recharge = e3s * (ySegment - k * s0 * phi);
            const double lift =
                kickTotal == 0 ? 0.0 : kickOf(t, e1, std::exp(-t / tau2_)) - kickSegment * e3s;
            s.y = recharge - lift;
            s.rising = recharge / tau3_ + k * e1s;
            s.collectorA = gain * s.base;
            s.collector = u_ - r.rOnCollector * (s.collectorA - s.y / r.rOffBase);
            s.steal = 0;
        }
        return s;
    };
    // The switch. The cut-off base rises through its resistor at the rate `rising`; near the
    // threshold its transistor's collector current, through the conducting transistor, lifts it
    // further, by Vt·G where the loop gain G = e^((v − Vth)/Vt) (once the conducting transistor
    // has no excess base current left). The pair runs away where that feedback no longer has an
    // equilibrium: G = 1, reached when the base without the feedback lies n·Vt below the
    // threshold (less by the share of the current that only took the excess base current). The
    // loop gain is that of a signal growing by e in the time the base takes to rise by n·Vt.
    const auto growth = [&](const State& s) {
        return s.rising > 0 ? t_.NF * kVt / s.rising : kInfinity;
    };
    struct Switch {
        double current;  // the switching transistor's collector current at the runaway
        double advance;  // how far the feedback has lifted the base there
    };
    // `baseV`: the cut-off base, where the caller only asks whether it has switched. The soft
    // exit from saturation brings the switch no lower than the loop current's threshold, so
    // below that it cannot matter (and it is the costly part).
    const auto switching = [&](const State& s, double t, double baseV = kInfinity) {
        const double growthS = t > 0 ? growth(s) : 0.0;
        const double loop = LoopCurrent(s.collectorA, growthS);
        const double steal =
            mode == Mode::Saturated && s.steal > loop && baseV >= Threshold(loop)
                ? std::max(loop, SoftSaturationCurrent(s.base, s.collectorA, s.steal, growthS))
                : s.steal;
        const double current = std::max(steal, loop);
        const double advance =
            std::isfinite(loop) ? t_.NF * kVt * std::max(0.0, 1.0 - s.steal / loop) : 0.0;
        return Switch{current, advance};
    };
    // Positive once the cut-off base has reached its threshold.
    const auto reached = [&](double t) {
        const State s = at(t);
        const Switch w = switching(s, t, u_ - s.y);
        return (u_ - s.y) - (Threshold(w.current) - w.advance);
    };
    // Negative once the mode must change: a saturated transistor without enough base current,
    // an active one whose collector has come down to saturation.
    // Also gives the cut-off base's distance from the rail.
    const auto holds = [&](double t, double* y) {
        const State s = at(t);
        if (mode == Mode::Saturated) {
            *y = s.y;
            return gain * s.base - ((u_ - edgeV_) / r.rOnCollector + s.y / r.rOffBase);
        }
        *y = s.y;
        return s.collector - edgeV_;
    };

    // Each segment: march over a geometric grid of times, where `holds` costs only a few
    // exponentials, to the first change of mode; then look for the threshold, which the cut-off
    // base crosses rising, by halving over the grid's points and closing in between two of them.
    const double shortest = std::min({tau1_, tau2_, tau3_});
    const double longest = std::max({tau1_, tau2_, tau3_});
    const double limit = 200 * longest;
    if (calibration_.threshold) {
        thresholdRefA_ = calibration_.thresholdA;
        thresholdRefV_ = calibration_.thresholdV;
    } else {
        CalibrateThreshold(LoopCurrent((u_ - collector0_) / r.rOnCollector));
    }
    double t = 0;
    std::vector<double> grid;
    grid.reserve(64);
    for (int segments = 0; segments < 6; ++segments) {
        const double reachedStart = reached(segmentStart);
        if (reachedStart >= 0) {
            // Switched at once: at the very start there is no half-period to speak of; at a
            // change of mode the transistor left saturation with the loop already closed.
            end.ended = segments > 0;
            end.cutOff = segments > 0;
            t = segmentStart;
            break;
        }
        grid.assign(1, segmentStart);
        double y = 0;
        double holdsPrevious = holds(segmentStart, &y);
        double tMode = kInfinity;
        // Far enough: the base well past any threshold the loop could have.
        const double beyond =
            Threshold(LoopCurrent((u_ - collector0_) / r.rOnCollector)) + 8 * t_.NF * kVt;
        // A saturated transistor's margin dips where its recovery current has died away while
        // the cut-off base still draws much: the grid could step over a short dip, so its
        // deepest point (of the exponentials alone) is a point of the grid.
        double dip = kInfinity;
        if (mode == Mode::Saturated && tau1_ < tau2_) {
            const double recovery =
                gain * recoveryShare_ * recovery0_ / r.rOffCollector / tau1_;  // × e^(−t/τ1)
            const double offBase = ySegment / r.rOffBase / tau2_ * std::exp(segmentStart / tau2_);
            if (recovery > 0 && offBase > 0) {
                const double at = std::log(recovery / offBase) / (1.0 / tau1_ - 1.0 / tau2_);
                if (at > segmentStart)
                    dip = at;
            }
        }
        while (grid.back() < limit && u_ - y < beyond) {
            const double previous = grid.back();
            double x = previous + std::max(shortest / 16, 0.3 * (previous - segmentStart));
            if (previous < dip && dip < x)
                x = dip;
            // A step lost in the rounding of the time makes no progress (a segment that starts
            // far out with a tiny time constant).
            if (!(x > previous) || grid.size() >= kLongestGrid)
                break;
            const double holdsNow = holds(x, &y);
            if (holdsNow < 0) {
                tMode = Root([&](double v) { return -holds(v, &y); }, previous, x, -holdsPrevious,
                             -holdsNow);
                grid.push_back(tMode);
                break;
            }
            grid.push_back(x);
            holdsPrevious = holdsNow;
        }
        double tSwitch = kInfinity;
        const double reachedEnd = reached(grid.back());
        if (reachedEnd >= 0) {
            std::size_t lo = 0;
            std::size_t hi = grid.size() - 1;
            double reachedLo = reachedStart;
            double reachedHi = reachedEnd;
            while (hi - lo > 1) {
                const std::size_t mid = (lo + hi) / 2;
                const double reachedMid = reached(grid[mid]);
                if (reachedMid >= 0) {
                    hi = mid;
                    reachedHi = reachedMid;
                } else {
                    lo = mid;
                    reachedLo = reachedMid;
                }
            }
            tSwitch = Root(reached, grid[lo], grid[hi], reachedLo, reachedHi);
        }
        const bool done = std::isfinite(tSwitch);
        t = done ? tSwitch : tMode;
        if (!std::isfinite(t)) {
            t = limit;
            break;
        }
        if (mode == Mode::Saturated)
            saturatedFor += t - segmentStart;
        if (done) {
            // The logarithm's reference moves to the switching current; a second look at the
            // root with the threshold exact there.
            const State at0 = at(t);
            const double current = switching(at0, t).current;
            if (std::isfinite(current) && std::fabs(current / thresholdRefA_ - 1) > 1e-3 &&
                std::fabs(BaseEmitterVoltage(t_, current, u_) - Threshold(current)) > 1e-5) {
                CalibrateThreshold(current);
                const double lo = std::max(segmentStart, t - 0.02 * (t - segmentStart));
                const double hi = t + 0.02 * (t - segmentStart);
                const double rLo = reached(lo);
                const double rHi = reached(hi);
                if (rLo < 0 && rHi >= 0) {
                    const double refined = Root(reached, lo, hi, rLo, rHi);
                    if (mode == Mode::Saturated)
                        saturatedFor += refined - t;
                    t = refined;
                }
            }
            end.ended = true;
            break;
        }
        const State s = at(t);
        ySegment = s.y;
        kickSegment = kick(t);
        collectorSegment = s.collector;
        segmentStart = t;
        e1Segment = std::exp(-t / tau1_);
        e2Segment = std::exp(-t / tau2_);
        decaySegment = recoveryShare_ * recovery0_ / r.rOffCollector * e1Segment;
        mode = mode == Mode::Saturated ? Mode::Active : Mode::Saturated;
        if (mode == Mode::Saturated) {
            collectorSegment = SaturatedCollector(s.base, s.y / r.rOffBase);
            fastSegment = collectorSegment - SaturatedCollector(baseSteady_, s.y / r.rOffBase);
        }
    }

    const State s = at(t);
    const Switch w = switching(s, t);
    const double current = w.current;
    end.loopGain = std::isfinite(LoopCurrent(s.collectorA));
    const double threshold =
        std::isfinite(current) ? BaseEmitterVoltage(t_, current, u_) : kInfinity;
    HalfPeriod& h = end.half;
    h.durationS = t;
    h.reverseBaseV = -offBase0_;
    h.thresholdV = threshold;
    h.lowCollectorV = collector0_;
    h.endCollectorV = s.collector;
    h.recoveredCollectorV = OffCollector(t);
    h.saturatedS = saturatedFor;
    h.saturatedToEnd = mode == Mode::Saturated && end.ended;
    h.endOverdrive = gain * s.base / ((u_ - edgeV_) / r.rOnCollector + s.y / r.rOffBase);
    h.conductingBaseV = base0V_;

    // The switch that ends this half-period: the conducting base at its last current (the
    // excess taken by the other transistor), and what it keeps stored.
    const double baseAtEnd = s.base - s.steal;
    double baseEnd = 0;
    double stored = 0;
    const auto sat = mode == Mode::Saturated ? Saturate(t_, baseAtEnd, s.collectorA)
                                             : std::optional<SaturatedBias>();
    if (sat) {
        baseEnd = sat->baseEmitterV;
        stored = sat->storedCharge - sat->reverseCharge +
                 CollectorSideCharge(s.base, s.collectorA, saturatedFor);
    } else {
        const ActiveBias a = ForwardActive(t_, s.collectorA, std::max(s.collector, 0.05));
        baseEnd = a.baseEmitterV;
        stored = a.storedCharge;
    }
    end.conductingBaseEndV = baseEnd;
    // The feedback lifted the conducting collector with the cut-off base.
    end.end = {baseEnd, s.collector + w.advance, threshold, OffCollector(t), stored};
    end.recoveryStartV = offCollector0_;
    end.recoveryTau = tau1_;
    if (followSwitch) {
        // Follow the switch from where the cut-off base still lies a few Vt below its threshold:
        // the loop's feedback is still small there. Followed twice, with this transistor and
        // with one ten thousand times faster: the half-period already holds what the fast one
        // does, so the difference is the time the switch itself takes.
        const double early = threshold - w.advance - 4 * t_.NF * kVt;
        double lead = 0;
        if (u_ - at(0).y < early) {
            const double ts = Root([&](double x) { return (u_ - at(x).y) - early; }, 0.0, t,
                                   (u_ - at(0).y) - early, (u_ - s.y) - early);
            lead = t - ts;
        }
        const State s0 = at(t - lead);
        const double a0 = u_ - s0.y;
        const double offCollector = OffCollector(t - lead);
        const auto satAt = mode == Mode::Saturated ? Saturate(t_, s0.base - s0.steal, s0.collectorA)
                                                   : std::optional<SaturatedBias>();
        const double b0 = satAt
                              ? satAt->baseEmitterV
                              : BaseEmitterVoltage(t_, s0.collectorA, std::max(s0.collector, 0.05));
        const double timing = s0.collector - a0;
        const double recovery = offCollector - vbnEnd_;
        const SwitchTransient real = FollowSwitch(t_, u_, r, a0, b0, timing, recovery, lead);
        TransistorParameters fast = t_;
        fast.TF *= kReferenceSpeedUp;
        fast.TR *= kReferenceSpeedUp;
        fast.CJE *= kReferenceSpeedUp;
        fast.CJC *= kReferenceSpeedUp;
        const SwitchTransient reference = FollowSwitch(fast, u_, r, a0, b0, timing, recovery, lead);
        h.switchDelayS = real.durationS - reference.durationS;
    }
    return end;
}

}  // namespace

AstableParts SymmetricParts(double supplyV, double collectorOhm, double baseOhm, double farad) {
    return {supplyV, collectorOhm, baseOhm, baseOhm, collectorOhm, farad, farad};
}

namespace {

// How closely the steady state is followed: the nominal design to 1e-8 of Uип, a corner to a
// millionth (its frequency then to about as much).
constexpr double kSettled = 1e-8;
constexpr double kCornerSettled = 1e-5;
// The noise the roots inside a half-period leave on its length, and the most it may leave on the
// voltages (a share of Uип) for the iteration to end there.
constexpr double kNoise = 1e-4;
constexpr double kStalled = 1e-2;
// How far apart the periods of a hopping iteration may lie for their last to stand.
constexpr double kHopping = 3e-3;

bool Symmetric(const AstableParts& p) {
    return p.r1Ohm == p.r4Ohm && p.r2Ohm == p.r3Ohm && p.c1Farad == p.c2Farad;
}

// Where the iteration starts and, once settled, where it ended: the switch that starts VT2's
// half-period and both conducting bases' final voltages.
struct Settled {
    SwitchPoint start{};
    double baseEndA = 0.65;
    double baseEndB = 0.65;
    HalfCalibration calibrationA{};
    HalfCalibration calibrationB{};
};

Settled FirstGuess(double u) {
    // VT1 has just conducted, saturated, with both collectors recovered.
    return {{0.65, 0.05, 0.5, u, 0}, 0.65, 0.65, {}, {}};
}

// `tolerance`: the steady state is reached when no voltage changes by more than this share of
// Uип from one period to the next.
AstableOperation Operate(const TransistorParameters& transistor, const AstableParts& parts,
                         Settled& state, const AstableOperation* delaysFrom, double tolerance) {
    AstableOperation op;
    const double u = parts.supplyV;
    const bool symmetric = Symmetric(parts);
    HalfEnd endA{};
    HalfEnd endB{};
    constexpr int kMaxPeriods = 200;
    int period = 0;
    bool settled = false;
    // The state from period to period, and its last two changes: the iteration contracts
    // geometrically (by the recovery left over at each switch), so Aitken's extrapolation along
    // the last change jumps most of the way to the fixed point.
    using Vector = std::array<double, 7>;
    const auto pack = [](const Settled& x) {
        return Vector{
            x.start.onBaseV,      x.start.onCollectorV, x.start.offBaseV, x.start.offCollectorV,
            x.start.storedCharge, x.baseEndA,           x.baseEndB};
    };
    const auto unpack = [&state](const Vector& v) {
        return Settled{
            {v[0], v[1], v[2], v[3], v[4]}, v[5], v[6], state.calibrationA, state.calibrationB};
    };
    // The stored charge weighs as the voltage it makes on the timing capacitor.
    const double chargeScale = 1.0 / std::min(parts.c1Farad, parts.c2Farad);
    Vector previousChange{};
    bool havePrevious = false;
    double previousLargest = kInfinity;
    double previousPeriodS = 0;
    std::array<double, 8> lastPeriods{};
    int stalled = 0;
    for (; period < kMaxPeriods; ++period) {
        endA = HalfPeriodSolver(transistor, u, Vt2Conducting(parts), state.start, state.baseEndA,
                                state.calibrationA)
                   .Solve(false);
        if (!endA.ended)
            break;
        // Parts alike on both sides: VT1's half-period is VT2's, mirrored.
        endB = symmetric
                   ? endA
                   : HalfPeriodSolver(transistor, u, Vt1Conducting(parts), endA.end, state.baseEndB,
                                      symmetric ? state.calibrationA : state.calibrationB)
                         .Solve(false);
        if (!endB.ended)
            break;
        const Vector before = pack(state);
        Vector after = pack({endB.end, endA.conductingBaseEndV, endB.conductingBaseEndV, {}, {}});
        Vector change{};
        double largest = 0;
        for (std::size_t i = 0; i < change.size(); ++i) {
            change[i] = after[i] - before[i];
            largest = std::max(largest, std::fabs(change[i]) * (i == 4 ? chargeScale : 1.0));
        }
        // Settled, or down to the noise of the roots and of the saturation edge inside each
        // half-period (it can flip a last digit back and forth between periods): the state
        // stopped shrinking and the period stands still.
        const double periodS = endA.half.durationS + endB.half.durationS;
        const bool periodStill = std::fabs(periodS - previousPeriodS) < kNoise * periodS;
        stalled = largest >= 0.5 * previousLargest && periodStill ? stalled + 1 : 0;
        previousLargest = std::min(previousLargest, largest);
        previousPeriodS = periodS;
        // The half-periods' roots and the edge of saturation make the map a little rough: where
        // it keeps hopping between nearby states, the period it hops over is the answer.
        lastPeriods[static_cast<std::size_t>(period) % lastPeriods.size()] = periodS;
        bool hopping = false;
        if (period >= static_cast<int>(lastPeriods.size()) + 8) {
            const auto [low, high] = std::minmax_element(lastPeriods.begin(), lastPeriods.end());
            hopping = *high - *low < kHopping * *high;
        }
        if ((largest < tolerance * u || (stalled >= 4 && largest < kStalled * u) || hopping) &&
            period > 0) {
            state = unpack(after);
            settled = true;
            break;
        }
        if (havePrevious) {
            double dot = 0;
            double norm = 0;
            for (std::size_t i = 0; i < change.size(); ++i) {
                const double w = i == 4 ? chargeScale * chargeScale : 1.0;
                dot += w * change[i] * previousChange[i];
                norm += w * previousChange[i] * previousChange[i];
            }
            const double ratio = norm > 0 ? dot / norm : 0;
            if (ratio > 0 && ratio < 0.95) {
                for (std::size_t i = 0; i < change.size(); ++i)
                    after[i] += ratio / (1 - ratio) * change[i];
                havePrevious = false;  // a fresh pair of changes after each jump
                state = unpack(after);
                continue;
            }
        }
        previousChange = change;
        havePrevious = true;
        state = unpack(after);
    }
    op.periodsToSettle = period + 1;
    if (!endA.ended || !endB.ended || !settled) {
        const bool noGain = !endA.loopGain || !endB.loopGain;
        const bool cutOff = endA.cutOff && (!endA.ended || endB.cutOff);
        op.verdict = !cutOff  ? AstableVerdict::NotCutOff
                     : noGain ? AstableVerdict::NoLoopGain
                              : AstableVerdict::NoSteadyState;
        return op;
    }
    if (delaysFrom != nullptr) {
        endA.half.switchDelayS = delaysFrom->vt2Conducting.switchDelayS;
        endB.half.switchDelayS = delaysFrom->vt1Conducting.switchDelayS;
    } else {
        // The switches themselves, followed once from the settled state.
        endA = HalfPeriodSolver(transistor, u, Vt2Conducting(parts), endB.end, state.baseEndA,
                                state.calibrationA)
                   .Solve(true);
        endB = symmetric
                   ? endA
                   : HalfPeriodSolver(transistor, u, Vt1Conducting(parts), endA.end, state.baseEndB,
                                      symmetric ? state.calibrationA : state.calibrationB)
                         .Solve(true);
    }
    const double periodS =
        endA.half.durationS + endB.half.durationS + endA.half.switchDelayS + endB.half.switchDelayS;
    // Far outside the circuits the model was made for (R2 below R1 at a gain under 2) its roots
    // can settle on half-periods that do not add up to a period at all.
    if (!(periodS > 0) || !std::isfinite(periodS)) {
        op.verdict = AstableVerdict::NoSteadyState;
        return op;
    }
    op.verdict = AstableVerdict::Oscillates;
    op.vt2Conducting = endA.half;
    op.vt1Conducting = endB.half;
    op.periodS = periodS;
    op.outputHz = 1.0 / op.periodS;
    op.outputLowV = endA.half.lowCollectorV;
    op.outputHighV = endB.half.recoveredCollectorV;
    op.swingV = op.outputHighV - op.outputLowV;
    // The output falls (away from the emitters) as VT2's collector recovers in VT1's half; it
    // rises at once when VT2 switches on.
    const double middle = (op.outputLowV + op.outputHighV) / 2;
    const double left = u - endB.recoveryStartV;
    double middleAfter = 0;
    if (left > u - middle && u - middle > 0)
        middleAfter = endB.recoveryTau * std::log(left / (u - middle));
    middleAfter = std::min(middleAfter, endB.half.durationS);
    op.vt1Conducting.outputMiddleS = middleAfter;
    op.dutyCycle = (endA.half.durationS + endA.half.switchDelayS + middleAfter) / op.periodS;
    op.reverseBaseEmitterV = std::max(endA.half.reverseBaseV, endB.half.reverseBaseV);
    op.saturated = endA.half.saturatedToEnd && endB.half.saturatedToEnd;
    op.saturatedShare = std::min(endA.half.saturatedS / endA.half.durationS,
                                 endB.half.saturatedS / endB.half.durationS);
    op.overdriveMin = std::min(endA.half.endOverdrive, endB.half.endOverdrive);
    return op;
}

}  // namespace

namespace {

// A series protection diode leaves the switch itself to the transistors: the followed switch
// works on the junctions' own voltages, which the diode's drop would push far into forward bias.
// The switches take the time they take without the diode (its 12 ns recovery is far shorter).
std::optional<AstableOperation> DelaysWithoutDiode(const TransistorParameters& transistor,
                                                   const AstableParts& parts) {
    if (transistor.seriesDiode == SeriesDiode::None)
        return std::nullopt;
    TransistorParameters bare = transistor;
    bare.seriesDiode = SeriesDiode::None;
    Settled state = FirstGuess(parts.supplyV);
    AstableOperation reference = Operate(bare, parts, state, nullptr, kSettled);
    if (reference.verdict != AstableVerdict::Oscillates)
        return std::nullopt;
    return reference;
}

}  // namespace

AstableOperation OperateAstable(const TransistorParameters& transistor, const AstableParts& parts) {
    Settled state = FirstGuess(parts.supplyV);
    const std::optional<AstableOperation> delays = DelaysWithoutDiode(transistor, parts);
    return Operate(transistor, parts, state, delays ? &*delays : nullptr, kSettled);
}

namespace {

// R1, R2, R3, R4, C1, C2 in that order.
using PartValues = std::array<double, 6>;

PartValues ValuesOf(const AstableParts& p) {
    return {p.r1Ohm, p.r2Ohm, p.r3Ohm, p.r4Ohm, p.c1Farad, p.c2Farad};
}

AstableParts PartsOf(double supplyV, const PartValues& v) {
    return {supplyV, v[0], v[1], v[2], v[3], v[4], v[5]};
}

}  // namespace

ToleranceCorners OperateOverTolerances(const TransistorParameters& transistor,
                                       const AstableParts& nominal, double resistorShare,
                                       double capacitorShare, CornerSearch search) {
    ToleranceCorners range;
    Settled nominalState = FirstGuess(nominal.supplyV);
    const std::optional<AstableOperation> delays = DelaysWithoutDiode(transistor, nominal);
    const AstableOperation center =
        Operate(transistor, nominal, nominalState, delays ? &*delays : nullptr, kSettled);
    range.nominal = center;
    if (center.verdict != AstableVerdict::Oscillates)
        return range;
    range.outputHzMin = range.outputHzMax = center.outputHz;
    range.reverseBaseEmitterVMax = center.reverseBaseEmitterV;
    range.saturatedShareMin = center.saturatedShare;
    range.overdriveMin = center.overdriveMin;
    range.saturatedEverywhere = center.saturated;
    const PartValues values = ValuesOf(nominal);
    const PartValues shares = {resistorShare, resistorShare,  resistorShare,
                               resistorShare, capacitorShare, capacitorShare};

    // One set of parts within the tolerances: starts from the nominal steady state, a few
    // periods from its own, and takes the nominal switching times (they move by a small share
    // of themselves).
    const auto visit = [&](const PartValues& v, const std::array<int, 6>& sides) {
        Settled state = nominalState;
        const AstableOperation op =
            Operate(transistor, PartsOf(nominal.supplyV, v), state, &center, kCornerSettled);
        ++range.corners;
        if (op.verdict != AstableVerdict::Oscillates) {
            ++range.notOscillating;
            return op;
        }
        if (op.outputHz < range.outputHzMin) {
            range.outputHzMin = op.outputHz;
            range.slowest = sides;
        }
        if (op.outputHz > range.outputHzMax) {
            range.outputHzMax = op.outputHz;
            range.fastest = sides;
        }
        if (op.reverseBaseEmitterV > range.reverseBaseEmitterVMax) {
            range.reverseBaseEmitterVMax = op.reverseBaseEmitterV;
            range.mostReverse = sides;
        }
        range.saturatedShareMin = std::min(range.saturatedShareMin, op.saturatedShare);
        if (op.overdriveMin < range.overdriveMin) {
            range.overdriveMin = op.overdriveMin;
            range.leastSaturated = sides;
        }
        range.saturatedEverywhere = range.saturatedEverywhere && op.saturated;
        return op;
    };
    const auto corner = [&](const std::array<int, 6>& sides) {
        PartValues v = values;
        for (std::size_t i = 0; i < v.size(); ++i)
            v[i] *= 1.0 + sides[i] * shares[i];
        return visit(v, sides);
    };

    if (search == CornerSearch::All) {
        for (int bits = 0; bits < 64; ++bits) {
            std::array<int, 6> sides{};
            for (std::size_t i = 0; i < sides.size(); ++i)
                sides[i] = (bits & (1 << i)) != 0 ? 1 : -1;
            corner(sides);
        }
        return range;
    }

    // The extremes. The capacitors act one way only: both at their upper limits for the
    // slowest corner, both at their lower for the fastest. The resistors do not (less base
    // current lets a conducting transistor out of saturation, and its collector's creep hastens
    // the switch; a slower recovery does the opposite), so each extreme tries the patterns of
    // R1–R4 at their limits where, over designs across the inputs, the extreme of all 64
    // corners lay; with parts alike on both sides a pattern and its mirror (R1↔R4, R2↔R3) give
    // the same period. The least saturated corner for
    // VT2's half-period: its own base resistor R2 up and collector resistor R4 down, the other
    // collector's recovery R1·C1 short (less recovery current left at the end), the half-period
    // R3·C2 long; VT1's is its mirror. The largest reverse voltage on VT1's base: R1 and R2
    // down, R3 and R4 up, C1 down and C2 up (found so over the designs); VT2's is its mirror.
    // Checked against all 64 corners over designs across the inputs (tests/perf/prediction_study
    // corners).
    const bool symmetric = Symmetric(nominal);
    // The patterns of R1–R4 where the extremes were found, the mirror images of these only with
    // parts that differ between the sides.
    constexpr std::array<std::array<int, 4>, 5> kSlowest = {
        {{1, 1, 1, 1}, {1, 1, -1, 1}, {-1, 1, 1, 1}, {-1, 1, 1, -1}, {1, -1, -1, 1}}};
    constexpr std::array<std::array<int, 4>, 3> kFastest = {
        {{-1, 1, 1, -1}, {-1, -1, -1, -1}, {1, -1, -1, 1}}};
    const auto both = [&](const std::array<int, 4>& r, int c) {
        corner({r[0], r[1], r[2], r[3], c, c});
        const std::array<int, 4> mirror = {r[3], r[2], r[1], r[0]};
        if (!symmetric && mirror != r)
            corner({mirror[0], mirror[1], mirror[2], mirror[3], c, c});
    };
    for (const auto& r : kSlowest)
        both(r, 1);
    for (const auto& r : kFastest)
        both(r, -1);
    corner({-1, 1, 1, -1, -1, 1});
    if (!symmetric)
        corner({-1, 1, 1, -1, 1, -1});
    corner({-1, -1, 1, 1, -1, 1});
    if (!symmetric)
        corner({1, 1, -1, -1, 1, -1});
    return range;
}

}  // namespace quellarin
