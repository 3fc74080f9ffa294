// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The guard of one ngspice run: a small process of this program, forked (never exec'd) just
// before the simulator starts, that stands between the program and everything the run starts.
//
//   GuardPlan --fork, RunGuard in the child--> ngspice running under the guard; on the status
//       pipe: Started (or StartFailed with the step and errno), later Ended with ngspice's wait
//       status, once ngspice and everything it started are gone
//
// The guard is the child subreaper of the run: whatever ngspice's helpers leave behind, even a
// helper that left the process group and the session (setsid), becomes the guard's child, so the
// guard can end every one of them. It ends them all when ngspice ends, when the program writes to
// the control channel or closes it, or when the guard is sent SIGTERM, SIGINT or SIGHUP; it
// removes the private folder once the program has said it has read it, and exits. The program's
// end of the control channel closes when the program dies, however it dies, SIGKILL included, so a
// run never outlives the program by more than the moment the guard needs to clean up.
//
// ngspice runs in a process group of its own, dies with the guard (PR_SET_PDEATHSIG), and has
// limits of its own, inherited by whatever it starts: CPU time, the size of any file it writes,
// its address space, and no core file.
//
// The guard is a fork of a threaded program: from the fork on, it makes only async-signal-safe
// calls on memory prepared before the fork; it never allocates.

#include <sys/resource.h>
#include <sys/types.h>

namespace quellarin::sim {

// What the guard sends on the status pipe; each message is one write, smaller than PIPE_BUF, so
// it arrives whole.
struct GuardMessage {
    enum Kind : int {
        Started = 1,      // ngspice is running
        StartFailed = 2,  // `step` failed with errno `value`; nothing runs
        Ended = 3,        // `value` is ngspice's wait status; nothing of the run is left
    };
    // The steps of starting ngspice, for StartFailed.
    enum Step : int { Pipe = 1, Fork, Limits, Folder, Descriptors, Exec };
    int kind = 0;
    int value = 0;
    int step = 0;
};

struct GuardPlan {
    const char* program;  // absolute
    char* const* argv;
    char* const* envp;
    const char* folder;  // the private folder, absolute: ngspice's working folder
    int control;         // its end of a socket pair: readable (a byte, or the end) when the
                         // run is to end
    int status;          // write end: the GuardMessages
    int output[2];       // write ends: ngspice's stdout and stderr
    rlimit cpuSeconds;
    rlimit fileBytes;
    rlimit addressSpaceBytes;
};

// The guard's whole life, in the child of a fork; never returns.
[[noreturn]] void RunGuard(const GuardPlan& plan) noexcept;

}  // namespace quellarin::sim
