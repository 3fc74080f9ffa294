// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Tolerance by Monte Carlo: the checked circuit run many times in ngspice, each resistor and
// capacitor drawn on its own within its tolerance (and each transistor's gain within a spread the
// user sets), and what the output frequency then does beside the check's predicted range.
//
//   CheckOptions (tolerances) + MonteCarloSettings --DrawSpreads--> one PartSpread per run
//   CheckSimulation (prepared) + spreads --RunMonteCarlo (blocks: ngspice on every core)-->
//       MonteCarloOutcome, one frequency or failure per run, in the order drawn
//   MonteCarloOutcome + DesignCheck --SummarizeMonteCarlo--> percentiles, share inside the range
//
// The draws come from one seeded generator in a fixed order, before any run starts, so a seed
// gives the same parts whatever the number of threads and however the runs interleave. Each run
// goes through sim::Simulate and is measured as the single simulation is, over fewer periods.

#include "check/check_simulation.h"
#include "check/design_check.h"
#include "sim/circuit.h"
#include "sim/ngspice_run.h"
#include "sim/simulate.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quellarin {

inline constexpr int kDefaultMonteCarloRuns = 200;
inline constexpr int kMostMonteCarloRuns = 10000;

// Periods each run simulates: the two start-up periods that the measurement leaves out and
// enough whole ones after them, even for a circuit a good deal slower than the nominal one.
inline constexpr int kMonteCarloPeriods = 12;

struct MonteCarloSettings {
    int runs = kDefaultMonteCarloRuns;
    std::uint64_t seed = 0;
    // Each transistor's gain within ±this share, %; 0 keeps the gain of the simulated transistor.
    double gainSpreadPercent = 0;
};

// The check's own range of the output frequency over the parts' tolerances: what the runs are
// held against. Every use of the range goes through here.
struct FrequencyRange {
    double minHz = 0;
    double maxHz = 0;
};
FrequencyRange PredictedRange(const DesignCheck& check);

// One draw per run, uniform within each tolerance: R1 to R4 within the resistors' tolerance, C1
// and C2 within the capacitors', the two gains within settings.gainSpreadPercent.
std::vector<sim::PartSpread> DrawSpreads(const CheckOptions& options,
                                         const MonteCarloSettings& settings);

struct MonteCarloRun {
    sim::PartSpread spread;
    sim::SimulationStatus status = sim::SimulationStatus::Cancelled;  // until it has run
    std::optional<double> frequencyHz;                                // measured
    std::string message;                                              // why not, when not measured
};

struct MonteCarloOutcome {
    std::vector<MonteCarloRun> runs;  // in the order drawn; those never run stay Cancelled
    bool cancelled = false;
    bool simulatorMissing = false;  // ngspice was not found: nothing ran
    std::string refusal;            // the circuit cannot be simulated: nothing ran
    unsigned threads = 0;
    double elapsedSeconds = 0;
};

// (runs ended, runs in all), called on the threads that run ngspice, one call at a time.
using MonteCarloProgress = std::function<void(std::size_t, std::size_t)>;

// The threads RunMonteCarlo uses by default: one per core.
unsigned MonteCarloThreads();

// Runs each spread of the prepared circuit in ngspice, `threads` runs at a time, and blocks until
// they have ended or `cancel` (may be null) has stopped them. `ngspice` nothing: not installed.
MonteCarloOutcome RunMonteCarlo(const CheckSimulation& prepared,
                                const std::vector<sim::PartSpread>& spreads,
                                const std::optional<std::string>& ngspice,
                                const sim::RunLimits& limits, std::string_view separator,
                                unsigned threads, const std::atomic<bool>* cancel = nullptr,
                                const MonteCarloProgress& progress = {});

struct MonteCarloStatistics {
    std::size_t runs = 0;               // that ended (all of them unless cancelled)
    std::size_t measured = 0;           // with a frequency
    std::size_t notOscillating = 0;     // ran to the end, but the output did not oscillate
    std::size_t failed = 0;             // the simulator failed
    std::vector<double> frequenciesHz;  // the measured ones, in the order drawn
    // Of the measured frequencies, linearly between the nearest ranks; nothing without any.
    std::optional<double> percentile1Hz;
    std::optional<double> medianHz;
    std::optional<double> percentile99Hz;
    std::optional<double> lowestHz;
    std::optional<double> highestHz;
    // The share of the ended runs whose frequency lies within the predicted range; a run without
    // a frequency lies outside it.
    double shareInside = 0;
    FrequencyRange predicted;
    double nominalHz = 0;  // the check's prediction for the standard parts
};

MonteCarloStatistics SummarizeMonteCarlo(const MonteCarloOutcome& outcome,
                                         const DesignCheck& check);

// A whole Monte Carlo for the JSON and the window: what was asked, what ran, what it gives.
struct MonteCarloReport {
    MonteCarloSettings settings;
    MonteCarloOutcome outcome;
    MonteCarloStatistics statistics;
};

// The p-th percentile (0..100) of sorted values, linearly between the nearest ranks.
double Percentile(const std::vector<double>& sorted, double p);

}  // namespace quellarin
