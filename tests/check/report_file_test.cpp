// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "check/report_file.h"

#include "check/check_request.h"
#include "check/command_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace quellarin {
namespace {

namespace fs = std::filesystem;

class ReportFileTest : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("quellarin-check-" + std::to_string(::getpid()) + "-" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string Write(const char* name, std::string_view bytes) {
        const fs::path path = folder_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    static std::string Report(const std::array<std::string, 4>& fields) {
        return ReportBytes(ReportLines(fields, {"0", "0", "0", "0", "0"}, ","));
    }

    // The message for `path`, which must not be readable as a report.
    static std::string Message(const std::string& path) {
        const ReportFileResult result = ReadReportFile(path, "отчёт.txt");
        EXPECT_TRUE(std::holds_alternative<std::string>(result)) << path;
        return std::holds_alternative<std::string>(result) ? std::get<std::string>(result) : "";
    }

    fs::path folder_;
};

TEST_F(ReportFileTest, ReadsASavedReport) {
    const std::string path = Write("mid.txt", Report({"25", "8", "7", "10"}));
    const ReportFileResult result = ReadReportFile(path, path);
    EXPECT_EQ(std::get<ReportFields>(result), (ReportFields{"25", "8", "7", "10"}));
}

TEST_F(ReportFileTest, RefusesWhatIsNoRegularFileWithoutWaiting) {
    // A FIFO with no writer: a blocking open would hang here.
    const std::string fifo = (folder_ / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(Message(fifo),
              "«отчёт.txt» — не обычный файл (а, например, канал или устройство), а отчёт "
              "Quellarin — обычный текстовый файл.");
    EXPECT_EQ(std::get<FileError>(ReadSmallFile("/dev/zero", 100)).problem,
              FileProblem::NotRegular);
    EXPECT_EQ(Message(folder_.string()), "«отчёт.txt» — это папка, а не файл отчёта.");
    EXPECT_EQ(Message((folder_ / "none").string()),
              "Не удалось открыть файл «отчёт.txt»: такого файла нет.");
}

TEST_F(ReportFileTest, RefusesLargeFilesBeforeReadingThem) {
    // A sparse gigabyte: refused by its size, so the test stays fast and small.
    const std::string huge = Write("huge.txt", "");
    ASSERT_EQ(::truncate(huge.c_str(), std::int64_t{1} << 30), 0);
    EXPECT_EQ(Message(huge),
              "Файл «отчёт.txt» слишком велик для отчёта Quellarin: в нём 1073741824 байт, а "
              "отчёт занимает около килобайта; читаются файлы не больше 1 МиБ.");
    // One byte over the limit; the limit itself is read.
    const std::string over = Write("over.txt", std::string(kReportFileSizeLimit + 1, 'x'));
    EXPECT_EQ(std::get<FileError>(ReadSmallFile(over, kReportFileSizeLimit)).problem,
              FileProblem::TooLarge);
    EXPECT_EQ(std::get<std::string>(ReadSmallFile(over, kReportFileSizeLimit + 1)).size(),
              kReportFileSizeLimit + 1);
    // Files that show no size, as under /proc, are still read to their end.
    EXPECT_FALSE(std::get<std::string>(ReadSmallFile("/proc/self/status", 1 << 20)).empty());
}

TEST_F(ReportFileTest, MessagesNameTheProblem) {
    const std::string good = Report({"25", "8", "7", "10"});
    EXPECT_EQ(Message(Write("cut.txt", good.substr(0, 300))),
              "В файле «отчёт.txt» строк: 6, а в отчёте Quellarin их 19: файл обрезан или это не "
              "отчёт.");
    EXPECT_EQ(Message(Write("image.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\r", 12))),
              "Файл «отчёт.txt» — двоичный, а не текстовый: это не отчёт Quellarin.");
    EXPECT_EQ(Message(Write("notes.txt", "Список покупок\n")),
              "Файл «отчёт.txt» не является отчётом Quellarin: отчёт начинается со строки из 65 "
              "звёздочек.");
}

// Through the command line's request, as both the window and --json open a report.
TEST_F(ReportFileTest, FieldTextsGoThroughTheDesignChecks) {
    CommandLine line;
    line.operands = {Write("bad.txt", Report({"25", "8", "7", "0"}))};
    const auto request = RequestFromCommandLine(line, ",");
    const CheckOutcome outcome = RunCheckRequest(std::get<CheckRequest>(request), ",");
    EXPECT_EQ(std::get<std::string>(outcome),
              "В поле ввода \"Частота генерируемых импульсов, кГц\" введено равное нулю значение "
              "частоты импульсов, вырабатываемых мультивибратором, а это недопустимо. Программа "
              "такие данные обрабатывать не будет. Используйте в данной программе, пожалуйста, "
              "только большие нуля значения величин.");
}

TEST_F(ReportFileTest, AReportFromAnotherSeparatorStillReads) {
    CommandLine line;
    line.operands = {Write("en.txt", Report({"40", "15", "4.5", "0.002"}))};
    const auto request = std::get<CheckRequest>(RequestFromCommandLine(line, ","));
    EXPECT_EQ(request.source.readSeparator, ".");
    EXPECT_EQ(request.source.origin, InputOrigin::Report);
    const CheckOutcome outcome = RunCheckRequest(request, ",");
    // Read with the full stop, shown with the regional comma.
    EXPECT_EQ(std::get<DesignCheck>(outcome).idealTexts[0], "0,0105");
    // Both separators in one report: read with the regional one, which names the field it fails.
    line.operands = {Write("mixed.txt", Report({"40", "15", "4.5", "0,002"}))};
    const auto mixed = std::get<CheckRequest>(RequestFromCommandLine(line, ","));
    EXPECT_EQ(mixed.source.readSeparator, ",");
    EXPECT_TRUE(std::get<std::string>(RunCheckRequest(mixed, ","))
                    .starts_with("В поле ввода \"Выходное напряжение, В\" введены нечисловые"));
}

}  // namespace
}  // namespace quellarin
