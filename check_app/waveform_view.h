// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The waveform chart with its table of traces: one row for the time and one for each trace,
// whose first cell shows the trace's line and a box that shows or hides it, and whose other
// cells read the trace at the cursor, at marker 1 and marker 2, and the difference between the
// markers (with 1/Δt in the time's row). The values are the waveform's own, interpolated at
// each time, in the units the chart's axes show.
//
// A table rather than the chart's legend alone: a screen reader reads it, the keyboard reaches
// every box (Space), and one glance gives every value at once.

#include "check_app/waveform_chart.h"

#include <QWidget>

#include <memory>
#include <string>

class QLabel;
class QTableWidget;

namespace quellarin {

class WaveformView : public QWidget {
    Q_OBJECT

public:
    explicit WaveformView(QWidget* parent = nullptr);

    void Show(std::shared_ptr<const sim::Waveform> waveform, const std::string& separator);
    WaveformChart& Chart() const { return *chart_; }
    QTableWidget& Table() const { return *table_; }

    // The table's columns after the trace's own.
    enum Column { kTraceColumn, kCursorColumn, kMarker1Column, kMarker2Column, kDeltaColumn };
    // Its rows: the time, then the traces in sim::TraceColumns' order.
    static int RowOf(sim::Trace trace) { return 1 + static_cast<int>(trace); }

protected:
    void changeEvent(QEvent* event) override;

private:
    void UpdateReadout();
    void UpdateChecks();
    void UpdateIcons();
    void CheckChanged(int row);

    WaveformChart* chart_ = nullptr;
    QTableWidget* table_ = nullptr;
    std::string separator_ = ",";
    bool updating_ = false;
};

}  // namespace quellarin
