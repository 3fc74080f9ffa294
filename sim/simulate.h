// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One simulation of the designed circuit, from the values of its parts to the measured output,
// the whole waveform and the netlist that ran.
//
//   SimulationRequest --plan, netlist--> ngspice --data file--> waveform --> measurements
//
// Every way this can end is a status with one message in Russian: refused before running (the
// design cannot sensibly be simulated), failed (the simulator could not start, crashed, hung,
// flooded its output or wrote bad data), cancelled, ran without anything to measure (the circuit
// does not oscillate), or measured. Simulate never throws; it blocks until ngspice has ended, so
// a window runs it on a thread of its own and sets the cancel flag to stop it.

#include <atomic>
#include <functional>
#include <optional>
#include <string>

#include "sim/circuit.h"
#include "sim/measure.h"
#include "sim/ngspice_run.h"
#include "sim/waveform.h"

namespace quellarin::sim {

struct SimulationProgress {
    double elapsedSeconds;
    // 0..1, the share of the simulated time done, once ngspice has reported it (it does about
    // four times a second, so a short run may end before the first report).
    std::optional<double> fraction;
};

struct SimulationRequest {
    CircuitValues circuit;
    std::string ngspice;  // the executable: FindNgspice() in a window, a fake in the tests
    RunLimits limits;
    std::string decimalSeparator = ",";
    const std::atomic<bool>* cancel = nullptr;                // may be null
    std::function<void(const SimulationProgress&)> progress;  // called on Simulate's thread
};

enum class SimulationStatus {
    Measured,     // measurements, waveform and netlist
    NotMeasured,  // the run ended well but the output does not oscillate; the waveform
    Refused,      // not run; the message says why, the netlist is empty
    Failed,       // the simulator or its data failed; the message says how
    Cancelled,
};

struct SimulationResult {
    SimulationStatus status = SimulationStatus::Failed;
    std::string message;  // empty when measured
    std::string netlist;  // the netlist that ran, for a .cir export
    std::optional<OutputMeasurements> measurements;
    // Every point ngspice wrote, from the start-up on: for the chart and a CSV export. A run cut
    // short keeps what it wrote.
    Waveform waveform;
    std::string simulatorOutput;  // what ngspice printed (kept part), for a details view
    double elapsedSeconds = 0;
};

SimulationResult Simulate(const SimulationRequest& request) noexcept;

}  // namespace quellarin::sim
