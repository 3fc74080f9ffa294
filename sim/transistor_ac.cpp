// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/transistor_ac.h"

#include <cmath>
#include <string_view>
#include <vector>

#include "sim/numbers.h"

namespace quellarin::sim {

namespace {

// Newton steps on the base voltage: each moves it by Vt·ln(asked/measured), which never
// overshoots for an emission coefficient of 1 or more and settles within a thousandth in a few.
constexpr int kBiasSteps = 10;
constexpr double kThermalVoltage = 0.025864186;
constexpr std::string_view kBiasTag = "quellarin-bias";

std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        const std::size_t from = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        if (i > from)
            words.push_back(line.substr(from, i - from));
    }
    return words;
}

std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace

std::string TransistorAcNetlist(const TransistorModel& model, const TransistorBias& bias) {
    std::string n;
    n += "Quellarin: h21 and fT of a p-n-p transistor\n";
    n += "Vc c 0 " + SpiceNumber(-bias.collectorEmitterV) + "\n";
    n += "Vbias bb 0 dc -0.65\n";
    n += "Lb bb b 1e9\n";
    n += "Ib 0 b dc 0 ac 1\n";
    n += "Vbp b bq 0\n";
    n += "Q1 c bq 0 " + model.name + "\n";
    n += ".model " + model.name + " PNP (";
    for (std::size_t i = 0; i < model.parameters.size(); ++i) {
        n += (i > 0 ? " " : "") + model.parameters[i].name + "=" +
             SpiceNumber(model.parameters[i].value);
        if (i % 6 == 5 && i + 1 < model.parameters.size())
            n += "\n+";
    }
    n += ")\n";
    n += ".options gmin=1e-15\n";
    n += ".control\n";
    n += "set wr_singlescale\n";
    n += "set wr_vecnames\n";
    n += "set numdgt=15\n";
    n += "let target = " + SpiceNumber(bias.collectorA) + "\n";
    n += "let vb = 0.65\n";
    n += "repeat " + std::to_string(kBiasSteps) + "\n";
    n += "  alter vbias dc = -$&vb\n";
    n += "  op\n";
    n += "  let ic = abs(@q1[ic])\n";
    n += "  let vb = vb + " + SpiceNumber(kThermalVoltage) + " * ln(target / ic)\n";
    n += "end\n";
    n += "alter vbias dc = -$&vb\n";
    n += "op\n";
    n += "let ic = abs(@q1[ic])\n";
    n += "let ib = abs(@q1[ib])\n";
    n += "echo \"" + std::string(kBiasTag) + " $&ic $&ib $&vb\"\n";
    n += "ac dec 20 0.1 1t\n";
    n += "let h = mag(i(vc) / i(vbp))\n";
    n += "wrdata " + std::string(kAcDataFileName) + " h\n";
    n += "quit\n";
    n += ".endc\n";
    n += ".end\n";
    return n;
}

std::variant<TransistorMeasurement, std::string> MeasureTransistor(const std::string& ngspice,
                                                                   const TransistorModel& model,
                                                                   const TransistorBias& bias,
                                                                   const RunLimits& limits) {
    const RunOutcome outcome =
        RunNgspice(ngspice, TransistorAcNetlist(model, bias), kAcDataFileName, limits, nullptr, {});
    if (outcome.end != RunEnd::Exited || !outcome.dataFile)
        return std::string("ngspice не выполнил расчёт транзистора.");

    TransistorMeasurement m{};
    bool biased = false;
    for (const std::string_view line : Lines(outcome.standardOutput)) {
        const std::vector<std::string_view> words = Words(line);
        if (words.size() != 4 || words[0] != kBiasTag)
            continue;
        const auto ic = ReadPlainNumber(words[1]);
        const auto ib = ReadPlainNumber(words[2]);
        const auto vb = ReadPlainNumber(words[3]);
        if (!ic || !ib || !vb || !(*ib > 0))
            break;
        m.collectorA = *ic;
        m.baseA = *ib;
        m.baseEmitterV = *vb;
        m.dcGain = *ic / *ib;
        biased = true;
    }
    if (!biased)
        return std::string("ngspice не сообщил рабочую точку транзистора.");

    std::vector<double> frequency;
    std::vector<double> gain;
    for (const std::string_view line : Lines(*outcome.dataFile)) {
        const std::vector<std::string_view> words = Words(line);
        if (words.size() != 2)
            continue;
        const auto f = ReadPlainNumber(words[0]);
        const auto h = ReadPlainNumber(words[1]);
        if (!f || !h)
            continue;  // the header
        frequency.push_back(*f);
        gain.push_back(*h);
    }
    if (frequency.empty())
        return std::string("ngspice не записал частотную характеристику транзистора.");
    m.lowFrequencyGain = gain.front();
    for (std::size_t i = 0; i + 1 < gain.size(); ++i) {
        if (gain[i] >= 1 && gain[i + 1] < 1) {
            const double a = std::log(gain[i]);
            const double b = std::log(gain[i + 1]);
            const double share = a / (a - b);
            m.transitionHz = std::exp(std::log(frequency[i]) + share * (std::log(frequency[i + 1]) -
                                                                        std::log(frequency[i])));
            break;
        }
    }
    return m;
}

}  // namespace quellarin::sim
