// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The astable in ngspice with parts that may differ between its two sides, for the tests and the
// measurements of the switch-level prediction. The netlist is the simulation's own
// (sim::BuildNetlist) with R3, R4 and C2 rewritten.

#include "check/switching_model.h"
#include "sim/circuit.h"
#include "sim/measure.h"
#include "sim/ngspice_run.h"
#include "sim/numbers.h"
#include "sim/waveform.h"

#include <optional>
#include <string>
#include <variant>

namespace quellarin::testing {

struct AstableTransistor {
    double gain;
    double cutoffHz;  // of the netlist's generic transistor, when there is no model
    std::optional<sim::TransistorModel> model;
    sim::ProtectionDiode diode = sim::ProtectionDiode::None;
    sim::DiodeModel diodeModel{};
};

// A transistor without junction capacitances and with a transit time of a millionth of the
// half-period: too short to matter, long enough for ngspice to resolve each switch (with none,
// some high-gain designs drifted into a slow state of both transistors half on).
inline AstableTransistor FastTransistor(double gain, double halfPeriodS) {
    return {gain, 0,
            sim::TransistorModel{
                "QFAST", {{"IS", 1e-14}, {"BF", gain}, {"TF", 1e-6 * halfPeriodS}}, {}}};
}

inline std::string ReplaceValue(std::string netlist, const std::string& element, double value) {
    const std::size_t at = netlist.find("\n" + element + " ");
    if (at == std::string::npos)
        return netlist;
    const std::size_t lineEnd = netlist.find('\n', at + 1);
    const std::size_t valueAt = netlist.rfind(' ', lineEnd) + 1;
    return netlist.substr(0, valueAt) + sim::SpiceNumber(value, 9) + netlist.substr(lineEnd);
}

// The measured output, or why there is none.
inline std::variant<sim::OutputMeasurements, std::string> SimulateAstable(
    const std::string& ngspice, const AstableParts& parts, const AstableTransistor& transistor,
    double expectedPeriodS) {
    sim::CircuitValues values{};
    values.supplyVoltage = parts.supplyV;
    values.collectorResistance = parts.r1Ohm;
    values.baseResistance = parts.r2Ohm;
    values.capacitance = parts.c1Farad;
    values.gain = transistor.gain;
    values.cutoffFrequency = transistor.cutoffHz;
    values.transistor = transistor.model;
    values.diode = transistor.diode;
    values.diodeModel = transistor.diodeModel;
    values.expectedPeriod = expectedPeriodS;
    auto planned = sim::PlanSimulation(values, ".");
    if (auto* message = std::get_if<std::string>(&planned))
        return *message;
    std::string netlist = sim::BuildNetlist(values, std::get<sim::SimulationPlan>(planned));
    netlist = ReplaceValue(netlist, "R4", parts.r4Ohm);
    netlist = ReplaceValue(netlist, "R3", parts.r3Ohm);
    netlist = ReplaceValue(netlist, "C2", parts.c2Farad);
    const sim::RunOutcome outcome =
        sim::RunNgspice(ngspice, netlist, sim::kWaveformFileName, {}, nullptr, {});
    if (outcome.end != sim::RunEnd::Exited || !outcome.dataFile)
        return std::string("ngspice did not finish");
    auto waveform = sim::ReadWaveform(*outcome.dataFile);
    if (auto* message = std::get_if<std::string>(&waveform))
        return *message;
    auto measured = sim::MeasureOutput(std::get<sim::Waveform>(waveform), parts.supplyV, ".");
    if (auto* message = std::get_if<std::string>(&measured))
        return *message;
    return std::get<sim::OutputMeasurements>(measured);
}

}  // namespace quellarin::testing
