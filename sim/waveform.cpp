// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/waveform.h"

#include <algorithm>
#include <array>

#include "sim/numbers.h"
#include "text/number_text.h"

namespace quellarin::sim {

namespace {

// ColumnOf indexes this table by the Trace value, so its rows must stay in the enum's order; it
// also sets the order of the data file's columns that ReadWaveform expects.
constexpr std::array<TraceColumn, kTraceCount> kTraceColumns = {{
    {Trace::CollectorVoltage1, "v(c1)", "Uк VT1", "Uк VT1 (В)", Quantity::Voltage},
    {Trace::CollectorVoltage2, "v(c2)", "Uк VT2 — выход", "Uк VT2 = Uвых (В)", Quantity::Voltage},
    {Trace::BaseVoltage1, "v(b1)", "Uб VT1", "Uб VT1 (В)", Quantity::Voltage},
    {Trace::BaseVoltage2, "v(b2)", "Uб VT2", "Uб VT2 (В)", Quantity::Voltage},
    {Trace::CollectorCurrent1, "@qvt1[ic]", "Iк VT1", "Iк VT1 (А)", Quantity::Current},
    {Trace::CollectorCurrent2, "@qvt2[ic]", "Iк VT2", "Iк VT2 (А)", Quantity::Current},
    {Trace::BaseCurrent1, "@qvt1[ib]", "Iб VT1", "Iб VT1 (А)", Quantity::Current},
    {Trace::BaseCurrent2, "@qvt2[ib]", "Iб VT2", "Iб VT2 (А)", Quantity::Current},
}};

// Entry i is the Waveform member that holds trace i. Values, ReadWaveform and WaveformCsv rely on
// it keeping the same order as kTraceColumns.
constexpr std::array<std::vector<double> Waveform::*, kTraceCount> kMembers = {
    &Waveform::collector1,   &Waveform::collector2,        &Waveform::base1,
    &Waveform::base2,        &Waveform::collectorCurrent1, &Waveform::collectorCurrent2,
    &Waveform::baseCurrent1, &Waveform::baseCurrent2,
};

// Time comes first, then one column per trace, giving nine fields per line.
constexpr std::size_t kColumnCount = 1 + kTraceCount;

// Line numbers count from 1 and include blank lines, so they match what an editor shows.
std::string AtRow(std::size_t line) {
    return "Данные ngspice, строка " + std::to_string(line) + ": ";
}

// Splits a line at spaces and tabs.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t i = 0;
    while (i < line.size()) {
        // Runs of spaces or tabs give no empty fields, and neither do leading or trailing ones. A
        // '\r' is not a separator, so the caller strips it first.
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        if (i > start)
            fields.push_back(line.substr(start, i - start));
    }
    return fields;
}

std::string Cell(double value, std::string_view decimalSeparator) {
    return WithSeparator(SpiceNumber(value), decimalSeparator);
}

}  // namespace

std::span<const TraceColumn> TraceColumns() {
    return kTraceColumns;
}

const TraceColumn& ColumnOf(Trace trace) {
    return kTraceColumns[static_cast<std::size_t>(trace)];
}

const std::vector<double>& Waveform::Values(Trace trace) const {
    return this->*kMembers[static_cast<std::size_t>(trace)];
}

std::vector<double>& Waveform::Values(Trace trace) {
    return this->*kMembers[static_cast<std::size_t>(trace)];
}

std::string ExpectedWaveformColumns() {
    std::string words = "time";
    for (const TraceColumn& column : kTraceColumns)
        words += " " + std::string(column.vector);
    return words;
}

std::variant<Waveform, std::string> ReadWaveform(std::string_view text) {
    // Index 0 of both arrays is time and index i + 1 is trace i, so one loop over a row can fill
    // every column.
    Waveform waveform;
    std::array<std::vector<double>*, kColumnCount> columns{};
    columns[0] = &waveform.time;
    for (std::size_t i = 0; i < kTraceCount; ++i)
        columns[i + 1] = &(waveform.*kMembers[i]);
    std::array<std::string_view, kColumnCount> names{};
    names[0] = "time";
    for (std::size_t i = 0; i < kTraceCount; ++i)
        names[i + 1] = kTraceColumns[i].vector;
    std::size_t lineNumber = 0;
    bool header = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // A last line without '\n' is refused, so a file cut off mid-row never yields a partial
        // point.
        if (end == std::string_view::npos)
            return AtRow(lineNumber + 1) + "строка оборвана: файл кончается не концом строки.";
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const std::vector<std::string_view> fields = Fields(line);
        // Blank lines are skipped anywhere, even before the header.
        if (fields.empty())
            continue;
        if (!header) {
            // The header must match word for word, case included, so a netlist writing other
            // vectors or another order is caught here, before any number is read.
            if (fields.size() != names.size() ||
                !std::equal(fields.begin(), fields.end(), names.begin()))
                return "Данные ngspice не начинаются с ожидаемых столбцов «" +
                       ExpectedWaveformColumns() + "».";
            header = true;
            continue;
        }
        if (fields.size() != names.size())
            return AtRow(lineNumber) + "ожидалось " + std::to_string(names.size()) +
                   " чисел, а их " + std::to_string(fields.size()) + ".";
        std::array<double, kColumnCount> row{};
        for (std::size_t i = 0; i < row.size(); ++i) {
            const std::optional<double> value = ReadPlainNumber(fields[i]);
            if (!value)
                return AtRow(lineNumber) + "«" + std::string(fields[i].substr(0, 32)) +
                       "» — не конечное число.";
            row[i] = *value;
        }
        if (!waveform.time.empty()) {
            // Equal times are allowed only to be replaced, which keeps time strictly increasing.
            // For rows at 0, 1e-9 and 1e-9, the second point is popped and the third row's values
            // are pushed, leaving two points.
            if (row[0] < waveform.time.back())
                return AtRow(lineNumber) + "время идёт назад.";
            // A repeated time point keeps its later values.
            if (row[0] == waveform.time.back())
                for (std::vector<double>* column : columns)
                    column->pop_back();
        }
        // The currents as they leave the transistor (see the header).
        for (std::size_t i = 0; i < row.size(); ++i) {
            // The i - 1 skips the time column. Zero is kept as it is, so no -0.0 is stored. A
            // collector current read as -0.008 is stored as 0.008.
            const bool current = i > 0 && kTraceColumns[i - 1].quantity == Quantity::Current;
            columns[i]->push_back(current && row[i] != 0 ? -row[i] : row[i]);
        }
    }
    // No header means the text had no non-blank line at all.
    if (!header)
        return std::string("ngspice не записал данных: файл пуст.");
    // A header with no rows reaches this check with zero points and is refused here.
    if (waveform.size() < kFewestWaveformPoints)
        return "ngspice записал только " + std::to_string(waveform.size()) +
               " точек — этого мало для измерений.";
    return waveform;
}

std::string WaveformCsv(const Waveform& waveform, std::string_view decimalSeparator) {
    // With a comma as the decimal mark, ';' keeps the numbers' commas from splitting fields.
    const char separator = decimalSeparator == "," ? ';' : ',';
    std::string csv = "t (с)";
    for (const TraceColumn& column : kTraceColumns) {
        csv += separator;
        csv += column.csvHeader;
    }
    csv += "\r\n";
    for (std::size_t row = 0; row < waveform.size(); ++row) {
        csv += Cell(waveform.time[row], decimalSeparator);
        // The cells follow kMembers, which has the same order as the header written from
        // kTraceColumns above.
        for (const auto member : kMembers) {
            csv += separator;
            csv += Cell((waveform.*member)[row], decimalSeparator);
        }
        csv += "\r\n";
    }
    return csv;
}

}  // namespace quellarin::sim
