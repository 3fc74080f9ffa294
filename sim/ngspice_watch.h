// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Watching ngspice while it runs: its two output streams read as they come (the first part of
// each kept, a flood ends the watch), the simulated time it reports passed on as progress, and the
// time limit, the cancel flag and what the run has written to its folder looked at between reads.
//
//   guarded run + output pipes --WatchNgspice--> Exited when the simulator ended by itself
//       (everything it wrote read), else TimedOut, Cancelled, Flooded or WroteTooMuch
//
// The watch only reads and waits: ending the run is the caller's, whatever the watch says.

#include "posix/descriptor.h"
#include "sim/ngspice_run.h"
#include "sim/ngspice_spawn.h"

#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>

namespace quellarin::sim {

// `output` are the read ends of stdout and stderr, kept into `standardOutput` and
// `standardError`; the time limit counts from `start`, which the progress's elapsed time does too.
// `folder` is the run's private folder, which may hold at most limits.folderBytes.
RunEnd WatchNgspice(GuardedRun& run, const std::filesystem::path& folder,
                    std::array<Descriptor, 2>& output, std::string& standardOutput,
                    std::string& standardError, const RunLimits& limits,
                    std::chrono::steady_clock::time_point start, const std::atomic<bool>* cancel,
                    const ProgressCallback& progress);

}  // namespace quellarin::sim
