// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/run_guard.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <initializer_list>

// Everything below runs in the forked guard or in the simulator's child before its exec: only
// async-signal-safe calls, no allocation, no locks.

namespace quellarin::sim {
namespace {

volatile sig_atomic_t endAsked = 0;
void AskEnd(int /*signal*/) {
    endAsked = 1;
}
// Only there so that SIGCHLD interrupts ppoll; the loop reaps.
void NoteChild(int /*signal*/) {}

void Send(int fd, const GuardMessage& message) {
    const char* data = reinterpret_cast<const char*>(&message);
    std::size_t left = sizeof message;
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;  // the program is gone: there is nobody to tell
        data += n;
        left -= static_cast<std::size_t>(n);
    }
}

// Reads up to `size` bytes, until the end of the pipe; how many came.
std::size_t ReadFull(int fd, void* buffer, std::size_t size) {
    char* data = static_cast<char*>(buffer);
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, data + got, size - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

void CloseRange(unsigned first, unsigned last) {
    if (first > last || ::close_range(first, last, 0) == 0)
        return;
    // A kernel before 5.9: one by one, up to the descriptor limit.
    rlimit open{};
    if (::getrlimit(RLIMIT_NOFILE, &open) == 0 && open.rlim_cur != RLIM_INFINITY &&
        open.rlim_cur <= last)
        last = static_cast<unsigned>(open.rlim_cur) - 1;
    for (unsigned fd = first; fd <= last && fd >= first; ++fd)
        ::close(static_cast<int>(fd));
}

// Closes every descriptor but the `count` in `keep`.
void CloseAllBut(int* keep, int count) {
    for (int i = 1; i < count; ++i) {
        for (int j = i; j > 0 && keep[j - 1] > keep[j]; --j) {
            const int swapped = keep[j];
            keep[j] = keep[j - 1];
            keep[j - 1] = swapped;
        }
    }
    unsigned next = 0;
    for (int i = 0; i < count; ++i) {
        const auto fd = static_cast<unsigned>(keep[i]);
        if (fd > next)
            CloseRange(next, fd - 1);
        next = fd + 1;
    }
    CloseRange(next, ~0U);
}

// Every signal at its default, none blocked, as a freshly started program has them.
void DefaultSignals() {
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    for (int signal = 1; signal < NSIG; ++signal) {
        if (signal != SIGKILL && signal != SIGSTOP)
            ::sigaction(signal, &standard, nullptr);  // the C library's own fail: harmless
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

// Lowers a limit to `wanted`, never raising one that is lower already.
bool Limit(int resource, rlimit wanted) {
    rlimit now{};
    if (::getrlimit(resource, &now) != 0)
        return false;
    if (now.rlim_max < wanted.rlim_max)
        wanted.rlim_max = now.rlim_max;
    if (now.rlim_cur < wanted.rlim_cur)
        wanted.rlim_cur = now.rlim_cur;
    if (wanted.rlim_cur > wanted.rlim_max)
        wanted.rlim_cur = wanted.rlim_max;
    return ::setrlimit(resource, &wanted) == 0;
}

// Tells the guard which step of starting the simulator failed, and ends the child.
[[noreturn]] void Fail(int failures, int step) {
    const int report[2] = {step, errno};
    static_cast<void>(!::write(failures, report, sizeof report));
    ::_exit(127);
}

// The simulator's child, from the fork to the exec: a process group of its own, dying with the
// guard, its limits, the private folder, the pipes as stdout and stderr, /dev/null (the guard's)
// as stdin, nothing else open and every signal at its default. A failed step is written to
// `failures` as {step, errno}; the pipe closes on a successful exec.
[[noreturn]] void StartSimulator(const GuardPlan& plan, pid_t guard, int out, int err,
                                 int failures) {
    ::setpgid(0, 0);
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0)
        Fail(failures, GuardMessage::Limits);
    if (::getppid() != guard)
        ::_exit(127);  // the guard is already gone
    if (!Limit(RLIMIT_CPU, plan.cpuSeconds) || !Limit(RLIMIT_FSIZE, plan.fileBytes) ||
        !Limit(RLIMIT_AS, plan.addressSpaceBytes) || !Limit(RLIMIT_CORE, rlimit{0, 0}))
        Fail(failures, GuardMessage::Limits);
    if (::chdir(plan.folder) != 0)
        Fail(failures, GuardMessage::Folder);
    if (::dup2(out, 1) < 0 || ::dup2(err, 2) < 0)
        Fail(failures, GuardMessage::Descriptors);
    int keep[] = {0, 1, 2, failures};
    CloseAllBut(keep, 4);
    DefaultSignals();
    ::execve(plan.program, plan.argv, plan.envp);
    Fail(failures, GuardMessage::Exec);
}

// SIGKILL to one child of the guard and to the process group it leads, if it leads one: a
// helper that called setsid leads its own, with its own children in it.
void KillChild(pid_t child) {
    ::kill(child, SIGKILL);
    ::kill(-child, SIGKILL);
}

// The numbers in a stream of decimal pids separated by anything else, fed piece by piece.
class PidReader {
public:
    template <typename Each>
    void Feed(const char* text, std::size_t size, Each each) {
        for (std::size_t i = 0; i < size; ++i) {
            if (text[i] >= '0' && text[i] <= '9') {
                pid_ = pid_ * 10 + (text[i] - '0');
                digits_ = true;
            } else {
                End(each);
            }
        }
    }
    template <typename Each>
    void End(Each each) {
        if (digits_ && pid_ > 0)
            each(static_cast<pid_t>(pid_));
        pid_ = 0;
        digits_ = false;
    }

private:
    long pid_ = 0;
    bool digits_ = false;
};

// Kills the children that the kernel lists for the guard; false where it lists none
// (a kernel without CONFIG_PROC_CHILDREN).
bool KillListedChildren() {
    const int list = ::open("/proc/thread-self/children", O_RDONLY | O_CLOEXEC);
    if (list < 0)
        return false;
    PidReader reader;
    char buffer[512];
    for (;;) {
        const ssize_t n = ::read(list, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        reader.Feed(buffer, static_cast<std::size_t>(n), KillChild);
    }
    reader.End(KillChild);
    ::close(list);
    return true;
}

// The parent's pid in the text of /proc/PID/stat: the second field after the last ')'.
pid_t ParentInStat(const char* stat, std::size_t size) {
    std::size_t close = size;
    for (std::size_t i = 0; i < size; ++i) {
        if (stat[i] == ')')
            close = i;
    }
    pid_t parent = 0;
    PidReader reader;
    // ") S 1234 ...": skip the state, read the number after it.
    if (close + 4 < size) {
        reader.Feed(stat + close + 4, size - close - 4, [&parent](pid_t pid) {
            if (parent == 0)
                parent = pid;
        });
    }
    return parent;
}

// Kills every process whose parent is the guard, found by reading /proc.
void KillScannedChildren(pid_t guard) {
    const int proc = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (proc < 0)
        return;
    alignas(dirent64) char entries[2048];
    for (;;) {
        const ssize_t n = ::getdents64(proc, entries, sizeof entries);
        if (n <= 0)
            break;
        for (ssize_t at = 0; at < n;) {
            const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
            at += entry->d_reclen;
            if (entry->d_name[0] < '1' || entry->d_name[0] > '9')
                continue;
            char path[64] = "/proc/";
            std::size_t length = 6;
            for (const char* c = entry->d_name; *c != '\0' && length < sizeof path - 6; ++c)
                path[length++] = *c;
            for (const char* c = "/stat"; *c != '\0'; ++c)
                path[length++] = *c;
            path[length] = '\0';
            const int stat = ::open(path, O_RDONLY | O_CLOEXEC);
            if (stat < 0)
                continue;
            char text[512];
            const std::size_t got = ReadFull(stat, text, sizeof text);
            ::close(stat);
            if (ParentInStat(text, got) == guard) {
                PidReader pid;
                pid.Feed(entry->d_name, length - 6 - 5, KillChild);
                pid.End(KillChild);
            }
        }
    }
    ::close(proc);
}

// The simulator and what the run left behind as they end.
struct Reaper {
    pid_t simulator;
    int status = 0;  // the simulator's wait status, once it has ended
    bool ended = false;

    // Reaps every child that has ended; false once the guard has no children at all. The
    // simulator's end is seen before it is reaped, and its process group killed then, while its
    // id cannot have gone to another process.
    bool ReapEnded() {
        for (;;) {
            siginfo_t info{};
            if (::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) != 0)
                return errno == EINTR;
            if (info.si_pid == 0)
                return true;
            if (info.si_pid == simulator)
                ::kill(-simulator, SIGKILL);
            int reaped = 0;
            while (::waitpid(info.si_pid, &reaped, 0) < 0 && errno == EINTR) {
            }
            if (info.si_pid == simulator) {
                status = reaped;
                ended = true;
            }
        }
    }

    // Ends the run: the simulator's group, then every child of the guard, again and again as the
    // processes that they leave behind are adopted, until the guard has no children left.
    void EndEverything(pid_t guard) {
        if (simulator > 0 && !ended)
            ::kill(-simulator, SIGKILL);
        // About ten seconds for processes that do not die at once (in an uninterruptible sleep).
        constexpr int kRounds = 2000;
        const timespec pause{0, 5'000'000};
        for (int round = 0; round < kRounds; ++round) {
            if (!KillListedChildren())
                KillScannedChildren(guard);
            if (!ReapEnded())
                return;
            ::nanosleep(&pause, nullptr);
        }
    }
};

// Removes `name` in `folder` with everything in it; nothing deeper than a few levels is made by
// a simulator run, and a deeper tree is left rather than risk the guard's stack.
void RemoveTree(int folder, const char* name, int depth) {
    if (::unlinkat(folder, name, 0) == 0 || (errno != EISDIR && errno != EPERM) || depth > 16)
        return;
    const int inside = ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (inside >= 0) {
        alignas(dirent64) char entries[2048];
        // Entries removed while a folder is listed may hide others: list again until it is empty.
        for (int pass = 0; pass < 64; ++pass) {
            bool any = false;
            ::lseek(inside, 0, SEEK_SET);
            for (;;) {
                const ssize_t n = ::getdents64(inside, entries, sizeof entries);
                if (n <= 0)
                    break;
                for (ssize_t at = 0; at < n;) {
                    const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
                    at += entry->d_reclen;
                    const char* child = entry->d_name;
                    if (child[0] == '.' &&
                        (child[1] == '\0' || (child[1] == '.' && child[2] == '\0')))
                        continue;
                    any = true;
                    RemoveTree(inside, child, depth + 1);
                }
            }
            if (!any)
                break;
        }
        ::close(inside);
    }
    ::unlinkat(folder, name, AT_REMOVEDIR);
}

int Higher(int fd) {
    return ::fcntl(fd, F_DUPFD_CLOEXEC, 10);
}

}  // namespace

void RunGuard(const GuardPlan& plan) noexcept {
    // Its own descriptors, moved out of the way of 0, 1 and 2; nothing else of the program's stays
    // open, least of all the program's own stdout (a pipe that a reader waits on) or another run's
    // control channel.
    int control = Higher(plan.control);
    int status = Higher(plan.status);
    int out = Higher(plan.output[0]);
    int err = Higher(plan.output[1]);
    if (control < 0 || status < 0 || out < 0 || err < 0)
        ::_exit(1);
    {
        int keep[] = {control, status, out, err};
        CloseAllBut(keep, 4);
    }
    const int null = ::open("/dev/null", O_RDWR);
    if (null == 0) {
        ::dup2(null, 1);
        ::dup2(null, 2);
    }

    DefaultSignals();
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = AskEnd;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
    action.sa_handler = NoteChild;
    action.sa_flags = SA_NOCLDSTOP;
    ::sigaction(SIGCHLD, &action, nullptr);
    action.sa_handler = SIG_IGN;
    action.sa_flags = 0;
    for (const int signal : {SIGPIPE, SIGTSTP, SIGTTIN, SIGTTOU})
        ::sigaction(signal, &action, nullptr);
    // Blocked but while waiting, so that none is lost between a look and the wait.
    sigset_t blocked;
    sigset_t waiting;
    sigemptyset(&blocked);
    sigemptyset(&waiting);
    for (const int signal : {SIGCHLD, SIGTERM, SIGINT, SIGHUP})
        sigaddset(&blocked, signal);
    ::sigprocmask(SIG_SETMASK, &blocked, nullptr);

    // Out of the program's process group, so that Ctrl-C in a terminal reaches the program, which
    // ends the run, and not the guard halfway through.
    ::setpgid(0, 0);
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    const pid_t guard = ::getpid();

    pid_t simulator = -1;
    int failures[2];
    if (::pipe2(failures, O_CLOEXEC) != 0) {
        Send(status, {GuardMessage::StartFailed, errno, GuardMessage::Pipe});
    } else if ((simulator = ::fork()) < 0) {
        Send(status, {GuardMessage::StartFailed, errno, GuardMessage::Fork});
    } else if (simulator == 0) {
        ::close(failures[0]);
        StartSimulator(plan, guard, out, err, failures[1]);
    } else {
        ::close(failures[1]);
        int failure[2] = {0, 0};
        const std::size_t got = ReadFull(failures[0], failure, sizeof failure);
        ::close(failures[0]);
        if (got == sizeof failure) {
            while (::waitpid(simulator, nullptr, 0) < 0 && errno == EINTR) {
            }
            simulator = -1;
            Send(status, {GuardMessage::StartFailed, failure[1], failure[0]});
        } else {
            Send(status, {GuardMessage::Started, 0, 0});
        }
    }
    // The program sees the end of the simulator's output once the simulator and its helpers have
    // closed theirs.
    ::close(out);
    ::close(err);

    Reaper reaper{simulator};
    reaper.ended = simulator < 0;
    bool told = simulator < 0;
    for (;;) {
        reaper.ReapEnded();
        if (reaper.ended && !told) {
            // The run is over when ngspice is: whatever it started goes with it.
            reaper.EndEverything(guard);
            Send(status, {GuardMessage::Ended, reaper.status, 0});
            told = true;
        }
        if (endAsked != 0)
            break;
        pollfd wait{control, POLLIN, 0};
        if (::ppoll(&wait, 1, nullptr, &waiting) > 0)
            break;  // a byte, or the program's end of the channel closed
    }
    reaper.EndEverything(guard);
    if (!told)
        Send(status, {GuardMessage::Ended, reaper.status, 0});
    RemoveTree(AT_FDCWD, plan.folder, 0);
    ::_exit(0);
}

}  // namespace quellarin::sim
