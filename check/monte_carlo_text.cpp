// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "check/monte_carlo_text.h"

#include "sim/ngspice_run.h"
#include "text/quantity_format.h"

#include <array>
#include <optional>

namespace quellarin {
namespace {

std::string Hertz(std::optional<double> value, std::string_view separator) {
    // A missing value is shown as a dash.
    return value ? FormatQuantity(*value, Unit::Hertz, separator) : "—";
}

std::string Count(std::size_t count, const MonteCarloReport& report) {
    // Counts are given against the ended runs, e.g. "3 из 200", not against the runs asked for.
    return std::to_string(count) + " из " + std::to_string(report.statistics.runs);
}

// Each row pairs a label with the function that formats its value from the report; the rows are
// shown in this order.
const std::array<MonteCarloRow, 10> kRows = {{
    {"Диапазон по прогнозу проверки",
     [](const MonteCarloReport& r, std::string_view s) {
         return FormatQuantity(r.statistics.predicted.minHz, Unit::Hertz, s) + " … " +
                FormatQuantity(r.statistics.predicted.maxHz, Unit::Hertz, s);
     }},
    {"Номинал по прогнозу проверки",
     [](const MonteCarloReport& r, std::string_view s) {
         return FormatQuantity(r.statistics.nominalHz, Unit::Hertz, s);
     }},
    {"Доля прогонов в диапазоне прогноза",
     [](const MonteCarloReport& r, std::string_view s) {
         // With no ended runs there is no share, so a dash replaces a misleading 0 %. The share is
         // scaled by 100 for percent.
         return r.statistics.runs == 0 ? std::string("—")
                                       : FormatNumber(100 * r.statistics.shareInside, 3, s) + " %";
     }},
    {"1-й процентиль частоты",
     [](const MonteCarloReport& r, std::string_view s) {
         return Hertz(r.statistics.percentile1Hz, s);
     }},
    {"Медиана частоты",
     [](const MonteCarloReport& r, std::string_view s) { return Hertz(r.statistics.medianHz, s); }},
    {"99-й процентиль частоты",
     [](const MonteCarloReport& r, std::string_view s) {
         return Hertz(r.statistics.percentile99Hz, s);
     }},
    {"Наименьшая и наибольшая частота",
     [](const MonteCarloReport& r, std::string_view s) {
         // Lowest and highest are set together from the same non-empty frequencies, so checking
         // one is enough.
         if (!r.statistics.lowestHz)
             return std::string("—");
         return Hertz(r.statistics.lowestHz, s) + " … " + Hertz(r.statistics.highestHz, s);
     }},
    {"Прогонов без генерации",
     [](const MonteCarloReport& r, std::string_view) {
         return Count(r.statistics.notOscillating, r);
     }},
    {"Сбоев ngspice",
     [](const MonteCarloReport& r, std::string_view) { return Count(r.statistics.failed, r); }},
    {"Начальное число генератора",
     [](const MonteCarloReport& r, std::string_view) { return std::to_string(r.settings.seed); }},
}};

}  // namespace

const std::string_view kMonteCarloTitle = "Разброс по методу Монте-Карло";

std::string DescribeMonteCarloSetup(const DesignCheck& check, const MonteCarloSettings& settings,
                                    std::string_view separator) {
    const CheckOptions& options = check.options;
    std::string text =
        "Каждый прогон — схема в ngspice, у которой каждая деталь своя: R1–R4 в "
        "пределах ±" +
        FormatShortest(options.resistorTolerancePercent, separator) + " %, C1 и C2 в пределах ±" +
        FormatShortest(options.capacitorTolerancePercent, separator) +
        " % (допуски вкладки «Проверка»), ";
    // A spread of 0 leaves the simulated transistor's gain unchanged, so the text says there is no
    // spread rather than ±0 %.
    if (settings.gainSpreadPercent > 0)
        text += "h21э каждого транзистора в пределах ±" +
                FormatNumber(settings.gainSpreadPercent, 3, separator) + " %";
    else
        text += "h21э транзисторов без разброса";
    return text + "; транзистор — как выбран на вкладке «Моделирование».";
}

std::string DescribeMonteCarloOutcome(const MonteCarloReport& report, std::string_view separator) {
    const MonteCarloOutcome& outcome = report.outcome;
    // RunMonteCarlo returns on a refusal or a missing simulator before running anything, so at
    // most one of these holds and there are no counts to report.
    if (outcome.simulatorMissing)
        return std::string(sim::kNgspiceMissingMessage);
    if (!outcome.refusal.empty())
        return outcome.refusal;
    const std::string done = std::to_string(report.statistics.runs);
    const std::string timing = " за " + MessageTime(outcome.elapsedSeconds, separator) +
                               " (одновременно прогонов: " + std::to_string(outcome.threads) + ").";
    // A cancelled run reports the ended runs against the number asked for in the settings.
    if (outcome.cancelled)
        return "Отменено: выполнено прогонов " + done + " из " +
               std::to_string(report.settings.runs) + timing;
    return "Выполнено прогонов: " + done + timing;
}

// The span views the static table, so it stays valid for the whole program.
std::span<const MonteCarloRow> MonteCarloRows() {
    return kRows;
}

}  // namespace quellarin
