// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sim/model_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace quellarin::sim {
namespace {

// Each test gets a folder named after the process id, and TearDown removes it with everything in
// it.
class ModelFile : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("quellarin-model-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    // Binary mode writes the bytes exactly as given, which the encoding cases below rely on.
    std::string Write(const char* name, const std::string& text) {
        const std::string path = (folder / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::filesystem::path folder;
};

TEST_F(ModelFile, OnlyAPnpModelIsReadAndNothingElseRuns) {
    // The path is read, but messages name the file by the second argument, so the cases below
    // expect «m» rather than the path.
    const auto good = ReadTransistorModelFile(
        std::string(QUELLARIN_SIM_TEST_DATA) + "/data/vendor_pnp.lib", "vendor");
    ASSERT_TRUE(std::holds_alternative<TransistorModel>(good));
    EXPECT_EQ(std::get<TransistorModel>(good).name, "QV557");

    struct Case {
        std::string path;
        std::string message;
    };
    const std::string fifo = (folder / "fifo").string();
    // Opening a FIFO for reading blocks until a writer appears, so this case would hang if the
    // reader opened the FIFO before refusing it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const Case& c : {
             Case{Write("control.lib", ".model Q PNP(BF=100)\n.control\nshell rm -rf ~\n.endc\n"),
                  "Файл «m»: Строка 2: команда «.control» не допускается"},
             Case{Write("big.lib", std::string(kMaxModelTextBytes + 1, '*')),
                  "Файл «m» слишком велик для модели транзистора: в нём 65537 байт"},
             Case{folder.string(), "«m» — это папка, а не файл модели транзистора."},
             Case{fifo, "«m» — не обычный файл"},
             Case{(folder / "none").string(), "Не удалось открыть файл «m»: такого файла нет."},
             // Another encoding is named, as the report reader names it.
             Case{Write("utf16.lib", std::string("\xFF\xFE.\0m\0o\0d\0e\0l\0", 14)),
                  "Файл «m» записан в кодировке UTF-16, а модель транзистора читается из текста "
                  "в UTF-8 (или ASCII): сохраните файл в кодировке UTF-8."},
             Case{Write("utf16be.lib", std::string("\0.\0m\0o\0d\0e\0l", 12)),
                  "Файл «m» записан в кодировке UTF-16"},
             Case{Write("binary.lib", std::string("\x89PNG\r\n\x1a\n\0\0\0\r", 12)),
                  "Файл «m» — двоичный, а не текстовый: в нём нет модели транзистора."},
         }) {
        // Every case must give a message rather than a model.
        const auto read = ReadTransistorModelFile(c.path, "m");
        ASSERT_TRUE(std::holds_alternative<std::string>(read)) << c.path;
        // Only the start of each message is checked, so the text that follows it may change
        // freely.
        EXPECT_TRUE(std::get<std::string>(read).starts_with(c.message))
            << std::get<std::string>(read);
    }
}

// A file saved "in UTF-8 with BOM", or written with no-break spaces, reads as the window reads
// the same text typed into its box.
TEST_F(ModelFile, AByteOrderMarkAndNoBreakSpacesReadAsText) {
    // The first text begins with the UTF-8 byte order mark; the second separates its words with
    // no-break spaces, U+00A0.
    for (const char* text :
         {"\xEF\xBB\xBF.model Q PNP(BF=100)\n", ".model\u00a0Q\u00a0PNP(BF=100)\n"}) {
        const std::string path = Write("model.lib", text);
        const auto asText = ReadModelFileText(path, "m");
        ASSERT_TRUE(std::holds_alternative<ModelFileText>(asText)) << text;
        // The byte order mark is stripped from the text that is returned.
        EXPECT_FALSE(std::get<ModelFileText>(asText).text.starts_with("\xEF\xBB\xBF"));
        const auto model = ReadTransistorModelFile(path, "m");
        ASSERT_TRUE(std::holds_alternative<TransistorModel>(model)) << std::get<std::string>(model);
        EXPECT_EQ(std::get<TransistorModel>(model).name, "Q");
        // The 0 passed here is the value returned when BF is absent; the parsed 100 must win over
        // it.
        EXPECT_EQ(ModelParameterValue(std::get<TransistorModel>(model), "BF", 0), 100);
    }
}

}  // namespace
}  // namespace quellarin::sim
