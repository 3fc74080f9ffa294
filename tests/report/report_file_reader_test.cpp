// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "report/report_file_reader.h"

#include "report/report.h"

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
                  ("quellarin-report-" + std::to_string(::getpid()) + "-" +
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
    // One byte over the limit; the limit itself is read (posix_tests).
    EXPECT_TRUE(Message(Write("over.txt", std::string(kReportFileSizeLimit + 1, 'x')))
                    .starts_with("Файл «отчёт.txt» слишком велик для отчёта Quellarin: в нём "
                                 "1048577 байт"));
}

TEST_F(ReportFileTest, MessagesNameTheProblem) {
    const std::string good = Report({"25", "8", "7", "10"});
    EXPECT_EQ(Message(Write("cut.txt", good.substr(0, 300))),
              "В файле «отчёт.txt» строк: 6, а в отчёте Quellarin их 19: файл обрезан или это не "
              "отчёт.");
    EXPECT_EQ(Message(Write("image.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\r", 12))),
              "Файл «отчёт.txt» — двоичный, а не текстовый: это не отчёт Quellarin.");
    std::string mac = good;
    for (std::size_t at = mac.find("\r\n"); at != std::string::npos; at = mac.find("\r\n", at))
        mac.erase(at + 1, 1);
    EXPECT_EQ(Message(Write("mac.txt", mac)),
              "Строки файла «отчёт.txt» кончаются одним символом CR (так их кончали программы для "
              "старых Mac OS), а строки отчёта Quellarin — парой символов CR LF. Откройте отчёт в "
              "том виде, в каком его сохранила программа Quellarin.");
    EXPECT_EQ(Message(Write("notes.txt", "Список покупок\n")),
              "Файл «отчёт.txt» не является отчётом Quellarin: отчёт начинается со строки из 65 "
              "звёздочек.");
}

}  // namespace
}  // namespace quellarin
