// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The simulated waveforms drawn with Qt Charts in a graphics scene: a pane of voltages and, while
// a current is shown, a pane of currents below it, both over the same time axis and with their
// plot areas aligned, so that one cursor line runs through both. The same plot draws in the
// window (WaveformChart) and into a saved picture.
//
//   PlotState (the waveform, the traces shown, the ranges, cursor and markers)
//       --Update(state, area)--> the charts laid out in `area` --PaintOverlay--> cursor, markers
//
// Separate panes rather than a second value axis: each pane's grid reads in one unit, a trace is
// never matched against the wrong axis, and volts and milliamperes never cross each other.
//
// The colours come from the palette: the plot's background is the palette's base, its text and
// axes the palette's text. A transistor has a colour (VT1 blue, VT2 orange: told apart by every
// common kind of colour blindness, and by lightness), a terminal a line (the collector solid,
// the base dashed), and the output, VT2's collector, is the widest line. Each colour stands out
// from its background by 3:1 or more, light or dark.

#include "chart/chart_axes.h"
#include "chart/view_range.h"
#include "sim/waveform.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QPen>
#include <QRectF>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QCategoryAxis;
class QChart;
class QGraphicsScene;
class QLineSeries;
class QPainter;

namespace quellarin {

struct SvgText;

// The colours of VT1's and VT2's traces on a background.
std::array<QColor, 2> TransistorColours(const QColor& background);
// The pen of a trace on a background.
QPen TracePen(sim::Trace trace, const QColor& background);

// How far each axis may go: the run's time from 0, the values of all traces of a quantity with a
// margin (0 V included, where the emitters are).
struct PlotLimits {
    ViewRange time;
    ViewRange voltage;
    ViewRange current;
};
PlotLimits LimitsOf(const sim::Waveform& waveform);

// The values of the shown traces of `quantity` over the whole run, widened to round ticks and
// kept within the limits: what an axis shows before any zoom.
ViewRange FittedValues(const sim::Waveform& waveform,
                       const std::array<bool, sim::kTraceCount>& shown, sim::Quantity quantity,
                       const PlotLimits& limits);

struct PlotState {
    std::shared_ptr<const sim::Waveform> waveform;  // nothing: an empty plot
    PlotLimits limits{};
    std::array<bool, sim::kTraceCount> shown{};
    ViewRange time{0, 1};                          // s
    ViewRange voltage{0, 1};                       // V
    ViewRange current{0, 1};                       // A
    std::optional<double> cursor;                  // s
    std::array<std::optional<double>, 2> markers;  // s: marker 1 and marker 2

    bool Empty() const { return waveform == nullptr || waveform->size() < 2; }
    ViewRange& Values(sim::Quantity quantity);
    const ViewRange& Values(sim::Quantity quantity) const;
    const ViewRange& Limits(sim::Quantity quantity) const;
};

// The pane a trace is drawn in.
inline sim::Quantity PaneOf(sim::Trace trace) {
    return sim::ColumnOf(trace).quantity;
}

class WaveformPlot {
public:
    // The charts go into `scene`, which owns them. An interactive plot keeps every trace of a
    // pane in its legend, the hidden ones dimmed, and reports clicks on them; a saved one lists
    // the shown traces alone.
    WaveformPlot(QGraphicsScene& scene, bool interactive);
    ~WaveformPlot();
    WaveformPlot(const WaveformPlot&) = delete;
    WaveformPlot& operator=(const WaveformPlot&) = delete;

    // The colours and the font; numbers with `separator`.
    void SetLook(const QPalette& palette, const QFont& font, const std::string& separator);
    // Draws `state` in `area` (scene coordinates).
    void Update(const PlotState& state, const QRectF& area);

    // The pane's plot area in scene coordinates; empty while the pane is not shown.
    QRectF PlotArea(sim::Quantity quantity) const;
    // The legend of a shown pane, in scene coordinates; empty otherwise.
    QRectF LegendArea(sim::Quantity quantity) const;
    // A trace's name in its pane's legend, where a click shows or hides it; empty when not shown.
    QRectF LegendEntry(sim::Trace trace) const;
    bool Shows(sim::Quantity quantity) const;
    // The axes' scales as last drawn: their units and ticks.
    const AxisScale& TimeScale() const { return timeScale_; }
    const AxisScale& ValueScale(sim::Quantity quantity) const;

    // Scene coordinates and the values under them, in the ranges last drawn.
    double XOf(double time) const;
    double TimeAt(double x) const;
    double YOf(sim::Quantity quantity, double value) const;
    double ValueAt(sim::Quantity quantity, double y) const;

    // The markers (and the cursor, with a dot on each shown trace where it reads) over the plot
    // areas, or the hint of an empty plot. Text goes to `texts` when given (a saved SVG writes
    // it itself), else it is drawn.
    void PaintOverlay(QPainter& painter, const PlotState& state, bool withCursor,
                      std::vector<SvgText>* texts = nullptr) const;

    // Called with the trace whose legend entry was clicked.
    std::function<void(sim::Trace)> legendClicked;

private:
    struct Pane;

    void UpdatePane(Pane& pane, const PlotState& state, double plotWidth);
    void Align(const QRectF& area);

    QGraphicsScene& scene_;
    bool interactive_;
    std::unique_ptr<Pane> voltage_;
    std::unique_ptr<Pane> current_;
    QPalette palette_;
    QFont font_;
    std::string separator_ = ",";
    PlotState drawn_;
    AxisScale timeScale_{};
    UnitPrefix timeBase_{};
    QRectF area_;
};

}  // namespace quellarin
