// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "check/design_check.h"

#include "calc/design_inputs.h"
#include "calc/result_format.h"
#include "check/protection_diode.h"
#include "sim/measure.h"
#include "text/number_text.h"
#include "text/quantity_format.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace quellarin {
namespace {

// What is practical to buy: resistors from 1 Ω to 10 MΩ, capacitors from 10 pF to 10 000 µF.
const StandardValue kSmallestResistor{1, 0};
const StandardValue kLargestResistor{1, 7};
const StandardValue kSmallestCapacitor{1, -11};
const StandardValue kLargestCapacitor{1, -2};

// The cut-off frequency that leaves the timing to the parts: ngspice runs of the generic
// transistor over gains 2 to 1000, 1 to 100 V and 1 Hz to 1 MHz. A transistor's own switching
// time, about h21э/(2π·fгр), is a large share of the half-period at the needed fгр: the circuit
// then runs up to twice as fast, and most designs with h21э = 50 and none with 100 or more
// oscillated at all. With fгр ten times the needed one, and h21э/3 times for gains above 30,
// every run came within 10 % of the frequency with fast transistors, and the switch-level
// prediction, which follows the switch, within 3 % of the run.
constexpr double kRecommendedCutoffTimes = 10;
constexpr double kRecommendedCutoffTimesPerGain = 1.0 / 3.0;

// Below this gain a transistor at about the needed cut-off frequency makes the circuit slower
// than the prediction (its switching delays add to each half-period); above it faster (the charge
// stored in the conducting base takes part of the step from the other base), and at large gains
// it does not start. Simulated at the needed cut-off frequency against the advised one
// (tests/perf/prediction_study needed): see the help's table.
constexpr float kSlowerBelowGain = 12.0f;

// The prediction follows the transistors' junctions only while C is this many times their
// CJE + CJC; below, they take over the switching.
constexpr double kCapacitanceOverJunctions = 20;

// The half-period is proportional to C, within a small share, while C is this many times
// CJE + CJC; nearer to them the choice of C takes a few more predictions, until C moves by less
// than kCapacitanceSettled (in ln).
constexpr double kProportionalOverJunctions = 100;
constexpr int kCapacitanceSteps = 4;
constexpr double kCapacitanceSettled = 0.02;

// A design that does not switch fully at the user's margin is tried at lower ones, at most this
// many (each one choice of parts and a prediction over the corners), in round steps: the smallest
// of these, in hundredths, that reaches 1 within them.
constexpr int kMarginTries = 20;
constexpr std::array<long, 7> kMarginStepsHundredths = {5, 10, 25, 50, 100, 250, 500};

bool Below(const StandardValue& a, const StandardValue& b) {
    return a.Exact() < b.Exact();
}

PartChoice Choose(const StandardValue& value, double ideal) {
    return {value, ideal, (value.ToDouble() / ideal - 1.0) * 100.0};
}

// A first C for the model: the saturated circuit's textbook half-period
// R2·C·ln((2·Uип − Uбэ)/(Uип − Uбэ)), with the conducting junction's voltage.
double TrialCapacitance(const DesignCheck& check, double halfPeriodS) {
    const double supplyV = check.design.SupplyVoltage;
    const double r1 = check.r1.value.ToDouble();
    const double vbe = BaseEmitterVoltage(check.transistor.parameters, supplyV / r1, supplyV / 2);
    const double headroom = std::max(supplyV - vbe, 0.1 * supplyV);
    return halfPeriodS / (check.r2.value.ToDouble() * std::log((supplyV + headroom) / headroom));
}

ToleranceSpread Spread(const ToleranceCorners& corners) {
    ToleranceSpread spread;
    spread.outputHzMin = corners.outputHzMin;
    spread.outputHzMax = corners.outputHzMax;
    spread.reverseBaseEmitterVMax = corners.reverseBaseEmitterVMax;
    spread.saturatedEverywhere = corners.saturatedEverywhere;
    spread.saturatedShareMin = corners.saturatedShareMin;
    spread.overdriveMin = corners.overdriveMin;
    spread.notOscillating = corners.notOscillating;
    return spread;
}

// R2 for a margin: the largest standard value that keeps h21э·R1/R2 at the margin or above,
// compared exactly, since h21э·R1/margin often is a standard value itself.
StandardValue R2For(const DesignCheck& check, const mpq_class& margin) {
    return LargestNotAbove(
        TableOf(check.options.resistors),
        mpq_class(static_cast<double>(check.inputs.Gain)) * check.r1.value.Exact() / margin);
}

// The check with R1 and the transistor chosen, completed for one margin: R2, C for the design's
// timing, and the prediction over the tolerances.
DesignCheck WithMargin(DesignCheck check, const mpq_class& margin) {
    const CheckOptions& options = check.options;
    const double supplyV = check.design.SupplyVoltage;
    check.saturationMarginUsed = static_cast<float>(margin.get_d());
    check.cForEnteredOutput = 0;
    check.cForEnteredOutputStandard = {};
    const double r2Ideal = static_cast<double>(check.design.BaseResistance) * 1000.0;
    check.r2 = Choose(R2For(check, margin), r2Ideal);
    const double r1 = check.r1.value.ToDouble();
    const double r2 = check.r2.value.ToDouble();
    check.saturationRatio = static_cast<double>(check.inputs.Gain) * r1 / r2;
    const TransistorParameters& transistor = check.transistor.parameters;

    // C: the half-period grows in proportion to C while C is large against the junctions', so
    // one prediction at a trial C tells the C whose half-period is 1/f; the standard value
    // nearest to it by ratio is the one whose half-period is nearest to 1/f. Where the junctions
    // take a share, the proportion is taken again from the C it gave, a few times at most.
    const double junctions = JunctionCapacitanceOf(check.transistor);
    // A C at which the prediction finds no oscillation keeps the last one at which it did (the
    // textbook's first of all).
    double cTried = TrialCapacitance(check, 1.0 / check.enteredHz);
    double cWanted = cTried;
    double cOscillating = cTried;
    for (int step = 0; step < kCapacitanceSteps; ++step) {
        const AstableOperation trial =
            OperateAstable(transistor, SymmetricParts(supplyV, r1, r2, cTried));
        if (!Oscillates(trial)) {
            cWanted = cOscillating;
            break;
        }
        cOscillating = cTried;
        cWanted = cTried * trial.outputHz / (check.enteredHz / 2);
        if (std::fabs(std::log(cWanted / cTried)) < kCapacitanceSettled ||
            cWanted > kProportionalOverJunctions * junctions)
            break;
        cTried = cWanted;
    }
    const double cIdeal = static_cast<double>(check.design.Capacitance) * 1e-9;
    check.c = Choose(NearestByRatio(TableOf(options.capacitors), mpq_class(cWanted)), cIdeal);

    const ToleranceCorners corners = OperateOverTolerances(
        WithProtectionDiode(transistor, options.diode),
        SymmetricParts(supplyV, r1, r2, check.c.value.ToDouble()),
        options.resistorTolerancePercent / 100.0, options.capacitorTolerancePercent / 100.0);
    check.nominal = corners.nominal;
    check.tolerance = Spread(corners);
    if (Oscillates(check.nominal)) {
        // In proportion again, from the chosen C.
        check.cForEnteredOutput =
            check.c.value.ToDouble() * check.nominal.outputHz / check.enteredHz;
        check.cForEnteredOutputStandard =
            NearestByRatio(TableOf(options.capacitors), mpq_class(check.cForEnteredOutput));
    }
    return check;
}

// The predicted output as the simulation would measure it.
sim::OutputMeasurements PredictedOutput(const DesignCheck& check) {
    sim::OutputMeasurements predicted{};
    predicted.frequency = check.nominal.outputHz;
    predicted.lowLevel = -check.nominal.outputHighV;
    predicted.highLevel = -check.nominal.outputLowV;
    predicted.maxBaseVoltage = check.nominal.reverseBaseEmitterV;
    return predicted;
}

// Whether the predicted output reaches both levels that the simulation calls switching, with
// room to spare: the rule is applied as if the supply were this share higher. Near the rule's
// edge the prediction put the recovered collector 1.5–2.5 % of Uип nearer to −Uип than ngspice
// did (h21э 2–3.5 at a 4.2 V supply), and two designs that passed it by that much did not switch
// in the simulation.
constexpr double kSwitchingReserve = 0.05;

bool SwitchesFully(const DesignCheck& check) {
    return Oscillates(check.nominal) &&
           !sim::NotSwitching(PredictedOutput(check),
                              (1 + kSwitchingReserve) * check.design.SupplyVoltage, ".");
}

// Where the cut-off collector gets less than this share of the way to −Uип within a half-period,
// the circuit switches, but only just: the prediction then runs 3–5 % slow against ngspice (h21э
// near 3), and the output is a poor square wave. A lower margin, with R2 further above R1,
// gives the collector time to recover.
constexpr double kWellSwitchedShare = 0.65;

bool SwitchesWell(const DesignCheck& check) {
    return SwitchesFully(check) &&
           check.nominal.outputHighV >= kWellSwitchedShare * check.design.SupplyVoltage;
}

// The margins below the user's that a design which does not switch is tried with: round steps
// (0.05 from a margin of 2 or less), at most kMarginTries of them, down to 1, where R2 is the
// design's own h21э·R1. Hundredths, exact.
std::vector<mpq_class> LowerMargins(float requested) {
    std::vector<mpq_class> margins;
    const double hundredths = 100.0 * static_cast<double>(requested);
    if (!(hundredths > 100))
        return margins;
    long step = kMarginStepsHundredths.back();
    for (const long candidate : kMarginStepsHundredths) {
        if ((hundredths - 100) / static_cast<double>(candidate) <= kMarginTries) {
            step = candidate;
            break;
        }
    }
    // The first step of the grid below the requested margin; its single's last digit aside.
    long margin =
        static_cast<long>(std::ceil(hundredths / static_cast<double>(step) - 1e-6)) * step - step;
    for (; margin > 100; margin -= step) {
        mpq_class exact(mpz_class(margin), mpz_class(100));
        exact.canonicalize();
        margins.push_back(exact);
    }
    margins.emplace_back(1);
    return margins;
}

// Why the margin was lowered from the user's, as the parts' row and the JSON say it.
std::string LoweredMarginNote(const DesignCheck& requested, const DesignCheck& used,
                              std::string_view separator) {
    const std::string margin = FormatShortest(requested.options.saturationMargin, separator);
    const double times = requested.r2.value.ToDouble() / requested.r1.value.ToDouble();
    return "снижен с " + margin + " до " + FormatShortest(used.saturationMarginUsed, separator) +
           ": при h21э = " + FormatShortest(requested.inputs.Gain, separator) + " с запасом " +
           margin + " R2 = " +
           FormatStandardValue(requested.r2.value.mantissa, requested.r2.value.exponent, Unit::Ohm,
                               separator) +
           (times > 1 ? " лишь в " + FormatNumber(times, 3, separator) + " раза больше R1, и "
                      : std::string(" не больше R1, и ")) +
           (Oscillates(requested.nominal)
                ? "коллектор закрытого транзистора не успевает вернуться к " +
                      std::string(kMinusSign) + "Uип за полупериод"
                : std::string("расчёт не находит колебаний"));
}

// The design at the user's margin does not switch fully: the largest lower margin whose design
// does, and of those the largest whose transistors stay saturated at every tolerance corner if
// there is one; the user's own design where none switches. Margins that give the same R2 give
// the same design, which is tried once.
DesignCheck LowerMargin(const DesignCheck& requested, std::string_view separator) {
    // Ranked: switching well and saturated at every corner; switching at all and saturated (a
    // design the check would warn about is the last resort); switching well; switching at all.
    // The first design of the best rank found is kept.
    const auto rank = [](const DesignCheck& design) {
        if (!SwitchesFully(design))
            return 0;
        return (design.tolerance.saturatedEverywhere ? 3 : 1) + (SwitchesWell(design) ? 1 : 0);
    };
    std::optional<DesignCheck> switching;
    int best = rank(requested);
    StandardValue triedR2 = requested.r2.value;
    for (const mpq_class& margin : LowerMargins(requested.options.saturationMargin)) {
        if (R2For(requested, margin) == triedR2)
            continue;
        triedR2 = R2For(requested, margin);
        DesignCheck tried = WithMargin(requested, margin);
        const int triedRank = rank(tried);
        if (triedRank > best) {
            best = triedRank;
            switching = std::move(tried);
        }
        if (best == 4)
            break;
    }
    if (!switching)
        return requested;
    switching->saturationMarginNote = LoweredMarginNote(requested, *switching, separator);
    return *switching;
}

// "−2,19 В" for a level 2.19 V below the emitters.
std::string Negative(double magnitude, std::string_view separator) {
    return std::string(kMinusSign) + FormatQuantity(magnitude, Unit::Volt, separator);
}

std::string Percent(double share, std::string_view separator) {
    return FormatNumber(100.0 * share, 3, separator) + " %";
}

void WarnAboutPart(std::vector<Warning>& warnings, std::string_view pair, const PartChoice& part,
                   Unit unit, const StandardValue& smallest, const StandardValue& largest,
                   std::string_view separator) {
    const bool resistor = unit == Unit::Ohm;
    const std::string value =
        FormatStandardValue(part.value.mantissa, part.value.exponent, unit, separator);
    const std::string what = std::string(resistor ? "Сопротивление " : "Ёмкость ") +
                             std::string(pair) + " (" + value + ") ";
    if (Below(part.value, smallest)) {
        warnings.push_back(
            {"impractical_part",
             what + (resistor ? "меньше 1 Ом: таких резисторов мало, а сопротивление проводников "
                                "и контактов сравнимо с ним."
                              : "меньше 10 пФ: с ней сравнимы ёмкости монтажа и самих "
                                "транзисторов.")});
    } else if (Below(largest, part.value)) {
        warnings.push_back(
            {"impractical_part",
             what + (resistor ? "больше 10 МОм: таких резисторов мало, а утечки монтажа и ток "
                                "базы закрытого транзистора сравнимы с током через него."
                              : "больше 10 000 мкФ: такие конденсаторы громоздки и дороги, а их "
                                "ток утечки сравним с током перезаряда.")});
    }
}

std::string WhyNotOscillating(AstableVerdict verdict) {
    switch (verdict) {
        case AstableVerdict::NoLoopGain:
            return "база закрытого транзистора не доходит до порога, за которым пара снова "
                   "переключается: усиления мало для этих резисторов, или заряд и ёмкости "
                   "транзисторов велики для такой ёмкости C";
        case AstableVerdict::NotCutOff:
            return "перепад при переключении не закрывает другой транзистор: он теряется в "
                   "заряде, накопленном в базе, и в ёмкостях переходов (транзистор медленный для "
                   "этой схемы, или C ненамного больше CJE + CJC)";
        case AstableVerdict::NoSteadyState:
        case AstableVerdict::Oscillates:
            break;
    }
    return "полупериоды не приходят к повторяющемуся режиму";
}

std::vector<Warning> Warnings(const DesignCheck& check, std::string_view separator) {
    std::vector<Warning> warnings;
    const CheckOptions& options = check.options;
    const ToleranceSpread& spread = check.tolerance;
    const bool oscillates = Oscillates(check.nominal);
    if (!oscillates) {
        warnings.push_back({"not_oscillating", "Расчёт не находит колебаний: " +
                                                   WhyNotOscillating(check.nominal.verdict) +
                                                   ". Что сделает схема, покажет моделирование."});
    } else if (spread.notOscillating > 0) {
        warnings.push_back(
            {"not_oscillating",
             "При некоторых сочетаниях допусков расчёт не находит колебаний: схема на грани "
             "запуска, и частота на выходе там не определена; проверьте её моделированием."});
    }
    if (oscillates && !SwitchesFully(check)) {
        // Lower margins were tried (down to 1) and none switched either, or the user's margin
        // leaves none to try: in both, the gain is what is missing.
        const bool tried = options.saturationMargin > 1.0f;
        const std::string margins =
            tried ? " ни с каким запасом насыщения от " +
                        FormatShortest(options.saturationMargin, separator) + " до 1"
                  : std::string();
        const double supplyV = check.design.SupplyVoltage;
        std::string first;
        if (const std::optional<std::string> why =
                sim::NotSwitching(PredictedOutput(check), supplyV, separator)) {
            first = "По расчёту схема не переключается" + margins + ". " + *why;
        } else {
            first = "По расчёту схема переключается на грани" + margins +
                    ": закрытый транзистор поднимает выход лишь до " +
                    Negative(check.nominal.outputHighV, separator) +
                    ", ненамного дальше половины Uип (" + Negative(supplyV / 2, separator) +
                    "), и моделирование может не найти переключения.";
        }
        warnings.push_back(
            {"not_switching",
             first + " При h21э = " + FormatShortest(check.inputs.Gain, separator) +
                 " усиления мало для мультивибратора с полным размахом: R2 нельзя сделать "
                 "намного больше R1, не выводя открытый транзистор из насыщения, а при R2 около "
                 "R1 коллектор закрытого транзистора не успевает вернуться к " +
                 std::string(kMinusSign) + "Uип. Возьмите транзисторы с большим h21э."});
    }
    if (oscillates && spread.reverseBaseEmitterVMax > options.reverseLimitV) {
        warnings.push_back(
            {"reverse_base_emitter_voltage",
             "Обратное напряжение база–эмиттер закрытого транзистора доходит до " +
                 FormatQuantity(spread.reverseBaseEmitterVMax, Unit::Volt, separator) +
                 " (почти Uип без напряжения открытого перехода), а допустимо " +
                 FormatShortest(options.reverseLimitV, separator) +
                 " В: включите диод последовательно с эмиттером или с базой каждого "
                 "транзистора."});
    }
    if (oscillates && !spread.saturatedEverywhere) {
        warnings.push_back(
            {"saturation_lost",
             "При худшем сочетании допусков открытый транзистор насыщен лишь первые " +
                 Percent(spread.saturatedShareMin, separator) +
                 " полупериода: затем ток его базы, умноженный на h21э, меньше тока коллектора "
                 "(к концу " +
                 FormatNumber(spread.overdriveMin, 2, separator) +
                 " от него), коллектор отходит от эмиттера, а с ним и база другого транзистора, "
                 "и частота начинает зависеть от h21э экземпляра; " +
                 // A margin lowered so that the circuit switches cannot be raised again.
                 (check.saturationMarginNote.empty()
                      ? std::string("увеличьте запас насыщения или возьмите резисторы с меньшим "
                                    "допуском.")
                      : "запас насыщения уже снижен до " +
                            FormatShortest(check.saturationMarginUsed, separator) +
                            ", чтобы схема переключалась: возьмите резисторы с меньшим допуском "
                            "или транзисторы с большим h21э.")});
    }
    // A protection diode's junction lies in the switching base's path too.
    const double diodeJunction = ProtectionDiodeCapacitance(options.diode);
    const double junctions = JunctionCapacitanceOf(check.transistor) + diodeJunction;
    if (check.c.value.ToDouble() < kCapacitanceOverJunctions * junctions) {
        warnings.push_back(
            {"small_capacitance",
             "Ёмкость С1 и С2 (" +
                 FormatStandardValue(check.c.value.mantissa, check.c.value.exponent, Unit::Farad,
                                     separator) +
                 (diodeJunction > 0
                      ? ") меньше 20 ёмкостей переходов транзистора и защитного диода (CJE + CJC "
                        "+ CJO = "
                      : ") меньше 20 ёмкостей переходов транзистора (CJE + CJC = ") +
                 FormatQuantity(junctions, Unit::Farad, separator) +
                 "): переключение задают сами транзисторы, и расчёт здесь лишь ориентир; "
                 "частоту покажет моделирование."});
    }
    const bool slower = check.inputs.Gain < kSlowerBelowGain;
    warnings.push_back(
        {"cutoff_frequency",
         "Транзисторам нужна граничная частота не ниже " + check.idealTexts[0] +
             " кГц, а лучше от " + FormatQuantity(check.advisedCutoffHz, Unit::Hertz, separator) +
             ": у транзисторов с граничной частотой около нужной переключение затягивается, и " +
             (slower ? std::string("при таком малом h21э схема работает не быстрее расчёта, а то и "
                                   "медленнее.")
                     : std::string("накопленный в базе заряд отнимает часть перепада у базы "
                                   "закрытого транзистора: схема работает быстрее расчёта, а при "
                                   "большом h21э не запускается вовсе."))});
    WarnAboutPart(warnings, "R1 и R4", check.r1, Unit::Ohm, kSmallestResistor, kLargestResistor,
                  separator);
    WarnAboutPart(warnings, "R2 и R3", check.r2, Unit::Ohm, kSmallestResistor, kLargestResistor,
                  separator);
    WarnAboutPart(warnings, "С1 и С2", check.c, Unit::Farad, kSmallestCapacitor, kLargestCapacitor,
                  separator);
    // Nearer by ratio to half the entered frequency than to the entered one.
    if (oscillates && check.nominal.outputHz < check.enteredHz / std::sqrt(2.0)) {
        warnings.push_back(
            {"output_half_frequency",
             "Импульсы на выходе повторяются с частотой около " +
                 FormatQuantity(check.nominal.outputHz, Unit::Hertz, separator) +
                 ", примерно вдвое реже введённой " +
                 FormatQuantity(check.enteredHz, Unit::Hertz, separator) +
                 ": введённая частота — это число полупериодов в секунду, а период выхода "
                 "состоит из двух полупериодов."});
    }
    return warnings;
}

}  // namespace

double NeededCutoffHz(const DesignCheck& check) {
    return static_cast<double>(check.design.CutoffFrequency) * 1e3;
}

double CutoffFitCollectorA(const DesignCheck& check, double collectorOhm) {
    return check.design.SupplyVoltage / collectorOhm;
}

double CutoffFitCollectorV(const DesignCheck& check) {
    return check.design.SupplyVoltage / 2;
}

CheckOutcome RunDesignCheck(const DesignInputs& inputs, const CheckOptions& options,
                            std::string_view separator) {
    DesignCheck check;
    check.inputs = inputs;
    check.options = options;
    DesignIntermediates intermediates{};
    check.design = ComputeDesignResults(inputs, &intermediates);
    const std::optional<std::string> stop = FormatDesignResults(
        check.design, separator,
        [&check](std::size_t index, const std::string& text) { check.idealTexts[index] = text; });
    if (stop)
        return *stop;

    check.enteredHz = intermediates.PulseFrequencyHz;
    const float gain = inputs.Gain;
    check.advisedCutoffHz =
        std::max(kRecommendedCutoffTimes, kRecommendedCutoffTimesPerGain * gain) *
        NeededCutoffHz(check);

    // R1: nearest by ratio to the design's R1.
    const double r1Ideal = check.design.CollectorResistance;
    check.r1 = Choose(NearestByRatio(TableOf(options.resistors), mpq_class(r1Ideal)), r1Ideal);
    const double r1 = check.r1.value.ToDouble();
    check.transistor = options.transistor ? ModelCheckedTransistor(*options.transistor)
                                          : GenericCheckedTransistor(gain, check.advisedCutoffHz,
                                                                     CutoffFitCollectorA(check, r1),
                                                                     CutoffFitCollectorV(check));

    const DesignCheck requested =
        WithMargin(check, mpq_class(static_cast<double>(options.saturationMargin)));
    check = SwitchesWell(requested) ? requested : LowerMargin(requested, separator);
    check.warnings = Warnings(check, separator);
    return check;
}

}  // namespace quellarin
