// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// ngspice as a separate process: a fault, a hang or a flood of output in the simulator never
// reaches the program that asked for the run.
//
//   netlist text --private folder, the run's guard, "ngspice -b -n"--> exit, output, data file
//
// The simulator runs without a shell, in a process group of its own, under a guard process
// (run_guard) that adopts anything the simulator starts and ends all of it, in a fresh folder that
// only this user can enter (removed afterwards), with a minimal environment, without the user's
// init file, and with limits of its own (CPU time, file size, address space) that hold even if
// this program is killed. Its output is read through pipes; the first part is kept for messages
// and a flood ends the run. A time limit and a cancel flag end it, as does writing more than a
// bound into its folder. The data file that the netlist writes is read back only up to a size
// bound, which is also the largest file ngspice may write.
//
// RunNgspice blocks; the window calls it off its own thread, and the progress callback runs on
// that thread. Several threads may run it at once. It makes the folder and the netlist, starts the
// simulator (ngspice_spawn), watches it (ngspice_watch), ends the run and reads the data file
// back. A program that calls EndRunsOnSignals (live_runs) at start also ends every run when it is
// ended by SIGINT, SIGTERM or SIGHUP.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quellarin::sim {

struct RunLimits {
    std::chrono::milliseconds timeLimit{30000};
    std::size_t keptOutputBytes = 64 * 1024;          // of each of stdout and stderr
    std::size_t floodOutputBytes = 16 * 1024 * 1024;  // stdout and stderr together
    // The largest data file that is read back, and the largest file that ngspice may write:
    // about 600,000 rows of the nine columns that the netlist writes.
    std::size_t dataFileBytes = 128 * 1024 * 1024;
    // What the run may leave in its private folder: the data file, the netlist and some room.
    std::size_t folderBytes = 2 * dataFileBytes;
    // ngspice's address space. A run of the designs, whose data files are a few megabytes, needs
    // under 30 MB; one whose data file nears dataFileBytes needs some hundreds.
    std::size_t addressSpaceBytes = std::size_t{1024} * 1024 * 1024;
};

struct RunProgress {
    double elapsedSeconds;
    // The simulated time that ngspice last reported ("Reference value" on stderr, about four
    // times a second), or nothing before its first report.
    std::optional<double> simulatedTime;
};
using ProgressCallback = std::function<void(const RunProgress&)>;

enum class RunEnd {
    Exited,        // the process ended by itself with exitStatus
    Signalled,     // the process was ended by a signal of its own (a crash)
    TimedOut,      // the time limit ended it
    Cancelled,     // the cancel flag ended it
    Flooded,       // it wrote more than floodOutputBytes
    WroteTooMuch,  // its folder grew past folderBytes
    NotStarted,    // the folder, the netlist or the process could not be made; see systemError
};

struct RunOutcome {
    RunEnd end = RunEnd::NotStarted;
    int exitStatus = 0;
    int signal = 0;
    std::string standardOutput;           // the first keptOutputBytes
    std::string standardError;            // the first keptOutputBytes
    std::optional<std::string> dataFile;  // its contents, when it was written and within bounds
    bool dataFileTooLarge = false;
    std::string systemError;  // what failed, in Russian, for NotStarted
    // The temporary folder, when the disk it is on had next to no room left as the run ended:
    // what ngspice wrote may have been cut short by that.
    std::string fullTemporaryFolder;
    double elapsedSeconds = 0;
};

// Runs `executable -b -n circuit.cir` in a fresh private folder holding the netlist, and reads
// back dataFileName from it afterwards. `cancel` may be null.
RunOutcome RunNgspice(const std::string& executable, std::string_view netlist,
                      std::string_view dataFileName, const RunLimits& limits,
                      const std::atomic<bool>* cancel, const ProgressCallback& progress);

// The first executable file called `name` in the folders of `pathList` (a PATH value).
std::optional<std::string> FindExecutable(std::string_view name, std::string_view pathList);

// ngspice on this machine's PATH, or nothing when it is not installed.
std::optional<std::string> FindNgspice();

// Says that ngspice is missing and how to get it.
extern const std::string_view kNgspiceMissingMessage;

}  // namespace quellarin::sim
