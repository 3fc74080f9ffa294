// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "check/monte_carlo.h"

#include "tests/check/checked_design.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <thread>

namespace quellarin {
namespace {

// ---- The draws ----

TEST(DrawSpreads, ASeedGivesTheSameDrawsEachWithinItsTolerance) {
    CheckOptions options;  // resistors 5 %, capacitors 10 %
    MonteCarloSettings settings;
    settings.runs = 2000;
    settings.seed = 42;
    const std::vector<sim::PartSpread> spreads = DrawSpreads(options, settings);
    ASSERT_EQ(spreads.size(), 2000u);
    // Drawing twice with the same settings must reproduce every factor exactly, while the draw
    // with seed 43 is compared below run by run and must differ in all 2000 runs.
    const std::vector<sim::PartSpread> again = DrawSpreads(options, settings);
    settings.seed = 43;
    const std::vector<sim::PartSpread> other = DrawSpreads(options, settings);

    // Part pairs a name for the failure messages with a pointer to a member of sim::PartSpread, so
    // one loop checks all six factors against their own tolerance.
    struct Part {
        const char* name;
        double sim::PartSpread::*factor;
        double tolerance;
    };
    for (const Part& part :
         {Part{"R1", &sim::PartSpread::r1, 0.05}, Part{"R2", &sim::PartSpread::r2, 0.05},
          Part{"R3", &sim::PartSpread::r3, 0.05}, Part{"R4", &sim::PartSpread::r4, 0.05},
          Part{"C1", &sim::PartSpread::c1, 0.10}, Part{"C2", &sim::PartSpread::c2, 0.10}}) {
        // lowest starts above any possible factor and highest below any, so the first draw sets
        // both; with tolerances of at most 10 % every factor lies in 0.9 to 1.1.
        double lowest = 2;
        double highest = 0;
        int differs = 0;
        int belowOne = 0;
        for (std::size_t i = 0; i < spreads.size(); ++i) {
            const double f = spreads[i].*part.factor;
            lowest = std::min(lowest, f);
            highest = std::max(highest, f);
            // belowOne counts draws under nominal. A symmetric draw gives about 1000 of 2000; the
            // ±150 allowed below is about 6.7 binomial standard deviations (√(2000·0.25) ≈ 22.4).
            belowOne += f < 1 ? 1 : 0;
            EXPECT_EQ(f, again[i].*part.factor);
            // The check below requires all 2000 runs to differ, so no factor may coincide between
            // seeds 42 and 43 in any run.
            differs += f != other[i].*part.factor ? 1 : 0;
        }
        // Uniform over the whole tolerance: 2000 draws come within 1 % of its edges.
        EXPECT_GE(lowest, 1 - part.tolerance) << part.name;
        EXPECT_LE(highest, 1 + part.tolerance) << part.name;
        // With a 5 % tolerance these require lowest < 0.9505 and highest > 1.0495, which a draw
        // narrowed or clipped short of the tolerance edges would miss.
        EXPECT_LT(lowest, 1 - 0.99 * part.tolerance) << part.name;
        EXPECT_GT(highest, 1 + 0.99 * part.tolerance) << part.name;
        EXPECT_NEAR(belowOne, 1000, 150) << part.name;
        EXPECT_EQ(differs, 2000) << part.name;
    }
    // Each part on its own: the two of a pair differ.
    EXPECT_NE(spreads[0].r1, spreads[0].r4);
    EXPECT_NE(spreads[0].c1, spreads[0].c2);
    // Without a gain spread the transistors keep their gain.
    EXPECT_TRUE(std::all_of(spreads.begin(), spreads.end(),
                            [](const sim::PartSpread& s) { return s.gain1 == 1 && s.gain2 == 1; }));
    // A 30 % gain spread allows gains from 0.7 to 1.3. The check also requires the two
    // transistors' gains to differ in every run, so each transistor gets its own draw.
    settings.gainSpreadPercent = 30;
    const std::vector<sim::PartSpread> gains = DrawSpreads(options, settings);
    EXPECT_TRUE(std::all_of(gains.begin(), gains.end(), [](const sim::PartSpread& s) {
        return s.gain1 >= 0.7 && s.gain1 <= 1.3 && s.gain2 >= 0.7 && s.gain2 <= 1.3 &&
               s.gain1 != s.gain2;
    }));
}

// ---- The statistics ----

TEST(Percentile, LiesLinearlyBetweenTheNearestRanks) {
    // With the values 1 to 101, the rank p/100·100 lands exactly on index p, so percentile p is
    // the value p + 1. For example, p = 50 gives index 50, the value 51.
    std::vector<double> hundredAndOne;
    for (int i = 1; i <= 101; ++i)
        hundredAndOne.push_back(i);
    struct Case {
        std::vector<double> sorted;
        double p;
        double expected;
    };
    // A single value returns itself at any p. For {10, 20}, p = 99 puts the rank at 0.99 between
    // indices 0 and 1, giving 10 + 0.99·10 = 19.9, and p = 0 and 100 give the two ends.
    for (const Case& c :
         {Case{hundredAndOne, 1, 2}, Case{hundredAndOne, 50, 51}, Case{hundredAndOne, 99, 100},
          Case{{5}, 1, 5}, Case{{5}, 99, 5}, Case{{10, 20}, 50, 15}, Case{{10, 20}, 99, 19.9},
          Case{{10, 20}, 0, 10}, Case{{10, 20}, 100, 20}}) {
        EXPECT_DOUBLE_EQ(Percentile(c.sorted, c.p), c.expected) << c.p;
    }
}

// Ran builds a run with only a status and an optional frequency; all other fields keep their
// defaults.
MonteCarloRun Ran(sim::SimulationStatus status, std::optional<double> frequency = std::nullopt) {
    MonteCarloRun run;
    run.status = status;
    run.frequencyHz = frequency;
    return run;
}

TEST(SummarizeMonteCarlo, CountsTheRunsWithoutAFrequencyApartAndOutsideTheRange) {
    const DesignCheck check = MidDesign();
    const FrequencyRange range = PredictedRange(check);
    // The predicted range is asserted to equal the tolerance limits, so the in-range counts below
    // follow from the minimum and maximum alone.
    ASSERT_EQ(range.minHz, check.tolerance.outputHzMin);
    ASSERT_EQ(range.maxHz, check.tolerance.outputHzMax);
    using sim::SimulationStatus;
    MonteCarloOutcome outcome;
    outcome.runs = {Ran(SimulationStatus::Measured, range.minHz),  // the edges are inside
                    Ran(SimulationStatus::Measured, range.maxHz),
                    Ran(SimulationStatus::Measured, range.maxHz * 1.5),
                    Ran(SimulationStatus::NotMeasured),
                    Ran(SimulationStatus::Failed),
                    Ran(SimulationStatus::Measured, range.minHz * 0.5),
                    Ran(SimulationStatus::Cancelled)};  // never ran
    // The cancelled run is left out, so there are 6 runs. NotMeasured counts as not oscillating.
    // The share inside divides the two in-range frequencies by all six runs, not by the four
    // measured ones.
    const MonteCarloStatistics statistics = SummarizeMonteCarlo(outcome, check);
    EXPECT_EQ(statistics.runs, 6u);
    EXPECT_EQ(statistics.measured, 4u);
    EXPECT_EQ(statistics.notOscillating, 1u);
    EXPECT_EQ(statistics.failed, 1u);
    EXPECT_DOUBLE_EQ(statistics.shareInside, 2.0 / 6.0);
    // Frequencies keep run order, not sorted order.
    EXPECT_EQ(
        statistics.frequenciesHz,
        (std::vector<double>{range.minHz, range.maxHz, range.maxHz * 1.5, range.minHz * 0.5}));
    EXPECT_EQ(statistics.lowestHz, range.minHz * 0.5);
    EXPECT_EQ(statistics.highestHz, range.maxHz * 1.5);
    // Sorted, the four frequencies are 0.5·min, min, max and 1.5·max, so the median is the mean of
    // the middle two, (min + max) / 2.
    EXPECT_DOUBLE_EQ(*statistics.medianHz, (range.minHz + range.maxHz) / 2);
    EXPECT_EQ(statistics.nominalHz, check.nominal.outputHz);

    // With no measured frequency, the share is 0 of 1 run and the percentiles and the median stay
    // unset, since there is no value to take them from.
    outcome.runs = {Ran(SimulationStatus::NotMeasured)};
    const MonteCarloStatistics none = SummarizeMonteCarlo(outcome, check);
    EXPECT_EQ(none.shareInside, 0);
    EXPECT_FALSE(none.percentile1Hz);
    EXPECT_FALSE(none.medianHz);
}

// ---- In ngspice ----

// Several runs at once, each through its own ngspice: every run's frequency is the one a single
// simulation of the same parts measures, whichever thread ran it.
TEST(RunMonteCarlo, RunsInParallelAsEachRunAlone) {
    const std::optional<std::string> ngspice = sim::FindNgspice();
    // Without ngspice the test stops here instead of running the batch.
    ASSERT_TRUE(ngspice) << "the Debian package ngspice is needed";
    const DesignCheck check = MidDesign();
    const CheckSimulation prepared = PrepareSimulation(check, {});
    MonteCarloSettings settings;
    settings.runs = 6;
    settings.seed = 2026;
    settings.gainSpreadPercent = 20;
    const std::vector<sim::PartSpread> spreads = DrawSpreads(check.options, settings);
    std::vector<std::pair<std::size_t, std::size_t>> progress;
    // The batch uses three threads and no cancel flag. The callback records each (done, total)
    // pair: six calls ending at (6, 6) show one report per finished run.
    const MonteCarloOutcome outcome = RunMonteCarlo(
        prepared, spreads, ngspice, {}, ",", 3, nullptr,
        [&progress](std::size_t done, std::size_t total) { progress.emplace_back(done, total); });
    EXPECT_EQ(outcome.threads, 3u);
    EXPECT_FALSE(outcome.cancelled);
    ASSERT_EQ(outcome.runs.size(), 6u);
    ASSERT_EQ(progress.size(), 6u);
    EXPECT_EQ(progress.back(), std::make_pair(std::size_t(6), std::size_t(6)));

    for (std::size_t i = 0; i < spreads.size(); ++i) {
        const MonteCarloRun& run = outcome.runs[i];
        // outcome.runs[i] must belong to spreads[i], so results stay in spread order whichever
        // thread ran them.
        ASSERT_EQ(run.status, sim::SimulationStatus::Measured) << i << ": " << run.message;
        sim::SimulationRequest alone;
        alone.circuit = prepared.circuit;
        alone.circuit.spread = spreads[i];
        // kMonteCarloPeriods gives the single simulation the same shortened length as the batch
        // runs, which lets the frequencies be compared with exact equality.
        alone.circuit.plannedPeriods = kMonteCarloPeriods;
        alone.ngspice = *ngspice;
        const sim::SimulationResult single = sim::Simulate(alone);
        ASSERT_TRUE(single.measurements) << single.message;
        EXPECT_EQ(*run.frequencyHz, single.measurements->frequency) << i;
    }

    // The shorter run measures what the single simulation's full length measures.
    sim::SimulationRequest full;
    full.circuit = prepared.circuit;
    full.circuit.spread = spreads[0];
    full.ngspice = *ngspice;
    // Without plannedPeriods the circuit keeps the length PrepareSimulation gave it. The shorter
    // run must agree with it to within 0.2 %.
    const sim::SimulationResult long_ = sim::Simulate(full);
    ASSERT_TRUE(long_.measurements) << long_.message;
    EXPECT_NEAR(*outcome.runs[0].frequencyHz / long_.measurements->frequency, 1.0, 0.002);
}

TEST(RunMonteCarlo, CancelStopsTheRunsInProgressAndStartsNoMore) {
    const std::optional<std::string> ngspice = sim::FindNgspice();
    ASSERT_TRUE(ngspice);
    const DesignCheck check = MidDesign();
    const CheckSimulation prepared = PrepareSimulation(check, {});
    MonteCarloSettings settings;
    // 400 runs on two threads cannot all finish in the time between the first run ending and the
    // cancel, so the outcome must show a partial batch.
    settings.runs = 400;
    std::atomic<bool> cancel = false;
    std::promise<void> firstEnded;
    auto running = std::async(std::launch::async, [&] {
        return RunMonteCarlo(prepared, DrawSpreads(check.options, settings), ngspice, {}, ",", 2,
                             &cancel, [&firstEnded](std::size_t done, std::size_t) {
                                 // Only the first finished run sets the promise; a second
                                 // set_value on the same promise would throw.
                                 if (done == 1)
                                     firstEnded.set_value();
                             });
    });
    // The test waits up to two minutes for the first run to end, so the cancel lands while runs
    // are in progress. The batch must then return within one minute.
    ASSERT_EQ(firstEnded.get_future().wait_for(std::chrono::minutes(2)), std::future_status::ready);
    cancel = true;
    ASSERT_EQ(running.wait_for(std::chrono::minutes(1)), std::future_status::ready);
    const MonteCarloOutcome outcome = running.get();
    EXPECT_TRUE(outcome.cancelled);
    const MonteCarloStatistics statistics = SummarizeMonteCarlo(outcome, check);
    // At least the first, finished run is counted, and fewer than all 400.
    EXPECT_GE(statistics.runs, 1u);
    EXPECT_LT(statistics.runs, 400u);
}

TEST(RunMonteCarlo, NothingRunsWithoutASimulatorOrForACircuitItRefuses) {
    const DesignCheck check = MidDesign();
    const std::vector<sim::PartSpread> spreads = DrawSpreads(check.options, {});
    const MonteCarloOutcome missing =
        RunMonteCarlo(PrepareSimulation(check, {}), spreads, std::nullopt, {}, ",", 2);
    EXPECT_TRUE(missing.simulatorMissing);
    EXPECT_EQ(SummarizeMonteCarlo(missing, check).runs, 0u);

    SimulationChoice choice;
    // BF=0 gives the transistor zero gain. The batch must return a refusal text and run nothing.
    // std::get throws here if the model text fails to parse.
    choice.transistor =
        std::get<sim::TransistorModel>(sim::ParseTransistorModel(".model Z PNP(BF=0)"));
    const MonteCarloOutcome refused =
        RunMonteCarlo(PrepareSimulation(check, choice), spreads, sim::FindNgspice(), {}, ",", 2);
    EXPECT_FALSE(refused.refusal.empty());
    EXPECT_EQ(SummarizeMonteCarlo(refused, check).runs, 0u);
}

}  // namespace
}  // namespace quellarin
