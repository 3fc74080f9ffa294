// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/ngspice_watch.h"

#include "sim/numbers.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace quellarin::sim {
namespace {

// How long the loop waits for output before it looks at the clock and the cancel flag again.
constexpr int kPollMilliseconds = 50;
constexpr std::chrono::milliseconds kProgressInterval{100};
// How often the private folder is measured: a writer at disk speed gets little past the bound.
constexpr std::chrono::milliseconds kFolderInterval{200};

// One of the simulator's two output streams.
struct Stream {
    Descriptor& fd;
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

// The simulator's stdout and stderr, read as they come: the first part of each kept, the
// progress reports on stderr followed, a flood noticed.
class OutputReader {
public:
    OutputReader(std::array<Descriptor, 2>& output, std::string& standardOutput,
                 std::string& standardError, const RunLimits& limits)
        : streams_{{{output[0], &standardOutput}, {output[1], &standardError}}}, limits_(limits) {}

    // Reads what is waiting, for up to kPollMilliseconds when `wait`; false once the flood bound
    // is passed.
    bool Drain(bool wait) {
        std::array<pollfd, 2> polls{};
        nfds_t count = 0;
        std::array<Stream*, 2> polled{};
        for (Stream& stream : streams_) {
            if (stream.open) {
                polls[count] = {stream.fd.get(), POLLIN, 0};
                polled[count++] = &stream;
            }
        }
        if (count == 0)
            return true;
        if (::poll(polls.data(), count, wait ? kPollMilliseconds : 0) <= 0)
            return true;
        for (nfds_t i = 0; i < count; ++i) {
            if (polls[i].revents != 0 && !Read(*polled[i]))
                return false;
        }
        return true;
    }

    bool Closed() const { return !streams_[0].open && !streams_[1].open; }
    std::optional<double> SimulatedTime() const { return progress_.simulatedTime(); }

private:
    bool Read(Stream& stream) {
        std::array<char, 16 * 1024> buffer{};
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
            total_ += chunk.size();
            if (stream.kept->size() < limits_.keptOutputBytes)
                stream.kept->append(chunk.substr(0, limits_.keptOutputBytes - stream.kept->size()));
            if (&stream == &streams_[1])
                progress_.Feed(chunk);
            if (total_ > limits_.floodOutputBytes)
                return false;
        }
        return true;
    }

    std::array<Stream, 2> streams_;
    const RunLimits& limits_;
    std::size_t total_ = 0;
    ProgressReader progress_;
};

// The disk space that the files in `folder` take, or nothing when there are too many to count:
// no run of this program makes more than a few.
std::optional<std::uintmax_t> FolderBytes(const std::filesystem::path& folder) {
    constexpr int kMostEntries = 10000;
    std::error_code error;
    std::filesystem::recursive_directory_iterator entry(folder, error);
    std::uintmax_t bytes = 0;
    int entries = 0;
    for (; !error && entry != std::filesystem::recursive_directory_iterator();
         entry.increment(error)) {
        if (++entries > kMostEntries)
            return std::nullopt;
        struct stat status {};
        if (::lstat(entry->path().c_str(), &status) == 0)
            bytes += static_cast<std::uintmax_t>(status.st_blocks) * 512;
    }
    return bytes;
}

}  // namespace

RunEnd WatchNgspice(GuardedRun& run, const std::filesystem::path& folder,
                    std::array<Descriptor, 2>& output, std::string& standardOutput,
                    std::string& standardError, const RunLimits& limits,
                    std::chrono::steady_clock::time_point start, const std::atomic<bool>* cancel,
                    const ProgressCallback& progress) {
    OutputReader reader(output, standardOutput, standardError, limits);
    const auto deadline = start + limits.timeLimit;
    auto lastProgress = std::chrono::steady_clock::now() - kProgressInterval;
    auto lastMeasure = std::chrono::steady_clock::now();
    for (;;) {
        if (run.Ended()) {
            // What the simulator wrote before it ended is still in the pipes.
            return reader.Drain(false) ? RunEnd::Exited : RunEnd::Flooded;
        }
        if (cancel != nullptr && cancel->load())
            return RunEnd::Cancelled;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return RunEnd::TimedOut;
        if (now - lastMeasure >= kFolderInterval) {
            lastMeasure = now;
            const std::optional<std::uintmax_t> bytes = FolderBytes(folder);
            if (!bytes || *bytes > limits.folderBytes)
                return RunEnd::WroteTooMuch;
        }
        if (!reader.Drain(true))
            return RunEnd::Flooded;
        // With both streams closed, poll returns at once; wait for the process instead of
        // spinning.
        if (reader.Closed())
            ::usleep(kPollMilliseconds * 100);
        if (progress && std::chrono::steady_clock::now() - lastProgress >= kProgressInterval) {
            lastProgress = std::chrono::steady_clock::now();
            const double elapsed = std::chrono::duration<double>(lastProgress - start).count();
            progress({elapsed, reader.SimulatedTime()});
        }
    }
}

}  // namespace quellarin::sim
