// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The runs of ngspice alive in this process, so that a signal that ends the program ends them
// first: their processes and their private folders. Any number of threads may run ngspice at once.
//
//   LiveRun::Begin(base) --private folder made and registered--> ForkGuard --guard registered-->
//       GuardEnded (before the guard is reaped) --> destroyed: unregistered, folder removed
//   EndRunsOnSignals(), first thing in main --SIGINT, SIGTERM or SIGHUP--> every live run ended
//       (its guard told to end, and waited for), every folder removed, then the program ends by
//       that signal, as it would have without this
//
// The signals are taken by a thread of their own (sigwait), so the ending runs in an ordinary
// thread under the registry's lock, which it keeps: no run starts once the program is ending.
// The guard (run_guard) also ends its run by itself when the program dies without a word, so
// SIGKILL and a crash leave nothing behind either; this only makes sure that everything is gone
// before the program's own end is seen.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>

namespace quellarin::sim {

struct GuardPlan;

class LiveRun {
public:
    // Makes a private folder ("quellarin-ngspice-XXXXXX", mode 700) in `base`, an absolute
    // folder, and registers it; else the message, in Russian, of what failed.
    static std::variant<LiveRun, std::string> Begin(const std::filesystem::path& base);

    LiveRun(LiveRun&& other) noexcept;
    LiveRun& operator=(LiveRun&&) = delete;
    LiveRun(const LiveRun&) = delete;
    LiveRun& operator=(const LiveRun&) = delete;
    // Unregisters the run and removes its folder, if the guard has not.
    ~LiveRun();

    const std::filesystem::path& folder() const { return folder_; }

    // Forks the guard, which runs `plan` (RunGuard), and registers it in one step, so a signal
    // finds either no guard or a registered one. The guard's pid, or -1 with errno set.
    pid_t ForkGuard(const GuardPlan& plan);
    // The guard has exited and is about to be reaped: no signal may reach its pid any more.
    void GuardEnded();

private:
    LiveRun(std::uint64_t id, std::filesystem::path folder) : id_(id), folder_(std::move(folder)) {}

    std::uint64_t id_ = 0;  // 0 once moved from
    std::filesystem::path folder_;
};

// Resets SIGCHLD to its default, so that every child's end is told as it happened whatever the
// program inherited (an ignored SIGCHLD makes the kernel reap children unseen), blocks SIGINT,
// SIGTERM and SIGHUP and starts the thread that waits for them. Call at the start of main,
// before any other thread exists, so that every thread inherits the blocked signals.
void EndRunsOnSignals();

}  // namespace quellarin::sim
