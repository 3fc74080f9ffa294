// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

// Checks a design from the four inputs of the main window as quellarin-check does, simulates
// the checked circuit in ngspice and prints what was predicted, what was measured and how long
// it took; the timing script runs it over the examples and the corners of the input range.
//
// Usage: simulate_design [--ft HZ | --ft-times K] [--ideal] [--model FILE] [--netlist]
//                        [--csv FILE] H21E IC_MA UOUT_V F_KHZ
// The inputs take a full stop as the decimal separator. The circuit has the check's standard
// parts (E24 resistors, E12 capacitors), or with --ideal the design's own values. --ft sets the
// transistors' cut-off frequency (default: the one the check advises), --ft-times multiplies the
// needed one; --csv writes every point of the waveform.

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <variant>
#include <vector>

#include "calc/design_inputs.h"
#include "check/check_simulation.h"
#include "check/design_check.h"
#include "sim/model_file.h"

namespace {

using namespace quellarin;

int Usage() {
    std::cerr << "usage: simulate_design [--ft HZ | --ft-times K] [--ideal] [--model FILE] "
                 "[--netlist] [--csv FILE] H21E IC_MA UOUT_V F_KHZ\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> inputs;
    double cutoff = 0;
    double cutoffTimes = 1;
    std::string modelFile;
    std::string csvFile;
    bool printNetlist = false;
    SimulationChoice choice;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--ft" || arg == "--ft-times" || arg == "--model" || arg == "--csv") &&
            i + 1 < argc) {
            const std::string value = argv[++i];
            if (arg == "--model")
                modelFile = value;
            else if (arg == "--csv")
                csvFile = value;
            else
                (arg == "--ft" ? cutoff : cutoffTimes) = std::stod(value);
        } else if (arg == "--netlist") {
            printNetlist = true;
        } else if (arg == "--ideal") {
            choice.parts = SimulatedParts::Ideal;
        } else if (!arg.starts_with("--")) {
            inputs.push_back(arg);
        } else {
            return Usage();
        }
    }
    if (inputs.size() != 4)
        return Usage();

    const ValidationResult validated =
        ValidateDesignInputs({inputs[0], inputs[1], inputs[2], inputs[3]}, ".");
    if (const auto* message = std::get_if<std::string>(&validated)) {
        std::cerr << *message << "\n";
        return 1;
    }
    const CheckOutcome outcome = RunDesignCheck(std::get<DesignInputs>(validated), {}, ".");
    if (const auto* message = std::get_if<std::string>(&outcome)) {
        std::cerr << *message << "\n";
        return 1;
    }
    const DesignCheck& check = std::get<DesignCheck>(outcome);
    if (cutoff > 0 || cutoffTimes != 1)
        choice.cutoffHz = cutoff > 0 ? cutoff : NeededCutoffHz(check) * cutoffTimes;
    if (!modelFile.empty()) {
        auto model = sim::ReadTransistorModelFile(modelFile, modelFile);
        if (const auto* message = std::get_if<std::string>(&model)) {
            std::cerr << *message << "\n";
            return 1;
        }
        choice.transistor = std::get<sim::TransistorModel>(model);
    }
    CheckSimulation simulation = PrepareSimulation(check, choice);
    const auto ngspice = sim::FindNgspice();
    if (!ngspice) {
        std::cerr << sim::kNgspiceMissingMessage << "\n";
        return 1;
    }

    const auto start = std::chrono::steady_clock::now();
    RunCheckSimulation(simulation, ngspice, {}, ".");
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const sim::SimulationResult& result = simulation.result;
    const sim::CircuitValues& c = simulation.circuit;

    if (printNetlist)
        std::cout << result.netlist;
    if (!csvFile.empty())
        std::ofstream(csvFile, std::ios::binary) << sim::WaveformCsv(result.waveform, ".");
    std::printf("design      h21e=%s Ic=%s mA Uout=%s V f=%s kHz\n", inputs[0].c_str(),
                inputs[1].c_str(), inputs[2].c_str(), inputs[3].c_str());
    std::printf("parts       %s U=%.6g V R1=%.6g Ohm R2=%.6g Ohm C=%.6g F fT=%.6g Hz\n",
                choice.parts == SimulatedParts::Ideal ? "ideal" : "standard", c.supplyVoltage,
                c.collectorResistance, c.baseResistance, c.capacitance, c.cutoffFrequency);
    std::printf("predicted   period=%.6g s output=%.6g Hz swing=%.4g V reverse=%.4g V\n",
                c.expectedPeriod, simulation.predicted.outputHz, simulation.predicted.swingV,
                simulation.predicted.reverseBaseEmitterV);
    std::printf("status      %s %s\n", std::string(SimulationStatusName(simulation)).c_str(),
                result.message.c_str());
    if (result.measurements) {
        const sim::OutputMeasurements& m = *result.measurements;
        std::printf("simulated   period=%.6g s output=%.6g Hz (x%.3f predicted) periods=%d\n",
                    m.period, m.frequency, m.frequency / simulation.predicted.outputHz, m.periods);
        std::printf(
            "            duty=%.4f rise=%.4g s fall=%.4g s (predicted %.4g s) swing=%.6g V "
            "(%.6g..%.6g) max base=%.6g V\n",
            m.dutyCycle, m.riseTime.value_or(-1), m.fallTime.value_or(-1),
            simulation.predictedFallS, m.swing, m.lowLevel, m.highLevel, m.maxBaseVoltage);
    }
    std::printf("points      %zu written, the whole run kept for the chart\n",
                result.waveform.size());
    std::printf("time        ngspice %.3f s, whole simulation %.3f s\n", result.elapsedSeconds,
                wall);
    return result.status == sim::SimulationStatus::Measured ||
                   result.status == sim::SimulationStatus::NotMeasured
               ? 0
               : 3;
}
