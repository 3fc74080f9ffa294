// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "check_app/waveform_chart.h"

#include "check/check_text.h"
#include "check_app/svg_export.h"
#include "check_app/value_labels.h"
#include "text/quantity_format.h"

#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QGraphicsItem>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace quellarin {
namespace {

// A notch of the wheel, and a press of + or −, zoom by these.
constexpr double kWheelZoom = 0.8;
constexpr double kKeyZoom = 0.5;
// A press of an arrow pans by this share of the span; Shift with one moves the cursor by this.
constexpr double kKeyPan = 0.1;
constexpr double kCursorStep = 0.01;
// A press that moves no further than this is a click; a rubber band flatter than this zooms
// the time alone.
constexpr double kClickSlack = 4;
constexpr double kFlatBand = 8;

// The default choice: both collectors and the base of VT2, as the check first showed them.
constexpr std::array<bool, sim::kTraceCount> kDefaultTraces = {true,  true,  false, true,
                                                               false, false, false, false};

const sim::Quantity kQuantities[] = {sim::Quantity::Voltage, sim::Quantity::Current};

std::size_t Index(sim::Quantity quantity) {
    return quantity == sim::Quantity::Voltage ? 0 : 1;
}

// The caption's lines, wrapped to `width`, never between a number and its unit or either side
// of "=": "3,9 нФ" and "h21э = 25" stay on one line.
std::vector<QString> Wrapped(const QString& text, const QFont& font, qreal width) {
    QString unbroken = text;
    for (qsizetype i = 1; i + 1 < unbroken.size(); ++i) {
        if (unbroken[i] == u' ' &&
            (unbroken[i - 1].isDigit() || unbroken[i - 1] == u'=' || unbroken[i + 1] == u'='))
            unbroken[i] = QChar(0x00A0);
    }
    std::vector<QString> lines;
    QTextLayout layout(unbroken, font);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines.push_back(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

// What a saved picture is drawn with: the window's palette, fonts sized for a figure.
struct Figure {
    QFont font;
    QFont captionFont;
    std::vector<QString> caption;
    qreal captionHeight = 0;
};

// The caption's paragraphs, each wrapped to the picture's width.
Figure LayOutFigure(QSize size, const QStringList& paragraphs) {
    Figure figure;
    figure.font.setPixelSize(13);
    figure.captionFont.setPixelSize(14);
    const qreal margin = 10;
    for (const QString& paragraph : paragraphs) {
        if (paragraph.isEmpty())
            continue;
        for (QString& line : Wrapped(paragraph, figure.captionFont, size.width() - 2 * margin))
            figure.caption.push_back(std::move(line));
    }
    const QFontMetricsF metrics(figure.captionFont);
    figure.captionHeight =
        figure.caption.empty()
            ? 0
            : 2 * margin + metrics.lineSpacing() * static_cast<qreal>(figure.caption.size());
    return figure;
}

std::vector<SvgText> CaptionTexts(const Figure& figure, const QColor& colour) {
    std::vector<SvgText> texts;
    const QFontMetricsF metrics(figure.captionFont);
    qreal baseline = 10 + metrics.ascent();
    for (const QString& line : figure.caption) {
        SvgText text;
        text.text = line;
        text.position = QPointF(10, baseline);
        text.pixelSize = figure.captionFont.pixelSize();
        text.colour = colour;
        texts.push_back(text);
        baseline += metrics.lineSpacing();
    }
    return texts;
}

}  // namespace

WaveformChart::WaveformChart(QWidget* parent) : QGraphicsView(parent) {
    setObjectName(QStringLiteral("waveformChart"));
    setScene(&scene_);
    setRenderHint(QPainter::Antialiasing);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(360, 220);
    setAccessibleName(QStringLiteral("График напряжений и токов"));
    setAccessibleDescription(QStringLiteral(
        "Колесо мыши масштабирует время, над осью — эту ось; протяжка увеличивает выделенное; "
        "щелчок ставит маркер 1, Shift и щелчок — маркер 2; двойной щелчок или Home показывает "
        "весь прогон. Клавиши: плюс и минус — масштаб времени, с Ctrl — значений; стрелки "
        "сдвигают; Shift со стрелками ведёт курсор; 1 и 2 ставят маркеры у курсора, Delete "
        "убирает их."));
    state_.shown = kDefaultTraces;
    plot_ = std::make_unique<WaveformPlot>(scene_, true);
    plot_->legendClicked = [this](sim::Trace trace) {
        SetTraceShown(trace, !IsTraceShown(trace));
        Q_EMIT TracesChanged();
    };
    Restyle();
}

WaveformChart::~WaveformChart() {
    // The charts belong to the scene, which goes before the plot that points at them.
    plot_.reset();
}

void WaveformChart::Show(std::shared_ptr<const sim::Waveform> waveform,
                         const std::string& separator) {
    const bool separatorChanged = separator != separator_;
    separator_ = separator;
    state_.waveform = std::move(waveform);
    state_.cursor.reset();
    state_.markers = {};
    if (separatorChanged)
        Restyle();
    if (!state_.Empty())
        state_.limits = LimitsOf(*state_.waveform);
    ShowAll();
    // A keyboard user on the chart gets a cursor to move, as on taking the focus.
    if (hasFocus() && !state_.Empty())
        state_.cursor = (state_.time.low + state_.time.high) / 2;
    Q_EMIT ReadoutChanged();
}

bool WaveformChart::HasTraces() const {
    return !state_.Empty();
}

void WaveformChart::SetTraceShown(sim::Trace trace, bool shown) {
    const auto i = static_cast<std::size_t>(trace);
    if (state_.shown[i] == shown)
        return;
    state_.shown[i] = shown;
    const sim::Quantity quantity = PaneOf(trace);
    if (!state_.Empty() && valuesFitted_[Index(quantity)])
        FitValues(quantity);
    Refresh();
}

bool WaveformChart::IsTraceShown(sim::Trace trace) const {
    return state_.shown[static_cast<std::size_t>(trace)];
}

void WaveformChart::FitValues(sim::Quantity quantity) {
    state_.Values(quantity) = FittedValues(*state_.waveform, state_.shown, quantity, state_.limits);
    valuesFitted_[Index(quantity)] = true;
}

void WaveformChart::ShowAll() {
    if (!state_.Empty()) {
        state_.time = state_.limits.time;
        for (const sim::Quantity quantity : kQuantities)
            FitValues(quantity);
    }
    Refresh();
}

void WaveformChart::ZoomTime(double factor, double centre) {
    if (state_.Empty())
        return;
    state_.time = Zoomed(state_.time, centre, factor, state_.limits.time);
    Refresh();
}

void WaveformChart::ZoomValues(sim::Quantity quantity, double factor, double centre) {
    if (state_.Empty())
        return;
    state_.Values(quantity) =
        Zoomed(state_.Values(quantity), centre, factor, state_.Limits(quantity));
    valuesFitted_[Index(quantity)] = false;
    Refresh();
}

void WaveformChart::PanTime(double share) {
    if (state_.Empty())
        return;
    state_.time = Panned(state_.time, share, state_.limits.time);
    Refresh();
}

void WaveformChart::PanValues(double share) {
    if (state_.Empty())
        return;
    for (const sim::Quantity quantity : kQuantities) {
        state_.Values(quantity) = Panned(state_.Values(quantity), share, state_.Limits(quantity));
        valuesFitted_[Index(quantity)] = false;
    }
    Refresh();
}

void WaveformChart::SetMarker(std::size_t marker, std::optional<double> time) {
    if (time && !state_.Empty())
        time = std::clamp(*time, state_.limits.time.low, state_.limits.time.high);
    state_.markers.at(marker) = time;
    viewport()->update();
    Q_EMIT ReadoutChanged();
}

void WaveformChart::SetCursor(std::optional<double> time) {
    if (time && !state_.Empty())
        time = std::clamp(*time, state_.limits.time.low, state_.limits.time.high);
    if (time == state_.cursor)
        return;
    state_.cursor = time;
    viewport()->update();
    Q_EMIT ReadoutChanged();
}

void WaveformChart::Refresh() {
    plot_->Update(state_, QRectF(QPointF(0, 0), viewport()->size()));
    viewport()->update();
    Q_EMIT ViewChanged();
}

void WaveformChart::Restyle() {
    QPalette palette = this->palette();
    plot_->SetLook(palette, font(), separator_);
    setBackgroundBrush(palette.color(QPalette::Base));
    Refresh();
}

void WaveformChart::resizeEvent(QResizeEvent* event) {
    QGraphicsView::resizeEvent(event);
    setSceneRect(QRectF(QPointF(0, 0), viewport()->size()));
    Refresh();
}

void WaveformChart::changeEvent(QEvent* event) {
    QGraphicsView::changeEvent(event);
    // The dark theme can arrive while the program runs.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        Restyle();
}

WaveformChart::Spot WaveformChart::SpotAt(QPointF point) const {
    Spot spot;
    if (state_.Empty())
        return spot;
    const QPointF at = mapToScene(point.toPoint());
    QRectF lowest;
    for (const sim::Quantity quantity : kQuantities) {
        const QRectF plot = plot_->PlotArea(quantity);
        if (plot.isEmpty())
            continue;
        lowest = plot;
        if (plot.contains(at))
            spot.pane = quantity;
        else if (at.x() < plot.left() && at.y() >= plot.top() && at.y() <= plot.bottom())
            spot.valueAxis = quantity;
    }
    spot.timeAxis = !lowest.isEmpty() && at.y() > lowest.bottom() && at.x() >= lowest.left() &&
                    at.x() <= lowest.right();
    return spot;
}

bool WaveformChart::OverLegend(QPointF point) const {
    const QPointF at = mapToScene(point.toPoint());
    for (const sim::Quantity quantity : kQuantities) {
        if (plot_->LegendArea(quantity).contains(at))
            return true;
    }
    return false;
}

double WaveformChart::TimeAtX(double x) const {
    return std::clamp(plot_->TimeAt(mapToScene(QPoint(static_cast<int>(x), 0)).x()),
                      state_.limits.time.low, state_.limits.time.high);
}

void WaveformChart::PutMarkerAt(std::size_t marker, double x) {
    SetMarker(marker, TimeAtX(x));
}

void WaveformChart::wheelEvent(QWheelEvent* event) {
    const Spot spot = SpotAt(event->position());
    const int steps = event->angleDelta().y();
    if (state_.Empty() || steps == 0 || (!spot.pane && !spot.valueAxis && !spot.timeAxis)) {
        event->ignore();
        return;
    }
    event->accept();
    const double factor = std::pow(kWheelZoom, steps / 120.0);
    const QPointF at = mapToScene(event->position().toPoint());
    if (spot.valueAxis || (spot.pane && (event->modifiers() & Qt::ControlModifier))) {
        const sim::Quantity quantity = spot.valueAxis ? *spot.valueAxis : *spot.pane;
        ZoomValues(quantity, factor, plot_->ValueAt(quantity, at.y()));
    } else if (spot.pane && (event->modifiers() & Qt::ShiftModifier)) {
        PanTime(-kKeyPan * steps / 120.0);
    } else {
        ZoomTime(factor, plot_->TimeAt(at.x()));
    }
}

void WaveformChart::mousePressEvent(QMouseEvent* event) {
    if (OverLegend(event->position())) {
        QGraphicsView::mousePressEvent(event);  // the legend's entries take their clicks
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const Spot spot = SpotAt(event->position());
    if (!spot.pane)
        return;
    pressedAt_ = event->position();
    draggedTo_ = pressedAt_;
    pressedState_ = state_;
    dragPane_ = spot.pane;
    markersBeforeClick_ = state_.markers;
    const bool pan =
        event->button() == Qt::MiddleButton ||
        (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier));
    if (pan)
        drag_ = Drag::Pan;
    else if (event->button() == Qt::LeftButton)
        drag_ = Drag::Pending;
    event->accept();
}

void WaveformChart::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    if (drag_ == Drag::None) {
        QGraphicsView::mouseMoveEvent(event);
        if (SpotAt(at).pane)
            SetCursor(TimeAtX(at.x()));
        return;
    }
    draggedTo_ = at;
    if (drag_ == Drag::Pending && QLineF(pressedAt_, at).length() > kClickSlack)
        drag_ = Drag::Band;
    if (drag_ == Drag::Pan) {
        // The point under the pointer stays under it.
        const QRectF plot = plot_->PlotArea(*dragPane_);
        const double dx = (at.x() - pressedAt_.x()) / plot.width();
        const double dy = (at.y() - pressedAt_.y()) / plot.height();
        state_.time = Panned(pressedState_.time, -dx, state_.limits.time);
        state_.Values(*dragPane_) =
            Panned(pressedState_.Values(*dragPane_), dy, state_.Limits(*dragPane_));
        if (std::fabs(dy) > 0)
            valuesFitted_[Index(*dragPane_)] = false;
        Refresh();
    }
    SetCursor(TimeAtX(at.x()));
    viewport()->update();
}

void WaveformChart::mouseReleaseEvent(QMouseEvent* event) {
    const Drag drag = drag_;
    drag_ = Drag::None;
    if (drag == Drag::None) {
        QGraphicsView::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    if (drag == Drag::Pending) {
        PutMarkerAt((event->modifiers() & Qt::ShiftModifier) ? 1 : 0, pressedAt_.x());
        return;
    }
    if (drag == Drag::Band) {
        const QPointF from = mapToScene(pressedAt_.toPoint());
        const QPointF to = mapToScene(draggedTo_.toPoint());
        const double t0 = TimeAtX(pressedAt_.x());
        const double t1 = TimeAtX(draggedTo_.x());
        if (std::fabs(to.y() - from.y()) >= kFlatBand) {
            const sim::Quantity quantity = *dragPane_;
            state_.Values(quantity) =
                Chosen(plot_->ValueAt(quantity, from.y()), plot_->ValueAt(quantity, to.y()),
                       state_.Limits(quantity));
            valuesFitted_[Index(quantity)] = false;
        }
        state_.time = Chosen(t0, t1, state_.limits.time);
        Refresh();
    }
    viewport()->update();
}

void WaveformChart::mouseDoubleClickEvent(QMouseEvent* event) {
    if (OverLegend(event->position()) || !SpotAt(event->position()).pane) {
        QGraphicsView::mouseDoubleClickEvent(event);
        return;
    }
    event->accept();
    drag_ = Drag::None;
    // The double click's first click put a marker: it is taken back.
    state_.markers = markersBeforeClick_;
    Q_EMIT ReadoutChanged();
    ShowAll();
}

void WaveformChart::contextMenuEvent(QContextMenuEvent* event) {
    if (state_.Empty())
        return;
    const double x = event->pos().x();
    const bool inPlot = SpotAt(event->pos()).pane.has_value();
    QMenu menu(this);
    QAction* first = menu.addAction(QStringLiteral("Поставить маркер &1 здесь"));
    QAction* second = menu.addAction(QStringLiteral("Поставить маркер &2 здесь"));
    first->setEnabled(inPlot);
    second->setEnabled(inPlot);
    QAction* remove = menu.addAction(QStringLiteral("&Убрать маркеры\tDelete"));
    remove->setEnabled(state_.markers[0] || state_.markers[1]);
    menu.addSeparator();
    QAction* all = menu.addAction(QStringLiteral("Показать &весь прогон\tHome"));
    QAction* chosen = menu.exec(event->globalPos());
    if (chosen == first)
        PutMarkerAt(0, x);
    else if (chosen == second)
        PutMarkerAt(1, x);
    else if (chosen == remove)
        SetMarker(0, std::nullopt), SetMarker(1, std::nullopt);
    else if (chosen == all)
        ShowAll();
}

void WaveformChart::keyPressEvent(QKeyEvent* event) {
    if (state_.Empty()) {
        QGraphicsView::keyPressEvent(event);
        return;
    }
    const bool control = event->modifiers() & Qt::ControlModifier;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const double centre =
        state_.cursor && *state_.cursor >= state_.time.low && *state_.cursor <= state_.time.high
            ? *state_.cursor
            : (state_.time.low + state_.time.high) / 2;
    const auto zoom = [&](double factor) {
        if (!control) {
            ZoomTime(factor, centre);
            return;
        }
        for (const sim::Quantity quantity : kQuantities) {
            const ViewRange& range = state_.Values(quantity);
            ZoomValues(quantity, factor, (range.low + range.high) / 2);
        }
    };
    const auto moveCursor = [&](double share) {
        const double from = state_.cursor.value_or(centre);
        const double to = from + share * state_.time.Span();
        SetCursor(to);
        // The view follows a cursor that leaves it.
        if (*state_.cursor < state_.time.low)
            PanTime((*state_.cursor - state_.time.low) / state_.time.Span());
        else if (*state_.cursor > state_.time.high)
            PanTime((*state_.cursor - state_.time.high) / state_.time.Span());
    };
    switch (event->key()) {
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            zoom(kKeyZoom);
            break;
        case Qt::Key_Minus:
        case Qt::Key_Underscore:
            zoom(1 / kKeyZoom);
            break;
        case Qt::Key_Left:
            shift ? moveCursor(-kCursorStep) : PanTime(-kKeyPan);
            break;
        case Qt::Key_Right:
            shift ? moveCursor(kCursorStep) : PanTime(kKeyPan);
            break;
        case Qt::Key_Up:
            PanValues(kKeyPan);
            break;
        case Qt::Key_Down:
            PanValues(-kKeyPan);
            break;
        case Qt::Key_Home:
            ShowAll();
            break;
        case Qt::Key_1:
        case Qt::Key_2:
            if (!state_.cursor)
                SetCursor(centre);
            SetMarker(event->key() == Qt::Key_1 ? 0 : 1, state_.cursor);
            break;
        case Qt::Key_Delete:
            SetMarker(0, std::nullopt);
            SetMarker(1, std::nullopt);
            break;
        default:
            QGraphicsView::keyPressEvent(event);
            return;
    }
    event->accept();
}

void WaveformChart::focusInEvent(QFocusEvent* event) {
    QGraphicsView::focusInEvent(event);
    // A keyboard user gets a cursor to move.
    if (!state_.cursor && !state_.Empty())
        SetCursor((state_.time.low + state_.time.high) / 2);
    viewport()->update();
}

void WaveformChart::focusOutEvent(QFocusEvent* event) {
    QGraphicsView::focusOutEvent(event);
    viewport()->update();
}

void WaveformChart::drawForeground(QPainter* painter, const QRectF& rect) {
    QGraphicsView::drawForeground(painter, rect);
    plot_->PaintOverlay(*painter, state_, true);
    if (drag_ == Drag::Band) {
        const QRectF band =
            QRectF(mapToScene(pressedAt_.toPoint()), mapToScene(draggedTo_.toPoint())).normalized();
        QColor fill = palette().color(QPalette::Highlight);
        fill.setAlphaF(0.2f);
        painter->setPen(QPen(palette().color(QPalette::Highlight), 1));
        painter->setBrush(fill);
        painter->drawRect(band);
    }
    // The keyboard's focus shows as a frame in the highlight colour.
    if (hasFocus()) {
        QPen pen(palette().color(QPalette::Highlight), 2);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(sceneRect()).adjusted(1, 1, -1, -1));
    }
}

QString WaveformChart::MarkersText() const {
    if (state_.Empty() || !state_.markers[0] || !state_.markers[1])
        return {};
    const AxisScale& scale = plot_->TimeScale();
    const auto time = [&](double t) {
        return FromUtf8(AxisValueText(t, scale, separator_)) + u' ' + FromUtf8(scale.unit.symbol);
    };
    const double dt = *state_.markers[1] - *state_.markers[0];
    QString text = QStringLiteral("Маркер 1: t = ") + time(*state_.markers[0]) +
                   QStringLiteral("; маркер 2: t = ") + time(*state_.markers[1]) +
                   QStringLiteral("; Δt = ") + time(dt);
    if (dt != 0)
        text += QStringLiteral(", 1/Δt = ") +
                FromUtf8(FormatQuantity(1 / std::fabs(dt), Unit::Hertz, separator_));
    return text + u'.';
}

QImage WaveformChart::RenderImage(QSize size, qreal pixelRatio, const QString& caption) const {
    const Figure figure = LayOutFigure(size, {caption, MarkersText()});
    const QColor background = palette().color(QPalette::Base);
    QGraphicsScene scene;
    WaveformPlot plot(scene, false);
    plot.SetLook(palette(), figure.font, separator_);
    plot.Update(state_, QRectF(0, figure.captionHeight, size.width(),
                               size.height() - figure.captionHeight));
    QImage image(size * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(background);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF area(QPointF(0, 0), size);
    scene.render(&painter, area, area);
    plot.PaintOverlay(painter, state_, false);
    for (const SvgText& text : CaptionTexts(figure, palette().color(QPalette::Text)))
        DrawSvgText(painter, text);
    return image;
}

QByteArray WaveformChart::RenderSvg(QSize size, const QString& title,
                                    const QString& caption) const {
    const Figure figure = LayOutFigure(size, {caption, MarkersText()});
    QGraphicsScene scene;
    WaveformPlot plot(scene, false);
    plot.SetLook(palette(), figure.font, separator_);
    plot.Update(state_, QRectF(0, figure.captionHeight, size.width(),
                               size.height() - figure.captionHeight));
    const QColor text = palette().color(QPalette::Text);
    return SceneToSvg(scene, size, title, FromUtf8(kCheckTitle), palette().color(QPalette::Base),
                      [&](QPainter& painter, std::vector<SvgText>& texts) {
                          plot.PaintOverlay(painter, state_, false, &texts);
                          for (SvgText& line : CaptionTexts(figure, text))
                              texts.push_back(std::move(line));
                      });
}

}  // namespace quellarin
