// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The waveform that the netlist's control block writes, read back and checked.
//
//   data file text --ReadWaveform--> Waveform (or a message)
//
// The netlist has ngspice's "wrdata" write one header line naming the columns and then one line
// per time point: time, the four node voltages v(c1), v(c2), v(b1), v(b2), and the collector and
// base currents of both transistors, in C-locale numbers with sixteen digits. That plain table is
// easier to check than a rawfile (one header to compare, one row per point, a cut row is visible)
// and is the same text a user opens in a spreadsheet. The reader trusts nothing: a wrong header,
// a short or long row, a word, NaN or infinity, time that runs backwards or too few points each
// give a message. Two rows at the same time keep the later one.
//
// ngspice counts a device's current as flowing into the terminal. A p-n-p transistor's collector
// and base currents flow out of it, so the waveform keeps them with the sign turned: a conducting
// transistor's collector current is positive, as the designed "Iк = 8 мА" is.

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quellarin::sim {

// The traces, in the order of the data file's columns after the time.
enum class Trace : std::size_t {
    CollectorVoltage1,
    CollectorVoltage2,  // the output
    BaseVoltage1,
    BaseVoltage2,
    CollectorCurrent1,
    CollectorCurrent2,
    BaseCurrent1,
    BaseCurrent2,
};
inline constexpr std::size_t kTraceCount = 8;

enum class Quantity { Voltage, Current };

struct TraceColumn {
    Trace trace;
    std::string_view vector;     // ngspice's name of it: "v(c1)", "@qvt1[ic]"
    std::string_view name;       // as the chart and the CSV name it: "Uк VT1"
    std::string_view csvHeader;  // "Uк VT1 (В)"
    Quantity quantity;
};

// Every trace, in column order.
std::span<const TraceColumn> TraceColumns();
const TraceColumn& ColumnOf(Trace trace);

struct Waveform {
    std::vector<double> time;        // s, strictly increasing
    std::vector<double> collector1;  // V, collector of VT1 (node c1)
    std::vector<double> collector2;  // V, collector of VT2, the output (node c2)
    std::vector<double> base1;       // V, base of VT1 (node b1)
    std::vector<double> base2;       // V, base of VT2 (node b2)
    // A, out of the collectors and the bases of VT1 and VT2
    std::vector<double> collectorCurrent1;
    std::vector<double> collectorCurrent2;
    std::vector<double> baseCurrent1;
    std::vector<double> baseCurrent2;

    std::size_t size() const { return time.size(); }
    const std::vector<double>& Values(Trace trace) const;
    std::vector<double>& Values(Trace trace);
};

// Fewer points than this are no waveform to measure or plot.
inline constexpr std::size_t kFewestWaveformPoints = 10;

// The header line's words that the reader expects: "time v(c1) … @qvt2[ib]".
std::string ExpectedWaveformColumns();

// The waveform, or a message in Russian (UTF-8).
std::variant<Waveform, std::string> ReadWaveform(std::string_view text);

// The waveform as CSV for a spreadsheet: a header row and one row per point, every trace, numbers
// with the caller's decimal separator; the fields are separated by ';' when that separator is a
// comma, else by ','.
std::string WaveformCsv(const Waveform& waveform, std::string_view decimalSeparator);

}  // namespace quellarin::sim
