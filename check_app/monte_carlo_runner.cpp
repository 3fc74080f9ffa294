// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "check_app/monte_carlo_runner.h"

#include <atomic>
#include <memory>
#include <stop_token>
#include <utility>

namespace quellarin {

// The runner starts with no thread, no queued job and both flags false, so IsRunning and IsBusy
// are false until Start.
MonteCarloRunner::MonteCarloRunner(QObject* parent) : QObject(parent) {}

MonteCarloRunner::~MonteCarloRunner() {
    // Before the object goes: the thread posts to it until it ends.
    if (thread_.joinable()) {
        // request_stop fires the stop callback inside the thread, which sets the cancel flag the
        // runs poll; join then waits for the thread to post its last call and return.
        thread_.request_stop();
        thread_.join();
    }
}

void MonteCarloRunner::Start(Job job) {
    // A thread still going, even one already cancelled or dropped, is dropped, and the new job
    // waits in next_ until Ended sees that thread end; a second Start meanwhile replaces the
    // waiting job.
    if (thread_.joinable()) {
        Drop();
        next_ = std::move(job);
        return;
    }
    Launch(std::move(job));
}

void MonteCarloRunner::Launch(Job job) {
    // Both flags are reset so that the new job's progress and result are let through.
    wanted_ = true;
    stopping_ = false;
    thread_ = std::jthread([this, job = std::move(job)](std::stop_token stop) {
        // The runs look at a flag between their reads; the stop token sets it.
        std::atomic<bool> cancel = false;
        const std::stop_callback onStop(stop, [&cancel] { cancel = true; });
        const auto progress = [this](std::size_t done, std::size_t total) {
            QMetaObject::invokeMethod(
                this,
                [this, done, total] {
                    // The check is made on the window's thread at delivery, so progress posted
                    // before a Cancel or Drop but delivered after it is discarded.
                    if (wanted_ && !stopping_)
                        Q_EMIT Progressed(static_cast<int>(done), static_cast<int>(total));
                },
                Qt::QueuedConnection);
        };
        // Held by a shared pointer so the report lives on in the posted call after the thread's
        // stack is gone.
        auto report = std::make_shared<MonteCarloReport>();
        report->settings = job.settings;
        report->outcome =
            RunMonteCarlo(job.prepared, DrawSpreads(job.check.options, job.settings), job.ngspice,
                          job.limits, job.separator, job.threads, &cancel, progress);
        // Summed up even after a cancel, so a cancelled report carries the statistics of the runs
        // that ended.
        report->statistics = SummarizeMonteCarlo(report->outcome, job.check);
        QMetaObject::invokeMethod(
            this, [this, report] { Ended(*report); }, Qt::QueuedConnection);
    });
}

void MonteCarloRunner::Ended(const MonteCarloReport& report) {
    // The thread's last act is posting this call, so the join waits at most for that return.
    thread_.join();
    const bool wanted = wanted_;
    wanted_ = false;
    stopping_ = false;
    // Drop clears wanted_ and Cancel does not, so a cancelled job still reports and a dropped one
    // never does.
    if (wanted)
        Q_EMIT Finished(report);
    // The job that Start queued behind the stopping thread starts only now, so at most one thread
    // exists at a time.
    if (next_) {
        Job job = std::move(*next_);
        next_.reset();
        Launch(std::move(job));
    }
}

// A job queued behind a stopping thread is discarded too, so Cancel leaves nothing to start.
void MonteCarloRunner::Cancel() {
    next_.reset();
    if (!IsRunning())
        return;
    stopping_ = true;
    thread_.request_stop();
}

void MonteCarloRunner::Drop() {
    next_.reset();
    if (!thread_.joinable())
        return;
    wanted_ = false;
    stopping_ = true;
    thread_.request_stop();
}

bool MonteCarloRunner::IsRunning() const {
    // A queued job counts as running even while the thread in front of it is a dropped one.
    return next_.has_value() || (thread_.joinable() && wanted_ && !stopping_);
}

bool MonteCarloRunner::IsBusy() const {
    // Unlike IsRunning, this stays true for a thread that has been cancelled or dropped until
    // Ended has joined it.
    return thread_.joinable() || next_.has_value();
}

}  // namespace quellarin
