// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The command line of quellarin-check:
//
//   quellarin-check [OPTION]... [REPORT | H21E IC UOUT F]          the window
//   quellarin-check --json [OPTION]... (REPORT | H21E IC UOUT F)   the check as JSON, no window
//
//   arguments --ParseCommandLine--> CommandLine --RequestFromCommandLine--> CheckRequest
//   arguments --RunCommandLine--> JSON, help or version on `out`, messages on `err`, exit status
//
// Exit status: 0 the check was made (or help/version shown), 1 the inputs were refused (the
// message on `err`), 2 bad usage (a short usage on `err`).

#include "check/check_request.h"

#include <array>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quellarin {

inline constexpr int kExitChecked = 0;
inline constexpr int kExitRefused = 1;
inline constexpr int kExitUsage = 2;

struct CommandLine {
    bool json = false;
    bool help = false;
    bool version = false;
    std::optional<Series> resistors;
    std::optional<Series> capacitors;
    std::array<std::optional<std::string>, kNumericOptionCount> optionTexts;
    std::vector<std::string> operands;  // none, a report, or the four numbers
};

// The command line, or what is wrong with it (Russian, one line).
std::variant<CommandLine, std::string> ParseCommandLine(std::span<const std::string> args);

// Whether the arguments ask for a mode without a window: --json, --help or --version.
bool WantsCommandLineMode(std::span<const std::string> args);

// The request that the operands and options make; a report named there is read. Numbers that do
// not read with the regional separator but do with the other of "," and "." are read with that
// one. Without operands the field texts stay empty. Returns the message of a report that cannot
// be opened.
std::variant<CheckRequest, std::string> RequestFromCommandLine(const CommandLine& commandLine,
                                                               std::string_view regional);

// "quellarin-check: <problem>", the usage line and where to find more: for exit status 2.
std::string UsageErrorText(std::string_view problem);
std::string HelpText(std::string_view regional);
std::string VersionText();

int RunCommandLine(std::span<const std::string> args, std::string_view regional, std::ostream& out,
                   std::ostream& err);

}  // namespace quellarin
