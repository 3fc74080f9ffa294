// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/ngspice_run.h"

#include "posix/descriptor.h"
#include "posix/small_file.h"
#include "sim/numbers.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

namespace quellarin::sim {

const std::string_view kNgspiceMissingMessage =
    "Для моделирования нужен ngspice, а он не установлен. В Debian и Ubuntu его ставит пакет "
    "ngspice: sudo apt install ngspice.";

namespace {

constexpr std::string_view kNetlistFileName = "circuit.cir";
// How long the loop waits for output before it looks at the clock and the cancel flag again.
constexpr int kPollMilliseconds = 50;
constexpr std::chrono::milliseconds kProgressInterval{100};

std::string SystemError(const char* what, int error) {
    return std::string(what) + ": " + std::system_category().message(error);
}

// A folder only this user can enter, removed with everything in it at the end of the run.
class PrivateFolder {
public:
    PrivateFolder() = default;
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    ~PrivateFolder() {
        if (!path_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(path_, ignored);
        }
    }

    // Empty on success, else what failed.
    std::string Create() {
        std::error_code error;
        std::filesystem::path base = std::filesystem::temp_directory_path(error);
        if (error)
            base = "/tmp";
        std::string pattern = (base / "quellarin-ngspice-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            return SystemError("временная папка", errno);
        path_ = pattern;
        return {};
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The simulator's process group: killed and reaped on the way out, whatever happens.
class ChildGroup {
public:
    ChildGroup() = default;
    ChildGroup(const ChildGroup&) = delete;
    ChildGroup& operator=(const ChildGroup&) = delete;
    ~ChildGroup() {
        if (pid_ > 0 && !reaped_) {
            Kill();
            Reap();
        }
    }

    void Started(pid_t pid) { pid_ = pid; }
    // True when the leader has ended; it stays a zombie, so its group id cannot be reused before
    // Kill() reaches any process it left behind.
    bool Ended() {
        siginfo_t info{};
        if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
            return errno != EINTR;
        return info.si_pid == pid_;
    }
    void Kill() const { ::kill(-pid_, SIGKILL); }
    int Reap() {
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        reaped_ = true;
        return status;
    }

private:
    pid_t pid_ = -1;
    bool reaped_ = false;
};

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

// One of the simulator's two output streams.
struct Stream {
    Descriptor fd;
    std::string* kept;
    bool open = true;
};

// ngspice writes " Reference value :  1.23e-03\r" to stderr as the run goes on.
class ProgressReader {
public:
    void Feed(std::string_view chunk) {
        for (const char c : chunk) {
            if (c == '\r' || c == '\n') {
                Line();
                line_.clear();
            } else if (line_.size() < kLongestLine) {
                line_ += c;
            }
        }
    }
    std::optional<double> simulatedTime() const { return simulatedTime_; }

private:
    static constexpr std::size_t kLongestLine = 256;
    void Line() {
        constexpr std::string_view kLabel = "Reference value";
        const std::size_t at = line_.find(kLabel);
        if (at == std::string::npos)
            return;
        std::size_t i = line_.find(':', at + kLabel.size());
        if (i == std::string::npos)
            return;
        ++i;
        while (i < line_.size() && line_[i] == ' ')
            ++i;
        std::size_t end = i;
        while (end < line_.size() && line_[end] != ' ')
            ++end;
        if (const auto value = ReadPlainNumber(std::string_view(line_).substr(i, end - i)))
            simulatedTime_ = value;
    }
    std::string line_;
    std::optional<double> simulatedTime_;
};

}  // namespace

RunOutcome RunNgspice(const std::string& executable, std::string_view netlist,
                      std::string_view dataFileName, const RunLimits& limits,
                      const std::atomic<bool>* cancel, const ProgressCallback& progress) {
    RunOutcome outcome;
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [&start] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };

    PrivateFolder folder;
    if (std::string error = folder.Create(); !error.empty()) {
        outcome.systemError = std::move(error);
        return outcome;
    }
    if (std::string error = WriteFile(folder.path() / kNetlistFileName, netlist); !error.empty()) {
        outcome.systemError = std::move(error);
        return outcome;
    }

    std::array<Stream, 2> streams{
        {{Descriptor(), &outcome.standardOutput}, {Descriptor(), &outcome.standardError}}};
    std::array<Descriptor, 2> writeEnds;
    for (std::size_t i = 0; i < streams.size(); ++i) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            outcome.systemError = SystemError("канал вывода", errno);
            return outcome;
        }
        streams[i].fd = Descriptor(fds[0]);
        writeEnds[i] = Descriptor(fds[1]);
        ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    }

    // A relative program name would be looked up in the private folder once the child is there.
    std::error_code pathError;
    const std::string program = std::filesystem::absolute(executable, pathError).string();
    const std::string folderText = folder.path().string();
    const std::string home = "HOME=" + folderText;
    const std::string tmpdir = "TMPDIR=" + folderText;
    const std::string netlistName(kNetlistFileName);
    std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>("-b"),
                               const_cast<char*>("-n"), const_cast<char*>(netlistName.c_str()),
                               nullptr};
    // Numbers in ngspice's output and data must not take a regional decimal separator.
    std::vector<char*> envp = {const_cast<char*>("PATH=/usr/bin:/bin"),
                               const_cast<char*>(home.c_str()), const_cast<char*>(tmpdir.c_str()),
                               const_cast<char*>("LC_ALL=C"), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawnattr_init(&attributes);
    ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_adddup2(&actions, writeEnds[0].get(), 1);
    ::posix_spawn_file_actions_adddup2(&actions, writeEnds[1].get(), 2);
    ::posix_spawn_file_actions_addchdir_np(&actions, folderText.c_str());
    ::posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    sigset_t noSignals;
    sigset_t allSignals;
    sigemptyset(&noSignals);
    sigfillset(&allSignals);
    ::posix_spawnattr_setflags(
        &attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    ::posix_spawnattr_setpgroup(&attributes, 0);
    ::posix_spawnattr_setsigmask(&attributes, &noSignals);
    ::posix_spawnattr_setsigdefault(&attributes, &allSignals);

    pid_t pid = -1;
    const int spawnError =
        ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
    for (Descriptor& end : writeEnds)
        end.Reset();
    if (spawnError != 0) {
        outcome.systemError = SystemError(program.c_str(), spawnError);
        return outcome;
    }

    ChildGroup child;
    child.Started(pid);
    ProgressReader progressReader;
    std::size_t totalOutput = 0;
    auto lastProgress = std::chrono::steady_clock::now() - kProgressInterval;
    const auto deadline = start + limits.timeLimit;

    // Reads what is waiting on the streams; false when the flood bound is passed.
    const auto drain = [&](bool wait) {
        std::array<pollfd, 2> polls{};
        nfds_t count = 0;
        std::array<Stream*, 2> polled{};
        for (Stream& stream : streams) {
            if (stream.open) {
                polls[count] = {stream.fd.get(), POLLIN, 0};
                polled[count++] = &stream;
            }
        }
        if (count == 0)
            return true;
        if (::poll(polls.data(), count, wait ? kPollMilliseconds : 0) <= 0)
            return true;
        std::array<char, 16 * 1024> buffer{};
        for (nfds_t i = 0; i < count; ++i) {
            if (polls[i].revents == 0)
                continue;
            Stream& stream = *polled[i];
            // A bounded number of reads per turn, so the clock and the cancel flag are seen even
            // while the simulator floods.
            for (int reads = 0; reads < 64; ++reads) {
                const ssize_t n = ::read(stream.fd.get(), buffer.data(), buffer.size());
                if (n < 0 && errno == EINTR)
                    continue;
                if (n == 0 || (n < 0 && errno != EAGAIN)) {
                    stream.open = false;
                    break;
                }
                if (n < 0)
                    break;
                const std::string_view chunk(buffer.data(), static_cast<std::size_t>(n));
                totalOutput += chunk.size();
                if (stream.kept->size() < limits.keptOutputBytes)
                    stream.kept->append(
                        chunk.substr(0, limits.keptOutputBytes - stream.kept->size()));
                if (&stream == &streams[1])
                    progressReader.Feed(chunk);
                if (totalOutput > limits.floodOutputBytes)
                    return false;
            }
        }
        return true;
    };

    RunEnd forcedEnd = RunEnd::Exited;
    bool forced = false;
    for (;;) {
        if (child.Ended()) {
            // What the simulator wrote before it ended is still in the pipes.
            if (!drain(false)) {
                forced = true;
                forcedEnd = RunEnd::Flooded;
            }
            break;
        }
        if (cancel != nullptr && cancel->load()) {
            forced = true;
            forcedEnd = RunEnd::Cancelled;
            break;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            forced = true;
            forcedEnd = RunEnd::TimedOut;
            break;
        }
        if (!drain(true)) {
            forced = true;
            forcedEnd = RunEnd::Flooded;
            break;
        }
        // With both streams closed, poll returns at once; wait for the process instead of
        // spinning.
        if (!streams[0].open && !streams[1].open)
            ::usleep(kPollMilliseconds * 100);
        if (progress && std::chrono::steady_clock::now() - lastProgress >= kProgressInterval) {
            lastProgress = std::chrono::steady_clock::now();
            progress({elapsed(), progressReader.simulatedTime()});
        }
    }

    // Anything the simulator left running goes with its group.
    child.Kill();
    const int status = child.Reap();
    outcome.elapsedSeconds = elapsed();
    if (forced) {
        outcome.end = forcedEnd;
        return outcome;
    }
    if (WIFSIGNALED(status)) {
        outcome.end = RunEnd::Signalled;
        outcome.signal = WTERMSIG(status);
        return outcome;
    }
    outcome.end = RunEnd::Exited;
    outcome.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.dataFile = ReadDataFile(folder.path() / std::string(dataFileName), limits.dataFileBytes,
                                    outcome.dataFileTooLarge);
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
