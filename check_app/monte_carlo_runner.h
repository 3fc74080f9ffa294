// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The owner of a Monte Carlo: its runs go on a thread of their own (which runs ngspice on every
// core), so the window never waits for them; their progress and the result come back on the
// window's thread as signals.
//
//   Start(job) --thread (RunMonteCarlo)--> Progressed(done, total)…, Finished(report)
//
// Cancel() stops the runs; the result of those that ended still comes, marked cancelled. Drop()
// stops them too, and no result comes. Destroying the runner stops the runs and waits for them.

#include "check/check_simulation.h"
#include "check/monte_carlo.h"
#include "sim/ngspice_run.h"

#include <QObject>

#include <optional>
#include <string>
#include <thread>

namespace quellarin {

class MonteCarloRunner : public QObject {
    Q_OBJECT

public:
    struct Job {
        CheckSimulation prepared;  // the circuit, not yet run
        DesignCheck check;         // whose predicted range the runs are held against
        MonteCarloSettings settings;
        std::string ngspice;
        sim::RunLimits limits;
        std::string separator;  // of the messages
        unsigned threads = MonteCarloThreads();
    };

    explicit MonteCarloRunner(QObject* parent = nullptr);
    ~MonteCarloRunner() override;

    // Starts the job; while runs that were asked to stop are still stopping, once they have. A
    // job started while another is running replaces it.
    void Start(Job job);
    void Cancel();
    void Drop();

    // Runs whose result is wanted and that have not been asked to stop, or a job waiting to start.
    bool IsRunning() const;
    // A thread is still going, wanted or not.
    bool IsBusy() const;

Q_SIGNALS:
    void Progressed(int done, int total);
    void Finished(const MonteCarloReport& report);

private:
    void Launch(Job job);
    void Ended(const MonteCarloReport& report);

    std::jthread thread_;
    std::optional<Job> next_;  // to start once the stopped runs have ended
    bool wanted_ = false;
    bool stopping_ = false;
};

}  // namespace quellarin
