// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/ngspice_run.h"

#include "posix/descriptor.h"
#include "posix/small_file.h"
#include "sim/live_runs.h"
#include "sim/ngspice_spawn.h"
#include "sim/ngspice_watch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>
#include <variant>

namespace quellarin::sim {

const std::string_view kNgspiceMissingMessage =
    "Для моделирования нужен ngspice, а он не установлен. В Debian и Ubuntu его ставит пакет "
    "ngspice: sudo apt install ngspice.";

namespace {

constexpr std::string_view kNetlistFileName = "circuit.cir";

// Where the private folders go: TMPDIR (or TMP, TEMP, TEMPDIR) when it names a folder, else
// /tmp; always absolute, since ngspice works in the private folder and finds nothing through a
// relative path.
std::filesystem::path TemporaryBase() {
    std::error_code error;
    std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (!error && base.is_relative())
        base = std::filesystem::canonical(base, error);
    if (error || base.empty())
        return "/tmp";
    return base;
}

// Whether the disk that holds `folder` has next to no room left for this user.
bool DiskFull(const std::filesystem::path& folder) {
    struct statvfs disk {};
    if (::statvfs(folder.c_str(), &disk) != 0)
        return false;
    // The superuser may write into the blocks reserved for it.
    const bool root = ::geteuid() == 0;
    const auto freeBlocks = root ? disk.f_bfree : disk.f_bavail;
    const auto freeFiles = root ? disk.f_ffree : disk.f_favail;
    constexpr std::uintmax_t kRoom = 1024 * 1024;
    return static_cast<std::uintmax_t>(freeBlocks) * disk.f_frsize < kRoom ||
           (disk.f_files > 0 && freeFiles == 0);
}

std::string WriteFile(const std::filesystem::path& path, std::string_view text) {
    Descriptor file(
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!file.valid())
        return SystemError("файл схемы", errno);
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(file.get(), text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return SystemError("файл схемы", errno);
        written += static_cast<std::size_t>(n);
    }
    if (file.Close() != 0)
        return SystemError("файл схемы", errno);
    return {};
}

// Reads the data file when it is a regular file of at most `limit` bytes; a larger one sets
// `tooLarge`. Anything else (missing, a link, a pipe) reads as nothing.
std::optional<std::string> ReadDataFile(const std::filesystem::path& path, std::size_t limit,
                                        bool& tooLarge) {
    FileReadResult read = ReadSmallFile(path, limit, FinalLink::Refuse);
    if (auto* bytes = std::get_if<std::string>(&read))
        return std::move(*bytes);
    tooLarge = std::get<FileError>(read).problem == FileProblem::TooLarge;
    return std::nullopt;
}

}  // namespace

RunOutcome RunNgspice(const std::string& executable, std::string_view netlist,
                      std::string_view dataFileName, const RunLimits& limits,
                      const std::atomic<bool>* cancel, const ProgressCallback& progress) {
    RunOutcome outcome;
    const auto start = std::chrono::steady_clock::now();

    const std::filesystem::path base = TemporaryBase();
    auto begun = LiveRun::Begin(base);
    if (auto* error = std::get_if<std::string>(&begun)) {
        outcome.systemError = std::move(*error);
        return outcome;
    }
    LiveRun& live = std::get<LiveRun>(begun);
    if (std::string error = WriteFile(live.folder() / kNetlistFileName, netlist); !error.empty()) {
        outcome.systemError = std::move(error);
        return outcome;
    }
    auto spawned = SpawnNgspice(executable, live, kNetlistFileName, limits);
    if (auto* error = std::get_if<std::string>(&spawned)) {
        outcome.systemError = std::move(*error);
        return outcome;
    }
    SpawnedNgspice& ngspice = std::get<SpawnedNgspice>(spawned);
    const RunEnd end =
        WatchNgspice(ngspice.run, live.folder(), ngspice.output, outcome.standardOutput,
                     outcome.standardError, limits, start, cancel, progress);
    const auto finish = [&] {
        // Anything the simulator left running goes with the run, and the folder with it.
        ngspice.run.Finish();
        outcome.elapsedSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    if (end != RunEnd::Exited) {
        finish();
        outcome.end = end;
        return outcome;
    }
    const int status = ngspice.run.Status();
    if (WIFSIGNALED(status)) {
        finish();
        outcome.end = RunEnd::Signalled;
        outcome.signal = WTERMSIG(status);
        return outcome;
    }
    outcome.end = RunEnd::Exited;
    outcome.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.dataFile = ReadDataFile(live.folder() / std::string(dataFileName), limits.dataFileBytes,
                                    outcome.dataFileTooLarge);
    if (DiskFull(live.folder()))
        outcome.fullTemporaryFolder = base.string();
    finish();
    return outcome;
}

std::optional<std::string> FindExecutable(std::string_view name, std::string_view pathList) {
    if (name.empty() || name.find('/') != std::string_view::npos)
        return std::nullopt;
    std::size_t start = 0;
    while (start <= pathList.size()) {
        std::size_t end = pathList.find(':', start);
        if (end == std::string_view::npos)
            end = pathList.size();
        const std::string_view folder = pathList.substr(start, end - start);
        start = end + 1;
        // An empty or relative entry would mean the current folder: not a place to find programs.
        if (folder.empty() || folder.front() != '/')
            continue;
        const std::string candidate = std::string(folder) + "/" + std::string(name);
        struct stat status {};
        if (::stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
            ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::nullopt;
}

std::optional<std::string> FindNgspice() {
    const char* path = std::getenv("PATH");
    return FindExecutable("ngspice", path != nullptr ? path : "/usr/bin:/bin");
}

}  // namespace quellarin::sim
