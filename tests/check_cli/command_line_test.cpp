// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "check_cli/command_line.h"

#include "check/check_json.h"
#include "check/check_request.h"
#include "report/report.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace quellarin {
namespace {

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

Outcome RunWith(const std::vector<std::string>& args, std::string_view regional = ",",
                const NgspiceFinder& ngspice = sim::FindNgspice) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunCommandLine(args, regional, out, err, ngspice);
    return {status, out.str(), err.str()};
}

TEST(CommandLine, ExitStatus) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* errStart;  // nullptr: nothing on the error stream
    };
    const Case cases[] = {
        {{"--json", "25", "8", "7", "10"}, 0, nullptr},
        {{"--json", "--resistors", "e96", "--capacitors=E6", "--margin=1.5", "25", "8", "7", "10"},
         0,
         nullptr},
        {{"--json", "--", "25", "8", "7", "10"}, 0, nullptr},
        {{"--help"}, 0, nullptr},
        {{"--version"}, 0, nullptr},
        // Refused inputs: the message alone.
        {{"--json", "-5", "8", "7", "10"}, 1, "В поле ввода \"Значения h21э"},
        {{"--json", "50000", "0,001", "1000", "5000"}, 1, "Ёмкости конденсаторов C1 и C2"},
        {{"--json", "--margin=3", "--r-tolerance", "60", "25", "8", "7", "10"},
         1,
         "В поле ввода \"Допуск резисторов, %\""},
        {{"--json", "/nonexistent/report.txt"}, 1, "Не удалось открыть файл"},
        // Bad usage: what is wrong, then the usage line.
        {{"--json"}, 2, "quellarin-check: для --json нужен"},
        {{"--json", "25", "8", "7"}, 2, "quellarin-check: нужен файл отчёта или четыре числа"},
        {{"--json", "--resistors=E6", "25", "8", "7", "10"}, 2, "quellarin-check: у параметра"},
        {{"--json", "--margin"}, 2, "quellarin-check: параметру --margin нужно значение"},
        {{"--json", "--frequency=1", "25", "8", "7", "10"}, 2, "quellarin-check: неизвестный"},
        {{"--json", "-x", "25", "8", "7", "10"}, 2, "quellarin-check: неизвестный"},
        {{"--json=yes", "25", "8", "7", "10"}, 2, "quellarin-check: параметр --json не"},
        {{"25", "8", "7", "10"}, 2, "quellarin-check: без --json"},
        {{"--json", "--ft=100", "25", "8", "7", "10"}, 2, "quellarin-check: параметры --ideal"},
        {{"--json", "--needed-ft", "25", "8", "7", "10"}, 2, "quellarin-check: параметры --ideal"},
        {{"--json", "--simulate", "--ft=100", "--needed-ft", "25", "8", "7", "10"},
         2,
         "quellarin-check: параметры --ft и --needed-ft"},
        // An option that no longer exists: the junction voltages are the transistor's own.
        {{"--json", "--ube=0.6", "25", "8", "7", "10"}, 2, "quellarin-check: неизвестный"},
        {{"--json", "--simulate", "--ft"}, 2, "quellarin-check: параметру --ft нужно значение"},
        {{"--json", "--monte-carlo=0", "25", "8", "7", "10"},
         2,
         "quellarin-check: у параметра --monte-carlo число прогонов"},
        {{"--json", "--monte-carlo=2x", "25", "8", "7", "10"},
         2,
         "quellarin-check: у параметра --monte-carlo число прогонов"},
        {{"--json", "--seed=5", "25", "8", "7", "10"}, 2, "quellarin-check: параметры --seed"},
        {{"--json", "--monte-carlo", "--seed=-1", "25", "8", "7", "10"},
         2,
         "quellarin-check: у параметра --seed"},
        {{"--json", "--monte-carlo", "--gain-spread=100", "25", "8", "7", "10"},
         1,
         "В поле ввода \"Разброс h21э транзисторов, ±%\""},
        // The simulation's own inputs are refused before anything runs.
        {{"--json", "--simulate", "--ft=0", "25", "8", "7", "10"},
         1,
         "В поле ввода \"Граничная частота транзисторов, кГц\""},
        {{"--json", "--simulate", "--model=/nonexistent.lib", "25", "8", "7", "10"},
         1,
         "Не удалось открыть файл «/nonexistent.lib»"},
        // A library part, a diode and the bill of materials.
        {{"--json", "--transistor=bc557b", "--diode=base", "25", "8", "7", "10"}, 0, nullptr},
        {{"--bom", "--diode", "emitter", "25", "8", "7", "10"}, 0, nullptr},
        {{"--list-transistors"}, 0, nullptr},
        {{"--json", "--transistor=KT3107", "25", "8", "7", "10"},
         1,
         "в библиотеке нет транзистора «KT3107»; есть BC556B, "},
        {{"--json", "--diode=collector", "25", "8", "7", "10"}, 2, "quellarin-check: у параметра"},
        {{"--json", "--simulate", "--transistor=BC557B", "--model=x.lib", "25", "8", "7", "10"},
         2,
         "quellarin-check: параметры --transistor и --model"},
        {{"--json", "--bom", "25", "8", "7", "10"}, 2, "quellarin-check: --json и --bom"},
        {{"--bom"}, 2, "quellarin-check: для --bom нужен"},
    };
    for (const Case& c : cases) {
        const Outcome run = RunWith(c.args);
        std::string joined;
        for (const std::string& arg : c.args)
            joined += arg + " ";
        EXPECT_EQ(run.status, c.status) << joined << run.err;
        if (c.errStart == nullptr) {
            EXPECT_EQ(run.err, "") << joined;
            EXPECT_FALSE(run.out.empty()) << joined;
        } else {
            EXPECT_TRUE(run.err.starts_with(c.errStart)) << joined << "\n" << run.err;
            EXPECT_EQ(run.out, "") << joined;
        }
        if (c.status == 2) {
            EXPECT_NE(run.err.find("\nИспользование: quellarin-check"), std::string::npos);
        }
    }
}

TEST(CommandLine, NumbersWithEitherSeparator) {
    // Under a comma, full stops still read; the texts are kept as given.
    const Outcome dot = RunWith({"--json", "--margin=1.5", "40", "15", "4.5", "0.002"}, ",");
    ASSERT_EQ(dot.status, 0) << dot.err;
    EXPECT_NE(dot.out.find("\"decimal_separator\": \".\""), std::string::npos);
    EXPECT_NE(dot.out.find("\"output_voltage_v\": \"4.5\""), std::string::npos);
    EXPECT_NE(dot.out.find("\"saturation_margin\": 1.5"), std::string::npos);
    // Texts are shown with the regional separator whatever read the inputs.
    EXPECT_NE(dot.out.find("\"cutoff_frequency_khz\": \"0,0105\""), std::string::npos);
    const Outcome comma = RunWith({"--json", "40", "15", "4,5", "0,002"}, ".");
    ASSERT_EQ(comma.status, 0) << comma.err;
    EXPECT_NE(comma.out.find("\"cutoff_frequency_khz\": \"0.0105\""), std::string::npos);
}

// --simulate adds "simulated"; a simulation that cannot be made still prints the check, says why
// on the error stream and exits with 3; a circuit that was simulated and does not switch, with 4.
TEST(CommandLine, SimulateAddsTheMeasurementsOrSaysWhyNot) {
    const std::vector<std::string> args = {
        "--json", "--simulate", "--ideal-parts", "--ft=1e6", "25", "8", "7", "10"};
    const Outcome missing = RunWith(args, ",", [] { return std::nullopt; });
    EXPECT_EQ(missing.status, kExitNotSimulated);
    EXPECT_EQ(missing.err, std::string(sim::kNgspiceMissingMessage) + "\n");
    EXPECT_NE(missing.out.find("\"status\": \"unavailable\""), std::string::npos) << missing.out;
    EXPECT_NE(missing.out.find("\"output_hz\": null"), std::string::npos);
    EXPECT_NE(missing.out.find("\"parts\": \"ideal\""), std::string::npos);
    EXPECT_NE(missing.out.find("\"cutoff_frequency_hz\": 1e+09,"), std::string::npos);

    const std::string crash = std::string(QUELLARIN_SIM_DATA) + "/../fakes/crash.sh";
    const Outcome crashed = RunWith(args, ",", [&crash] { return crash; });
    EXPECT_EQ(crashed.status, kExitNotSimulated);
    EXPECT_TRUE(crashed.err.starts_with("ngspice завершился аварийно")) << crashed.err;
    EXPECT_NE(crashed.out.find("\"status\": \"failed\""), std::string::npos);

    const Outcome measured = RunWith({"--json", "--simulate", "25", "8", "7", "10"});
    EXPECT_EQ(measured.status, kExitChecked) << measured.err;
    EXPECT_EQ(measured.err, "");
    EXPECT_NE(measured.out.find("\"status\": \"measured\""), std::string::npos);
    EXPECT_NE(measured.out.find("\"cutoff_frequency_is_needed\": false"), std::string::npos);
    EXPECT_NE(measured.out.find("\"cutoff_frequency_choice\": \"advised\""), std::string::npos);

    // Transistors at a tenth of this design's needed cut-off frequency: the collectors wobble at
    // about 8 Hz while both transistors conduct all along.
    const Outcome stuck = RunWith({"--json", "--simulate", "--margin=1", "--ft=0,108989999",
                                   "515,6", "1,293", "3,75", "0,002076"});
    EXPECT_EQ(stuck.status, kExitNotSwitching) << stuck.err;
    EXPECT_NE(stuck.err.find("схема не генерирует импульсы"), std::string::npos) << stuck.err;
    EXPECT_NE(stuck.out.find("\"status\": \"not_switching\""), std::string::npos) << stuck.out;
    EXPECT_NE(stuck.out.find("\"output_hz\": null"), std::string::npos);
    // Without --simulate the check is what it was.
    EXPECT_EQ(RunWith({"--json", "25", "8", "7", "10"}).out.find("simulated"), std::string::npos);
}

// The library's transistors by name, each with its gain and fT at the design's current; the
// choice and the diode reach the JSON, the simulation runs the part's model with the diode, and
// --bom writes the bill of materials in the regional CSV form.
TEST(CommandLine, RealTransistorDiodeAndBillOfMaterials) {
    const Outcome list = RunWith({"--list-transistors", "25", "8", "7", "10"});
    ASSERT_EQ(list.status, kExitChecked) << list.err;
    for (const char* name : {"BC556B", "BC557A", "BC557B", "BC557C", "BC558B", "BC559C", "BC560C",
                             "BC857B", "BC807-25", "BC327", "2N3906"})
        EXPECT_NE(list.out.find(std::string("\n") + name + " "), std::string::npos) << name;
    EXPECT_NE(list.out.find("1N4148"), std::string::npos);
    // At the design's current, not the 1 mA of a list without a design.
    EXPECT_EQ(list.out.find("при токе коллектора 1 мА"), std::string::npos) << list.out;
    EXPECT_NE(RunWith({"--list-transistors"}).out.find("при токе коллектора 1 мА"),
              std::string::npos);

    const Outcome part = RunWith(
        {"--json", "--simulate", "--transistor=bc557b", "--diode=emitter", "25", "8", "7", "10"});
    ASSERT_EQ(part.status, kExitChecked) << part.err;
    EXPECT_NE(part.out.find("\"transistor_part\": \"BC557B\""), std::string::npos);
    EXPECT_NE(part.out.find("\"protection_diode\": \"emitter\""), std::string::npos);
    // The exact model line that the prediction and the simulation used.
    EXPECT_NE(part.out.find("\"model\": \".model BC557B PNP(IS=1.02e-15 XTI=3 "),
              std::string::npos);
    EXPECT_NE(part.out.find("\"designator\": \"VD2\""), std::string::npos);
    // The gain of a BC557B at 7 mA is far above 25.
    EXPECT_NE(part.out.find("\"code\": \"transistor_gain_high\""), std::string::npos);

    const Outcome comma = RunWith({"--bom", "25", "8", "7", "10"}, ",");
    ASSERT_EQ(comma.status, kExitChecked) << comma.err;
    EXPECT_TRUE(comma.out.starts_with("Обозначение;Наименование;Номинал;")) << comma.out;
    EXPECT_NE(comma.out.find("\r\nR1;Резистор;"), std::string::npos) << comma.out;
    EXPECT_EQ(comma.out.find("VD1"), std::string::npos);
    const Outcome dot = RunWith({"--bom", "25", "8", "7", "10"}, ".");
    EXPECT_TRUE(dot.out.starts_with("Обозначение,Наименование,Номинал,")) << dot.out;
}

// The frequencies of "monte_carlo", as the JSON writes them.
std::string Frequencies(const std::string& json) {
    const std::size_t start = json.find("\"frequencies_hz\": [");
    if (start == std::string::npos)
        return {};
    return json.substr(start, json.find(']', start) - start);
}

// --monte-carlo adds "monte_carlo"; a seed gives the same runs again, and without ngspice the
// check is still printed and the exit status says that nothing ran.
TEST(CommandLine, MonteCarloAddsItsRunsAndASeedRepeatsThem) {
    const std::vector<std::string> args = {
        "--json", "--monte-carlo=4", "--seed=11", "--gain-spread=10", "25", "8", "7", "10"};
    const Outcome first = RunWith(args);
    ASSERT_EQ(first.status, kExitChecked) << first.err;
    for (const char* key :
         {"\"monte_carlo\": {", "\"status\": \"done\"", "\"runs\": 4,", "\"seed\": 11,",
          "\"gain_spread_percent\": 10,", "\"measured\": 4,", "\"failures\": 0,",
          "\"share_inside\": ", "\"percentile_1_hz\": ", "\"percentile_99_hz\": "}) {
        EXPECT_NE(first.out.find(key), std::string::npos) << key << "\n" << first.out;
    }
    const std::string frequencies = Frequencies(first.out);
    EXPECT_EQ(std::count(frequencies.begin(), frequencies.end(), ','), 3) << frequencies;
    EXPECT_EQ(frequencies.find("null"), std::string::npos) << frequencies;
    EXPECT_EQ(Frequencies(RunWith(args).out), frequencies);
    // Another seed, other parts.
    std::vector<std::string> other = args;
    other[2] = "--seed=12";
    EXPECT_NE(Frequencies(RunWith(other).out), frequencies);

    const Outcome missing = RunWith(args, ",", [] { return std::nullopt; });
    EXPECT_EQ(missing.status, kExitNotSimulated);
    EXPECT_EQ(missing.err, std::string(sim::kNgspiceMissingMessage) + "\n");
    EXPECT_NE(missing.out.find("\"status\": \"unavailable\""), std::string::npos);
    EXPECT_NE(missing.out.find("\"frequencies_hz\": [\n      null,"), std::string::npos)
        << missing.out;
}

TEST(CommandLine, ModeWithoutWindow) {
    using Args = std::vector<std::string>;
    EXPECT_TRUE(WantsCommandLineMode(Args{"--json", "25", "8", "7", "10"}));
    EXPECT_TRUE(WantsCommandLineMode(Args{"report.txt", "--help"}));
    EXPECT_TRUE(WantsCommandLineMode(Args{"--version"}));
    EXPECT_TRUE(WantsCommandLineMode(Args{"--bom", "25", "8", "7", "10"}));
    EXPECT_TRUE(WantsCommandLineMode(Args{"--list-transistors"}));
    EXPECT_FALSE(WantsCommandLineMode(Args{"report.txt"}));
    EXPECT_FALSE(WantsCommandLineMode(Args{"--", "--json"}));
    EXPECT_FALSE(WantsCommandLineMode(Args{}));
}

TEST(CommandLine, HelpAndVersion) {
    const Outcome help = RunWith({"--help"});
    EXPECT_TRUE(help.out.starts_with("Использование: quellarin-check"));
    for (const char* option : {"--json", "--resistors=", "--capacitors=", "--margin=",
                               "--r-tolerance=", "--c-tolerance=", "--reverse-limit=", "--simulate",
                               "--ideal-parts", "--ft=", "--needed-ft", "--model=", "--transistor=",
                               "--list-transistors", "--diode=", "--bom", "--help", "--version"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
    EXPECT_NE(help.out.find("запас насыщения: R2 не больше h21э·R1/запас (2)"), std::string::npos);
    EXPECT_NE(help.out.find("4 — схема смоделирована и"), std::string::npos);
    EXPECT_TRUE(RunWith({"--version"}).out.starts_with("quellarin-check (Quellarin) "));
}

TEST(JsonString, EscapesEverythingJsonForbids) {
    EXPECT_EQ(JsonString("plain"), "\"plain\"");
    EXPECT_EQ(JsonString("a\"b\\c"), "\"a\\\"b\\\\c\"");
    EXPECT_EQ(JsonString(std::string("\n\t\x01\x1f\x7f", 5)),
              "\"\\u000a\\u0009\\u0001\\u001f\\u007f\"");
    EXPECT_EQ(JsonString("Ёмкость — 3,9 нФ"), "\"Ёмкость — 3,9 нФ\"");
    // Invalid UTF-8: a stray continuation byte, a lone lead byte, an overlong form, a surrogate.
    EXPECT_EQ(JsonString("\x80x\xC3"), "\"\\ufffdx\\ufffd\"");
    EXPECT_EQ(JsonString("\xC0\xAF"), "\"\\ufffd\\ufffd\"");
    EXPECT_EQ(JsonString("\xED\xA0\x80"), "\"\\ufffd\\ufffd\\ufffd\"");
    EXPECT_EQ(JsonString("\xF0\x9F\x98\x80"), "\"\xF0\x9F\x98\x80\"");
}

// A saved report named on the command line, in a folder of the test's own.
class CommandLineReport : public testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("quellarin-check-" + std::to_string(::getpid()) + "-" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string Write(const char* name, std::string_view bytes) {
        const std::filesystem::path path = folder_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    static std::string Report(const std::array<std::string, 4>& fields) {
        return ReportBytes(ReportLines(fields, {"0", "0", "0", "0", "0"}, ","));
    }

    std::filesystem::path folder_;
};

// Through the command line's request, as both the window and --json open a report.
TEST_F(CommandLineReport, FieldTextsGoThroughTheDesignChecks) {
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

TEST_F(CommandLineReport, AReportFromAnotherSeparatorStillReads) {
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
