// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "check_app/waveform_plot.h"

#include "chart/trace_points.h"
#include "check_app/svg_export.h"
#include "check_app/value_labels.h"

#include <QCategoryAxis>
#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quellarin {
namespace {

// Room between a chart's edge and what it draws, and a pane's share of the height beside the
// currents' pane.
constexpr int kMargin = 4;
constexpr double kVoltageShare = 0.56;
// Labelled ticks: one per this many pixels of the axis, within bounds.
constexpr int kPixelsPerTimeTick = 90;
constexpr int kPixelsPerValueTick = 36;

constexpr UnitPrefix kVolt{"В", 0, 1.0};

QString Q(std::string_view text) {
    return FromUtf8(text);
}

// `from` moved towards `to` by `share`.
QColor Blend(const QColor& from, const QColor& to, double share) {
    const auto mix = [share](float a, float b) { return a + (b - a) * static_cast<float>(share); };
    return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()),
                            mix(from.blueF(), to.blueF()));
}

int Ticks(double pixels, int perTick, int fewest, int most) {
    return std::clamp(static_cast<int>(pixels / perTick), fewest, most);
}

bool OfTransistor2(sim::Trace trace) {
    return trace == sim::Trace::CollectorVoltage2 || trace == sim::Trace::BaseVoltage2 ||
           trace == sim::Trace::CollectorCurrent2 || trace == sim::Trace::BaseCurrent2;
}

bool OfBase(sim::Trace trace) {
    return trace == sim::Trace::BaseVoltage1 || trace == sim::Trace::BaseVoltage2 ||
           trace == sim::Trace::BaseCurrent1 || trace == sim::Trace::BaseCurrent2;
}

// An axis labelled at the round ticks of `scale`, over `range`; values in `base` units.
void SetTicks(QCategoryAxis* axis, const ViewRange& range, const AxisScale& scale,
              const UnitPrefix& base, const std::string& separator) {
    for (const QString& label : axis->categoriesLabels())
        axis->remove(label);
    const double low = range.low / base.scale;
    const double high = range.high / base.scale;
    axis->setRange(low, high);
    axis->setStartValue(low);
    const double toBase = scale.unit.scale / base.scale;
    const double slack = 1e-9 * (high - low);
    for (const double tick : scale.ticks.values) {
        const double at = tick * toBase;
        if (at >= low - slack && at <= high + slack)
            axis->append(Q(TickLabel(tick, scale.ticks.decimals, separator)), at);
    }
}

QString AxisTitle(const char* quantity, const UnitPrefix& unit) {
    return QString::fromUtf8(quantity) + QStringLiteral(", ") + Q(unit.symbol);
}

}  // namespace

std::array<QColor, 2> TransistorColours(const QColor& background) {
    // Blue and orange: deep on a light page, pale on a dark one; each stands out from its
    // background by 3.5:1 or more, from white, Adwaita's grey and the dark theme's base alike.
    if (background.lightness() >= 128)
        return {QColor(0x15, 0x65, 0xc0), QColor(0xc2, 0x54, 0x00)};
    return {QColor(0x64, 0xb5, 0xf6), QColor(0xff, 0xab, 0x40)};
}

QPen TracePen(sim::Trace trace, const QColor& background) {
    const std::array<QColor, 2> colours = TransistorColours(background);
    const bool output = trace == sim::Trace::CollectorVoltage2;
    const bool current2 = trace == sim::Trace::CollectorCurrent2;
    QPen pen(colours[OfTransistor2(trace) ? 1 : 0], output ? 2.5 : current2 ? 2.0 : 1.5);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::RoundJoin);
    if (OfBase(trace))
        pen.setDashPattern({4, 2.5});
    return pen;
}

ViewRange& PlotState::Values(sim::Quantity quantity) {
    return quantity == sim::Quantity::Voltage ? voltage : current;
}

const ViewRange& PlotState::Values(sim::Quantity quantity) const {
    return quantity == sim::Quantity::Voltage ? voltage : current;
}

const ViewRange& PlotState::Limits(sim::Quantity quantity) const {
    return quantity == sim::Quantity::Voltage ? limits.voltage : limits.current;
}

PlotLimits LimitsOf(const sim::Waveform& waveform) {
    PlotLimits limits{{0, 1}, {0, 1}, {0, 1}};
    if (waveform.size() < 2)
        return limits;
    limits.time = {std::min(0.0, waveform.time.front()), waveform.time.back()};
    for (const sim::Quantity quantity : {sim::Quantity::Voltage, sim::Quantity::Current}) {
        double low = 0;
        double high = 0;
        for (const sim::TraceColumn& column : sim::TraceColumns()) {
            if (column.quantity != quantity)
                continue;
            const std::vector<double>& values = waveform.Values(column.trace);
            const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
            low = std::min(low, *lowest);
            high = std::max(high, *highest);
        }
        // A flat trace still gets a scale: a volt, or a microampere.
        const double least = quantity == sim::Quantity::Voltage ? 1.0 : 1e-6;
        if (high - low < least)
            high = low + least;
        const double margin = 0.1 * (high - low);
        (quantity == sim::Quantity::Voltage ? limits.voltage : limits.current) = {low - margin,
                                                                                  high + margin};
    }
    return limits;
}

ViewRange FittedValues(const sim::Waveform& waveform,
                       const std::array<bool, sim::kTraceCount>& shown, sim::Quantity quantity,
                       const PlotLimits& limits) {
    const ViewRange& whole = quantity == sim::Quantity::Voltage ? limits.voltage : limits.current;
    double low = 0;
    double high = 0;
    bool any = false;
    for (const sim::TraceColumn& column : sim::TraceColumns()) {
        if (column.quantity != quantity || !shown[static_cast<std::size_t>(column.trace)])
            continue;
        const std::vector<double>& values = waveform.Values(column.trace);
        if (values.empty())
            continue;
        const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
        low = any ? std::min(low, *lowest) : std::min(0.0, *lowest);
        high = any ? std::max(high, *highest) : std::max(0.0, *highest);
        any = true;
    }
    if (!any || !(high > low))
        return whole;
    const Unit unit = quantity == sim::Quantity::Voltage ? Unit::Volt : Unit::Ampere;
    const AxisScale scale = ScaleAxis(unit, low, high, 8);
    const AxisRange widened =
        WidenToInterval(low / scale.unit.scale, high / scale.unit.scale, scale.ticks.interval);
    return Chosen(widened.low * scale.unit.scale, widened.high * scale.unit.scale, whole);
}

struct WaveformPlot::Pane {
    sim::Quantity quantity;
    QChart* chart = nullptr;
    QCategoryAxis* time = nullptr;
    QCategoryAxis* values = nullptr;
    std::vector<std::pair<sim::Trace, QLineSeries*>> series;
    AxisScale scale{};
    UnitPrefix base = kVolt;
    bool shown = false;
    QRectF geometry;
};

WaveformPlot::WaveformPlot(QGraphicsScene& scene, bool interactive)
    : scene_(scene), interactive_(interactive) {
    for (const sim::Quantity quantity : {sim::Quantity::Voltage, sim::Quantity::Current}) {
        auto pane = std::make_unique<Pane>();
        pane->quantity = quantity;
        pane->chart = new QChart;
        pane->chart->setBackgroundRoundness(0);
        pane->chart->setBackgroundPen(Qt::NoPen);
        pane->chart->setMargins(QMargins(kMargin, kMargin, kMargin, kMargin));
        pane->chart->legend()->setAlignment(Qt::AlignTop);
        pane->chart->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
        pane->time = new QCategoryAxis;
        pane->values = new QCategoryAxis;
        for (QCategoryAxis* axis : {pane->time, pane->values})
            axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        pane->chart->addAxis(pane->time, Qt::AlignBottom);
        pane->chart->addAxis(pane->values, Qt::AlignLeft);
        for (const sim::TraceColumn& column : sim::TraceColumns()) {
            if (column.quantity != quantity)
                continue;
            auto* line = new QLineSeries;
            line->setName(Q(column.name));
            pane->chart->addSeries(line);
            line->attachAxis(pane->time);
            line->attachAxis(pane->values);
            pane->series.emplace_back(column.trace, line);
            const sim::Trace trace = column.trace;
            for (QLegendMarker* marker : pane->chart->legend()->markers(line)) {
                QObject::connect(marker, &QLegendMarker::clicked, pane->chart, [this, trace] {
                    if (legendClicked)
                        legendClicked(trace);
                });
            }
        }
        scene_.addItem(pane->chart);
        (quantity == sim::Quantity::Voltage ? voltage_ : current_) = std::move(pane);
    }
}

WaveformPlot::~WaveformPlot() = default;

void WaveformPlot::SetLook(const QPalette& palette, const QFont& font,
                           const std::string& separator) {
    palette_ = palette;
    font_ = font;
    separator_ = separator;
    const QColor background = palette.color(QPalette::Base);
    const QColor text = palette.color(QPalette::Text);
    const QColor grid = Blend(background, text, 0.16);
    for (Pane* pane : {voltage_.get(), current_.get()}) {
        pane->chart->setBackgroundBrush(background);
        pane->chart->setPlotAreaBackgroundVisible(false);
        pane->chart->legend()->setLabelColor(text);
        pane->chart->legend()->setFont(font);
        for (QCategoryAxis* axis : {pane->time, pane->values}) {
            axis->setTitleBrush(text);
            axis->setTitleFont(font);
            axis->setLabelsColor(text);
            axis->setLabelsFont(font);
            axis->setLinePenColor(Blend(grid, text, 0.5));
            axis->setGridLineColor(grid);
        }
        for (const auto& [trace, line] : pane->series)
            line->setPen(TracePen(trace, background));
    }
}

void WaveformPlot::Update(const PlotState& state, const QRectF& area) {
    drawn_ = state;
    area_ = area;
    if (state.Empty()) {
        voltage_->shown = true;
        current_->shown = false;
        voltage_->chart->setVisible(true);
        current_->chart->setVisible(false);
        voltage_->chart->legend()->setVisible(false);
        for (QCategoryAxis* axis : {voltage_->time, voltage_->values})
            axis->setVisible(false);
        for (const auto& entry : voltage_->series) {
            entry.second->clear();
            entry.second->setVisible(false);
        }
        voltage_->geometry = area;
        voltage_->chart->setGeometry(area);
        return;
    }

    bool anyVoltage = false;
    bool anyCurrent = false;
    for (const sim::TraceColumn& column : sim::TraceColumns()) {
        if (state.shown[static_cast<std::size_t>(column.trace)])
            (column.quantity == sim::Quantity::Voltage ? anyVoltage : anyCurrent) = true;
    }
    voltage_->shown = anyVoltage || !anyCurrent;
    current_->shown = anyCurrent;
    if (voltage_->shown && current_->shown) {
        const double split = std::round(area.top() + kVoltageShare * area.height());
        voltage_->geometry = QRectF(area.left(), area.top(), area.width(), split - area.top());
        current_->geometry = QRectF(area.left(), split, area.width(), area.bottom() - split);
    } else {
        voltage_->geometry = area;
        current_->geometry = area;
    }

    timeBase_ = ChooseTimeUnit(state.limits.time.Span());
    timeScale_ = ScaleAxis(Unit::Second, state.time.low, state.time.high,
                           Ticks(area.width(), kPixelsPerTimeTick, 3, 10));
    for (Pane* pane : {voltage_.get(), current_.get()}) {
        pane->chart->setVisible(pane->shown);
        if (pane->shown)
            UpdatePane(*pane, state, area.width());
    }
    Align(area);
}

void WaveformPlot::UpdatePane(Pane& pane, const PlotState& state, double plotWidth) {
    const ViewRange& range = state.Values(pane.quantity);
    const bool voltage = pane.quantity == sim::Quantity::Voltage;
    const ViewRange& limits = state.Limits(pane.quantity);
    pane.base = voltage ? kVolt : ChooseAxisUnit(Unit::Ampere, limits.low, limits.high);
    pane.scale = ScaleAxis(voltage ? Unit::Volt : Unit::Ampere, range.low, range.high,
                           Ticks(pane.geometry.height(), kPixelsPerValueTick, 3, 9));
    pane.chart->legend()->setVisible(true);
    for (QCategoryAxis* axis : {pane.time, pane.values})
        axis->setVisible(true);
    SetTicks(pane.time, state.time, timeScale_, timeBase_, separator_);
    SetTicks(pane.values, range, pane.scale, pane.base, separator_);
    // The quantities' letters, as on a graph in a textbook: short enough for a low pane.
    pane.time->setTitleText(AxisTitle("t", timeScale_.unit));
    pane.values->setTitleText(AxisTitle(voltage ? "U" : "I", pane.scale.unit));
    // The time's labels once, under the lowest pane.
    const bool timeLabels = !(voltage && current_->shown);
    pane.time->setLabelsVisible(timeLabels);
    pane.time->setTitleVisible(timeLabels);

    const auto buckets = static_cast<std::size_t>(std::max(plotWidth, 100.0));
    const QColor background = palette_.color(QPalette::Base);
    for (const auto& [trace, line] : pane.series) {
        const bool shown = state.shown[static_cast<std::size_t>(trace)];
        line->setVisible(shown);
        if (shown) {
            const TracePoints points = Decimate(state.waveform->time, state.waveform->Values(trace),
                                                state.time.low, state.time.high, buckets);
            QList<QPointF> drawn;
            drawn.reserve(static_cast<qsizetype>(points.time.size()));
            for (std::size_t i = 0; i < points.time.size(); ++i)
                drawn.append(
                    QPointF(points.time[i] / timeBase_.scale, points.values[i] / pane.base.scale));
            line->replace(drawn);
        } else {
            line->clear();
        }
        // Hiding a series hides its legend entry: an interactive legend keeps it, dimmed, so
        // that a click brings the trace back.
        for (QLegendMarker* marker : pane.chart->legend()->markers(line)) {
            marker->setVisible(shown || interactive_);
            QColor label = palette_.color(QPalette::Text);
            QPen pen = TracePen(trace, background);
            if (!shown) {
                label = Blend(background, label, 0.45);
                QColor faded = pen.color();
                faded.setAlphaF(0.35f);
                pen.setColor(faded);
            }
            marker->setLabelBrush(label);
            marker->setPen(pen);
        }
    }
}

void WaveformPlot::Align(const QRectF& area) {
    // Each chart lays itself out around its axes' labels; the panes then take the widest
    // left and right room of the two, so that their plot areas line up.
    std::vector<Pane*> shown;
    for (Pane* pane : {voltage_.get(), current_.get()}) {
        if (pane->shown)
            shown.push_back(pane);
    }
    const auto layOut = [](Pane* pane, const QMargins& margins) {
        pane->chart->setMargins(margins);
        pane->chart->setGeometry(pane->geometry);
        if (QGraphicsLayout* layout = pane->chart->layout())
            layout->activate();
    };
    const QMargins base(kMargin, kMargin, kMargin, kMargin);
    double left = 0;
    double right = 0;
    for (Pane* pane : shown) {
        layOut(pane, base);
        const QRectF plot = pane->chart->plotArea();
        left = std::max(left, plot.left());
        right = std::max(right, pane->geometry.width() - plot.right());
    }
    if (shown.size() < 2)
        return;
    for (Pane* pane : shown) {
        const QRectF plot = pane->chart->plotArea();
        const int moreLeft = static_cast<int>(std::round(left - plot.left()));
        const int moreRight =
            static_cast<int>(std::round(right - (pane->geometry.width() - plot.right())));
        layOut(pane, QMargins(kMargin + moreLeft, kMargin, kMargin + moreRight, kMargin));
    }
    (void)area;
}

QRectF WaveformPlot::PlotArea(sim::Quantity quantity) const {
    const Pane& pane = quantity == sim::Quantity::Voltage ? *voltage_ : *current_;
    if (!pane.shown || drawn_.Empty())
        return {};
    return pane.chart->mapRectToScene(pane.chart->plotArea());
}

QRectF WaveformPlot::LegendArea(sim::Quantity quantity) const {
    const Pane& pane = quantity == sim::Quantity::Voltage ? *voltage_ : *current_;
    if (!pane.shown || drawn_.Empty() || !pane.chart->legend()->isVisible())
        return {};
    return pane.chart->legend()->sceneBoundingRect();
}

QRectF WaveformPlot::LegendEntry(sim::Trace trace) const {
    const QRectF legend = LegendArea(PaneOf(trace));
    if (legend.isEmpty())
        return {};
    const Pane& pane = PaneOf(trace) == sim::Quantity::Voltage ? *voltage_ : *current_;
    const QString name = Q(sim::ColumnOf(trace).name);
    for (QGraphicsItem* item : scene_.items(legend)) {
        const auto* text = dynamic_cast<const QGraphicsTextItem*>(item);
        if (text != nullptr && text->isVisible() && text->toPlainText() == name &&
            pane.chart->isAncestorOf(text))
            return text->sceneBoundingRect();
    }
    return {};
}

bool WaveformPlot::Shows(sim::Quantity quantity) const {
    return !drawn_.Empty() &&
           (quantity == sim::Quantity::Voltage ? voltage_->shown : current_->shown);
}

const AxisScale& WaveformPlot::ValueScale(sim::Quantity quantity) const {
    return quantity == sim::Quantity::Voltage ? voltage_->scale : current_->scale;
}

double WaveformPlot::XOf(double time) const {
    const QRectF plot = PlotArea(voltage_->shown ? sim::Quantity::Voltage : sim::Quantity::Current);
    return plot.left() + (time - drawn_.time.low) / drawn_.time.Span() * plot.width();
}

double WaveformPlot::TimeAt(double x) const {
    const QRectF plot = PlotArea(voltage_->shown ? sim::Quantity::Voltage : sim::Quantity::Current);
    return drawn_.time.low + (x - plot.left()) / plot.width() * drawn_.time.Span();
}

double WaveformPlot::YOf(sim::Quantity quantity, double value) const {
    const QRectF plot = PlotArea(quantity);
    const ViewRange& range = drawn_.Values(quantity);
    return plot.bottom() - (value - range.low) / range.Span() * plot.height();
}

double WaveformPlot::ValueAt(sim::Quantity quantity, double y) const {
    const QRectF plot = PlotArea(quantity);
    const ViewRange& range = drawn_.Values(quantity);
    return range.low + (plot.bottom() - y) / plot.height() * range.Span();
}

void WaveformPlot::PaintOverlay(QPainter& painter, const PlotState& state, bool withCursor,
                                std::vector<SvgText>* texts) const {
    const QColor background = palette_.color(QPalette::Base);
    const QColor text = palette_.color(QPalette::Text);
    const auto write = [&](SvgText t) {
        if (texts != nullptr)
            texts->push_back(std::move(t));
        else
            DrawSvgText(painter, t);
    };
    if (state.Empty()) {
        SvgText hint;
        hint.text = QStringLiteral("Здесь будет график: нажмите «Моделировать» (F9).");
        hint.pixelSize = PixelSize(font_);
        hint.colour = Blend(background, text, 0.6);
        hint.anchor = SvgText::Anchor::Middle;
        hint.position = QPointF(area_.center().x(), area_.center().y());
        write(hint);
        return;
    }

    std::vector<QRectF> plots;
    for (const sim::Quantity quantity : {sim::Quantity::Voltage, sim::Quantity::Current}) {
        if (Shows(quantity))
            plots.push_back(PlotArea(quantity));
    }
    if (plots.empty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF top = plots.front();
    const auto inView = [&](std::optional<double> t) {
        return t && *t >= state.time.low && *t <= state.time.high;
    };

    // The span between the markers, shaded; then each marker with its number.
    if (state.markers[0] && state.markers[1]) {
        const double a = std::clamp(XOf(*state.markers[0]), top.left(), top.right());
        const double b = std::clamp(XOf(*state.markers[1]), top.left(), top.right());
        QColor shade = palette_.color(QPalette::Highlight);
        shade.setAlphaF(0.12f);
        for (const QRectF& plot : plots)
            painter.fillRect(QRectF(std::min(a, b), plot.top(), std::fabs(b - a), plot.height()),
                             shade);
    }
    const qreal labelSize = PixelSize(font_);
    for (std::size_t m = 0; m < state.markers.size(); ++m) {
        if (!inView(state.markers[m]))
            continue;
        const double x = XOf(*state.markers[m]);
        QPen pen(text, 1.25, Qt::DashLine);
        pen.setCosmetic(true);
        painter.setPen(pen);
        for (const QRectF& plot : plots)
            painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        // The number in a box at the top, on the plot's own background.
        const QRectF box(x - labelSize * 0.55, top.top(), labelSize * 1.1, labelSize * 1.3);
        painter.setPen(QPen(text, 1));
        painter.setBrush(background);
        painter.drawRect(box);
        SvgText number;
        number.text = QString::number(m + 1);
        number.pixelSize = labelSize;
        number.bold = true;
        number.colour = text;
        number.anchor = SvgText::Anchor::Middle;
        number.position = QPointF(x, box.top() + labelSize * 1.0);
        write(number);
    }

    if (withCursor && inView(state.cursor)) {
        const double x = XOf(*state.cursor);
        QPen pen(palette_.color(QPalette::Highlight), 1);
        pen.setCosmetic(true);
        painter.setPen(pen);
        for (const QRectF& plot : plots)
            painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        // A dot where each shown trace reads.
        for (const sim::TraceColumn& column : sim::TraceColumns()) {
            if (!state.shown[static_cast<std::size_t>(column.trace)] || !Shows(column.quantity))
                continue;
            const std::optional<double> value = quellarin::ValueAt(
                state.waveform->time, state.waveform->Values(column.trace), *state.cursor);
            if (!value)
                continue;
            const QRectF plot = PlotArea(column.quantity);
            const double y = YOf(column.quantity, *value);
            if (y < plot.top() || y > plot.bottom())
                continue;
            painter.setPen(QPen(background, 1.5));
            painter.setBrush(TracePen(column.trace, background).color());
            painter.drawEllipse(QPointF(x, y), 3.5, 3.5);
        }
    }
    painter.restore();
}

}  // namespace quellarin
