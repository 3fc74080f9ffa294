// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/ngspice_spawn.h"

#include "posix/system_errors.h"
#include "sim/run_guard.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <utility>
#include <vector>

namespace quellarin::sim {
namespace {

// A pipe whose both ends are closed on exec; {read end, write end}. The control channel is a
// socket pair instead, so that telling a guard that has already gone raises no SIGPIPE
// (MSG_NOSIGNAL); the guard reads either end alike.
std::variant<std::array<Descriptor, 2>, std::string> Pipe(std::string_view what, bool socket) {
    int fds[2];
    if ((socket ? ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds)
                : ::pipe2(fds, O_CLOEXEC)) != 0)
        return SystemError(what, errno);
    return std::array<Descriptor, 2>{Descriptor(fds[0]), Descriptor(fds[1])};
}

bool SetNonBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// ngspice's CPU time: twice the run's time limit and some, which a run within its time limit
// never reaches (ngspice computes on one core), so it only ends a simulator that this program,
// killed, can no longer stop.
rlimit CpuLimit(std::chrono::milliseconds timeLimit) {
    const auto seconds =
        static_cast<rlim_t>(2 * std::chrono::ceil<std::chrono::seconds>(timeLimit).count() + 10);
    return {seconds, seconds + 5};  // SIGXCPU at the first, SIGKILL at the second
}

std::string StartFailure(const GuardMessage& message, const std::string& program) {
    switch (message.step) {
        case GuardMessage::Exec:
            return SystemError(program, message.value);
        case GuardMessage::Folder:
            return SystemError("папка моделирования", message.value);
        case GuardMessage::Limits:
            return SystemError("ограничения для ngspice", message.value);
        case GuardMessage::Descriptors:
            return SystemError("каналы вывода", message.value);
        default:
            return SystemError("запуск процесса", message.value);
    }
}

}  // namespace

std::string SystemError(std::string_view what, int error) {
    return std::string(what) + ": " + SystemErrorText(error);
}

GuardedRun::GuardedRun(GuardedRun&& other) noexcept
    : live_(other.live_),
      guard_(std::exchange(other.guard_, -1)),
      control_(std::move(other.control_)),
      statusPipe_(std::move(other.statusPipe_)),
      ended_(other.ended_) {}

void GuardedRun::Read(bool wait) {
    while (statusPipe_.valid() && !ended_) {
        if (wait) {
            pollfd readable{statusPipe_.get(), POLLIN, 0};
            if (::poll(&readable, 1, -1) < 0 && errno != EINTR)
                return;
        }
        GuardMessage message;
        const ssize_t n = ::read(statusPipe_.get(), &message, sizeof message);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN && !wait)
            return;
        if (n == static_cast<ssize_t>(sizeof message)) {
            if (message.kind == GuardMessage::Ended)
                ended_ = message.value;
            continue;
        }
        if (n == 0) {
            // The guard died without a word (someone killed it), and ngspice with it: its
            // parent-death signal is SIGKILL.
            ended_ = SIGKILL;
            return;
        }
        if (n < 0 && errno != EAGAIN)
            return;
    }
}

std::string GuardedRun::AwaitStart(const std::string& program) {
    GuardMessage first;
    std::size_t got = 0;
    while (got < sizeof first) {
        const ssize_t n =
            ::read(statusPipe_.get(), reinterpret_cast<char*>(&first) + got, sizeof first - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    if (got != sizeof first)
        return "запуск процесса: служебный процесс моделирования прервался";
    if (first.kind == GuardMessage::StartFailed)
        return StartFailure(first, program);
    if (!SetNonBlocking(statusPipe_.get()))
        return SystemError("канал управления", errno);
    return {};
}

bool GuardedRun::Ended() {
    Read(false);
    return ended_.has_value();
}

void GuardedRun::Finish() {
    if (guard_ <= 0)
        return;
    if (control_.valid()) {
        const char end = 'e';
        static_cast<void>(::send(control_.get(), &end, 1, MSG_NOSIGNAL));
        control_.Reset();
    }
    Read(true);
    // The guard closes its end of the status pipe as it exits, with the folder removed.
    for (char rest[sizeof(GuardMessage)];;) {
        pollfd readable{statusPipe_.get(), POLLIN, 0};
        if (::poll(&readable, 1, -1) < 0 && errno != EINTR)
            break;
        const ssize_t n = ::read(statusPipe_.get(), rest, sizeof rest);
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN))
            break;
    }
    statusPipe_.Reset();
    live_->GuardEnded();
    while (::waitpid(guard_, nullptr, 0) < 0 && errno == EINTR) {
    }
    guard_ = -1;
}

std::variant<SpawnedNgspice, std::string> SpawnNgspice(const std::string& program, LiveRun& live,
                                                       std::string_view netlistName,
                                                       const RunLimits& limits) {
    // {stdout, stderr}, {control}, {status}: each a {read end, write end}.
    std::array<std::array<Descriptor, 2>, 4> pipes;
    for (std::size_t i = 0; i < pipes.size(); ++i) {
        auto made = Pipe(i < 2 ? "канал вывода" : "канал управления", i == 2);
        if (auto* error = std::get_if<std::string>(&made))
            return std::move(*error);
        pipes[i] = std::move(std::get<std::array<Descriptor, 2>>(made));
    }
    auto& [out, err, control, status] = pipes;
    if (!SetNonBlocking(out[0].get()) || !SetNonBlocking(err[0].get()))
        return SystemError("канал вывода", errno);

    std::error_code pathError;
    const std::string absolute = std::filesystem::absolute(program, pathError).string();
    const std::string folder = live.folder().string();
    const std::string home = "HOME=" + folder;
    const std::string tmpdir = "TMPDIR=" + folder;
    const std::string netlist(netlistName);
    std::vector<char*> argv = {const_cast<char*>(absolute.c_str()), const_cast<char*>("-b"),
                               const_cast<char*>("-n"), const_cast<char*>(netlist.c_str()),
                               nullptr};
    // Numbers in ngspice's output and data must not take a regional decimal separator.
    std::vector<char*> envp = {const_cast<char*>("PATH=/usr/bin:/bin"),
                               const_cast<char*>(home.c_str()), const_cast<char*>(tmpdir.c_str()),
                               const_cast<char*>("LC_ALL=C"), nullptr};

    GuardPlan plan{};
    plan.program = absolute.c_str();
    plan.argv = argv.data();
    plan.envp = envp.data();
    plan.folder = folder.c_str();
    plan.control = control[0].get();
    plan.status = status[1].get();
    plan.output[0] = out[1].get();
    plan.output[1] = err[1].get();
    plan.cpuSeconds = CpuLimit(limits.timeLimit);
    // A data file one byte over the bound is refused as too large; a write past it ends ngspice
    // (SIGXFSZ) rather than filling the disk.
    plan.fileBytes = {limits.dataFileBytes + 1, limits.dataFileBytes + 1};
    plan.addressSpaceBytes = {limits.addressSpaceBytes, limits.addressSpaceBytes};

    const pid_t guard = live.ForkGuard(plan);
    if (guard < 0)
        return SystemError("запуск процесса", errno);
    // The guard and ngspice have their own copies; ours would keep the pipes open.
    for (Descriptor* end : {&out[1], &err[1], &control[0], &status[1]})
        end->Reset();
    GuardedRun run(live, guard, std::move(control[1]), std::move(status[0]));

    if (std::string failure = run.AwaitStart(absolute); !failure.empty())
        return failure;
    return SpawnedNgspice{std::move(run), {std::move(out[0]), std::move(err[0])}};
}

}  // namespace quellarin::sim
