// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The command line of quellarin-check:
//
//   quellarin-check [OPTION]... [REPORT | H21E IC UOUT F]          the window
//   quellarin-check --json [OPTION]... (REPORT | H21E IC UOUT F)   the check as JSON, no window
//   quellarin-check --bom [OPTION]... (REPORT | H21E IC UOUT F)    the bill of materials as CSV
//   quellarin-check --list-transistors [H21E IC UOUT F]            the library's transistors
//
//   arguments --ParseCommandLine--> CommandLine --RequestFromCommandLine--> CheckRequest
//   arguments --RunCommandLine--> JSON, help or version on `out`, messages on `err`, exit status
//
// With --simulate the JSON adds the simulation of the checked circuit in ngspice ("simulated"),
// with --monte-carlo the tolerance by Monte Carlo ("monte_carlo"); without --json both start in
// the window as it opens.
//
// Exit status: 0 the check was made (or help/version shown) and, with --simulate, the circuit
// simulated and found oscillating; 1 the inputs were refused (the message on `err`); 2 bad usage
// (a short usage on `err`); 3 the check was made but the simulation could not be (ngspice is
// missing, failed or ran out of time, or the circuit cannot be simulated; for the Monte Carlo:
// nothing ran, or every run failed); 4 the circuit was simulated and does not oscillate or does
// not switch. With 3 and 4 the JSON is still printed and the message is also on `err`. 5 the
// JSON, the help or the version could not be written (standard output closed, a full disk);
// 6 the window could not be opened (no display).

#include "check/check_request.h"
#include "check/check_simulation.h"
#include "check/monte_carlo.h"

#include <array>
#include <cstdint>
#include <functional>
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
inline constexpr int kExitNotSimulated = 3;
inline constexpr int kExitNotSwitching = 4;
inline constexpr int kExitNotWritten = 5;
inline constexpr int kExitNoWindow = 6;

struct CommandLine {
    bool json = false;
    bool help = false;
    bool version = false;
    std::optional<Series> resistors;
    std::optional<Series> capacitors;
    std::array<std::optional<std::string>, kNumericOptionCount> optionTexts;
    // The simulation: whether to run it, and what to run (see SimulationChoice).
    bool simulate = false;
    bool idealParts = false;
    std::optional<std::string> cutoffText;      // --ft, kHz
    bool neededCutoff = false;                  // --needed-ft
    std::optional<std::string> modelFile;       // --model
    std::optional<std::string> transistor;      // --transistor, a library part's name
    std::optional<sim::ProtectionDiode> diode;  // --diode
    bool listTransistors = false;               // --list-transistors
    bool bom = false;                           // --bom: the bill of materials as CSV
    // The Monte Carlo: its number of runs (nothing: none), seed and the transistors' gain spread.
    std::optional<int> monteCarloRuns;          // --monte-carlo[=N]
    std::optional<std::uint64_t> seed;          // --seed
    std::optional<std::string> gainSpreadText;  // --gain-spread, %
    std::vector<std::string> operands;          // none, a report, or the four numbers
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

// The simulation's choice that the options make: --ideal-parts, --ft (read with the regional
// separator, or the other one), --needed-ft and --model (the file read and parsed). Returns the
// message of the first that is refused.
std::variant<SimulationChoice, std::string> SimulationChoiceFromCommandLine(
    const CommandLine& commandLine, std::string_view regional);

// The Monte Carlo's settings that the options make: the runs, the seed (a random one when none
// is given) and --gain-spread (read like --ft, from 0 to below 100 %). Returns the message of a
// gain spread that is refused.
std::variant<MonteCarloSettings, std::string> MonteCarloSettingsFromCommandLine(
    const CommandLine& commandLine, std::string_view regional);

// A seed for a Monte Carlo whose user gave none.
std::uint64_t RandomSeed();

// Where ngspice is; nothing when it is not installed.
using NgspiceFinder = std::function<std::optional<std::string>()>;

int RunCommandLine(std::span<const std::string> args, std::string_view regional, std::ostream& out,
                   std::ostream& err, const NgspiceFinder& findNgspice = sim::FindNgspice);

}  // namespace quellarin
