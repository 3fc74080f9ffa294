// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

// startup_probe: times how long a program takes from exec to mapping its first top-level window
// on the X display, then how much resident memory it holds a little later.
//
//   startup_probe [-s SETTLE_MS] [-t TIMEOUT_MS] [-v] PROGRAM [ARGS...]
//
// The probe watches the root window for MapNotify (SubstructureNotifyMask), forks, and the child
// takes a CLOCK_MONOTONIC time stamp just before it execs PROGRAM. The first mapped child of the
// root window whose _NET_WM_PID is the program's pid ends the timing; a mapped window without
// _NET_WM_PID also counts when nothing better comes first. After SETTLE_MS (default 300) the probe
// reads VmRSS from /proc/<pid>/status, prints one line "<ms> <rss_kib>" and kills the program.
//
// With -v it also tells, on standard error, each window mapped and the CLOCK_MONOTONIC times of
// the exec and the map, to line up with time stamps the program itself writes.
//
// Exit status: 0 measured; 1 bad usage or no display; 2 no window within TIMEOUT_MS (default
// 10000); 3 the program ended before mapping a window or before its memory was read.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

double Milliseconds(const timespec& t) {
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double NowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return Milliseconds(t);
}

// The window may be gone by the time its property is asked for: such errors are expected.
int IgnoreXError(Display* /*display*/, XErrorEvent* /*error*/) {
    return 0;
}

// The window's _NET_WM_PID, or -1 when it has none.
long WindowPid(Display* display, Window window, Atom netWmPid) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, netWmPid, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success &&
        type == XA_CARDINAL && format == 32 && count == 1 && data != nullptr) {
        pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    }
    if (data != nullptr)
        XFree(data);
    return pid;
}

// VmRSS in KiB from /proc/<pid>/status, or -1.
long ResidentKib(pid_t pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/status", static_cast<int>(pid));
    FILE* file = std::fopen(path, "r");
    if (file == nullptr)
        return -1;
    char line[256];
    long kib = -1;
    while (std::fgets(line, sizeof line, file) != nullptr) {
        if (std::strncmp(line, "VmRSS:", 6) == 0) {
            kib = std::strtol(line + 6, nullptr, 10);
            break;
        }
    }
    std::fclose(file);
    return kib;
}

// True when the child has ended (and is reaped).
bool Ended(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == pid;
}

void Stop(pid_t pid) {
    if (Ended(pid))
        return;
    kill(pid, SIGTERM);
    const double deadline = NowMs() + 2000;
    while (NowMs() < deadline) {
        if (Ended(pid))
            return;
        usleep(2000);
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
}

// Handles every queued event; returns the first newly mapped top-level window that belongs to
// `pid` (or, failing that, to nobody known) through `window`, and true once one is found.
bool DrainEvents(Display* display, Atom netWmPid, pid_t pid, bool verbose, Window* window,
                 bool* fallback) {
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != MapNotify || *window != None)
            continue;
        const Window mapped = event.xmap.window;
        const long owner = WindowPid(display, mapped, netWmPid);
        if (verbose) {
            std::fprintf(stderr, "startup_probe: map of 0x%lx, _NET_WM_PID %ld%s\n", mapped, owner,
                         event.xmap.override_redirect ? ", override-redirect" : "");
        }
        if (owner == static_cast<long>(pid)) {
            *window = mapped;
            *fallback = false;
        } else if (owner == -1 && !event.xmap.override_redirect) {
            *window = mapped;
            *fallback = true;
        }
    }
    return *window != None;
}

void Usage() {
    std::fprintf(stderr,
                 "usage: startup_probe [-s SETTLE_MS] [-t TIMEOUT_MS] [-v] PROGRAM [ARGS...]\n");
}

}  // namespace

int main(int argc, char** argv) {
    long settleMs = 300;
    long timeoutMs = 10000;
    bool verbose = false;
    int option = 0;
    while ((option = getopt(argc, argv, "+s:t:v")) != -1) {
        switch (option) {
            case 's':
                settleMs = std::strtol(optarg, nullptr, 10);
                break;
            case 't':
                timeoutMs = std::strtol(optarg, nullptr, 10);
                break;
            case 'v':
                verbose = true;
                break;
            default:
                Usage();
                return 1;
        }
    }
    if (optind >= argc || settleMs < 0 || timeoutMs <= 0) {
        Usage();
        return 1;
    }

    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "startup_probe: cannot open display \"%s\"\n", XDisplayName(nullptr));
        return 1;
    }
    XSetErrorHandler(IgnoreXError);
    const Window root = DefaultRootWindow(display);
    const Atom netWmPid = XInternAtom(display, "_NET_WM_PID", False);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);  // watching before the program starts

    // The child's time stamp, taken just before exec, reaches the parent through shared memory.
    auto* execTime = static_cast<timespec*>(
        mmap(nullptr, sizeof(timespec), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    if (execTime == MAP_FAILED) {
        std::perror("startup_probe: mmap");
        return 1;
    }
    *execTime = timespec{};

    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("startup_probe: fork");
        return 1;
    }
    if (pid == 0) {
        close(ConnectionNumber(display));
        clock_gettime(CLOCK_MONOTONIC, execTime);
        execvp(argv[optind], argv + optind);
        std::fprintf(stderr, "startup_probe: cannot run %s: %s\n", argv[optind],
                     std::strerror(errno));
        _exit(127);
    }

    const double start = NowMs();
    Window window = None;
    bool fallback = false;
    double mappedAt = 0;
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    for (;;) {
        if (DrainEvents(display, netWmPid, pid, verbose, &window, &fallback)) {
            mappedAt = NowMs();
            break;
        }
        if (Ended(pid)) {
            std::fprintf(stderr, "startup_probe: %s ended before mapping a window\n", argv[optind]);
            return 3;
        }
        if (NowMs() - start > static_cast<double>(timeoutMs)) {
            std::fprintf(stderr, "startup_probe: no window from %s within %ld ms\n", argv[optind],
                         timeoutMs);
            Stop(pid);
            return 2;
        }
        poll(&connection, 1, 20);
    }
    if (fallback)
        std::fprintf(stderr, "startup_probe: window 0x%lx has no _NET_WM_PID\n", window);

    // Let the program settle (paint, finish its start-up), still reading the events.
    const double settleEnd = mappedAt + static_cast<double>(settleMs);
    for (double now = NowMs(); now < settleEnd; now = NowMs()) {
        poll(&connection, 1, static_cast<int>(settleEnd - now) + 1);
        Window ignored = window;
        DrainEvents(display, netWmPid, pid, false, &ignored, &fallback);
    }
    const long rss = ResidentKib(pid);
    const double elapsed = mappedAt - Milliseconds(*execTime);
    if (verbose) {
        std::fprintf(stderr,
                     "startup_probe: exec at %.3f ms, mapped at %.3f ms (CLOCK_MONOTONIC)\n",
                     Milliseconds(*execTime), mappedAt);
    }
    Stop(pid);
    XCloseDisplay(display);
    if (rss < 0) {
        std::fprintf(stderr, "startup_probe: %s ended before its memory was read\n", argv[optind]);
        return 3;
    }
    std::printf("%.2f %ld\n", elapsed, rss);
    return 0;
}
