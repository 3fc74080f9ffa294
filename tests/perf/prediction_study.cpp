// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

// How far the check's predictions lie from ngspice: designs sampled over the accepted inputs,
// each checked as quellarin-check checks it (its standard parts, its transistor, its switch-level
// prediction) and simulated as it simulates it, with the transistor the check advises and with a
// capacitance-free fast one; simulated ÷ predicted output frequency as statistics and design by
// design.
//
// Usage: prediction_study designs [N [SEED]]   N designs, log-uniform over h21э 2–1000,
//                                              0.1–100 mA, 1–30 V, 0.001–2000 kHz
//        prediction_study examples             the three worked examples
//        prediction_study one H21E IC_MA UOUT_V F_KHZ [--margin M] [--model FILE]
//        prediction_study montecarlo [RUNS [ONLY]]  parts drawn within their tolerances
//        prediction_study margin               the saturation margin of the default design
//        prediction_study needed [N [SEED]]    the needed cut-off frequency against the advised
//        prediction_study ft                   the generic transistor's measured fT
//        prediction_study corners [N]          the bounding corners against all 64
//        prediction_study transit[-generic] H21E IC_MA UOUT_V F_KHZ   fT swept
// Inputs take a full stop as the decimal separator. Needs ngspice on the PATH.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "calc/design_inputs.h"
#include "check/check_simulation.h"
#include "check/design_check.h"
#include "check/series.h"
#include "check/switching_model.h"
#include "check/transistor_physics.h"
#include "sim/circuit.h"
#include "sim/measure.h"
#include "sim/model_file.h"
#include "sim/ngspice_run.h"
#include "sim/numbers.h"
#include "sim/transistor_ac.h"
#include "sim/waveform.h"

namespace {

using namespace quellarin;

// Compares the design check's predicted output frequency for a symmetric astable multivibrator
// with ngspice transient runs, in study modes chosen by main's first argument. Each mode turns
// four input texts into a DesignCheck through MakeDesign. It then either runs the check's own
// simulation pipeline (RunPipeline, reported by PrintRun) or builds and runs a netlist directly
// (Simulate, through Compare or MonteCarlo) with a chosen Transistor. Simulated ÷ predicted ratios
// are gathered in Stats and printed as quantiles. Random modes draw inputs log-uniformly from a
// seeded mt19937_64, so a seed repeats its designs. This global holds the ngspice path that main
// finds; it must be set before any mode calls RunPipeline, Simulate or MeasureTransistor.
std::string ngspice;

// ---- Designs ----

struct Design {
    // The entered strings in the order gain, current in mA, output voltage in V, frequency in kHz,
    // kept so each report prints the design as it was typed.
    std::array<std::string, 4> texts;
    DesignCheck check;
};

// Validates the texts with "." as the decimal separator, then runs the check with the given
// options; an error alternative from either step yields nothing, which Designs counts as refused
// and the other random modes skip.
std::optional<Design> MakeDesign(const std::array<std::string, 4>& texts,
                                 const CheckOptions& options = {}) {
    const ValidationResult validated =
        ValidateDesignInputs({texts[0], texts[1], texts[2], texts[3]}, ".");
    if (!std::holds_alternative<DesignInputs>(validated))
        return std::nullopt;
    CheckOutcome outcome = RunDesignCheck(std::get<DesignInputs>(validated), options, ".");
    if (!std::holds_alternative<DesignCheck>(outcome))
        return std::nullopt;
    return Design{texts, std::get<DesignCheck>(std::move(outcome))};
}

// Sampled values go back through input validation as text, so they are written the way a user
// would type them, at SpiceNumber precision 4.
std::string Text(double value) {
    return sim::SpiceNumber(value, 4);
}

// Both halves get the check's R1, R2 and C through SymmetricParts; only MonteCarlo later makes the
// halves differ.
AstableParts PartsOf(const DesignCheck& check) {
    return SymmetricParts(check.design.SupplyVoltage, check.r1.value.ToDouble(),
                          check.r2.value.ToDouble(), check.c.value.ToDouble());
}

// The needed cut-off times max(10, gain/3): gain 40 gives 40/3 ≈ 13.3 times the needed value,
// while gain 25 gives 8.3, so the floor of 10 applies.
double AdvisedCutoffHz(const DesignCheck& check) {
    return std::max(10.0, static_cast<double>(check.inputs.Gain) / 3.0) * NeededCutoffHz(check);
}

// ---- The transistors ----

struct Transistor {
    std::string label;
    TransistorParameters parameters;
    // With no model, Simulate leaves the netlist's generic transistor, built from gain and
    // cutoffHz.
    std::optional<sim::TransistorModel> model;  // nothing: the netlist's generic transistor
    // Stays 0 for the fast and checked transistors; Simulate then passes 1e9 Hz in its place.
    double cutoffHz = 0;                        // of the generic transistor
    // Passed to the netlist as values.gain, so it must match the BF of the prediction's
    // parameters.
    double gain = 0;
};

// No junction capacitances, and a transit time of a millionth of the design's half-period: far
// too short to matter, long enough to make each switch an event ngspice resolves (with none at
// all some high-gain designs settled into a slow state of both transistors half on).
Transistor Fast(const DesignCheck& check) {
    const double gain = check.inputs.Gain;
    // enteredHz is the design's entered frequency, so this is 1e-6 divided by it; 1 kHz entered
    // gives 1 ns.
    const double transit = 1e-6 / check.enteredHz;
    // The model lists IS, BF and TF in that order; SweepTransit relies on TF being last when it
    // overwrites parameters.back().
    sim::TransistorModel model{"QFAST", {{"IS", 1e-14}, {"BF", gain}, {"TF", transit}}, {}, {}};
    // The prediction's parameters get the same TF as the netlist model, so the switching model and
    // ngspice see one transit time.
    TransistorParameters p = CapacitanceFreeTransistor(gain);
    p.TF = transit;
    return {"fast", p, model, 0, gain};
}

Transistor Generic(double gain, double cutoffHz) {
    // No model is written, so the netlist's generic transistor is built from gain and cutoffHz,
    // while the prediction uses GenericTransistor with the same two values.
    return {"generic", GenericTransistor(gain, cutoffHz), std::nullopt, cutoffHz, gain};
}

// The check's own transistor, its model written into the netlist as it is.
Transistor Checked(const CheckedTransistor& transistor) {
    // The gain comes from the model's BF, so the netlist's gain value and the prediction agree.
    return {"checked", transistor.parameters, transistor.model, 0, transistor.parameters.BF};
}

sim::TransistorModel FastModel(const DesignCheck& check) {
    // Only the netlist model of the fast transistor, which is what SimulationChoice::transistor
    // takes.
    return *Fast(check).model;
}

// ---- Simulation ----

struct Measured {
    // Copied from sim::OutputMeasurements: frequency in Hz, duty cycle, swing, the low and high
    // output levels and the largest base voltage.
    double frequency;
    double duty;
    double swing;
    double low;
    double high;
    double maxBase;
};

// Finds the first line starting with the element name and a space, then swaps the last token on
// that line for the value. For "\nR4 a b 1000\n" and 1200, the text after the final space becomes
// SpiceNumber(1200, 9). The line must follow a newline, and an element that is not found leaves
// the netlist unchanged.
std::string Replaced(std::string netlist, const std::string& element, double value) {
    const std::string head = "\n" + element + " ";
    const std::size_t at = netlist.find(head);
    if (at == std::string::npos)
        return netlist;
    const std::size_t lineEnd = netlist.find('\n', at + 1);
    // rfind from the line end lands on the last space of that line, so the value must be the
    // line's final token.
    const std::size_t valueAt = netlist.rfind(' ', lineEnd) + 1;
    return netlist.substr(0, valueAt) + sim::SpiceNumber(value, 9) + netlist.substr(lineEnd);
}

// The check's own netlist for these parts; parts that differ between the halves are written
// into it element by element.
std::optional<Measured> Simulate(const AstableParts& parts, const Transistor& transistor,
                                 double expectedPeriod, std::string* why = nullptr) {
    sim::CircuitValues values{};
    values.supplyVoltage = parts.supplyV;
    values.collectorResistance = parts.r1Ohm;
    values.baseResistance = parts.r2Ohm;
    values.capacitance = parts.c1Farad;
    values.gain = transistor.gain;
    // Fast and checked transistors carry cut-off 0, so they pass 1e9 Hz here; their own model
    // travels in values.transistor.
    values.cutoffFrequency = transistor.cutoffHz > 0 ? transistor.cutoffHz : 1e9;
    values.transistor = transistor.model;
    // PlanSimulation plans the run from this period; Compare gives the model's period when the
    // model oscillates.
    values.expectedPeriod = expectedPeriod;
    auto planned = sim::PlanSimulation(values, ".");
    if (!std::holds_alternative<sim::SimulationPlan>(planned)) {
        if (why)
            *why = std::get<std::string>(planned);
        return std::nullopt;
    }
    // BuildNetlist writes both halves from the R1, R2 and C1 values; the three Replaced calls then
    // put the second half's R4, R3 and C2 in, which differ from the first half only when the parts
    // were drawn apart.
    std::string netlist = sim::BuildNetlist(values, std::get<sim::SimulationPlan>(planned));
    netlist = Replaced(netlist, "R4", parts.r4Ohm);
    netlist = Replaced(netlist, "R3", parts.r3Ohm);
    netlist = Replaced(netlist, "C2", parts.c2Farad);
    // Any end other than Exited, or a run with no data file, counts as a failure; the step does
    // not say which of the two happened.
    const sim::RunOutcome outcome =
        sim::RunNgspice(ngspice, netlist, sim::kWaveformFileName, {}, nullptr, {});
    if (outcome.end != sim::RunEnd::Exited || !outcome.dataFile) {
        if (why)
            *why = "ngspice failed";
        return std::nullopt;
    }
    auto waveform = sim::ReadWaveform(*outcome.dataFile);
    if (!std::holds_alternative<sim::Waveform>(waveform)) {
        if (why)
            *why = std::get<std::string>(waveform);
        return std::nullopt;
    }
    // Measured against the supply voltage; each error alternative's message is passed to why, so
    // callers can print the stage that failed.
    auto measured = sim::MeasureOutput(std::get<sim::Waveform>(waveform), parts.supplyV, ".");
    if (!std::holds_alternative<sim::OutputMeasurements>(measured)) {
        if (why)
            *why = std::get<std::string>(measured);
        return std::nullopt;
    }
    const auto& m = std::get<sim::OutputMeasurements>(measured);
    return Measured{m.frequency, m.dutyCycle, m.swing, m.lowLevel, m.highLevel, m.maxBaseVoltage};
}

// ---- Statistics ----

struct Stats {
    // Simulated ÷ predicted ratios; every entry must be positive, because Print takes their
    // logarithms.
    std::vector<double> ratios;
    void Add(double r) { ratios.push_back(r); }
    // Linear interpolation between sorted values; it must not be called on an empty set, since
    // s.size() - 1 would wrap, which is why Print returns early when there are no ratios.
    double Quantile(double q) const {
        std::vector<double> s = ratios;
        std::sort(s.begin(), s.end());
        // With five ratios, q = 0.5 gives at = 2, which is exactly s[2]; q = 0.05 gives at = 0.2,
        // so s[0] + 0.2·(s[1] − s[0]).
        const double at = q * static_cast<double>(s.size() - 1);
        const auto i = static_cast<std::size_t>(at);
        // At q = 1, or with a single ratio, no upper neighbour exists, so the largest value is
        // returned.
        if (i + 1 >= s.size())
            return s.back();
        return s[i] + (at - static_cast<double>(i)) * (s[i + 1] - s[i]);
    }
    void Print(const char* label) const {
        if (ratios.empty()) {
            std::printf("%-34s no designs\n", label);
            return;
        }
        // The worst ratio is the one furthest from 1 on a log scale, so 0.5 and 2 count as equally
        // far; starting at 1 means a set of exact matches reports 1.
        double worst = 1;
        for (const double r : ratios) {
            if (std::fabs(std::log(r)) > std::fabs(std::log(worst)))
                worst = r;
        }
        int within3 = 0;
        // Counts ratios in 0.97..1.03 inclusive, an absolute band around 1.
        for (const double r : ratios)
            within3 += std::fabs(r - 1) <= 0.03 ? 1 : 0;
        std::printf(
            "%-34s N=%3zu median %.4f  5%% %.4f  95%% %.4f  min %.4f  max %.4f  worst %.4f  "
            "within ±3%%: %d\n",
            label, ratios.size(), Quantile(0.5), Quantile(0.05), Quantile(0.95),
            *std::min_element(ratios.begin(), ratios.end()),
            *std::max_element(ratios.begin(), ratios.end()), worst, within3);
    }
};

// Uniform in the logarithm, so each decade is equally likely; over 1..30 V half the draws fall
// below √30 ≈ 5.48 V.
double LogUniform(std::mt19937_64& random, double lo, double hi) {
    std::uniform_real_distribution<double> u(std::log(lo), std::log(hi));
    return std::exp(u(random));
}

// ---- Modes ----

// One transistor's prediction for the check's parts beside its simulation.
struct Comparison {
    // False when Simulate gave up; why then holds its reason and the simulated fields stay 0.
    bool simulated = false;
    double simulatedHz = 0;
    double checkHz = 0;  // the check's own prediction, with its own transistor
    double modelHz = 0;  // the prediction with this transistor
    // The switching model's full result for this transistor and the check's parts, printed beside
    // the simulation.
    AstableOperation model;
    Measured measured{};
    std::string why;
};

// Predicts with the transistor's own parameters rather than the check's, and simulates the same
// symmetric parts, so both sides use one transistor.
Comparison Compare(const Design& d, const Transistor& transistor) {
    Comparison c;
    const AstableParts parts = PartsOf(d.check);
    c.checkHz = d.check.nominal.outputHz;
    c.model = OperateAstable(transistor.parameters, parts);
    c.modelHz = c.model.outputHz;
    // A model that does not oscillate has no usable period, so the check's nominal period sizes
    // the run instead.
    const double expected =
        c.model.verdict == AstableVerdict::Oscillates ? c.model.periodS : d.check.nominal.periodS;
    const auto m = Simulate(parts, transistor, expected, &c.why);
    if (m) {
        c.simulated = true;
        c.measured = *m;
        c.simulatedHz = m->frequency;
    }
    return c;
}

// Reports only the half-period in which VT2 conducts; the saturated share is saturatedS /
// durationS, so 0.4 means saturated for 40 % of that half.
void PrintInternals(const AstableOperation& m) {
    const HalfPeriod& h = m.vt2Conducting;
    std::printf(
        "  model: verdict %d T/2 %.5g s  Vbe,on %.4f  Vth %.4f  reverse %.4f  Vce,sat %.4f  "
        "end collector %.4f  recovered %.4f  saturated %.3f of the half  delay %.4g  settled in "
        "%d\n",
        static_cast<int>(m.verdict), h.durationS, h.conductingBaseV, h.thresholdV, h.reverseBaseV,
        h.lowCollectorV, h.endCollectorV, h.recoveredCollectorV, h.saturatedS / h.durationS,
        h.switchDelayS, m.periodsToSettle);
    std::printf("  model: output %.4f..%.4f swing %.4f duty %.4f reverse %.4f overdrive %.3f\n",
                m.outputLowV, m.outputHighV, m.swingV, m.dutyCycle, m.reverseBaseEmitterV,
                m.overdriveMin);
}

// The check's own simulation of its design, as quellarin-check --simulate runs it.
struct PipelineRun {
    CheckSimulation simulation;
    // True only when the pipeline's status is Measured; the other statuses leave
    // result.measurements unread.
    bool measured = false;
    double ratio = 0;  // simulated ÷ predicted output frequency
};

// PrepareSimulation picks the transistor and prediction for the choice, and RunCheckSimulation
// fills in its result using the global ngspice path.
PipelineRun RunPipeline(const DesignCheck& check, const SimulationChoice& choice) {
    PipelineRun run{PrepareSimulation(check, choice)};
    RunCheckSimulation(run.simulation, ngspice, {}, ".");
    const auto& result = run.simulation.result;
    run.measured = result.status == sim::SimulationStatus::Measured;
    // The ratio stays 0 unless a measurement exists and the prediction oscillates, so callers test
    // ratio > 0 before adding it to Stats.
    if (run.measured && Oscillates(run.simulation.predicted))
        run.ratio = result.measurements->frequency / run.simulation.predicted.outputHz;
    return run;
}

std::string Status(const PipelineRun& run) {
    // The status as a string, used as a key when Designs counts outcomes.
    return std::string(SimulationStatusName(run.simulation));
}

// Prints one line per run: the typed inputs, the chosen parts, the saturation ratio k, C over the
// transistor's junction capacitance, and then either the failure status or the measured results.
void PrintRun(const Design& d, const char* label, const PipelineRun& run) {
    const DesignCheck& check = d.check;
    const AstableParts p = PartsOf(check);
    // The 1e-300 floor keeps the capacitance-free transistor from dividing by zero; it shows as a
    // very large ratio instead.
    std::printf("%s %s %s %s  U=%.4g R1=%.4g R2=%.4g C=%.4g  k=%.3f  C/(CJE+CJC)=%.3g  %s: ",
                d.texts[0].c_str(), d.texts[1].c_str(), d.texts[2].c_str(), d.texts[3].c_str(),
                p.supplyV, p.r1Ohm, p.r2Ohm, p.c1Farad, check.saturationRatio,
                p.c1Farad / std::max(JunctionCapacitanceOf(run.simulation.transistor), 1e-300),
                label);
    const AstableOperation& predicted = run.simulation.predicted;
    // A prediction that does not oscillate is flagged by its verdict number before the run's
    // outcome.
    if (!Oscillates(predicted))
        std::printf("predicted verdict %d; ", static_cast<int>(predicted.verdict));
    if (!run.measured) {
        std::printf("%s: %s\n", Status(run).c_str(), run.simulation.result.message.c_str());
        return;
    }
    const sim::OutputMeasurements& m = *run.simulation.result.measurements;
    // The "everywhere" suffix shows when the tolerance analysis found saturation at every corner.
    std::printf("sim %.5g Hz x%.4f  levels %.3f..%.3f  max base %.3f  saturated %s%s\n",
                m.frequency, run.ratio, m.lowLevel, m.highLevel, m.maxBaseVoltage,
                predicted.saturated ? "yes" : "no",
                check.tolerance.saturatedEverywhere ? " everywhere" : "");
}

// Runs the three worked examples with the advised transistor (a default SimulationChoice) and the
// fast one, printing the model's internals under each run.
int Examples() {
    const std::array<std::array<std::string, 4>, 3> examples = {
        {{"40", "15", "4.5", "0.002"}, {"25", "8", "7", "10"}, {"10", "1.2", "1.5", "490"}}};
    for (const auto& texts : examples) {
        const auto d = MakeDesign(texts);
        SimulationChoice fast;
        fast.transistor = FastModel(d->check);
        for (const auto& [label, choice] :
             {std::pair{"advised", SimulationChoice{}}, std::pair{"fast", fast}}) {
            const PipelineRun run = RunPipeline(d->check, choice);
            PrintRun(*d, label, run);
            PrintInternals(run.simulation.predicted);
            if (run.measured) {
                const auto& m = *run.simulation.result.measurements;
                // The simulated levels are negated and swapped, high first, so this line reads in
                // the same order and sign as the model's output line above it.
                std::printf("  sim:   output %.4f..%.4f swing %.4f duty %.4f max base %.4f\n",
                            -m.highLevel, -m.lowLevel, m.swing, m.dutyCycle, m.maxBaseVoltage);
            }
        }
    }
    return 0;
}

// With --model only that transistor is simulated; otherwise the advised, the fast and the
// needed-cut-off transistors are simulated in turn. Returns 1 when the inputs do not make a
// design.
int One(const std::array<std::string, 4>& texts, const CheckOptions& options,
        const std::optional<sim::TransistorModel>& model) {
    const auto d = MakeDesign(texts, options);
    if (!d) {
        std::cerr << "not a design\n";
        return 1;
    }
    std::vector<std::pair<const char*, SimulationChoice>> choices;
    if (model) {
        SimulationChoice own;
        own.transistor = *model;
        choices.push_back({"model", own});
    } else {
        SimulationChoice fast;
        fast.transistor = FastModel(d->check);
        SimulationChoice needed;
        needed.neededCutoff = true;
        choices = {{"advised", {}}, {"fast", fast}, {"needed", needed}};
    }
    for (const auto& [label, choice] : choices) {
        const PipelineRun run = RunPipeline(d->check, choice);
        PrintRun(*d, label, run);
        PrintInternals(run.simulation.predicted);
    }
    return 0;
}

// Draws the four inputs in a fixed order over the ranges in the usage, so one seed gives the same
// sequence of designs in Designs and Needed.
std::array<std::string, 4> SampledTexts(std::mt19937_64& random) {
    return {Text(LogUniform(random, 2, 1000)), Text(LogUniform(random, 0.1, 100)),
            Text(LogUniform(random, 1, 30)), Text(LogUniform(random, 0.001, 2000))};
}

// Checks each sampled design, simulates it with the advised and the fast transistors through the
// pipeline, prints each run, and ends with ratio statistics, status counts, output levels and
// saturation counts.
int Designs(int count, unsigned seed) {
    std::mt19937_64 random(seed);
    Stats advised, advisedSmallC, fast, swingShare;
    int refused = 0, saturated = 0, saturatedEverywhere = 0, checked = 0, warned = 0,
        formerlyWarned = 0;
    std::map<std::string, int> advisedStatus, fastStatus, predictedNot;
    double lowestReach = 1, highestConducting = 0;
    for (int i = 0; i < count; ++i) {
        const std::array<std::string, 4> texts = SampledTexts(random);
        const auto d = MakeDesign(texts);
        if (!d) {
            ++refused;
            std::printf("%s %s %s %s  refused by the check\n", texts[0].c_str(), texts[1].c_str(),
                        texts[2].c_str(), texts[3].c_str());
            continue;
        }
        ++checked;
        const DesignCheck& check = d->check;
        saturated += check.nominal.saturated ? 1 : 0;
        saturatedEverywhere += check.tolerance.saturatedEverywhere ? 1 : 0;
        // Adds 1 when any warning has the saturation_lost code.
        warned += std::any_of(check.warnings.begin(), check.warnings.end(),
                              [](const Warning& w) { return w.code == "saturation_lost"; });
        // The former rule, at the former margin 1: h21э·R1/R2 below 1 at the worst corner of
        // R1 and R2.
        CheckOptions former;
        former.saturationMargin = 1;
        if (const auto f = MakeDesign(texts, former)) {
            // The worst corner takes R1 low and R2 high: with t = 0.05, a ratio of 1.1 becomes
            // 1.1·0.95/1.05 ≈ 0.995, below 1, so it would have warned.
            const double t = former.resistorTolerancePercent / 100.0;
            formerlyWarned += f->check.saturationRatio * (1 - t) / (1 + t) < 1;
        }
        const double supply = check.design.SupplyVoltage;

        const PipelineRun run = RunPipeline(check, {});
        PrintRun(*d, "advised", run);
        ++advisedStatus[Status(run)];
        // Keyed by status, this shows what ngspice does with designs the model predicts will not
        // oscillate.
        if (!Oscillates(run.simulation.predicted))
            ++predictedNot[Status(run)];
        if (run.measured) {
            const auto& m = *run.simulation.result.measurements;
            // Each share uses the design's own supply, so designs of different voltages can be
            // compared.
            swingShare.Add(m.swing / supply);
            // Levels are negated before dividing, matching the sign used in Examples; lowestReach
            // keeps the smallest cut-off level and highestConducting the largest conducting level.
            lowestReach = std::min(lowestReach, -m.lowLevel / supply);
            highestConducting = std::max(highestConducting, -m.highLevel / supply);
            if (run.ratio > 0) {
                // Designs whose C is under 20 times the junction capacitance of the check's
                // transistor go to separate statistics, so a small timing capacitor does not blur
                // the main figures.
                const bool smallC =
                    check.c.value.ToDouble() < 20 * JunctionCapacitanceOf(check.transistor);
                (smallC ? advisedSmallC : advised).Add(run.ratio);
            }
        }

        SimulationChoice fastChoice;
        fastChoice.transistor = FastModel(check);
        const PipelineRun fastRun = RunPipeline(check, fastChoice);
        PrintRun(*d, "fast", fastRun);
        ++fastStatus[Status(fastRun)];
        if (fastRun.ratio > 0)
            fast.Add(fastRun.ratio);
        // Each design runs ngspice twice, so output is flushed design by design to show progress.
        std::fflush(stdout);
    }
    std::printf("\n%d designs checked, %d refused\n", checked, refused);
    std::printf("simulated ÷ predicted output frequency, the check's pipeline\n");
    advised.Print("advised fT, C >= 20 (CJE+CJC)");
    advisedSmallC.Print("advised fT, C < 20 (CJE+CJC)");
    fast.Print("capacitance-free fast transistor");
    const auto counts = [](const char* label, const std::map<std::string, int>& m) {
        std::printf("%s:", label);
        for (const auto& [status, n] : m)
            std::printf(" %s %d", status.c_str(), n);
        std::printf("\n");
    };
    counts("advised fT, simulation status", advisedStatus);
    counts("fast, simulation status", fastStatus);
    counts("predicted not oscillating, advised simulation status", predictedNot);
    swingShare.Print("measured swing / Uип");
    std::printf(
        "measured runs: the cut-off level reaches at least %.3f Uип, the conducting level "
        "at most %.3f Uип from the emitter\n",
        lowestReach, highestConducting);
    std::printf("saturated to the end at the nominal parts: %d, at every corner: %d of %d\n",
                saturated, saturatedEverywhere, checked);
    std::printf("saturation_lost warns on %d; the former rule at margin 1 warned on %d\n", warned,
                formerlyWarned);
    return 0;
}

// The needed cut-off frequency against the advised one: simulated ÷ simulated, by gain.
int Needed(int count, unsigned seed) {
    std::mt19937_64 random(seed);
    // upTo is an inclusive upper gain bound; the last bound, 1001, lets find_if land on a bin for
    // every gain up to 1000, the top of the sampled range.
    struct Bin {
        double upTo;
        Stats ratios;
        int notOscillating = 0;
    };
    std::vector<Bin> bins = {{5, {}}, {10, {}}, {15, {}}, {30, {}}, {100, {}}, {1001, {}}};
    for (int i = 0; i < count; ++i) {
        const std::array<std::string, 4> texts = SampledTexts(random);
        const auto d = MakeDesign(texts);
        if (!d)
            continue;
        const PipelineRun advised = RunPipeline(d->check, {});
        SimulationChoice choice;
        choice.neededCutoff = true;
        const PipelineRun needed = RunPipeline(d->check, choice);
        PrintRun(*d, "advised", advised);
        PrintRun(*d, "needed", needed);
        // Designs whose advised run was not measured have no reference and are dropped; a failed
        // needed run counts as notOscillating in its gain bin.
        if (!advised.measured)
            continue;
        Bin& bin = *std::find_if(bins.begin(), bins.end(),
                                 [&](const Bin& b) { return d->check.inputs.Gain <= b.upTo; });
        if (needed.measured)
            bin.ratios.Add(needed.simulation.result.measurements->frequency /
                           advised.simulation.result.measurements->frequency);
        else
            ++bin.notOscillating;
        std::fflush(stdout);
    }
    std::printf("\nsimulated at the needed fT ÷ simulated at the advised fT\n");
    // Each label runs from the previous bound to this one, giving 2..5, 5..10 and so on, with the
    // last shown as 100..1000.
    double from = 2;
    for (const Bin& bin : bins) {
        char label[64];
        std::snprintf(label, sizeof label, "h21e %g..%g", from, std::min(bin.upTo, 1000.0));
        bin.ratios.Print(label);
        std::printf("%-34s not oscillating or not switching: %d\n", "", bin.notOscillating);
        from = bin.upTo;
    }
    return 0;
}

// The same design with transistors of one kind at several cut-off frequencies: what the
// transit time and the junction capacitances do to the frequency and the reverse base voltage.
int SweepTransit(const std::array<std::string, 4>& texts, bool capacitances) {
    const auto d = MakeDesign(texts);
    const double gain = d->check.inputs.Gain;
    const double needed = NeededCutoffHz(d->check);
    // Cut-off as a multiple of the design's needed cut-off, from far above it down to three times
    // it.
    for (const double times : {1e6, 1000.0, 100.0, 30.0, 10.0, 5.0, 3.0}) {
        Transistor t = capacitances ? Generic(gain, times * needed) : Fast(d->check);
        if (!capacitances) {
            // TF = 1/(2π·fT): with a needed cut-off of 1 MHz and times 10, fT is 10 MHz and TF ≈
            // 15.9 ns.
            t.parameters.TF = 1.0 / (2 * 3.141592653589793 * times * needed);
            // The netlist model gets the same TF; this relies on Fast writing TF as the last model
            // parameter.
            t.model->parameters.back().value = t.parameters.TF;
        }
        const Comparison c = Compare(*d, t);
        // enteredHz is the inverse of the design's half-period, so TF·enteredHz is TF as a share
        // of T½.
        std::printf("fT = %8g x needed  TF/T½ = %.3g  ", times,
                    t.parameters.TF * d->check.enteredHz);
        if (!c.simulated) {
            std::printf("not simulated: %s\n", c.why.c_str());
            continue;
        }
        std::printf("sim %.5g Hz  model x%.4f  reverse sim %.4f model %.4f  duty %.4f/%.4f\n",
                    c.simulatedHz, c.simulatedHz / c.modelHz, c.measured.maxBase,
                    c.model.reverseBaseEmitterV, c.measured.duty, c.model.dutyCycle);
    }
    return 0;
}

// ---- The tolerance range ----

// The bounding corners against all 64, without ngspice.
int Corners(int count, unsigned seed) {
    std::mt19937_64 random(seed);
    double worstMin = 0, worstMax = 0, worstOverdrive = 0, worstReverse = 0;
    int compared = 0, saturationDisagrees = 0;
    for (int i = 0; i < count; ++i) {
        const std::array<std::string, 4> texts = {
            Text(LogUniform(random, 2, 1000)), Text(LogUniform(random, 0.1, 100)),
            Text(LogUniform(random, 1, 30)), Text(LogUniform(random, 0.001, 2000))};
        const auto d = MakeDesign(texts);
        if (!d)
            continue;
        // Uses the generic transistor at the advised cut-off, and 0.05 and 0.10 tolerances, for
        // both searches.
        const Transistor t = Generic(d->check.inputs.Gain, AdvisedCutoffHz(d->check));
        const AstableParts parts = PartsOf(d->check);
        const ToleranceCorners few =
            OperateOverTolerances(t.parameters, parts, 0.05, 0.10, CornerSearch::Extremes);
        const ToleranceCorners all =
            OperateOverTolerances(t.parameters, parts, 0.05, 0.10, CornerSearch::All);
        // A design is compared only when the extremes search oscillates at the nominal parts and
        // none of the 64 corners fails to oscillate.
        if (few.nominal.verdict != AstableVerdict::Oscillates || all.notOscillating > 0)
            continue;
        ++compared;
        // Relative gaps: dMin > 0 means the extremes search found a lowest frequency above the
        // true one over all corners.
        const double dMin = few.outputHzMin / all.outputHzMin - 1;
        const double dMax = few.outputHzMax / all.outputHzMax - 1;
        worstMin = std::max(worstMin, std::fabs(dMin));
        worstMax = std::max(worstMax, std::fabs(dMax));
        worstOverdrive = std::max(worstOverdrive, std::fabs(few.overdriveMin - all.overdriveMin));
        worstReverse = std::max(worstReverse,
                                std::fabs(few.reverseBaseEmitterVMax - all.reverseBaseEmitterVMax));
        saturationDisagrees += few.saturatedEverywhere != all.saturatedEverywhere ? 1 : 0;
        // Designs where any of the four measures differs by more than 1e-3 are printed with the
        // corners each search chose.
        if (std::fabs(dMin) > 1e-3 || std::fabs(dMax) > 1e-3 ||
            std::fabs(few.overdriveMin - all.overdriveMin) > 1e-3 ||
            std::fabs(few.reverseBaseEmitterVMax - all.reverseBaseEmitterVMax) > 1e-3) {
            // Each corner has one sign per part, six entries in all, which gives the 2⁶ = 64
            // corners; "+" marks a part at its upper tolerance.
            const auto signs = [](const std::array<int, 6>& a) {
                std::string out;
                for (const int v : a)
                    out += v > 0 ? '+' : '-';
                return out;
            };
            std::printf(
                "%s %s %s %s  min %+.2e max %+.2e  slowest %s (found %s) fastest %s (found %s) "
                "overdrive %.3f at %s (found %.3f at %s) reverse %.3f at %s (found %.3f at %s)\n",
                texts[0].c_str(), texts[1].c_str(), texts[2].c_str(), texts[3].c_str(), dMin, dMax,
                signs(all.slowest).c_str(), signs(few.slowest).c_str(), signs(all.fastest).c_str(),
                signs(few.fastest).c_str(), all.overdriveMin, signs(all.leastSaturated).c_str(),
                few.overdriveMin, signs(few.leastSaturated).c_str(), all.reverseBaseEmitterVMax,
                signs(all.mostReverse).c_str(), few.reverseBaseEmitterVMax,
                signs(few.mostReverse).c_str());
        }
    }
    std::printf(
        "bounding corners against all 64 over %d designs: lowest frequency within %.2e, highest "
        "within %.2e, least overdrive within %.2e, largest reverse voltage within %.2e V, "
        "saturation verdict differs in %d\n",
        compared, worstMin, worstMax, worstOverdrive, worstReverse, saturationDisagrees);
    return 0;
}

// Parts drawn uniformly within their tolerances, each set simulated with the check's own
// transistor: how many runs land inside the check's range.
int MonteCarlo(int runs, int only) {
    std::vector<std::array<std::string, 4>> designs = {{"40", "15", "4.5", "0.002"},
                                                       {"25", "8", "7", "10"},
                                                       {"10", "1.2", "1.5", "490"},
                                                       {"5", "10", "5", "1"},
                                                       {"200", "5", "10", "1"}};
    // Only an index inside the list selects a single design; a negative index (the default) or one
    // past the end keeps all five.
    if (only >= 0 && only < static_cast<int>(designs.size()))
        designs = {designs[static_cast<std::size_t>(only)]};
    // A fixed seed, so repeated runs draw the same parts.
    std::mt19937_64 random(7);
    for (const auto& texts : designs) {
        const auto d = MakeDesign(texts);
        const DesignCheck& check = d->check;
        const Transistor t = Checked(check.transistor);
        const AstableParts nominal = PartsOf(check);
        const double lowHz = check.tolerance.outputHzMin;
        const double highHz = check.tolerance.outputHzMax;
        const double r = check.options.resistorTolerancePercent / 100.0;
        const double c = check.options.capacitorTolerancePercent / 100.0;
        // Each part is scaled by a uniform factor: a 5 % tolerance gives 0.95 to 1.05.
        std::uniform_real_distribution<double> rDraw(1 - r, 1 + r), cDraw(1 - c, 1 + c);
        int inside = 0, simulated = 0;
        // HUGE_VAL lets the first simulated frequency become the lowest.
        double lowest = HUGE_VAL, highest = 0;
        Stats ratio;
        for (int i = 0; i < runs; ++i) {
            AstableParts p = nominal;
            p.r1Ohm *= rDraw(random);
            p.r2Ohm *= rDraw(random);
            p.r3Ohm *= rDraw(random);
            p.r4Ohm *= rDraw(random);
            p.c1Farad *= cDraw(random);
            p.c2Farad *= cDraw(random);
            std::string why;
            // All draws are simulated at the nominal period, whatever the drawn parts.
            const auto m = Simulate(p, t, check.nominal.periodS, &why);
            if (!m) {
                std::printf("  not simulated: %s\n", why.c_str());
                continue;
            }
            ++simulated;
            lowest = std::min(lowest, m->frequency);
            highest = std::max(highest, m->frequency);
            // Counts frequencies inside the check's tolerance range, both ends included.
            inside += m->frequency >= lowHz && m->frequency <= highHz;
            // The switching model runs on the same drawn parts, so each ratio isolates the model's
            // error from the tolerance spread.
            const AstableOperation op = OperateAstable(t.parameters, p);
            if (Oscillates(op))
                ratio.Add(m->frequency / op.outputHz);
        }
        std::printf(
            "%s %s %s %s (R1 %.4g R2 %.4g C %.4g, fT %.4g Hz): %d runs, simulated %.5g..%.5g Hz; "
            "the check's range %.5g..%.5g Hz holds %d (%.1f %%)\n",
            texts[0].c_str(), texts[1].c_str(), texts[2].c_str(), texts[3].c_str(), nominal.r1Ohm,
            nominal.r2Ohm, nominal.c1Farad, check.transistor.cutoffHz, simulated, lowest, highest,
            lowHz, highHz, inside, 100.0 * inside / simulated);
        ratio.Print("  each run: simulated / model");
        std::fflush(stdout);
    }
    return 0;
}

// ---- The saturation margin ----

int Margin() {
    // For each worked example, reruns the check and its advised simulation at saturation margins
    // from 1 to 3. It prints the parts chosen at each margin, whether saturation holds, and
    // whether saturation_lost fires.
    const std::array<std::array<std::string, 4>, 3> examples = {
        {{"40", "15", "4.5", "0.002"}, {"25", "8", "7", "10"}, {"10", "1.2", "1.5", "490"}}};
    for (const auto& texts : examples) {
        for (const float margin : {1.0f, 1.25f, 1.5f, 1.75f, 2.0f, 2.5f, 3.0f}) {
            CheckOptions options;
            options.saturationMargin = margin;
            const auto d = MakeDesign(texts, options);
            const DesignCheck& check = d->check;
            const PipelineRun run = RunPipeline(check, {});
            std::printf(
                "%s %s %s %s margin %.2f: R1 %.4g R2 %.4g C %.4g  k %.3f  saturated nominal %s, "
                "at every corner %s (least overdrive %.3f, least saturated share %.2f); "
                "saturation_lost %s",
                texts[0].c_str(), texts[1].c_str(), texts[2].c_str(), texts[3].c_str(), margin,
                check.r1.value.ToDouble(), check.r2.value.ToDouble(), check.c.value.ToDouble(),
                check.saturationRatio, check.nominal.saturated ? "yes" : "no",
                check.tolerance.saturatedEverywhere ? "yes" : "no", check.tolerance.overdriveMin,
                check.tolerance.saturatedShareMin,
                std::any_of(check.warnings.begin(), check.warnings.end(),
                            [](const Warning& w) { return w.code == "saturation_lost"; })
                    ? "fires"
                    : "silent");
            if (run.measured) {
                const double hz = run.simulation.result.measurements->frequency;
                // Also divides by half the entered frequency, which the label calls the intended
                // output frequency.
                std::printf("; simulated %.5g Hz: /predicted %.4f /intended (f/2) %.4f", hz,
                            run.ratio, hz / (check.enteredHz / 2));
            }
            std::printf("\n");
            std::fflush(stdout);
        }
    }
    return 0;
}

// ---- The generic transistor's transition frequency ----

sim::TransistorModel ModelOf(const std::string& name, const TransistorParameters& p) {
    // Writes exactly the five parameters that TransitionFrequency works from, so ngspice measures
    // the same transistor the analytic figure describes.
    sim::TransistorModel m{name, {}, {}};
    m.parameters = {{"IS", p.IS}, {"BF", p.BF}, {"CJE", p.CJE}, {"CJC", p.CJC}, {"TF", p.TF}};
    return m;
}

// At gain 100 and 5 V, sweeps the collector current and the asked cut-off. It measures the generic
// transistor and the fitted one in ngspice, and compares each measured fT with the one asked and
// with the analytic value.
int Cutoff() {
    constexpr double kGain = 100;
    constexpr double kVce = 5;
    Stats plain, fitted, analytic;
    for (const double current : {1e-4, 1e-3, 1e-2, 1e-1}) {
        for (const double asked : {1e3, 1e5, 1e7, 1e8, 3e8, 1e9, 3e9}) {
            const TransistorParameters generic = GenericTransistor(kGain, asked);
            const CutoffFit fit = GenericTransistorWithCutoff(kGain, asked, current, kVce);
            const auto a = sim::MeasureTransistor(ngspice, ModelOf("QG", generic), {current, kVce});
            const auto b =
                sim::MeasureTransistor(ngspice, ModelOf("QF", fit.transistor), {current, kVce});
            // A pair is skipped when either measurement fails, so the three statistics cover the
            // same points, apart from missing transition frequencies.
            if (!std::holds_alternative<sim::TransistorMeasurement>(a) ||
                !std::holds_alternative<sim::TransistorMeasurement>(b))
                continue;
            const auto& ma = std::get<sim::TransistorMeasurement>(a);
            const auto& mb = std::get<sim::TransistorMeasurement>(b);
            const auto fa = TransitionFrequency(generic, current, kVce);
            std::printf(
                "Ic %-6g asked %-8g  generic: measured %-10.4g (x%.3f, analytic x%.3f)  fitted "
                "(CJ x%.3g, TF %.3g): measured %-10.4g (x%.3f)  gain %.2f\n",
                current, asked, ma.transitionHz.value_or(0), ma.transitionHz.value_or(0) / asked,
                fa ? *fa / ma.transitionHz.value_or(1) : 0.0, fit.capacitanceScale,
                fit.transistor.TF, mb.transitionHz.value_or(0), mb.transitionHz.value_or(0) / asked,
                mb.dcGain);
            if (ma.transitionHz)
                plain.Add(*ma.transitionHz / asked);
            if (mb.transitionHz)
                fitted.Add(*mb.transitionHz / asked);
            // The analytic ratio is recorded only when both the analytic and the measured fT
            // exist.
            if (fa && ma.transitionHz)
                analytic.Add(*fa / *ma.transitionHz);
        }
    }
    plain.Print("measured / asked, generic");
    fitted.Print("measured / asked, fitted");
    analytic.Print("analytic / measured, generic");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // ngspice is looked up before any mode, so every mode, including corners, which never runs it,
    // exits with 1 when it is missing.
    const auto found = sim::FindNgspice();
    if (!found) {
        std::cerr << sim::kNgspiceMissingMessage << "\n";
        return 1;
    }
    ngspice = *found;
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        std::cerr
            << "usage: prediction_study designs|examples|one|montecarlo|margin|needed|ft ...\n";
        return 2;
    }
    if (args[0] == "examples")
        return Examples();
    if (args[0] == "designs")
        return Designs(args.size() > 1 ? std::stoi(args[1]) : 150,
                       args.size() > 2 ? static_cast<unsigned>(std::stoul(args[2])) : 2026);
    if (args[0] == "one" && args.size() >= 5) {
        CheckOptions options;
        std::optional<sim::TransistorModel> model;
        // Options after the four inputs are read in pairs; unknown flags are skipped, and a lone
        // trailing word is ignored.
        for (std::size_t i = 5; i + 1 < args.size(); i += 2) {
            if (args[i] == "--margin")
                options.saturationMargin = std::stof(args[i + 1]);
            if (args[i] == "--model") {
                auto read = sim::ReadTransistorModelFile(args[i + 1], args[i + 1]);
                // A model file that cannot be read ends the run with its message and exit code 1.
                if (auto* message = std::get_if<std::string>(&read)) {
                    std::cerr << *message << "\n";
                    return 1;
                }
                model = std::get<sim::TransistorModel>(read);
            }
        }
        return One({args[1], args[2], args[3], args[4]}, options, model);
    }
    if (args[0] == "corners")
        return Corners(args.size() > 1 ? std::stoi(args[1]) : 150, 2026);
    if (args[0] == "montecarlo")
        return MonteCarlo(args.size() > 1 ? std::stoi(args[1]) : 200,
                          args.size() > 2 ? std::stoi(args[2]) : -1);
    if (args[0] == "margin")
        return Margin();
    if (args[0] == "needed")
        return Needed(args.size() > 1 ? std::stoi(args[1]) : 150,
                      args.size() > 2 ? static_cast<unsigned>(std::stoul(args[2])) : 2026);
    if (args[0] == "ft")
        return Cutoff();
    // transit sweeps the fast transistor's transit time; transit-generic sweeps the generic
    // transistor, junction capacitances included.
    if ((args[0] == "transit" || args[0] == "transit-generic") && args.size() >= 5)
        return SweepTransit({args[1], args[2], args[3], args[4]}, args[0] == "transit-generic");
    std::cerr << "unknown mode\n";
    return 2;
}
