// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/live_runs.h"

#include "posix/system_errors.h"
#include "sim/run_guard.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace quellarin::sim {
namespace {

struct Entry {
    std::filesystem::path folder;
    pid_t guard = 0;  // 0 before the fork and once the guard has ended
};

struct Registry {
    std::mutex lock;
    std::map<std::uint64_t, Entry> runs;
    std::uint64_t lastId = 0;
};

// Never destroyed: the signal thread may use it while the program's statics are torn down.
Registry& Runs() {
    static auto* registry = new Registry;
    return *registry;
}

// A guard that has exited (and may not be reaped yet) or is not our child any more.
bool Exited(pid_t pid) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
        return errno != EINTR;
    return info.si_pid == pid;
}

// Ends every live run and keeps the lock: the program is about to end.
void EndAll() {
    Registry& registry = Runs();
    registry.lock.lock();
    for (const auto& [id, run] : registry.runs) {
        if (run.guard > 0)
            ::kill(run.guard, SIGTERM);
    }
    // Each guard ends its processes, removes its folder and exits; a generous bound for one that
    // cannot (a process stuck in the kernel).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    for (const auto& [id, run] : registry.runs) {
        while (run.guard > 0 && !Exited(run.guard) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::error_code ignored;
        std::filesystem::remove_all(run.folder, ignored);
    }
}

}  // namespace

std::variant<LiveRun, std::string> LiveRun::Begin(const std::filesystem::path& base) {
    std::string pattern = (base / "quellarin-ngspice-XXXXXX").string();
    Registry& registry = Runs();
    const std::lock_guard locked(registry.lock);
    if (::mkdtemp(pattern.data()) == nullptr)
        return "временная папка «" + base.string() + "»: " + SystemErrorText(errno);
    const std::uint64_t id = ++registry.lastId;
    registry.runs.emplace(id, Entry{pattern, 0});
    return LiveRun(id, pattern);
}

LiveRun::LiveRun(LiveRun&& other) noexcept
    : id_(std::exchange(other.id_, 0)), folder_(std::move(other.folder_)) {}

LiveRun::~LiveRun() {
    if (id_ == 0)
        return;
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    Registry& registry = Runs();
    const std::lock_guard locked(registry.lock);
    registry.runs.erase(id_);
}

pid_t LiveRun::ForkGuard(const GuardPlan& plan) {
    Registry& registry = Runs();
    const std::lock_guard locked(registry.lock);
    const pid_t pid = ::fork();
    if (pid == 0)
        RunGuard(plan);
    if (pid > 0)
        registry.runs.at(id_).guard = pid;
    return pid;
}

void LiveRun::GuardEnded() {
    Registry& registry = Runs();
    const std::lock_guard locked(registry.lock);
    registry.runs.at(id_).guard = 0;
}

void EndRunsOnSignals() {
    ::signal(SIGCHLD, SIG_DFL);
    sigset_t ending;
    sigemptyset(&ending);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&ending, signal);
    ::pthread_sigmask(SIG_BLOCK, &ending, nullptr);
    std::thread([ending] {
        int signal = 0;
        while (::sigwait(&ending, &signal) != 0) {
        }
        EndAll();
        // Ended by the signal itself, as the caller expects of it.
        ::signal(signal, SIG_DFL);
        sigset_t one;
        sigemptyset(&one);
        sigaddset(&one, signal);
        ::pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
        ::raise(signal);
        std::_Exit(128 + signal);
    }).detach();
}

}  // namespace quellarin::sim
