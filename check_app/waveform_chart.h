// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The simulated waveforms a designer can measure on: the whole run from t = 0, zoomed and panned
// by mouse and keyboard, a cursor that follows the pointer, and two markers.
//
//   mouse: the wheel zooms the time about the pointer, or over an axis that axis alone (Ctrl
//          with the wheel: the values under the pointer, Shift: pans the time); a drag draws a
//          rubber band to zoom into (a flat band, the time alone); a drag with the middle
//          button, or with Ctrl, pans; a click puts marker 1, Shift with a click marker 2; a
//          double click shows the whole run; the right button offers the same in a menu; a
//          click on a legend entry shows or hides its trace.
//   keys:  + and − zoom the time about the cursor, Ctrl with them the values; the arrows pan;
//          Shift with Left and Right moves the cursor; 1 and 2 put a marker at the cursor,
//          Delete removes both; Home shows the whole run.
//
// The points drawn are cut down for the span on show at every zoom (chart/trace_points), so a
// run of a few hundred thousand points stays quick; the readouts read the waveform itself.
// Drawing is WaveformPlot's; the same plot renders to a PNG or an SVG of what is shown, under a
// caption naming the design.

#include "check_app/waveform_plot.h"

#include <QByteArray>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QSize>
#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace quellarin {

class WaveformChart : public QGraphicsView {
    Q_OBJECT

public:
    explicit WaveformChart(QWidget* parent = nullptr);
    ~WaveformChart() override;

    // Shows the whole run of `waveform` (nothing: an empty plot); numbers with `separator`. The
    // choice of traces stays; the cursor and markers go.
    void Show(std::shared_ptr<const sim::Waveform> waveform, const std::string& separator);
    bool HasTraces() const;
    const PlotState& State() const { return state_; }
    const WaveformPlot& Plot() const { return *plot_; }

    void SetTraceShown(sim::Trace trace, bool shown);
    bool IsTraceShown(sim::Trace trace) const;

    // The whole run and every shown trace in view.
    void ShowAll();
    // Zooms the time by `factor` (below 1 in) about `centre`, s.
    void ZoomTime(double factor, double centre);
    void ZoomValues(sim::Quantity quantity, double factor, double centre);
    // Moves the view by `share` of its span.
    void PanTime(double share);
    void PanValues(double share);
    // A marker (0: marker 1, 1: marker 2) at a time, or none.
    void SetMarker(std::size_t marker, std::optional<double> time);
    void SetCursor(std::optional<double> time);

    // The markers' times and the span between them, for a saved picture's caption; empty
    // unless both are set.
    QString MarkersText() const;

    // The chart alone at `size` (logical pixels), drawn at `pixelRatio`, under `caption` and
    // the markers' text.
    QImage RenderImage(QSize size, qreal pixelRatio, const QString& caption) const;
    // The same as an SVG document whose text other programs render as it is meant.
    QByteArray RenderSvg(QSize size, const QString& title, const QString& caption) const;

    // The size a saved picture has: a page-wide figure.
    static constexpr QSize kSavedSize{1000, 640};

Q_SIGNALS:
    // The range on show changed.
    void ViewChanged();
    // The cursor or a marker moved.
    void ReadoutChanged();
    // A trace was shown or hidden (from the legend).
    void TracesChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void drawForeground(QPainter* painter, const QRectF& rect) override;

private:
    enum class Drag { None, Pending, Band, Pan };
    // What lies under a point of the viewport.
    struct Spot {
        std::optional<sim::Quantity> pane;       // inside a pane's plot area
        std::optional<sim::Quantity> valueAxis;  // left of a pane's plot area
        bool timeAxis = false;                   // below the lowest plot area
    };

    void Refresh();
    void Restyle();
    Spot SpotAt(QPointF point) const;
    bool OverLegend(QPointF point) const;
    // The time under a viewport x, within the run.
    double TimeAtX(double x) const;
    void PutMarkerAt(std::size_t marker, double x);
    void FitValues(sim::Quantity quantity);

    QGraphicsScene scene_;
    std::unique_ptr<WaveformPlot> plot_;
    PlotState state_;
    std::string separator_ = ",";
    // An axis the user has not zoomed follows the traces shown.
    std::array<bool, 2> valuesFitted_ = {true, true};

    Drag drag_ = Drag::None;
    QPointF pressedAt_;
    QPointF draggedTo_;
    PlotState pressedState_;
    std::optional<sim::Quantity> dragPane_;
    // The markers before a click, for the double click that the click began.
    std::array<std::optional<double>, 2> markersBeforeClick_;
};

}  // namespace quellarin
