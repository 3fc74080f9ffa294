// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "report/report_reader.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace quellarin {
namespace {

// Stands for an inserted text in the frame; no fixed text of the report holds it.
constexpr std::string_view kMarker = "\x01";

// The report's lines with every inserted text replaced by the marker.
const std::array<std::string, kReportLineCount>& Frame() {
    static const auto frame = [] {
        const std::string m(kMarker);
        return ReportLines({m, m, m, m}, {m, m, m, m, m}, ",");
    }();
    return frame;
}

// Indexes (0-based) of the lines that carry Edit1 to Edit4.
constexpr std::array<std::size_t, kReportFieldCount> kFieldLines = {6, 7, 8, 9};
constexpr std::size_t kBannerLine = 1;
constexpr std::size_t kFirstRussianLine = 5;

// The lines without their ends: LF or CR LF. A last line without an end counts too.
std::vector<std::string_view> SplitLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        bytes.remove_prefix(end + 1);
    }
    return lines;
}

bool LooksLikeUtf16(std::string_view bytes) {
    if (bytes.size() < 2)
        return false;
    const auto b0 = static_cast<unsigned char>(bytes[0]);
    const auto b1 = static_cast<unsigned char>(bytes[1]);
    const bool byteOrderMark = (b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF);
    // The first character of a report is "*".
    const bool star = (b0 == '*' && b1 == 0) || (b0 == 0 && b1 == '*');
    return byteOrderMark || star;
}

// Line ends that no save makes, when the first line that they end is the report's.
std::optional<ReportProblem> ForeignLineEnds(std::string_view bytes, std::string_view first) {
    if (const std::size_t end = bytes.find("\r\r\n"); end != std::string_view::npos)
        return bytes.substr(0, end) == first ? std::optional(ReportProblem::CrCrLfLineEnds)
                                             : std::nullopt;
    const std::size_t end = bytes.find('\r');
    if (end != std::string_view::npos && bytes.find('\n') == std::string_view::npos &&
        bytes.substr(0, end) == first)
        return ReportProblem::CrLineEnds;
    return std::nullopt;
}

// The line's inserted text when it has the frame's words around the marker.
std::optional<std::string> InsertedText(const std::string& line, const std::string& frame) {
    const std::size_t marker = frame.find(kMarker);
    const std::string_view before(frame.data(), marker);
    const std::string_view after = std::string_view(frame).substr(marker + kMarker.size());
    const std::string_view text(line);
    if (text.size() < before.size() + after.size() || !text.starts_with(before) ||
        !text.ends_with(after)) {
        return std::nullopt;
    }
    return std::string(text.substr(before.size(), text.size() - before.size() - after.size()));
}

// The banner: 65 characters, a star at each end and the program's name with some version.
bool IsBanner(std::string_view line, std::string_view frame) {
    if (line.size() != frame.size() || line.front() != '*' || line.back() != '*')
        return false;
    std::string_view inside = line.substr(1, line.size() - 2);
    inside.remove_prefix(std::min(inside.find_first_not_of(' '), inside.size()));
    return inside.starts_with("Quellarin ");
}

// Why the first Russian line does not read as Windows-1251.
ReportReadError EncodingProblem(std::string_view raw, const std::string& expected) {
    if (raw == expected)
        return {ReportProblem::Utf8, kFirstRussianLine + 1};
    const bool highBytes = std::any_of(
        raw.begin(), raw.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    // Another single-byte Cyrillic code page keeps the length of every line.
    if (highBytes && raw.size() == EncodeWindows1251(expected).size())
        return {ReportProblem::OtherEncoding, kFirstRussianLine + 1};
    return {ReportProblem::LineDiffers, kFirstRussianLine + 1};
}

}  // namespace

ReportReadResult ParseReport(std::string_view bytes) {
    if (bytes.empty())
        return ReportReadError{ReportProblem::Empty};
    if (bytes.find('\0') != std::string_view::npos) {
        return ReportReadError{LooksLikeUtf16(bytes) ? ReportProblem::Utf16
                                                     : ReportProblem::Binary};
    }
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return ReportReadError{ReportProblem::Utf8, 1};

    const auto& frame = Frame();
    std::vector<std::string_view> lines = SplitLines(bytes);
    if (lines.front() != frame.front()) {
        if (const auto lineEnds = ForeignLineEnds(bytes, frame.front()))
            return ReportReadError{*lineEnds, 1};
        return ReportReadError{ReportProblem::NotAReport, 1};
    }
    if (lines.size() < kReportLineCount)
        return ReportReadError{ReportProblem::TooFewLines, lines.size()};
    for (std::size_t i = kReportLineCount; i < lines.size(); ++i) {
        if (!lines[i].empty())
            return ReportReadError{ReportProblem::TrailingText, i + 1};
    }

    ReportFields fields;
    std::size_t field = 0;
    for (std::size_t i = 1; i < kReportLineCount; ++i) {
        const std::string line = DecodeWindows1251(lines[i]);
        bool same = line == frame[i];
        if (i == kBannerLine) {
            same = IsBanner(line, frame[i]);
        } else if (frame[i].find(kMarker) != std::string::npos) {
            const std::optional<std::string> text = InsertedText(line, frame[i]);
            same = text.has_value();
            if (same && field < fields.size() && kFieldLines[field] == i)
                fields[field++] = *text;
        }
        if (!same && i == kFirstRussianLine)
            return EncodingProblem(lines[i], frame[i]);
        if (!same)
            return ReportReadError{ReportProblem::LineDiffers, i + 1};
    }
    return fields;
}

}  // namespace quellarin
