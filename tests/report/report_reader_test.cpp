// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "report/report_reader.h"

#include "generated/build_config.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <string_view>

namespace quellarin {
namespace {

using Fields = std::array<std::string, kReportFieldCount>;

std::string Report(const Fields& fields) {
    return ReportBytes(ReportLines(fields, {"52,5", "3,59", "9,0", "1607", "40"}, ","));
}

std::string Recode(const std::string& bytes, const char* to) {
    iconv_t cd = iconv_open(to, "WINDOWS-1251");
    std::string in = bytes;
    std::string out(bytes.size() * 4 + 16, '\0');
    char* inAt = in.data();
    char* outAt = out.data();
    std::size_t inLeft = in.size();
    std::size_t outLeft = out.size();
    iconv(cd, &inAt, &inLeft, &outAt, &outLeft);
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

std::string Replace(std::string text, std::string_view from, std::string_view to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

TEST(DecodeWindows1251, ReversesTheEncoder) {
    const std::string text = "Ёмкости С1 и С2: «3,59» нФ — №1 €";
    EXPECT_EQ(DecodeWindows1251(EncodeWindows1251(text)), text);
    EXPECT_EQ(DecodeWindows1251("\x98"), "\uFFFD");
}

TEST(ParseReport, ReadsTheReportSpelledOutByteForByte) {
    // The report as the design spells it, written independently of ReportLines; a field's text
    // comes back in UTF-8 ("\xC0\xE1\xE2" is "Абв" in Windows-1251).
    const std::string bytes = testing::ExpectedReport({"25", "8", "\xC0\xE1\xE2", "10"},
                                                      {"52,5", "3,59", "9,0", "1607", "40"});
    EXPECT_EQ(std::get<Fields>(ParseReport(bytes)), (Fields{"25", "8", "Абв", "10"}));
}

TEST(ParseReport, ReadsTheFieldTextsAsSaved) {
    const Fields typed = {"25", " 8 ", "", "Ёлка; \"10\""};
    EXPECT_EQ(std::get<Fields>(ParseReport(Report(typed))), typed);
    // LF line ends, no end after the last line, and empty lines after it are all fine.
    std::string lf = Report({"40", "15", "4,5", "0,002"});
    for (std::size_t at = lf.find("\r\n"); at != std::string::npos; at = lf.find("\r\n"))
        lf.erase(at, 1);
    EXPECT_EQ(std::get<Fields>(ParseReport(lf)), (Fields{"40", "15", "4,5", "0,002"}));
    EXPECT_EQ(std::get<Fields>(ParseReport(lf.substr(0, lf.size() - 1))),
              (Fields{"40", "15", "4,5", "0,002"}));
    EXPECT_TRUE(std::holds_alternative<Fields>(ParseReport(lf + "\n\r\n")));
    // A report of another version of the program.
    const std::string version = std::string("Quellarin ") + kVersion;
    const std::string other = Replace(Report(typed), version + " ", version + "9");
    EXPECT_EQ(std::get<Fields>(ParseReport(other)), typed);
}

TEST(ParseReport, SaysWhatIsWrong) {
    const std::string good = Report({"25", "8", "7", "10"});
    struct Case {
        const char* name;
        std::string bytes;
        ReportProblem problem;
        std::size_t line;
    };
    const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    const Case cases[] = {
        {"Empty", "", ReportProblem::Empty, 0},
        {"Binary", png, ReportProblem::Binary, 0},
        {"Utf16", Recode(good, "UTF-16LE"), ReportProblem::Utf16, 0},
        {"Utf16WithMark", Recode(good, "UTF-16"), ReportProblem::Utf16, 0},
        {"Utf8", Recode(good, "UTF-8"), ReportProblem::Utf8, 6},
        {"Utf8WithMark", "\xEF\xBB\xBF" + Recode(good, "UTF-8"), ReportProblem::Utf8, 1},
        {"Koi8", Recode(good, "KOI8-R"), ReportProblem::OtherEncoding, 6},
        {"PlainText", "Hello\r\n", ReportProblem::NotAReport, 1},
        // Line ends that no save makes are named, not taken for another first line.
        {"CrLineEnds", ReplaceAll(good, "\r\n", "\r"), ReportProblem::CrLineEnds, 1},
        {"CrCrLfLineEnds", ReplaceAll(good, "\r\n", "\r\r\n"), ReportProblem::CrCrLfLineEnds, 1},
        {"PlainTextWithCr", "Hello\rworld\r", ReportProblem::NotAReport, 1},
        {"FewerLines", good.substr(0, good.find(EncodeWindows1251("Частота"))),
         ReportProblem::TooFewLines, 9},
        {"OneLine", good.substr(0, 67), ReportProblem::TooFewLines, 1},
        {"BannerOfAnotherProgram", Replace(good, "Quellarin", "Quellaron"),
         ReportProblem::LineDiffers, 2},
        {"CaptionChanged", Replace(good, "\xD2\xEE\xEA\xE8", "Toki"), ReportProblem::LineDiffers,
         8},
        {"UnitMissing", Replace(good, " \xEC\xC0\r\n", "\r\n"), ReportProblem::LineDiffers, 8},
        {"TextAfterTheEnd", good + "more\r\n", ReportProblem::TrailingText, 20},
    };
    for (const Case& c : cases) {
        const ReportReadResult result = ParseReport(c.bytes);
        ASSERT_TRUE(std::holds_alternative<ReportReadError>(result)) << c.name;
        EXPECT_EQ(std::get<ReportReadError>(result).problem, c.problem) << c.name;
        EXPECT_EQ(std::get<ReportReadError>(result).line, c.line) << c.name;
    }
}

}  // namespace
}  // namespace quellarin
