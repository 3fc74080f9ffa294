// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "check/monte_carlo.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <random>
#include <system_error>
#include <thread>
#include <utility>

namespace quellarin {
namespace {

// Uniform in [0, 1) from the top 53 bits: the engine's output is fixed by the standard, unlike
// std::uniform_real_distribution's, so a seed gives the same draws with every library.
double Unit(std::mt19937_64& engine) {
    // The engine's 64 bits shifted right by 11 leave 53, and scaling by 2⁻⁵³ maps them onto [0,
    // 1). The largest draw, (2⁵³ − 1)/2⁵³, stays below 1.
    return static_cast<double>(engine() >> 11) * 0x1.0p-53;
}

// A factor within 1 ± share.
double Within(std::mt19937_64& engine, double share) {
    // Maps the unit draw onto [−1, 1) and scales it. For example, share 0.05 gives a factor in
    // [0.95, 1.05), and share 0 gives exactly 1.
    return 1.0 + share * (2.0 * Unit(engine) - 1.0);
}

}  // namespace

FrequencyRange PredictedRange(const DesignCheck& check) {
    return {check.tolerance.outputHzMin, check.tolerance.outputHzMax};
}

std::vector<sim::PartSpread> DrawSpreads(const CheckOptions& options,
                                         const MonteCarloSettings& settings) {
    // Percent to share: a tolerance of 5 % becomes 0.05.
    const double r = options.resistorTolerancePercent / 100.0;
    const double c = options.capacitorTolerancePercent / 100.0;
    const double gain = settings.gainSpreadPercent / 100.0;
    std::mt19937_64 engine(settings.seed);
    // A negative run count gives no runs rather than wrapping to a huge size.
    std::vector<sim::PartSpread> spreads(static_cast<std::size_t>(std::max(settings.runs, 0)));
    // Eight draws a run, always in this order.
    for (sim::PartSpread& each : spreads) {
        // Reordering these draws, or adding one, changes every part of every run for the same
        // seed.
        each.r1 = Within(engine, r);
        each.r2 = Within(engine, r);
        each.r3 = Within(engine, r);
        each.r4 = Within(engine, r);
        each.c1 = Within(engine, c);
        each.c2 = Within(engine, c);
        each.gain1 = Within(engine, gain);
        each.gain2 = Within(engine, gain);
    }
    return spreads;
}

unsigned MonteCarloThreads() {
    // hardware_concurrency may return 0 when the count is unknown; the max keeps at least one
    // thread.
    return std::max(1u, std::thread::hardware_concurrency());
}

MonteCarloOutcome RunMonteCarlo(const CheckSimulation& prepared,
                                const std::vector<sim::PartSpread>& spreads,
                                const std::optional<std::string>& ngspice,
                                const sim::RunLimits& limits, std::string_view separator,
                                unsigned threads, const std::atomic<bool>* cancel,
                                const MonteCarloProgress& progress) {
    MonteCarloOutcome outcome;
    // Every run carries its spread even when nothing runs, so the outcome always lists all the
    // draws, each left Cancelled until simulated.
    outcome.runs.resize(spreads.size());
    for (std::size_t i = 0; i < spreads.size(); ++i)
        outcome.runs[i].spread = spreads[i];
    if (!prepared.refusal.empty()) {
        outcome.refusal = prepared.refusal;
        return outcome;
    }
    if (!ngspice) {
        outcome.simulatorMissing = true;
        return outcome;
    }
    const auto start = std::chrono::steady_clock::now();
    const std::size_t total = spreads.size();
    // Clamped to between 1 and the number of runs. For example, 8 threads for 3 runs gives 3, and
    // 0 runs gives 1.
    outcome.threads =
        static_cast<unsigned>(std::clamp<std::size_t>(threads, 1, std::max<std::size_t>(total, 1)));

    // Each fetch_add hands out a distinct index, so no run is simulated twice. Each result goes to
    // its own runs[i], so only the progress count needs the lock.
    std::atomic<std::size_t> next = 0;
    std::mutex ended;
    std::size_t done = 0;
    const auto work = [&] {
        for (;;) {
            // Checked before taking an index, so no new run starts once cancelled; a run already
            // in ngspice sees the same flag through request.cancel.
            if (cancel != nullptr && cancel->load())
                return;
            const std::size_t i = next.fetch_add(1);
            if (i >= total)
                return;
            sim::SimulationRequest request;
            // Each run works on its own copy of the prepared circuit with its spread applied, so
            // threads share nothing but the inputs.
            request.circuit = prepared.circuit;
            request.circuit.spread = spreads[i];
            request.circuit.plannedPeriods = kMonteCarloPeriods;
            request.ngspice = *ngspice;
            request.limits = limits;
            request.decimalSeparator = std::string(separator);
            request.cancel = cancel;
            sim::SimulationResult result = sim::Simulate(request);
            MonteCarloRun& run = outcome.runs[i];
            run.status = result.status;
            if (result.measurements)
                run.frequencyHz = result.measurements->frequency;
            else
                run.message = std::move(result.message);
            // The lock serialises the count and the progress calls, so progress sees done rise by
            // one each call.
            const std::lock_guard lock(ended);
            ++done;
            if (progress)
                progress(done, total);
        }
    };
    {
        std::vector<std::jthread> workers;
        try {
            // Starts at 1 because the calling thread is itself a worker.
            for (unsigned t = 1; t < outcome.threads; ++t)
                workers.emplace_back(work);
        } catch (const std::system_error&) {
            // Fewer threads than asked for: the ones there are share the runs.
        }
        // Recounted in case starting a thread failed part way.
        outcome.threads = static_cast<unsigned>(workers.size()) + 1;
        work();
    }  // the workers are joined here
    // Read after the workers are joined; it is true whenever the flag was set, even if every run
    // had already ended.
    outcome.cancelled = cancel != nullptr && cancel->load();
    outcome.elapsedSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return outcome;
}

double Percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty())
        return std::nan("");
    // For example, 200 values at p = 99 give rank 0.99 · 199 = 197.01, which lands between
    // sorted[197] and sorted[198] with a share of 0.01.
    const double rank = std::clamp(p, 0.0, 100.0) / 100.0 * static_cast<double>(sorted.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(rank));
    // The min keeps p = 100 on the last index instead of one past it.
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    const double share = rank - static_cast<double>(below);
    return sorted[below] + share * (sorted[above] - sorted[below]);
}

MonteCarloStatistics SummarizeMonteCarlo(const MonteCarloOutcome& outcome,
                                         const DesignCheck& check) {
    MonteCarloStatistics statistics;
    statistics.predicted = PredictedRange(check);
    statistics.nominalHz = check.nominal.outputHz;
    std::size_t inside = 0;
    for (const MonteCarloRun& run : outcome.runs) {
        switch (run.status) {
            case sim::SimulationStatus::Cancelled:
                // A run never simulated is not an ended run, so it counts neither in runs nor in
                // the share's denominator.
                continue;
            case sim::SimulationStatus::Measured:
                break;
            case sim::SimulationStatus::NotMeasured:
            case sim::SimulationStatus::NotSwitching:
                ++statistics.notOscillating;
                break;
            case sim::SimulationStatus::Refused:
            case sim::SimulationStatus::Failed:
                ++statistics.failed;
                break;
        }
        ++statistics.runs;
        // Not-oscillating and failed runs have no frequency, so they count in runs but never as
        // inside.
        if (!run.frequencyHz)
            continue;
        const double f = *run.frequencyHz;
        ++statistics.measured;
        statistics.frequenciesHz.push_back(f);
        if (f >= statistics.predicted.minHz && f <= statistics.predicted.maxHz)
            ++inside;
    }
    if (statistics.runs > 0)
        statistics.shareInside = static_cast<double>(inside) / static_cast<double>(statistics.runs);
    if (!statistics.frequenciesHz.empty()) {
        std::vector<double> sorted = statistics.frequenciesHz;
        std::sort(sorted.begin(), sorted.end());
        statistics.percentile1Hz = Percentile(sorted, 1);
        statistics.medianHz = Percentile(sorted, 50);
        statistics.percentile99Hz = Percentile(sorted, 99);
        statistics.lowestHz = sorted.front();
        statistics.highestHz = sorted.back();
    }
    return statistics;
}

}  // namespace quellarin
