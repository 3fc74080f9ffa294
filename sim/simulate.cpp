// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/simulate.h"

#include <signal.h>
#include <string.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <new>
#include <string_view>
#include <vector>

#include "text/quantity_format.h"

namespace quellarin::sim {

namespace {

// The lines of ngspice's output; it ends its progress lines with a bare carriage return.
std::vector<std::string_view> Lines(const std::string& text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            lines.emplace_back(text.data() + start, end - start);
        start = end + 1;
    }
    return lines;
}

// ngspice's own words about why a run failed, safe to quote: printable ASCII, one line.
std::string SimulatorComplaint(const RunOutcome& outcome) {
    for (const std::string* text : {&outcome.standardError, &outcome.standardOutput}) {
        for (const std::string_view line : Lines(*text)) {
            std::string lowered(line);
            std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                           [](char c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; });
            if (lowered.find("error") == std::string::npos &&
                lowered.find("too small") == std::string::npos &&
                lowered.find("aborted") == std::string::npos)
                continue;
            std::string safe;
            for (const char c : line.substr(0, 200))
                safe += (c >= 0x20 && c < 0x7f) ? c : '?';
            return " ngspice сообщил: «" + safe + "».";
        }
    }
    return {};
}

// What ngspice printed, without its progress lines.
std::string SimulatorOutput(const RunOutcome& outcome) {
    std::string out;
    for (const std::string* text : {&outcome.standardOutput, &outcome.standardError}) {
        for (const std::string_view line : Lines(*text)) {
            if (line.find("Reference value") == std::string_view::npos) {
                out += line;
                out += '\n';
            }
        }
    }
    return out;
}

std::string Megabytes(std::size_t bytes) {
    return std::to_string(bytes / (1024 * 1024)) + " МБ";
}

std::string SignalName(int signal) {
    const char* abbreviation = ::sigabbrev_np(signal);
    return std::to_string(signal) +
           (abbreviation != nullptr ? std::string(", SIG") + abbreviation : std::string());
}

// For a run whose data is missing or cut short while the disk of the temporary folder is full:
// the disk is the cause, not the data.
std::string FullDiskMessage(const RunOutcome& outcome) {
    return "Во временной папке «" + outcome.fullTemporaryFolder +
           "» не осталось места на диске, и ngspice не смог записать данные моделирования. "
           "Освободите место или укажите другую временную папку в переменной TMPDIR.";
}

// The message for a run that did not end by itself with a data file; empty when it did.
std::string RunFailure(const RunOutcome& outcome, const RunLimits& limits,
                       std::string_view separator) {
    switch (outcome.end) {
        case RunEnd::NotStarted:
            return "Не удалось запустить ngspice: " + outcome.systemError + ".";
        case RunEnd::TimedOut:
            return "ngspice не закончил моделирование за " +
                   MessageTime(std::chrono::duration<double>(limits.timeLimit).count(), separator) +
                   " и остановлен. Схема слишком трудна для моделирования за это время.";
        case RunEnd::Cancelled:
            return "Моделирование отменено.";
        case RunEnd::Flooded:
            return "ngspice вывел больше " + Megabytes(limits.floodOutputBytes) +
                   " сообщений и остановлен.";
        case RunEnd::WroteTooMuch:
            return "ngspice записал во временную папку больше разрешённых ему " +
                   Megabytes(limits.folderBytes) + " и остановлен.";
        case RunEnd::Signalled:
            // The limits that the run sets ngspice end it by these signals.
            if (outcome.signal == SIGXFSZ)
                return "ngspice попытался записать файл больше разрешённых ему " +
                       Megabytes(limits.dataFileBytes) + " и остановлен (сигнал " +
                       SignalName(outcome.signal) + ").";
            if (outcome.signal == SIGXCPU)
                return "ngspice израсходовал отведённое ему процессорное время и остановлен "
                       "(сигнал " +
                       SignalName(outcome.signal) + ").";
            return "ngspice завершился аварийно (сигнал " + SignalName(outcome.signal) + ")." +
                   SimulatorComplaint(outcome);
        case RunEnd::Exited:
            break;
    }
    if (outcome.dataFileTooLarge)
        return "ngspice записал больше разрешённых ему " + Megabytes(limits.dataFileBytes) +
               " данных; такой файл не читается.";
    if (!outcome.fullTemporaryFolder.empty() && !outcome.dataFile)
        return FullDiskMessage(outcome);
    if (!outcome.dataFile)
        return "ngspice завершился (код " + std::to_string(outcome.exitStatus) +
               "), не записав данных." + SimulatorComplaint(outcome);
    return {};
}

std::string SmallCapacitanceHint(const CircuitValues& values, std::string_view separator) {
    constexpr double kMargin = 10;
    const double junctions = JunctionCapacitance(values);
    if (!(values.capacitance < kMargin * junctions))
        return {};
    return " Ёмкость C1 и C2 (" + MessageNumber(values.capacitance * 1e12, separator) +
           " пФ) ненамного больше ёмкости переходов транзистора (" +
           MessageNumber(junctions * 1e12, separator) +
           " пФ): при таких ёмкостях работу схемы определяют сами транзисторы.";
}

SimulationResult Run(const SimulationRequest& request) {
    SimulationResult result;
    const std::string_view separator = request.decimalSeparator;
    auto planned = PlanSimulation(request.circuit, separator);
    if (auto* reason = std::get_if<std::string>(&planned)) {
        result.status = SimulationStatus::Refused;
        result.message = std::move(*reason);
        return result;
    }
    const SimulationPlan& plan = std::get<SimulationPlan>(planned);
    result.netlist = BuildNetlist(request.circuit, plan);

    ProgressCallback progress;
    if (request.progress) {
        progress = [&request, &plan](const RunProgress& run) {
            std::optional<double> fraction;
            if (run.simulatedTime)
                fraction = std::clamp(*run.simulatedTime / plan.stopTime, 0.0, 1.0);
            request.progress({run.elapsedSeconds, fraction});
        };
    }
    const RunOutcome outcome = RunNgspice(request.ngspice, result.netlist, kWaveformFileName,
                                          request.limits, request.cancel, progress);
    result.elapsedSeconds = outcome.elapsedSeconds;
    result.simulatorOutput = SimulatorOutput(outcome);
    if (std::string failure = RunFailure(outcome, request.limits, separator); !failure.empty()) {
        result.status = outcome.end == RunEnd::Cancelled ? SimulationStatus::Cancelled
                                                         : SimulationStatus::Failed;
        result.message = std::move(failure);
        return result;
    }

    auto read = ReadWaveform(*outcome.dataFile);
    if (auto* message = std::get_if<std::string>(&read)) {
        result.status = SimulationStatus::Failed;
        result.message = outcome.fullTemporaryFolder.empty()
                             ? std::move(*message) + SimulatorComplaint(outcome)
                             : FullDiskMessage(outcome);
        return result;
    }
    result.waveform = std::move(std::get<Waveform>(read));
    const Waveform& waveform = result.waveform;

    // A run cut short keeps its waveform for a look, but measures nothing.
    constexpr double kEndTolerance = 1e-6;
    if (waveform.time.back() < plan.stopTime * (1 - kEndTolerance)) {
        result.status = SimulationStatus::Failed;
        result.message = outcome.fullTemporaryFolder.empty()
                             ? "ngspice остановился на " +
                                   MessageTime(waveform.time.back(), separator) + " из " +
                                   MessageTime(plan.stopTime, separator) + "." +
                                   SimulatorComplaint(outcome)
                             : FullDiskMessage(outcome);
        return result;
    }

    auto measured = MeasureOutput(waveform, request.circuit.supplyVoltage, separator);
    if (auto* message = std::get_if<std::string>(&measured)) {
        result.status = SimulationStatus::NotMeasured;
        result.message = std::move(*message) + SmallCapacitanceHint(request.circuit, separator);
        return result;
    }
    const OutputMeasurements& m = std::get<OutputMeasurements>(measured);
    result.status = SimulationStatus::Measured;
    result.measurements = m;
    return result;
}

}  // namespace

SimulationResult Simulate(const SimulationRequest& request) noexcept {
    try {
        return Run(request);
    } catch (const std::bad_alloc&) {
        SimulationResult result;
        result.status = SimulationStatus::Failed;
        result.message = "Моделирование прервано: не хватает памяти.";
        return result;
    } catch (const std::exception& error) {
        // The library's words are English: only a detail.
        SimulationResult result;
        result.status = SimulationStatus::Failed;
        result.message =
            std::string("Моделирование прервано внутренней ошибкой (") + error.what() + ").";
        return result;
    } catch (...) {
        SimulationResult result;
        result.status = SimulationStatus::Failed;
        result.message = "Моделирование прервано внутренней ошибкой.";
        return result;
    }
}

}  // namespace quellarin::sim
