// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

// Times the Monte Carlo, design by design: N runs of the checked circuit in ngspice on every core
// (or --threads), and what they give (percentiles, the share inside the check's predicted range,
// the runs without a frequency). With --responsive it opens the check window instead, starts the
// runs from its Monte Carlo tab and records the largest gap between the ticks of a 10 ms timer
// until the histogram is on screen; then starts them again, cancels once a few have ended and
// measures how long Cancel takes to be answered (every ngspice ended and the thread joined).
//
// Usage: monte_carlo_timing [--runs N] [--threads T] [--seed S] [--responsive] "H21E IC UOUT F"...
// The inputs take a full stop as the decimal separator. tests/perf/monte_carlo.sh runs it over
// the three examples.

#include "calc/design_inputs.h"
#include "check/check_simulation.h"
#include "check/design_check.h"
#include "check/monte_carlo.h"
#include "check_app/check_host.h"
#include "check_app/check_window.h"
#include "check_app/monte_carlo_panel.h"
#include "tests/perf/design_from_words.h"
#include "widgets/start_up.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QTimer>

#include <cstdio>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

namespace {

using namespace quellarin;
using perf::Check;
using perf::Words;

struct Settings {
    int runs = kDefaultMonteCarloRuns;
    unsigned threads = MonteCarloThreads();
    std::uint64_t seed = 1;
};

double Or(const std::optional<double>& value) {
    return value.value_or(0.0);
}

int Time(const std::string& design, const Settings& settings) {
    const auto checked = Check(Words(design));
    if (const auto* message = std::get_if<std::string>(&checked)) {
        std::printf("%-20s refused: %s\n", design.c_str(), message->c_str());
        return 1;
    }
    const DesignCheck& check = std::get<DesignCheck>(checked);
    MonteCarloSettings monteCarlo;
    monteCarlo.runs = settings.runs;
    monteCarlo.seed = settings.seed;
    const MonteCarloOutcome outcome =
        RunMonteCarlo(PrepareSimulation(check, {}), DrawSpreads(check.options, monteCarlo),
                      sim::FindNgspice(), {}, ".", settings.threads);
    const MonteCarloStatistics s = SummarizeMonteCarlo(outcome, check);
    std::printf(
        "%-20s %4zu runs %u threads %7.2f s  predicted %.4g..%.4g Hz (nominal %.4g)  "
        "p1 %.4g  median %.4g  p99 %.4g Hz  inside %5.1f %%  not oscillating %zu  failed %zu\n",
        design.c_str(), s.runs, outcome.threads, outcome.elapsedSeconds, s.predicted.minHz,
        s.predicted.maxHz, s.nominalHz, Or(s.percentile1Hz), Or(s.medianHz), Or(s.percentile99Hz),
        100 * s.shareInside, s.notOscillating, s.failed);
    for (const MonteCarloRun& run : outcome.runs) {
        if (!run.frequencyHz) {
            std::printf("    first run without a frequency: %s\n", run.message.c_str());
            break;
        }
    }
    return s.runs == static_cast<std::size_t>(settings.runs) ? 0 : 1;
}

// The largest gap between 10 ms ticks while `busy` holds, in ms.
template <typename Busy>
double LargestGap(Busy busy) {
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 largest = 0;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        largest = std::max(largest, now - last);
        last = now;
    });
    clock.start();
    timer.start();
    while (busy())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // The histogram is laid out and painted on the next turns of the loop.
    QElapsedTimer after;
    after.start();
    while (after.elapsed() < 300)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return static_cast<double>(largest) * 1e-6;
}

int Responsiveness(const std::string& design, const Settings& settings) {
    QtCheckHost host;
    CheckWindow window(host);
    CommandLine line;
    line.operands = Words(design);
    line.seed = settings.seed;
    window.Apply(line);
    window.show();
    QApplication::processEvents();
    MonteCarloPanel& panel = window.MonteCarlo();
    panel.SetThreads(settings.threads);

    QElapsedTimer run;
    run.start();
    panel.Start();
    const double gap = LargestGap([&panel] { return panel.IsBusy(); });
    const double ran = static_cast<double>(run.nsecsElapsed()) * 1e-9;
    const bool done = panel.Report() && !panel.Report()->outcome.cancelled;

    // Cancel once a few runs have ended: how long until every ngspice has gone.
    panel.Start();
    const auto* progress = window.findChild<QProgressBar*>(QStringLiteral("monteCarloProgress"));
    while (panel.IsBusy() && progress->value() < 5)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    QElapsedTimer cancel;
    cancel.start();
    panel.Cancel();
    while (panel.IsBusy())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    const double cancelled = static_cast<double>(cancel.nsecsElapsed()) * 1e-6;
    std::printf(
        "%-20s %d runs %u threads: %7.2f s, largest gap %6.1f ms; cancel answered in "
        "%6.1f ms\n",
        design.c_str(), settings.runs, settings.threads, ran, gap, cancelled);
    return done ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    quellarin::SetUpApplication(QStringLiteral("QuellarinCheck"));
    Settings settings;
    bool responsive = false;
    std::vector<std::string> designs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--responsive")
            responsive = true;
        else if (arg == "--runs" && i + 1 < argc)
            settings.runs = std::stoi(argv[++i]);
        else if (arg == "--threads" && i + 1 < argc)
            settings.threads = static_cast<unsigned>(std::stoul(argv[++i]));
        else if (arg == "--seed" && i + 1 < argc)
            settings.seed = std::stoull(argv[++i]);
        else
            designs.push_back(arg);
    }
    if (designs.empty()) {
        std::fprintf(stderr,
                     "usage: monte_carlo_timing [--runs N] [--threads T] [--seed S] "
                     "[--responsive] \"H21E IC UOUT F\"...\n");
        return 2;
    }
    int status = 0;
    for (const std::string& design : designs)
        status |= responsive ? Responsiveness(design, settings) : Time(design, settings);
    return status;
}
