// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "check_cli/command_line.h"

#include "check/bill_of_materials.h"
#include "check/check_json.h"
#include "check/protection_diode.h"
#include "check/separator.h"
#include "check/transistor_choice.h"
#include "generated/build_config.h"
#include "posix/system_errors.h"
#include "report/report_file_reader.h"
#include "sim/model_file.h"
#include "text/number_text.h"
#include "text/quantity_format.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <random>

namespace quellarin {
namespace {

// Prefixes each error line written by Written and UsageErrorText, and opens VersionText.
constexpr std::string_view kProgram = "quellarin-check";
// Where --list-transistors without a design gives the gain and fT.
constexpr double kListCollectorA = 1e-3;
// Together with kListCollectorA, this is the fixed operating point passed to TransistorListText
// when --list-transistors has no operands. With a report or four numbers, RunCommandLine uses the
// checked design's own current and voltage instead.
constexpr double kListCollectorV = 5;
// Shown as the first line of the help and again after each usage error.
constexpr std::string_view kUsage =
    "Использование: quellarin-check [--json] [ПАРАМЕТР]... [ОТЧЁТ | H21Э IК UВЫХ F]";

// Joins the series names with ", " in the order of `allowed`; an empty span gives an empty string.
// The same text appears in option errors and in the help, so both always list the same choices.
std::string SeriesList(std::span<const Series> allowed) {
    std::string list;
    for (const Series series : allowed)
        list += (list.empty() ? "" : ", ") + std::string(SeriesName(series));
    return list;
}

// Yields the series, or a message naming the option, the given text and the allowed list. A name
// that SeriesByName knows but that is not in `allowed` is refused the same way as an unknown name.
std::variant<Series, std::string> ReadSeries(std::string_view option, std::string_view value,
                                             std::span<const Series> allowed) {
    const std::optional<Series> series = SeriesByName(value);
    if (!series || std::find(allowed.begin(), allowed.end(), *series) == allowed.end()) {
        return "у параметра --" + std::string(option) + " нет ряда «" + std::string(value) +
               "»; есть " + SeriesList(allowed);
    }
    return *series;
}

// "-5" and "-0,5" are numbers given as operands, not options.
bool LooksLikeNegativeNumber(std::string_view arg) {
    // "-5", "-,5" and "-.5" match. "-" alone is too short and "-x" or "--json" fail on their
    // second character. ParseCommandLine treats a bare "-" as an operand by its own test.
    return arg.size() > 1 && arg[0] == '-' &&
           ((arg[1] >= '0' && arg[1] <= '9') || arg[1] == ',' || arg[1] == '.');
}

// Reads the option at args[i] (and its value, which may be the next argument). Returns a problem
// or nothing.
std::optional<std::string> ReadOption(std::span<const std::string> args, std::size_t& i,
                                      CommandLine& line) {
    // Precondition: the argument starts with "--", because ParseCommandLine calls this only then,
    // so substr(2) below never runs past the end.
    const std::string_view arg = args[i];
    const std::size_t equals = arg.find('=');
    // The name runs from after "--" to the first '='. For example, "--seed=42" gives name "seed"
    // and value "42", since equals - 2 is the name's length. "--seed" gives name "seed" and no
    // value, so the value may come from the next argument.
    const std::string_view name =
        arg.substr(2, equals == std::string_view::npos ? arg.npos : equals - 2);
    std::optional<std::string_view> value;
    if (equals != std::string_view::npos)
        value = arg.substr(equals + 1);

    // The value-less switches map straight to their fields; repeating one only sets it true again.
    bool* flag = name == "json"               ? &line.json
                 : name == "help"             ? &line.help
                 : name == "version"          ? &line.version
                 : name == "simulate"         ? &line.simulate
                 : name == "ideal-parts"      ? &line.idealParts
                 : name == "needed-ft"        ? &line.neededCutoff
                 : name == "bom"              ? &line.bom
                 : name == "list-transistors" ? &line.listTransistors
                                              : nullptr;
    if (flag != nullptr) {
        // A switch written with "=" is refused rather than ignored, even "--json=" with an empty
        // value.
        if (value)
            return "параметр --" + std::string(name) + " не принимает значения";
        *flag = true;
        return std::nullopt;
    }

    // Prefers the value after "=". Otherwise it consumes the next argument and advances i, so the
    // loop in ParseCommandLine skips it. The next argument is taken whatever it looks like, even
    // one that starts with "-".
    const auto takeValue = [&]() -> std::optional<std::string_view> {
        if (value)
            return value;
        if (i + 1 < args.size())
            return std::string_view(args[++i]);
        return std::nullopt;
    };
    // Reached only when an option that needs a value is the last argument and has no "=".
    const auto missing = [&name] { return "параметру --" + std::string(name) + " нужно значение"; };

    // The part name is stored unchecked here; RequestFromCommandLine later uses it both as the
    // part and to look up its reverse-voltage rating.
    if (name == "transistor") {
        const std::optional<std::string_view> text = takeValue();
        if (!text)
            return missing();
        line.transistor = std::string(*text);
        return std::nullopt;
    }
    if (name == "diode") {
        const std::optional<std::string_view> text = takeValue();
        if (!text)
            return missing();
        // Only names that ProtectionDiodeByName accepts pass; the message lists none, emitter and
        // base.
        const std::optional<sim::ProtectionDiode> diode = ProtectionDiodeByName(*text);
        if (!diode)
            return "у параметра --diode нет значения «" + std::string(*text) +
                   "»; есть none, emitter, base";
        line.diode = *diode;
        return std::nullopt;
    }
    if (name == "monte-carlo") {
        // The number only after "=": a following argument is an operand.
        int runs = kDefaultMonteCarloRuns;
        // Without "=", runs keeps the default but monteCarloRuns is still set, which turns Monte
        // Carlo on. For example, "--monte-carlo 50" runs the default count and leaves "50" as an
        // operand.
        if (value) {
            // from_chars must consume the whole text. "20x" fails the end check, "0" and anything
            // above kMostMonteCarloRuns fail the range check, and an out-of-range number fails
            // through the error code.
            const auto [end, error] =
                std::from_chars(value->data(), value->data() + value->size(), runs);
            if (error != std::errc() || end != value->data() + value->size() || runs < 1 ||
                runs > kMostMonteCarloRuns) {
                return "у параметра --monte-carlo число прогонов должно быть целым от 1 до " +
                       std::to_string(kMostMonteCarloRuns) + ", а не «" + std::string(*value) + "»";
            }
        }
        line.monteCarloRuns = runs;
        return std::nullopt;
    }
    if (name == "seed") {
        const std::optional<std::string_view> text = takeValue();
        if (!text)
            return missing();
        // The variant's other alternative and an empty optional both count as a failure and give
        // the same message.
        const auto seed = ReadSeed(*text);
        const auto* read = std::get_if<std::optional<std::uint64_t>>(&seed);
        if (read == nullptr || !*read)
            return "у параметра --seed должно быть целое неотрицательное число, а не «" +
                   std::string(*text) + "»";
        line.seed = **read;
        return std::nullopt;
    }
    // These three are kept as raw text. They are read later, in SimulationChoiceFromCommandLine
    // and MonteCarloSettingsFromCommandLine, once the regional separator is known.
    if (name == "ft" || name == "model" || name == "gain-spread") {
        const std::optional<std::string_view> text = takeValue();
        if (!text)
            return missing();
        (name == "ft"      ? line.cutoffText
         : name == "model" ? line.modelFile
                           : line.gainSpreadText) = std::string(*text);
        return std::nullopt;
    }
    // Each kind of part is checked against its own list, so a series allowed for resistors may
    // still be refused for capacitors.
    if (name == "resistors" || name == "capacitors") {
        const std::optional<std::string_view> text = takeValue();
        if (!text)
            return missing();
        const bool resistors = name == "resistors";
        const auto series =
            ReadSeries(name, *text,
                       resistors ? std::span<const Series>(kResistorSeriesChoices)
                                 : std::span<const Series>(kCapacitorSeriesChoices));
        if (const auto* problem = std::get_if<std::string>(&series))
            return *problem;
        (resistors ? line.resistors : line.capacitors) = std::get<Series>(series);
        return std::nullopt;
    }
    // The remaining names are looked up in kNumericOptions. The text goes into optionTexts at the
    // same index k, which RequestFromCommandLine walks by index.
    for (std::size_t k = 0; k < kNumericOptions.size(); ++k) {
        if (name == NumericOptionName(kNumericOptions[k])) {
            const std::optional<std::string_view> text = takeValue();
            if (!text)
                return missing();
            line.optionTexts[k] = std::string(*text);
            return std::nullopt;
        }
    }
    // Quotes the whole argument as typed, including any "=value", so the user sees exactly what
    // was refused.
    return "неизвестный параметр «" + std::string(arg) + "»";
}

// Writes `text` to `out`; false, with the reason on `err`, when it did not all get there (a
// closed standard output, a full disk).
bool Written(std::ostream& out, std::ostream& err, std::string_view text, std::string_view what) {
    // errno is cleared first so that a nonzero value after a failed write belongs to this write. A
    // failure that leaves errno at 0 gets no reason appended.
    errno = 0;
    out << text;
    // Flushing makes a failed write show in the stream state now, before returning, rather than
    // unnoticed at exit.
    out.flush();
    if (out)
        return true;
    // EBADF gets its own wording about a closed standard output; other codes are described by
    // SystemErrorText.
    const int error = errno;
    err << kProgram << ": не удалось вывести " << what
        << (error == EBADF ? ": стандартный поток вывода закрыт"
            : error != 0   ? ": " + SystemErrorText(error)
                           : std::string())
        << "\n";
    return false;
}

// A number as the regional separator writes it, when it reads only with the other one.
std::string ForRegionalSeparator(std::string_view text, std::string_view regional) {
    // Treats the text as the only field. ChooseSeparator picks the separator it reads with, given
    // the regional preference, and ReplaceSeparator rewrites it with the regional one, so later
    // readers see a single convention.
    const std::array<std::string_view, 1> one = {text};
    return ReplaceSeparator(text, ChooseSeparator(one, regional), regional);
}

}  // namespace

// Arguments after "--", a bare "-", negative-looking numbers and anything not starting with "-"
// become operands; every other argument goes to ReadOption. The first problem ends parsing. After
// the loop, the cross-option rules are checked in order, and --help or --version skips them all.
std::variant<CommandLine, std::string> ParseCommandLine(std::span<const std::string> args) {
    CommandLine line;
    bool optionsEnd = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // optionsEnd is tested first, so after "--" even "--json" or a second "--" becomes an
        // operand.
        if (optionsEnd || arg == "-" || LooksLikeNegativeNumber(arg) || !arg.starts_with("-")) {
            line.operands.push_back(arg);
        } else if (arg == "--") {
            optionsEnd = true;
        } else if (!arg.starts_with("--")) {
            return "неизвестный параметр «" + arg + "»";
        } else if (std::optional<std::string> problem = ReadOption(args, i, line)) {
            return *problem;
        }
    }
    // Help and version win over every conflict below; for example, "--help --json --bom" still
    // prints the help.
    if (line.help || line.version)
        return line;
    if (line.transistor && line.modelFile)
        return "параметры --transistor и --model задают транзистор оба; нужен один";
    if (line.json && line.bom)
        return "--json и --bom выводят разное; нужен один";
    const std::size_t count = line.operands.size();
    // No operands suits the window or a bare --list-transistors, one is a report path, and four
    // are the design numbers.
    if (count != 0 && count != 1 && count != 4) {
        return "нужен файл отчёта или четыре числа (h21э, ток коллектора, выходное напряжение, "
               "частота), а задано аргументов: " +
               std::to_string(count);
    }
    if (line.json && count == 0)
        return "для --json нужен файл отчёта или четыре числа";
    if (line.bom && count == 0)
        return "для --bom нужен файл отчёта или четыре числа";
    // With --json, these simulation settings would have no effect unless --simulate or
    // --monte-carlo is also given, so the call is refused.
    if (line.json && !line.simulate && !line.monteCarloRuns &&
        (line.idealParts || line.cutoffText || line.neededCutoff || line.modelFile))
        return "параметры --ideal-parts, --ft, --needed-ft и --model действуют только вместе с "
               "--simulate или --monte-carlo";
    if (line.cutoffText && line.neededCutoff)
        return "параметры --ft и --needed-ft задают граничную частоту оба; нужен один";
    // Unlike the previous rule, this one holds with or without --json.
    if (!line.monteCarloRuns && (line.seed || line.gainSpreadText))
        return "параметры --seed и --gain-spread действуют только вместе с --monte-carlo";
    return line;
}

// A quick scan, not a parse: any of these five flags, bare or with "=", before a "--" means yes.
// Nothing is validated, so "--json=1" gives true here and is refused later by ParseCommandLine. A
// value taken by a preceding option, as in "--model --json", also counts.
bool WantsCommandLineMode(std::span<const std::string> args) {
    for (const std::string& arg : args) {
        if (arg == "--")
            return false;
        for (const std::string_view flag :
             {"--json", "--help", "--version", "--bom", "--list-transistors"}) {
            if (arg == flag || arg.starts_with(std::string(flag) + "="))
                return true;
        }
    }
    return false;
}

std::variant<CheckRequest, std::string> RequestFromCommandLine(const CommandLine& line,
                                                               std::string_view regional) {
    CheckRequest request;
    // The regional separator is the default; it is replaced below whenever operands supply the
    // fields.
    request.source.readSeparator = std::string(regional);
    if (line.operands.size() == 1) {
        const std::string& path = line.operands.front();
        // A failed read passes its message through unchanged, and RunCommandLine reports it as a
        // refusal.
        const ReportFileResult report = ReadReportFile(path, path);
        if (const auto* message = std::get_if<std::string>(&report))
            return *message;
        request.source.origin = InputOrigin::Report;
        request.source.reportPath = path;
        request.source.fieldTexts = std::get<ReportFields>(report);
    } else if (line.operands.size() == 4) {
        request.source.origin = InputOrigin::Arguments;
        // The four operands fill fieldTexts in order: h21э, collector current, output voltage and
        // frequency, as the help lists them.
        std::copy(line.operands.begin(), line.operands.end(), request.source.fieldTexts.begin());
    }
    if (!line.operands.empty()) {
        const auto& texts = request.source.fieldTexts;
        const std::array<std::string_view, 4> views = {texts[0], texts[1], texts[2], texts[3]};
        // One separator is chosen from all four fields together, so every field is read with the
        // same one.
        request.source.readSeparator = ChooseSeparator(views, regional);
    }

    // A series not given on the command line falls back to the default-constructed CheckOptions'
    // choice.
    request.resistors = line.resistors.value_or(CheckOptions{}.resistors);
    request.capacitors = line.capacitors.value_or(CheckOptions{}.capacitors);
    // Defaults come first. Each numeric option given on the command line then overrides its slot,
    // rewritten to the regional separator, so every option text matches optionSeparator.
    request.optionTexts = DefaultOptionTexts(regional);
    for (std::size_t i = 0; i < kNumericOptionCount; ++i) {
        if (line.optionTexts[i])
            request.optionTexts[i] = ForRegionalSeparator(*line.optionTexts[i], regional);
    }
    request.optionSeparator = std::string(regional);
    if (line.transistor) {
        request.transistorPart = *line.transistor;
        // A part's datasheet rating is the reverse limit unless one is given.
        const std::size_t reverse = static_cast<std::size_t>(NumericOption::ReverseLimit);
        // An explicit --reverse-limit wins. Otherwise the part's rating is written in the shortest
        // form with the regional separator.
        if (!line.optionTexts[reverse])
            request.optionTexts[reverse] =
                FormatShortest(ReverseLimitFor(*line.transistor), regional);
    }
    request.diode = line.diode.value_or(sim::ProtectionDiode::None);
    return request;
}

std::variant<SimulationChoice, std::string> SimulationChoiceFromCommandLine(
    const CommandLine& line, std::string_view regional) {
    SimulationChoice choice;
    choice.parts = line.idealParts ? SimulatedParts::Ideal : SimulatedParts::Standard;

    // The text is rewritten to the regional separator before ReadCutoffFrequency reads it. Its
    // optional result is stored as is, and a message comes back as the error.
    if (line.cutoffText) {
        auto cutoff =
            ReadCutoffFrequency(ForRegionalSeparator(*line.cutoffText, regional), regional);
        if (auto* message = std::get_if<std::string>(&cutoff))
            return std::move(*message);
        choice.cutoffHz = std::get<std::optional<double>>(cutoff);
    }
    choice.neededCutoff = line.neededCutoff;
    if (line.modelFile) {
        // A file that cannot be read or parsed returns its message, which RunCommandLine reports
        // as a refusal.
        auto model = sim::ReadTransistorModelFile(*line.modelFile, *line.modelFile);
        if (auto* message = std::get_if<std::string>(&model))
            return std::move(*message);
        choice.transistor = std::get<sim::TransistorModel>(std::move(model));
    }
    return choice;
}

std::uint64_t RandomSeed() {
    // Within 2^53, so that a script that reads the JSON's numbers as doubles still has it exactly.
    std::random_device device;
    const std::uint64_t high = device();
    // Two draws are joined into up to 64 bits, and the mask keeps the low 53, so the largest
    // possible seed is 2^53 − 1 = 9007199254740991.
    return ((high << 32) | device()) & ((std::uint64_t(1) << 53) - 1);
}

std::variant<MonteCarloSettings, std::string> MonteCarloSettingsFromCommandLine(
    const CommandLine& line, std::string_view regional) {
    MonteCarloSettings settings;
    // monteCarloRuns is set whenever --monte-carlo appears, so the fallback covers only callers
    // that omit it.
    settings.runs = line.monteCarloRuns.value_or(kDefaultMonteCarloRuns);
    // A seed given with --seed is used unmasked; only a drawn seed is kept within 2^53. The
    // settings go into the report passed to CheckJson.
    settings.seed = line.seed ? *line.seed : RandomSeed();
    if (line.gainSpreadText) {
        auto spread =
            ReadGainSpread(ForRegionalSeparator(*line.gainSpreadText, regional), regional);
        if (auto* message = std::get_if<std::string>(&spread))
            return std::move(*message);
        settings.gainSpreadPercent = std::get<double>(spread);
    }
    return settings;
}

// Produces the program name and problem, the usage line, then a pointer to --help, each ending in
// a newline.
std::string UsageErrorText(std::string_view problem) {
    return std::string(kProgram) + ": " + std::string(problem) + "\n" + std::string(kUsage) +
           "\nПодробнее: quellarin-check --help\n";
}

// Defaults come from DefaultOptionTexts with the regional separator, so the help shows what a run
// would use. The simulation block is built separately and appended after the numeric options.
std::string HelpText(std::string_view regional) {
    const std::array<std::string, kNumericOptionCount> defaults = DefaultOptionTexts(regional);
    std::string text = std::string(kUsage) +
                       "\n"
                       "Проверка симметричного мультивибратора, рассчитанного Quellarin: номиналы\n"
                       "деталей из стандартных рядов, частота, с которой схема будет работать,\n"
                       "её разброс по допускам и предупреждения. Без --json открывает окно.\n"
                       "\n"
                       "Исходные данные — ОТЧЁТ, сохранённый Quellarin, или четыре числа:\n"
                       "h21э транзисторов, ток коллектора (мА), выходное напряжение (В) и частота\n"
                       "импульсов (кГц).\n"
                       "\n"
                       "  --json                вывести проверку в формате JSON и выйти\n"
                       "  --resistors=РЯД       ряд резисторов: " +
                       SeriesList(kResistorSeriesChoices) +
                       " (E24)\n"
                       "  --capacitors=РЯД      ряд конденсаторов: " +
                       SeriesList(kCapacitorSeriesChoices) + " (E12)\n";
    const std::string simulation =
        "  --simulate            с --json: смоделировать схему в ngspice и добавить\n"
        "                        измеренные значения (ключ simulated); без --json —\n"
        "                        смоделировать сразу после открытия окна\n"
        "  --ideal-parts         моделировать с идеальными значениями вместо\n"
        "                        стандартных номиналов\n"
        "  --ft=КГЦ              граничная частота обобщённого транзистора для\n"
        "                        моделирования (по умолчанию — рекомендуемая проверкой)\n"
        "  --needed-ft           моделировать с граничной частотой, нужной по расчёту:\n"
        "                        проверка, хватит ли этого минимума\n"
        "  --model=ФАЙЛ          свой транзистор: файл с моделью .model ... PNP\n"
        "  --transistor=ИМЯ      транзистор из библиотеки (BC557B, BC327...): прогноз,\n"
        "                        допуски и моделирование с его моделью\n"
        "  --list-transistors    перечислить транзисторы библиотеки (с четырьмя числами —\n"
        "                        их усиление и fгр при токе схемы) и выйти\n"
        "  --diode=МЕСТО         защитный диод 1N4148: none (нет), emitter (последовательно\n"
        "                        с эмиттером), base (последовательно с базой)\n"
        "  --bom                 вывести перечень элементов в формате CSV и выйти\n"
        "  --monte-carlo[=N]     с --json: N прогонов схемы в ngspice (по умолчанию " +
        std::to_string(kDefaultMonteCarloRuns) +
        ")\n"
        "                        с деталями в пределах допусков (ключ monte_carlo);\n"
        "                        без --json — запустить сразу после открытия окна\n"
        "  --seed=ЧИСЛО          начальное число генератора: те же детали при повторе\n"
        "  --gain-spread=%       разброс усиления транзисторов (по умолчанию 0)\n";
    // Paired by index with `defaults`, so the order must follow DefaultOptionTexts and
    // kNumericOptions.
    const std::array<std::string_view, kNumericOptionCount> lines = {
        "  --margin=ЧИСЛО        запас насыщения: R2 не больше h21э·R1/запас (",
        "  --r-tolerance=%       допуск резисторов (",
        "  --c-tolerance=%       допуск конденсаторов (",
        "  --reverse-limit=В     допустимое обратное напряжение база–эмиттер (",
    };
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += std::string(lines[i]) + defaults[i] + ")\n";
    text += simulation;
    text +=
        "      --help            показать эту справку и выйти\n"
        "      --version         показать версию и выйти\n"
        "\n"
        "Числа пишутся с десятичным разделителем региональных настроек («" +
        std::string(regional) +
        "»); числа,\n"
        "которые читаются только с другим из «,» и «.», читаются с ним.\n"
        "\n"
        "Код возврата: 0 — проверка выполнена (с --simulate — и моделирование, и схема\n"
        "генерирует); 1 — данные не прошли проверку (сообщение выводится в стандартный\n"
        "поток ошибок); 2 — неверный вызов; 3 — проверка выполнена, а моделирование нет\n"
        "(нет ngspice, он завершился с ошибкой или не успел); 4 — схема смоделирована и\n"
        "не генерирует или не переключается. При 3 и 4 JSON выводится, причина — и в\n"
        "потоке ошибок. 5 — не удалось вывести результат, справку или версию\n"
        "(стандартный вывод закрыт, диск полон); 6 — не удалось открыть окно (нет\n"
        "графического дисплея).\n"
        "Описание ключей JSON: man quellarin-check.\n";
    return text;
}

std::string VersionText() {
    return std::string(kProgram) + " (Quellarin) " + kVersion +
           "\n"
           "Лицензия GPLv3+: GNU GPL версии 3 или новее <https://gnu.org/licenses/gpl.html>.\n"
           "Это свободное ПО: его можно изменять и распространять.\n"
           "Нет НИКАКИХ ГАРАНТИЙ в пределах, допускаемых законом.\n";
}

// Parses the arguments, then handles help, version and the transistor list, which need no design.
// It then builds and runs the check, writes the list or bill of materials, or runs the simulations
// and writes JSON, and finally picks the exit status from the simulation outcomes.
int RunCommandLine(std::span<const std::string> args, std::string_view regional, std::ostream& out,
                   std::ostream& err, const NgspiceFinder& findNgspice) {
    const auto parsed = ParseCommandLine(args);
    if (const auto* problem = std::get_if<std::string>(&parsed)) {
        err << UsageErrorText(*problem);
        return kExitUsage;
    }
    const CommandLine& line = std::get<CommandLine>(parsed);
    if (line.help)
        return Written(out, err, HelpText(regional), "справку") ? kExitChecked : kExitNotWritten;
    if (line.version)
        return Written(out, err, VersionText(), "версию") ? kExitChecked : kExitNotWritten;
    // With operands, listing falls through to run the check first, so the list reflects the
    // design's own operating point.
    if (line.listTransistors && line.operands.empty()) {
        return Written(out, err, TransistorListText(kListCollectorA, kListCollectorV, regional),
                       "список транзисторов")
                   ? kExitChecked
                   : kExitNotWritten;
    }
    // Only --json, --bom and --list-transistors produce output on this path; any other call is a
    // usage error.
    if (!line.json && !line.bom && !line.listTransistors) {
        err << UsageErrorText("без --json проверка показывается в окне");
        return kExitUsage;
    }

    // A refused input prints only the message, with no usage text, and exits with kExitRefused
    // rather than kExitUsage.
    const auto request = RequestFromCommandLine(line, regional);
    if (const auto* message = std::get_if<std::string>(&request)) {
        err << *message << "\n";
        return kExitRefused;
    }
    const CheckRequest& checked = std::get<CheckRequest>(request);
    const CheckOutcome outcome = RunCheckRequest(checked, regional);
    if (const auto* message = std::get_if<std::string>(&outcome)) {
        err << *message << "\n";
        return kExitRefused;
    }
    const DesignCheck& check = std::get<DesignCheck>(outcome);
    // The list and bill-of-materials outputs return before any simulation, so --simulate or
    // --monte-carlo given with them is not acted on.
    if (line.listTransistors) {
        return Written(
                   out, err,
                   TransistorListText(DesignCollectorA(check), DesignCollectorV(check), regional),
                   "список транзисторов")
                   ? kExitChecked
                   : kExitNotWritten;
    }
    if (line.bom) {
        return Written(out, err,
                       BomCsv(MakeBillOfMaterials(BomInputsOf(check), regional), regional),
                       "перечень элементов")
                   ? kExitChecked
                   : kExitNotWritten;
    }

    std::optional<CheckSimulation> simulation;
    std::optional<MonteCarloReport> monteCarlo;
    // Both the choice and the settings are parsed even when only one of the two modes is asked
    // for, so a bad --ft refuses a call that has only --monte-carlo.
    if (line.simulate || line.monteCarloRuns) {
        auto choice = SimulationChoiceFromCommandLine(line, regional);
        if (const auto* message = std::get_if<std::string>(&choice)) {
            err << *message << "\n";
            return kExitRefused;
        }
        auto settings = MonteCarloSettingsFromCommandLine(line, regional);
        if (const auto* message = std::get_if<std::string>(&settings)) {
            err << *message << "\n";
            return kExitRefused;
        }
        // One prepared simulation serves both modes. --simulate runs on a copy, and Monte Carlo
        // starts from the unmodified preparation. ngspice is looked up once for both.
        const CheckSimulation prepared =
            PrepareSimulation(check, std::get<SimulationChoice>(choice));
        const std::optional<std::string> ngspice = findNgspice();
        if (line.simulate) {
            simulation = prepared;
            RunCheckSimulation(*simulation, ngspice, {}, regional);
        }
        if (line.monteCarloRuns) {
            MonteCarloReport& report = monteCarlo.emplace();
            report.settings = std::get<MonteCarloSettings>(settings);
            // The spreads are drawn from the check's tolerances and the settings' seed and gain
            // spread, so the same seed repeats the same parts.
            report.outcome = RunMonteCarlo(prepared, DrawSpreads(check.options, report.settings),
                                           ngspice, {}, regional, MonteCarloThreads());
            report.statistics = SummarizeMonteCarlo(report.outcome, check);
        }
    }
    // The JSON is written before the status is decided, so it still appears when the simulation
    // fails. A failed write overrides every other status.
    if (!Written(out, err,
                 CheckJson(checked.source, check, kVersion, simulation ? &*simulation : nullptr,
                           monteCarlo ? &*monteCarlo : nullptr),
                 "результат"))
        return kExitNotWritten;
    int status = kExitChecked;
    // SimulationRan separates a run that finished but did not switch (kExitNotSwitching) from one
    // that never ran (kExitNotSimulated).
    if (simulation && simulation->result.status != sim::SimulationStatus::Measured) {
        err << simulation->result.message << "\n";
        status = SimulationRan(simulation->result.status) ? kExitNotSwitching : kExitNotSimulated;
    }
    // A Monte Carlo failure sets kExitNotSimulated and overrides a kExitNotSwitching set above.
    if (monteCarlo) {
        const MonteCarloOutcome& outcome = monteCarlo->outcome;
        const MonteCarloStatistics& statistics = monteCarlo->statistics;
        if (outcome.simulatorMissing || !outcome.refusal.empty()) {
            err << (outcome.simulatorMissing ? std::string(sim::kNgspiceMissingMessage)
                                             : outcome.refusal)
                << "\n";
            status = kExitNotSimulated;
        } else if (statistics.runs > 0 && statistics.failed == statistics.runs) {
            err << "Ни один прогон метода Монте-Карло не удался: " << outcome.runs.front().message
                << "\n";
            status = kExitNotSimulated;
        }
    }
    return status;
}

}  // namespace quellarin
