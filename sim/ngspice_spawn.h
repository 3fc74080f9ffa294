// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Starting ngspice under its run's guard, and holding the guard until the run is over.
//
//   program + live run (its private folder) + netlist name + limits --SpawnNgspice--> the
//       guarded run and the read ends of ngspice's stdout and stderr, or what failed, in Russian
//
// Everything the simulator starts with is decided here and in the guard (run_guard): no shell, a
// process group of its own, the private folder as its working folder, /dev/null as input, its
// output on two pipes, no descriptor of ours, default signal handling with nothing blocked, a
// minimal environment (PATH=/usr/bin:/bin, HOME and TMPDIR the private folder, LC_ALL=C) and
// limits of its own. Every step of setting that up is checked; the first that fails is the
// answer.

#include "posix/descriptor.h"
#include "sim/live_runs.h"
#include "sim/ngspice_run.h"

#include <sys/types.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace quellarin::sim {

// The guard of a started run, seen from the program. Destroying it finishes the run.
class GuardedRun {
public:
    GuardedRun(LiveRun& live, pid_t guard, Descriptor control, Descriptor status)
        : live_(&live),
          guard_(guard),
          control_(std::move(control)),
          statusPipe_(std::move(status)) {}
    GuardedRun(GuardedRun&& other) noexcept;
    GuardedRun& operator=(GuardedRun&&) = delete;
    GuardedRun(const GuardedRun&) = delete;
    GuardedRun& operator=(const GuardedRun&) = delete;
    ~GuardedRun() { Finish(); }

    // Waits for the guard's word that `program` has started; empty, or what failed.
    std::string AwaitStart(const std::string& program);
    // True once ngspice has ended, and every process it started with it. Never waits.
    bool Ended();
    // ngspice's wait status, once it has ended.
    int Status() const { return ended_.value_or(0); }
    // Ends whatever of the run is still running, lets the guard remove the private folder, and
    // waits until it has exited. Read the folder before.
    void Finish();

private:
    // Takes the guard's Ended message, if it has come (or waits for it).
    void Read(bool wait);

    LiveRun* live_;
    pid_t guard_;
    Descriptor control_;
    Descriptor statusPipe_;
    std::optional<int> ended_;  // ngspice's wait status
};

struct SpawnedNgspice {
    GuardedRun run;
    // The read ends of the simulator's stdout and stderr, non-blocking.
    std::array<Descriptor, 2> output;
};

// Starts `program -b -n netlistName` in the run's folder. `program` is made absolute first: a
// relative name would be looked up in the private folder once the child is there.
std::variant<SpawnedNgspice, std::string> SpawnNgspice(const std::string& program, LiveRun& live,
                                                       std::string_view netlistName,
                                                       const RunLimits& limits);

// "what: the system's reason" in Russian, as the run reports a failure to start.
std::string SystemError(std::string_view what, int error);

}  // namespace quellarin::sim
