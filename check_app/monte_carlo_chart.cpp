// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "check_app/monte_carlo_chart.h"

#include "chart/chart_axes.h"
#include "chart/histogram.h"
#include "text/quantity_format.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QEvent>
#include <QGraphicsScene>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>

#include <algorithm>
#include <array>

namespace quellarin {
namespace {

// The most ticks RoundTicks may place on the frequency axis; the count axis below gets at most
// six.
constexpr int kFrequencyTicks = 8;
constexpr int kCountTicks = 6;

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Mixes each channel linearly: share 0 gives `from` and share 1 gives `to`, so 0.18 of text over
// base is a faint grid. The result is always opaque, since no alpha is carried over.
QColor Blend(const QColor& from, const QColor& to, double share) {
    const auto mix = [share](float a, float b) { return a + (b - a) * static_cast<float>(share); };
    return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()),
                            mix(from.blueF(), to.blueF()));
}

// The bars', the nominal value's and the predicted range's colours for a background: blue,
// vermilion and green, deep on a light page and pale on a dark one; each stands out from its
// background by 5:1 or more, from white and from the dark theme's base alike.
std::array<QColor, 3> HistogramColours(const QColor& background) {
    // A lightness of 128 or more counts as a light page and gets the deep colours; anything darker
    // gets the pale ones.
    if (background.lightness() >= 128)
        return {QColor(0x15, 0x65, 0xc0), QColor(0xc6, 0x28, 0x28), QColor(0x2e, 0x7d, 0x32)};
    return {QColor(0x64, 0xb5, 0xf6), QColor(0xff, 0x8a, 0x80), QColor(0x81, 0xc7, 0x84)};
}

// A category axis whose labels sit on the round tick values themselves, formatted with the given
// decimal separator and coloured from the palette.
QCategoryAxis* TickAxis(double low, double high, int mostTicks, const QString& title,
                        const std::string& separator, const QPalette& palette, const QFont& font) {
    const AxisTicks ticks = RoundTicks(low, high, mostTicks);
    auto* axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setRange(low, high);
    // The first category starts at the axis's own low end, so the first label's interval begins
    // where the axis does.
    axis->setStartValue(low);
    for (const double value : ticks.values) {
        // Tick values outside low..high are skipped, so no label is placed beyond the axis.
        if (value >= low && value <= high)
            axis->append(Q(TickLabel(value, ticks.decimals, separator)), value);
    }
    const QColor text = palette.color(QPalette::Text);
    // The grid lies 18% of the way from the base to the text, and the axis line lies halfway from
    // that grid to the text, so the axis line is darker than the grid.
    const QColor grid = Blend(palette.color(QPalette::Base), text, 0.18);
    axis->setTitleText(title);
    axis->setTitleBrush(text);
    axis->setTitleFont(font);
    axis->setLabelsColor(text);
    axis->setLabelsFont(font);
    axis->setLinePenColor(Blend(grid, text, 0.5));
    axis->setGridLineColor(grid);
    return axis;
}

// A vertical line at x from 0 to `top`.
QLineSeries* Mark(double x, double top, const QPen& pen, const QString& name) {
    auto* line = new QLineSeries;
    line->setName(name);
    line->setPen(pen);
    line->append(x, 0);
    line->append(x, top);
    return line;
}

QChart* BuildChart(const std::optional<MonteCarloStatistics>& statistics, const QPalette& palette,
                   const QFont& font, const std::string& separator) {
    auto* chart = new QChart;
    const QColor background = palette.color(QPalette::Base);
    const QColor text = palette.color(QPalette::Text);
    chart->setBackgroundBrush(background);
    chart->setBackgroundRoundness(0);
    chart->setBackgroundPen(Qt::NoPen);
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->legend()->setLabelColor(text);
    chart->legend()->setFont(font);
    // With no statistics or no frequencies the chart keeps its background and legend style but has
    // no series and no axes: an empty plot.
    if (!statistics || statistics->frequenciesHz.empty())
        return chart;

    const MonteCarloStatistics& s = *statistics;
    const Histogram histogram =
        MakeHistogram(s.frequenciesHz, HistogramBinCount(s.frequenciesHz.size()));
    // The right edge of the last bin; with low 900 Hz, width 20 Hz and 5 bins it is 1000 Hz.
    const double histogramHigh =
        histogram.low + histogram.width * static_cast<double>(histogram.counts.size());
    // The axis holds the runs, the predicted range and the nominal frequency together.
    double low = std::min({histogram.low, s.predicted.minHz, s.nominalHz});
    double high = std::max({histogramHigh, s.predicted.maxHz, s.nominalHz});
    // Four per cent of the span is added on each side: 900..1000 Hz becomes 896..1004 Hz. The low
    // end is clamped at 0, so the axis never shows negative frequencies.
    const double margin = 0.04 * (high - low);
    low = std::max(0.0, low - margin);
    high += margin;
    // The unit is chosen from the high end, and every x value below goes through x(), so the
    // series and the axis use the same scale.
    const UnitPrefix unit = ChooseFrequencyUnit(high);
    const auto x = [&unit](double hz) { return hz / unit.scale; };
    // The tallest bin sets the count axis; the result is dereferenced, so the histogram must hold
    // at least one bin.
    const std::size_t most = *std::max_element(histogram.counts.begin(), histogram.counts.end());
    const AxisTicks countTicks = RoundTicks(0, static_cast<double>(most), kCountTicks);
    // The top of the count axis is the tallest bin widened to whole tick intervals; the band and
    // the marks reach this height, not just the tallest bar.
    const double top = WidenToInterval(0, static_cast<double>(most), countTicks.interval).high;

    const std::array<QColor, 3> colours = HistogramColours(background);
    std::vector<QAbstractSeries*> series;

    // The predicted range behind everything, a pale band of the third colour.
    auto* bandTop = new QLineSeries;
    // The band's upper line runs at `top` from the predicted minimum to the maximum; with no lower
    // series the area fills down to zero.
    bandTop->append(x(s.predicted.minHz), top);
    bandTop->append(x(s.predicted.maxHz), top);
    auto* band = new QAreaSeries(bandTop);
    bandTop->setParent(band);  // an area series does not own the line it fills under
    band->setName(QStringLiteral("Диапазон по прогнозу проверки"));
    // The band is only 35% of the way towards green, so it stays pale behind the bars, which are
    // 75% of the way towards blue.
    QColor bandColour = Blend(background, colours[2], 0.35);
    band->setBrush(bandColour);
    band->setPen(QPen(colours[2], 1));
    series.push_back(band);

    // The bars: one outline of steps, filled down to the axis.
    auto* outline = new QLineSeries;
    // Each bin adds four points: up its left edge, across at its count, down its right edge. For a
    // count of 7 these are (from,0), (from,7), (to,7), (to,0), so the outline drops to zero
    // between bins.
    for (std::size_t i = 0; i < histogram.counts.size(); ++i) {
        const double from = x(histogram.low + histogram.width * static_cast<double>(i));
        const double to = x(histogram.low + histogram.width * static_cast<double>(i + 1));
        const auto count = static_cast<double>(histogram.counts[i]);
        outline->append(from, 0);
        outline->append(from, count);
        outline->append(to, count);
        outline->append(to, 0);
    }
    auto* bars = new QAreaSeries(outline);
    outline->setParent(bars);
    bars->setName(QStringLiteral("Прогоны ngspice"));
    bars->setBrush(Blend(background, colours[0], 0.75));
    bars->setPen(QPen(colours[0], 1));
    series.push_back(bars);

    // A flat cap keeps the dashed line from running past 0 and `top`.
    QPen nominal(colours[1], 2.5, Qt::DashLine);
    nominal.setCapStyle(Qt::FlatCap);
    series.push_back(Mark(x(s.nominalHz), top, nominal, QStringLiteral("Номинал по прогнозу")));
    QLineSeries* p99 = nullptr;
    // The percentile lines appear only when both percentiles are known; p99 is kept so its legend
    // entry can be hidden.
    if (s.percentile1Hz && s.percentile99Hz) {
        QPen percentile(text, 1.5, Qt::DotLine);
        series.push_back(
            Mark(x(*s.percentile1Hz), top, percentile, QStringLiteral("1-й и 99-й процентили")));
        p99 = Mark(x(*s.percentile99Hz), top, percentile, QString());
        series.push_back(p99);
    }

    QCategoryAxis* frequency =
        TickAxis(x(low), x(high), kFrequencyTicks,
                 QStringLiteral("Частота на выходе, ") +
                     QString::fromUtf8(unit.symbol.data(), qsizetype(unit.symbol.size())),
                 separator, palette, font);
    QCategoryAxis* runs =
        TickAxis(0, top, kCountTicks, QStringLiteral("Прогонов"), separator, palette, font);
    chart->addAxis(frequency, Qt::AlignBottom);
    chart->addAxis(runs, Qt::AlignLeft);
    // Each series is added to the chart before its axes are attached, and it takes both axes, so
    // its x and y map onto the same ranges as the ticks.
    for (QAbstractSeries* each : series) {
        chart->addSeries(each);
        each->attachAxis(frequency);
        each->attachAxis(runs);
    }
    // The two percentiles share one entry of the legend.
    if (p99 != nullptr) {
        // The 99th percentile's marker is hidden, and the 1st percentile's named entry stands for
        // both dotted lines.
        for (QLegendMarker* marker : chart->legend()->markers(p99))
            marker->setVisible(false);
    }
    return chart;
}

}  // namespace

// Rebuild with no statistics yet gives the empty plot from the first showing on.
MonteCarloChart::MonteCarloChart(QWidget* parent) : QChartView(parent) {
    setObjectName(QStringLiteral("monteCarloChart"));
    setRenderHint(QPainter::Antialiasing);
    setFrameShape(QFrame::NoFrame);
    setMinimumSize(360, 260);
    setAccessibleName(QStringLiteral("Гистограмма частоты на выходе"));
    Rebuild();
}

// Both values are kept, so palette and font changes can rebuild the same data with the same
// separator.
void MonteCarloChart::Show(const std::optional<MonteCarloStatistics>& statistics,
                           const std::string& separator) {
    statistics_ = statistics;
    separator_ = separator;
    Rebuild();
}

QImage MonteCarloChart::RenderImage(QSize size, qreal pixelRatio) const {
    // The image holds size × pixelRatio device pixels, and its ratio is set so the chart below is
    // laid out in logical units.
    QImage image(size * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(palette().color(QPalette::Base));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QGraphicsScene scene;
    // A fresh chart is built in a local scene, so the view's own chart is untouched. The Base fill
    // above shows wherever the chart draws nothing.
    QChart* chart = BuildChart(statistics_, palette(), font(), separator_);
    scene.addItem(chart);  // the scene deletes it
    chart->setGeometry(QRectF(QPointF(0, 0), size));
    const QRectF area(QPointF(0, 0), size);
    scene.render(&painter, area, area);
    return image;
}

void MonteCarloChart::changeEvent(QEvent* event) {
    QChartView::changeEvent(event);
    // Colours and fonts are fixed into the axes and series when the chart is built, so a change of
    // palette or font needs a new chart.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        Rebuild();
}

void MonteCarloChart::Rebuild() {
    // setChart gives up ownership of the previous chart, so it is deleted here once the new one is
    // in place.
    QChart* old = chart();
    setChart(BuildChart(statistics_, palette(), font(), separator_));
    delete old;
    setBackgroundBrush(palette().color(QPalette::Base));
}

}  // namespace quellarin
