// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/ngspice_run.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <thread>
#include <vector>

namespace quellarin::sim {
namespace {

namespace fs = std::filesystem;

std::string Fake(const char* name) {
    return std::string(QUELLARIN_SIM_TEST_DATA) + "/fakes/" + name;
}

// Each test gets a temporary folder of its own as TMPDIR, where the runner makes its private
// folder and the fakes leave their notes.
class RunTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "quellarin-run-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        const char* old = std::getenv("TMPDIR");
        if (old != nullptr)
            oldTmpdir_ = old;
        ::setenv("TMPDIR", folder_.c_str(), 1);
    }
    void TearDown() override {
        if (oldTmpdir_)
            ::setenv("TMPDIR", oldTmpdir_->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
        fs::remove_all(folder_);
    }

    RunOutcome Run(const std::string& program, RunLimits limits = {},
                   const std::atomic<bool>* cancel = nullptr,
                   const ProgressCallback& progress = {}) {
        return RunNgspice(program, "* a netlist\n.end\n", "waveform.txt", limits, cancel, progress);
    }

    // The private folders the runner left behind (none, when it cleans up).
    int LeftFolders() const {
        int count = 0;
        for (const auto& entry : fs::directory_iterator(folder_))
            count += entry.path().filename().string().starts_with("quellarin-ngspice-");
        return count;
    }

    fs::path folder_;
    std::optional<std::string> oldTmpdir_;
};

// Waits until `holds` is true, looking every 10 ms for at most 30 s; gives whether it came true.
bool WaitUntil(const std::function<bool()>& holds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!holds()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// True once the process is gone or a zombie.
bool Dead(pid_t pid) {
    return WaitUntil([pid] {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string pidText, name, state;
        return !(stat >> pidText >> name >> state) || state == "Z";
    });
}

// Both helpers die with the run: the one in the simulator's process group, and the one that left
// the group and the session.
TEST_F(RunTest, TheTimeLimitEndsAHangingSimulatorWithEverythingItStarted) {
    RunLimits limits;
    limits.timeLimit = std::chrono::milliseconds(1000);
    const RunOutcome outcome = Run(Fake("hang.sh"), limits);
    EXPECT_EQ(outcome.end, RunEnd::TimedOut);
    // Not ended before its time.
    EXPECT_GE(outcome.elapsedSeconds, 1.0);
    EXPECT_FALSE(outcome.dataFile);
    for (const char* note : {"hang-helper.pid", "hang-escaped.pid"}) {
        pid_t helper = 0;
        std::ifstream(folder_ / note) >> helper;
        ASSERT_GT(helper, 0) << note;
        EXPECT_TRUE(Dead(helper)) << note;
    }
    EXPECT_EQ(LeftFolders(), 0);
}

// Whatever the program inherited for SIGCHLD (an ignored SIGCHLD makes the kernel reap children
// unseen), the simulator's end is told as it happened.
TEST_F(RunTest, TheSimulatorsEndIsToldWhateverSigchldIsSetTo) {
    for (const auto disposition : {SIG_IGN, SIG_DFL}) {
        SCOPED_TRACE(disposition == SIG_IGN ? "SIGCHLD ignored" : "SIGCHLD at its default");
        const auto previous = ::signal(SIGCHLD, disposition);
        const RunOutcome aborted = Run(Fake("abort.sh"));
        const RunOutcome failed = Run("/bin/false");
        ::signal(SIGCHLD, previous);
        EXPECT_EQ(aborted.end, RunEnd::Signalled);
        EXPECT_EQ(aborted.signal, SIGABRT);
        EXPECT_EQ(aborted.standardOutput, "Circuit: aborting\n");
        EXPECT_EQ(failed.end, RunEnd::Exited);
        EXPECT_EQ(failed.exitStatus, 1);
    }
    EXPECT_EQ(LeftFolders(), 0);
}

// What a run may write is bounded: one file by the file-size limit that ngspice runs under, many
// by the room its folder is given.
TEST_F(RunTest, WritingWithoutEndIsStopped) {
    RunLimits limits;
    limits.dataFileBytes = 1024 * 1024;
    limits.folderBytes = 8 * 1024 * 1024;
    const RunOutcome oneFile = Run(Fake("write_forever.sh"), limits);
    EXPECT_EQ(oneFile.end, RunEnd::Signalled);
    EXPECT_EQ(oneFile.signal, SIGXFSZ);
    std::ofstream(folder_ / "many-files") << "";
    const RunOutcome manyFiles = Run(Fake("write_forever.sh"), limits);
    EXPECT_EQ(manyFiles.end, RunEnd::WroteTooMuch);
    EXPECT_EQ(LeftFolders(), 0);
}

// Runs from several threads at once, as a Monte Carlo makes them, each in its own folder, each
// cleaned up.
TEST_F(RunTest, RunsInParallelEachInAFolderOfItsOwn) {
    constexpr int kRuns = 6;
    std::vector<RunOutcome> outcomes(kRuns);
    std::vector<std::thread> threads;
    for (int i = 0; i < kRuns; ++i)
        threads.emplace_back([&, i] { outcomes[i] = Run(Fake("report_how_started.sh")); });
    for (std::thread& thread : threads)
        thread.join();
    std::set<std::string> folders;
    for (const RunOutcome& outcome : outcomes) {
        ASSERT_EQ(outcome.end, RunEnd::Exited) << outcome.systemError;
        const std::size_t at = outcome.standardOutput.find("cwd: ") + 5;
        folders.insert(
            outcome.standardOutput.substr(at, outcome.standardOutput.find('\n', at) - at));
    }
    EXPECT_EQ(folders.size(), std::size_t{kRuns});
    EXPECT_EQ(LeftFolders(), 0);
}

// A relative TMPDIR is made absolute: the simulator works in its private folder, from where a
// relative path leads nowhere.
TEST_F(RunTest, ARelativeTmpdirIsMadeAbsolute) {
    const fs::path relative = fs::relative(folder_);
    ASSERT_TRUE(relative.is_relative());
    ::setenv("TMPDIR", relative.c_str(), 1);
    const RunOutcome outcome = Run(Fake("report_how_started.sh"));
    ASSERT_EQ(outcome.end, RunEnd::Exited) << outcome.systemError;
    const std::string& out = outcome.standardOutput;
    const std::size_t at = out.find("cwd: ") + 5;
    const fs::path cwd = out.substr(at, out.find('\n', at) - at);
    EXPECT_EQ(cwd.parent_path(), fs::canonical(folder_));
    EXPECT_NE(out.find(" HOME=" + cwd.string() + " "), std::string::npos) << out;
    EXPECT_NE(out.find(" TMPDIR=" + cwd.string() + " "), std::string::npos) << out;
    EXPECT_EQ(LeftFolders(), 0);
}

// The flag is raised once the simulator runs (it has left its helper's id); the run ends by it,
// long before its time limit, and takes the simulator's helper with it.
TEST_F(RunTest, TheCancelFlagEndsTheRunPromptly) {
    std::atomic<bool> cancel = false;
    pid_t helper = 0;
    std::thread canceller([this, &cancel, &helper] {
        // The whole line: the note may be read while it is being written.
        WaitUntil([this, &helper] {
            std::ifstream note(folder_ / "hang-helper.pid");
            std::string line;
            return std::getline(note, line) && !note.eof() &&
                   (helper = std::atoi(line.c_str())) > 0;
        });
        cancel = true;
    });
    RunLimits limits;
    limits.timeLimit = std::chrono::minutes(2);
    const RunOutcome outcome = Run(Fake("hang.sh"), limits, &cancel);
    canceller.join();
    EXPECT_EQ(outcome.end, RunEnd::Cancelled);
    ASSERT_GT(helper, 0);
    EXPECT_TRUE(Dead(helper));
    EXPECT_EQ(LeftFolders(), 0);
}

TEST_F(RunTest, ACrashIsReportedWithItsSignalAndWhatWasPrinted) {
    const RunOutcome outcome = Run(Fake("crash.sh"));
    EXPECT_EQ(outcome.end, RunEnd::Signalled);
    EXPECT_EQ(outcome.signal, SIGSEGV);
    EXPECT_EQ(outcome.standardOutput, "Circuit: crashing\n");
}

TEST_F(RunTest, AFloodEndsTheRunAndOnlyTheFirstPartIsKept) {
    RunLimits limits;
    limits.keptOutputBytes = 1000;
    limits.floodOutputBytes = 1024 * 1024;
    const RunOutcome outcome = Run(Fake("flood.sh"), limits);
    EXPECT_EQ(outcome.end, RunEnd::Flooded);
    EXPECT_EQ(outcome.standardOutput.size(), 1000u);
    EXPECT_TRUE(outcome.standardOutput.starts_with("Warning: something happened"));
}

// What the simulator sees: its arguments, a private folder holding only the netlist, no
// environment of ours, no descriptor of ours, /dev/null as input, a process group of its own.
TEST_F(RunTest, TheSimulatorStartsAloneInAPrivateFolder) {
    ::setenv("QUELLARIN_TEST_SECRET", "leaked", 1);
    const int leaked = ::open("/dev/null", O_RDONLY);  // without O_CLOEXEC
    ASSERT_GE(leaked, 0);
    ASSERT_EQ(::dup2(leaked, 77), 77);
    const std::string netlist = "* the netlist\nR1 a b 1k\n.end\n";
    const RunOutcome outcome =
        RunNgspice(Fake("report_how_started.sh"), netlist, "waveform.txt", {}, nullptr, {});
    ::close(77);
    ::close(leaked);
    ::unsetenv("QUELLARIN_TEST_SECRET");

    ASSERT_EQ(outcome.end, RunEnd::Exited) << outcome.systemError;
    EXPECT_EQ(outcome.exitStatus, 0);
    const std::string& out = outcome.standardOutput;
    EXPECT_NE(out.find("args: -b -n circuit.cir\n"), std::string::npos) << out;
    const std::size_t cwdAt = out.find("cwd: ") + 5;
    const std::string cwd = out.substr(cwdAt, out.find('\n', cwdAt) - cwdAt);
    EXPECT_EQ(fs::path(cwd).parent_path(), folder_);
    EXPECT_NE(out.find("mode: 700\n"), std::string::npos) << out;
    EXPECT_NE(out.find("files: circuit.cir\n"), std::string::npos) << out;
    EXPECT_NE(out.find(" HOME=" + cwd + " "), std::string::npos) << out;
    EXPECT_NE(out.find(" LC_ALL=C "), std::string::npos) << out;
    EXPECT_NE(out.find("PATH=/usr/bin:/bin "), std::string::npos) << out;
    EXPECT_EQ(out.find("QUELLARIN_TEST_SECRET"), std::string::npos) << out;
    EXPECT_EQ(out.find(" 77 "), std::string::npos) << out;
    EXPECT_NE(out.find("stdin: /dev/null\n"), std::string::npos) << out;
    const std::size_t pgidAt = out.find("pgid: ") + 6;
    int pgid = 0;
    int pid = 0;
    ASSERT_EQ(std::sscanf(out.c_str() + pgidAt, "%d pid: %d", &pgid, &pid), 2) << out;
    EXPECT_EQ(pgid, pid);
    EXPECT_EQ(outcome.standardError, netlist);
    EXPECT_FALSE(fs::exists(cwd));
}

// In Russian, whatever language the C library speaks.
TEST_F(RunTest, AProgramThatCannotStartSaysWhy) {
    const RunOutcome missing = Run((folder_ / "no-such-ngspice").string());
    EXPECT_EQ(missing.end, RunEnd::NotStarted);
    EXPECT_EQ(missing.systemError,
              (folder_ / "no-such-ngspice").string() + ": нет такого файла или папки");

    std::ofstream(folder_ / "not-a-program") << "text";
    const RunOutcome notExecutable = Run((folder_ / "not-a-program").string());
    EXPECT_EQ(notExecutable.end, RunEnd::NotStarted);
    EXPECT_EQ(notExecutable.systemError,
              (folder_ / "not-a-program").string() + ": нет прав доступа");
    EXPECT_EQ(LeftFolders(), 0);
}

TEST_F(RunTest, ReportsTheSimulatedTimeAsNgspicePrintsIt) {
    std::vector<std::optional<double>> seen;
    const RunOutcome outcome = Run(Fake("progress.sh"), {}, nullptr, [&seen](const RunProgress& p) {
        seen.push_back(p.simulatedTime);
    });
    ASSERT_EQ(outcome.end, RunEnd::Exited);
    ASSERT_TRUE(outcome.dataFile);
    EXPECT_TRUE(outcome.dataFile->starts_with(
        " time v(c1) v(c2) v(b1) v(b2) @qvt1[ic] @qvt2[ic] @qvt1[ib] @qvt2[ib]\n"));
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.back(), 0.5);
    EXPECT_NE(std::find(seen.begin(), seen.end(), 0.25), seen.end());
}

TEST_F(RunTest, DataFilesAreReadOnlyWhenTheyArePlainAndSmall) {
    RunLimits limits;
    limits.dataFileBytes = 1024 * 1024;
    const RunOutcome big = Run(Fake("big_data.sh"), limits);
    EXPECT_EQ(big.end, RunEnd::Exited);
    EXPECT_TRUE(big.dataFileTooLarge);
    EXPECT_FALSE(big.dataFile);

    // A named pipe would block a reader forever; a link could point anywhere.
    const RunOutcome pipe = Run(Fake("odd_data.sh"));
    EXPECT_EQ(pipe.end, RunEnd::Exited);
    EXPECT_FALSE(pipe.dataFile);
    std::ofstream(folder_ / "make-link") << "";
    const RunOutcome link = Run(Fake("odd_data.sh"));
    EXPECT_EQ(link.end, RunEnd::Exited);
    EXPECT_FALSE(link.dataFile);
    EXPECT_EQ(LeftFolders(), 0);
}

TEST_F(RunTest, FindsExecutablesOnlyInAbsoluteFolders) {
    const fs::path bin = folder_ / "bin";
    const fs::path other = folder_ / "other";
    fs::create_directories(bin);
    fs::create_directories(other);
    std::ofstream(other / "ngspice") << "not executable";
    std::ofstream(bin / "ngspice") << "#!/bin/sh\n";
    fs::permissions(bin / "ngspice", fs::perms::owner_all);
    const std::string path = "relative/bin::" + other.string() + ":" + bin.string();
    EXPECT_EQ(FindExecutable("ngspice", path), (bin / "ngspice").string());
    EXPECT_EQ(FindExecutable("ngspice", "relative/bin::" + other.string()), std::nullopt);
    EXPECT_EQ(FindExecutable("bin/ngspice", folder_.string()), std::nullopt);
    EXPECT_EQ(FindExecutable("", bin.string()), std::nullopt);
}

}  // namespace
}  // namespace quellarin::sim
