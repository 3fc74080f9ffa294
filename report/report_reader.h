// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Reading a saved report back: its bytes become the texts of the four input fields, or the
// reason why they are not a report.
//
//   bytes --lines, Windows-1251--> 19 lines --the frame of ReportLines--> four field texts (UTF-8)
//
// The frame is the writer's own (ReportLines), so the two cannot drift apart. Line ends may be
// CR LF, as written, or LF, as after a trip through a tool that drops the CRs; the banner may
// name any version. Other line ends (a lone CR, or CR CR LF) are named as what is wrong with a
// file that is otherwise a report. The result lines are not read: the check computes its own.

#include "report/report.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

namespace quellarin {

enum class ReportProblem {
    Empty,           // no bytes at all
    Binary,          // NUL bytes: not text
    Utf16,           // text in UTF-16
    Utf8,            // a report recoded to UTF-8
    OtherEncoding,   // the frame's ASCII lines match, its Russian ones do not
    NotAReport,      // the first line is not the report's
    CrLineEnds,      // a report whose lines end in a lone CR
    CrCrLfLineEnds,  // a report whose lines end in CR CR LF (line ends converted twice)
    TooFewLines,     // `line` says how many there are
    LineDiffers,     // `line` (1-based) is not the report's
    TrailingText,    // something other than empty lines after the last line
};

struct ReportReadError {
    ReportProblem problem;
    std::size_t line = 0;
};

using ReportFields = std::array<std::string, kReportFieldCount>;
using ReportReadResult = std::variant<ReportFields, ReportReadError>;

ReportReadResult ParseReport(std::string_view bytes);

}  // namespace quellarin
