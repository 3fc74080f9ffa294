// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

// Designs a circuit from the four inputs of the main window, simulates it in ngspice and prints
// what was measured and how long it took; the timing script runs it over the examples and the
// corners of the input range.
//
// Usage: simulate_design [--ft HZ | --ft-times K] [--model FILE] [--netlist] [--csv FILE]
//                        H21E IC_MA UOUT_V F_KHZ
// The inputs take a full stop as the decimal separator. --ft sets the transistors' cut-off
// frequency (default: the one the design needs), --ft-times multiplies the needed one; --csv
// writes every point of the waveform.

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "calc/design_equations.h"
#include "calc/design_inputs.h"
#include "sim/simulate.h"
#include "sim/transistor_model.h"
#include "tests/sim/expected_period.h"

namespace {

using namespace quellarin;

const char* StatusName(sim::SimulationStatus status) {
    switch (status) {
        case sim::SimulationStatus::Measured:
            return "measured";
        case sim::SimulationStatus::NotMeasured:
            return "not-measured";
        case sim::SimulationStatus::Refused:
            return "refused";
        case sim::SimulationStatus::Failed:
            return "failed";
        case sim::SimulationStatus::Cancelled:
            return "cancelled";
    }
    return "?";
}

int Usage() {
    std::cerr << "usage: simulate_design [--ft HZ | --ft-times K] [--model FILE] [--netlist] "
                 "[--csv FILE] H21E IC_MA UOUT_V F_KHZ\n";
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
    const DesignInputs& design = std::get<DesignInputs>(validated);
    const DesignResults results = ComputeDesignResults(design);

    sim::SimulationRequest request;
    sim::CircuitValues& c = request.circuit;
    c.supplyVoltage = results.SupplyVoltage;
    c.collectorResistance = results.CollectorResistance;
    c.baseResistance = static_cast<double>(results.BaseResistance) * 1e3;
    c.capacitance = static_cast<double>(results.Capacitance) * 1e-9;
    c.gain = design.Gain;
    c.cutoffFrequency =
        cutoff > 0 ? cutoff : static_cast<double>(results.CutoffFrequency) * 1e3 * cutoffTimes;
    c.expectedPeriod = sim::testing::ExpectedPeriod(c.supplyVoltage, c.collectorResistance,
                                                    c.baseResistance, c.capacitance, c.gain);
    if (!modelFile.empty()) {
        std::ifstream file(modelFile, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        auto parsed = sim::ParseTransistorModel(text.str());
        if (const auto* message = std::get_if<std::string>(&parsed)) {
            std::cerr << *message << "\n";
            return 1;
        }
        c.transistor = std::get<sim::TransistorModel>(parsed);
    }
    const auto ngspice = sim::FindNgspice();
    if (!ngspice) {
        std::cerr << sim::kNgspiceMissingMessage << "\n";
        return 1;
    }
    request.ngspice = *ngspice;
    request.decimalSeparator.assign(1, '.');  // operator= trips a false GCC 12 warning

    const auto start = std::chrono::steady_clock::now();
    const sim::SimulationResult result = sim::Simulate(request);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    if (printNetlist)
        std::cout << result.netlist;
    if (!csvFile.empty())
        std::ofstream(csvFile, std::ios::binary) << sim::WaveformCsv(result.waveform, ".");
    std::printf("design      h21e=%s Ic=%s mA Uout=%s V f=%s kHz\n", inputs[0].c_str(),
                inputs[1].c_str(), inputs[2].c_str(), inputs[3].c_str());
    std::printf("parts       U=%.6g V R1=%.6g Ohm R2=%.6g Ohm C=%.6g F fT=%.6g Hz\n",
                c.supplyVoltage, c.collectorResistance, c.baseResistance, c.capacitance,
                c.cutoffFrequency);
    std::printf("predicted   period=%.6g s output=%.6g Hz\n", c.expectedPeriod,
                1 / c.expectedPeriod);
    std::printf("status      %s %s\n", StatusName(result.status), result.message.c_str());
    if (result.measurements) {
        const sim::OutputMeasurements& m = *result.measurements;
        std::printf("simulated   period=%.6g s output=%.6g Hz (x%.3f predicted) periods=%d\n",
                    m.period, m.frequency, m.frequency * c.expectedPeriod, m.periods);
        std::printf(
            "            duty=%.4f rise=%.4g s fall=%.4g s swing=%.6g V (%.6g..%.6g) "
            "max base=%.6g V\n",
            m.dutyCycle, m.riseTime.value_or(-1), m.fallTime.value_or(-1), m.swing, m.lowLevel,
            m.highLevel, m.maxBaseVoltage);
    }
    std::printf("points      %zu written, %zu on the chart\n", result.waveform.size(),
                result.chart.time.size());
    std::printf("time        ngspice %.3f s, whole simulation %.3f s\n", result.elapsedSeconds,
                wall);
    return result.status == sim::SimulationStatus::Measured ||
                   result.status == sim::SimulationStatus::NotMeasured
               ? 0
               : 3;
}
