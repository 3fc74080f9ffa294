// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "check_app/waveform_view.h"

#include "chart/trace_points.h"
#include "check_app/value_labels.h"
#include "text/number_text.h"
#include "text/quantity_format.h"

#include <QEvent>
#include <QHeaderView>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace quellarin {
namespace {

// One row for the time above one row per trace; CheckChanged turns row r back into trace r − 1, so
// each trace's row is taken to be one past its enum value.
constexpr int kRows = 1 + static_cast<int>(sim::kTraceCount);

QString Q(std::string_view text) {
    return FromUtf8(text);
}

// A short stretch of the trace's line on the plot's background, for its row.
QIcon LineSample(sim::Trace trace, const QColor& background, qreal pixelRatio) {
    // The pixmap is sized in device pixels and tagged with the ratio, so at a ratio of 2 it holds
    // 60×28 pixels yet draws as 30×14, keeping the line sharp on a dense screen.
    const QSize size(30, 14);
    QPixmap pixmap(size * pixelRatio);
    pixmap.setDevicePixelRatio(pixelRatio);
    // Filled with the same background that TracePen is given, so the sample shows the pen against
    // the base it was chosen for.
    pixmap.fill(background);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(TracePen(trace, background));
    // Across the middle, 2 units in from each end: at 30×14 the line runs at y = 7 from x = 2 to x
    // = 28.
    painter.drawLine(QPointF(2, size.height() / 2.0),
                     QPointF(size.width() - 2, size.height() / 2.0));
    return QIcon(pixmap);
}

// Reading cells can be selected but neither edited nor checked, and they show kNoValue until
// UpdateReadout fills them.
QTableWidgetItem* Cell(const QString& text = kNoValue) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

// A trace's box with an edge in the text's colour: the style draws it a shade darker than the
// window, which a dark theme's table background swallows, and an unticked trace would show no box
// at all.
class TraceBoxDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The style draws the cell and its box first; the edge is then drawn over the box.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        // Only the checkable trace names get an edge; the time row and the reading cells are drawn
        // as the style draws them.
        if (!index.flags().testFlag(Qt::ItemIsUserCheckable))
            return;
        QStyleOptionViewItem item = option;
        // The copy is filled from the index, so subElementRect finds the indicator where the base
        // paint placed it.
        initStyleOption(&item, index);
        const QStyle* style = item.widget != nullptr ? item.widget->style() : nullptr;
        if (style == nullptr)
            return;
        const QRectF box =
            style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &item, item.widget);
        // On a selected row the edge takes the highlighted text's colour, so it stays visible on
        // the highlight.
        QColor edge = item.palette.color(item.state.testFlag(QStyle::State_Selected)
                                             ? QPalette::HighlightedText
                                             : QPalette::Text);
        edge.setAlphaF(0.6);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(edge, 1));
        painter->setBrush(Qt::NoBrush);
        // Inset by half a pixel so that the 1-pixel pen lies on whole pixels inside the indicator
        // rather than straddling its border.
        painter->drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
        painter->restore();
    }
};

}  // namespace

// The chart sits above a table of fixed height, and the chart's signals keep the table's check
// boxes and readings in step with it.
WaveformView::WaveformView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("waveformView"));
    chart_ = new WaveformChart;
    table_ = new QTableWidget(kRows, 5);
    table_->setObjectName(QStringLiteral("traceTable"));
    table_->setAccessibleName(QStringLiteral("Кривые графика и их значения у курсора и маркеров"));
    table_->setHorizontalHeaderLabels({QStringLiteral("Кривая"), QStringLiteral("Курсор"),
                                       QStringLiteral("Маркер 1"), QStringLiteral("Маркер 2"),
                                       QStringLiteral("2 − 1")});
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setTabKeyNavigation(false);
    table_->setWordWrap(false);
    // Parented to the table, so it is deleted together with it.
    table_->setItemDelegateForColumn(kTraceColumn, new TraceBoxDelegate(table_));
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The readings as wide as the longest they can be, the difference (with 1/Δt) the rest.
    QHeaderView* header = table_->horizontalHeader();
    header->setSectionResizeMode(kTraceColumn, QHeaderView::ResizeToContents);
    // The reading columns keep a fixed width: the sample reading's width plus 12, so changing
    // values never move the columns.
    const int reading = fontMetrics().horizontalAdvance(QStringLiteral("−0000,00 мкА")) + 12;
    for (const int column : {kCursorColumn, kMarker1Column, kMarker2Column}) {
        header->setSectionResizeMode(column, QHeaderView::Fixed);
        header->resizeSection(column, reading);
    }
    // The difference column takes the remaining width, since it may also carry 1/Δt.
    header->setSectionResizeMode(kDeltaColumn, QHeaderView::Stretch);
    table_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);

    // Row 0 reads times rather than values and has no box to tick.
    auto* time = Cell(QStringLiteral("Время t"));
    table_->setItem(0, kTraceColumn, time);
    for (const sim::TraceColumn& column : sim::TraceColumns()) {
        auto* item = new QTableWidgetItem(Q(column.name));
        // Ticking a name emits itemChanged, which reaches CheckChanged with this row.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setToolTip(QStringLiteral("Показать или скрыть кривую (пробел)"));
        table_->setItem(RowOf(column.trace), kTraceColumn, item);
    }
    // Every reading cell exists from the start, so the table_->item calls in UpdateReadout always
    // find an item.
    for (int row = 0; row < kRows; ++row) {
        for (int column = kCursorColumn; column <= kDeltaColumn; ++column)
            table_->setItem(row, column, Cell());
    }
    // As tall as its rows, so that every trace shows without scrolling.
    const int height = table_->horizontalHeader()->sizeHint().height() +
                       kRows * table_->verticalHeader()->defaultSectionSize() +
                       2 * table_->frameWidth();
    // Header, then every row at its default height, then the frame at the top and at the bottom.
    table_->setFixedHeight(height);
    // The keyboard starts on the first trace's box, nothing highlighted until it gets there.
    table_->selectionModel()->setCurrentIndex(
        table_->model()->index(RowOf(sim::Trace::CollectorVoltage1), kTraceColumn),
        QItemSelectionModel::NoUpdate);

    // The chart takes all spare height (stretch 1); the table keeps its fixed height.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(chart_, 1);
    layout->addWidget(table_);

    connect(table_, &QTableWidget::itemChanged, this,
            [this](QTableWidgetItem* item) { CheckChanged(item->row()); });
    // Readings are refreshed on a view change too, because their units follow the scales the axes
    // show.
    connect(chart_, &WaveformChart::TracesChanged, this, &WaveformView::UpdateChecks);
    connect(chart_, &WaveformChart::ReadoutChanged, this, &WaveformView::UpdateReadout);
    connect(chart_, &WaveformChart::ViewChanged, this, &WaveformView::UpdateReadout);
    // With no waveform yet the state is empty, so every reading starts as kNoValue.
    UpdateChecks();
    UpdateIcons();
    UpdateReadout();
}

void WaveformView::Show(std::shared_ptr<const sim::Waveform> waveform,
                        const std::string& separator) {
    // Stored before the refresh so that the readings use the new separator.
    separator_ = separator;
    chart_->Show(std::move(waveform), separator);
    UpdateReadout();
}

void WaveformView::CheckChanged(int row) {
    // updating_ stops the check states set by UpdateChecks and UpdateIcons from feeding back into
    // the chart; row 0 is the time row and has no trace.
    if (updating_ || row < 1)
        return;
    const auto trace = static_cast<sim::Trace>(row - 1);
    chart_->SetTraceShown(trace, table_->item(row, kTraceColumn)->checkState() == Qt::Checked);
}

void WaveformView::UpdateChecks() {
    // setCheckState emits itemChanged; the flag keeps these programmatic changes from reaching
    // SetTraceShown.
    updating_ = true;
    for (const sim::TraceColumn& column : sim::TraceColumns()) {
        table_->item(RowOf(column.trace), kTraceColumn)
            ->setCheckState(chart_->IsTraceShown(column.trace) ? Qt::Checked : Qt::Unchecked);
    }
    updating_ = false;
}

void WaveformView::UpdateIcons() {
    // Icons are drawn on the palette's Base, the colour the plot uses for its background, and at
    // this widget's pixel ratio.
    const QColor background = palette().color(QPalette::Base);
    updating_ = true;
    for (const sim::TraceColumn& column : sim::TraceColumns()) {
        table_->item(RowOf(column.trace), kTraceColumn)
            ->setIcon(LineSample(column.trace, background, devicePixelRatioF()));
    }
    updating_ = false;
}

void WaveformView::UpdateReadout() {
    const PlotState& state = chart_->State();
    // Cursor, marker 1 and marker 2, in the same order as their columns from kCursorColumn
    // onwards.
    const std::array<std::optional<double>, 3> times = {state.cursor, state.markers[0],
                                                        state.markers[1]};
    // A cell is written only when its text changes, so an unchanged reading emits no itemChanged.
    const auto set = [this](int row, int column, const QString& text) {
        QTableWidgetItem* item = table_->item(row, column);
        if (item->text() != text)
            item->setText(text);
    };
    // An empty plot has no waveform or fewer than two samples; every reading shows kNoValue.
    if (state.Empty()) {
        for (int row = 0; row < kRows; ++row) {
            for (int column = kCursorColumn; column <= kDeltaColumn; ++column)
                set(row, column, kNoValue);
        }
        return;
    }
    // Each quantity in the unit its axis shows.
    const AxisScale& timeScale = chart_->Plot().TimeScale();
    // A shown pane's readings use its axis's unit; a hidden pane's quantity gets a scale computed
    // from its current value range, so its readings still carry a unit.
    const auto scaleOf = [&](sim::Quantity quantity) {
        if (chart_->Plot().Shows(quantity))
            return chart_->Plot().ValueScale(quantity);
        const ViewRange& range = state.Values(quantity);
        return ScaleAxis(quantity == sim::Quantity::Voltage ? Unit::Volt : Unit::Ampere, range.low,
                         range.high, 8);
    };
    // The value is written in the scale's unit with the chosen separator, followed by a space and
    // the unit's symbol.
    const auto text = [this](double value, const AxisScale& scale) {
        return Q(AxisValueText(value, scale, separator_)) + u' ' + Q(scale.unit.symbol);
    };

    for (int i = 0; i < 3; ++i)
        set(0, kCursorColumn + i,
            times[static_cast<std::size_t>(i)]
                ? text(*times[static_cast<std::size_t>(i)], timeScale)
                : kNoValue);
    const bool both = state.markers[0] && state.markers[1];
    if (both) {
        // Marker 2 minus marker 1, so the result is negative when marker 2 lies before marker 1.
        const double dt = *state.markers[1] - *state.markers[0];
        QString delta = text(dt, timeScale);
        // A zero Δt gets no frequency, since 1/0 has no finite value; fabs keeps the frequency
        // positive, so Δt = −2 ms shows 1/Δt as 500 Hz.
        if (dt != 0)
            delta += QStringLiteral(" (1/Δt ") +
                     Q(FormatQuantity(1 / std::fabs(dt), Unit::Hertz, separator_)) + u')';
        set(0, kDeltaColumn, delta);
    } else {
        set(0, kDeltaColumn, kNoValue);
    }

    for (const sim::TraceColumn& column : sim::TraceColumns()) {
        const int row = RowOf(column.trace);
        // Each trace's readings are written in the unit of its quantity's pane.
        const AxisScale scale = scaleOf(column.quantity);
        const std::vector<double>& values = state.waveform->Values(column.trace);
        std::array<std::optional<double>, 3> read;
        for (std::size_t i = 0; i < 3; ++i) {
            // A reading stays empty while its time is unset, and its cell then shows kNoValue.
            if (times[i])
                read[i] = ValueAt(state.waveform->time, values, *times[i]);
            set(row, kCursorColumn + static_cast<int>(i),
                read[i] ? text(*read[i], scale) : kNoValue);
        }
        set(row, kDeltaColumn, read[1] && read[2] ? text(*read[2] - *read[1], scale) : kNoValue);
    }
}

void WaveformView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A palette change, such as switching between a light and a dark theme, changes the Base
    // colour, so the line samples are redrawn on the new background.
    if (event->type() == QEvent::PaletteChange)
        UpdateIcons();
}

}  // namespace quellarin
