// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The waveform that the netlist's control block writes, read back and checked.
//
//   data file text --ReadWaveform--> Waveform (or a message)
//
// The netlist has ngspice's "wrdata" write one header line naming the columns and then one line
// per time point: time, v(c1), v(c2), v(b1), v(b2), in C-locale numbers with sixteen digits. That
// plain table is easier to check than a rawfile (one header to compare, one row per point, a cut
// row is visible) and is the same text a user opens in a spreadsheet. The reader trusts nothing:
// a wrong header, a short or long row, a word, NaN or infinity, time that runs backwards or too
// few points each give a message. Two rows at the same time keep the later one.

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quellarin::sim {

struct Waveform {
    std::vector<double> time;        // s, strictly increasing
    std::vector<double> collector1;  // V, collector of VT1 (node c1)
    std::vector<double> collector2;  // V, collector of VT2, the output (node c2)
    std::vector<double> base1;       // V, base of VT1 (node b1)
    std::vector<double> base2;       // V, base of VT2 (node b2)

    std::size_t size() const { return time.size(); }
};

// Fewer points than this are no waveform to measure or plot.
inline constexpr std::size_t kFewestWaveformPoints = 10;

// The waveform, or a message in Russian (UTF-8).
std::variant<Waveform, std::string> ReadWaveform(std::string_view text);

// The waveform as CSV for a spreadsheet: a header row and one row per point, numbers with the
// caller's decimal separator; the fields are separated by ';' when that separator is a comma,
// else by ','.
std::string WaveformCsv(const Waveform& waveform, std::string_view decimalSeparator);

}  // namespace quellarin::sim
