// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/window_look.h"

#include <QImage>
#include <QPainter>
#include <QStyleOptionMenuItem>

#include <qdrawutil.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace quellarin {

namespace {

constexpr int kCaptionIndent = 8;
constexpr int kIconSize = 16;
constexpr int kGap = 3;

QString Caption(const QStyleOptionMenuItem& item) {
    return QString(item.text).remove(u'&');
}

// The relative luminance of an sRGB colour, from 0 (black) to 1 (white).
double Luminance(const QColor& colour) {
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

// The first colour on the way from `from` to `toward` that stands out from `window` by
// kEdgeContrast; `toward` itself if none does.
QColor EdgeColour(const QColor& from, const QColor& toward, const QColor& window) {
    constexpr int kSteps = 64;
    for (int step = 0; step <= kSteps; ++step) {
        const double t = double(step) / kSteps;
        const QColor colour =
            QColor::fromRgbF(float(from.redF() + (toward.redF() - from.redF()) * t),
                             float(from.greenF() + (toward.greenF() - from.greenF()) * t),
                             float(from.blueF() + (toward.blueF() - from.blueF()) * t));
        if (ContrastRatio(colour, window) >= kEdgeContrast)
            return colour;
    }
    return toward;
}

bool CloseTo(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
               std::abs(a.blue() - b.blue()) <
           48;
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    const double first = Luminance(a);
    const double second = Luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

void DrawFieldEdgeOnDarkWindow(QPainter& painter, const QWidget& field) {
    const QPalette& palette = field.palette();
    const QColor window = palette.color(QPalette::Window);
    const QColor text = palette.color(QPalette::WindowText);
    if (window.lightness() >= text.lightness())
        return;
    const QColor from = field.hasFocus() ? palette.color(QPalette::Highlight) : window;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(EdgeColour(from, text, window));
    painter.setBrush(Qt::NoBrush);
    // The same rounded outline that Qt's own styles draw round a line edit, on the pixel grid.
    painter.translate(0.5, 0.5);
    painter.drawRoundedRect(QRectF(field.rect()).adjusted(0, 0, -1, -1), 2, 2);
    painter.restore();
}

void CaptionedGroupBox::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    // An etched line in the palette's shadow and light colours.
    qDrawShadeRect(&painter, rect().adjusted(0, metrics.height() / 2, 0, 0), palette(), true, 1, 0);

    const QRect caption(kCaptionIndent, 0, metrics.horizontalAdvance(title()), metrics.height());
    painter.fillRect(caption, palette().window());
    style()->drawItemText(&painter, caption, Qt::AlignLeft | Qt::AlignVCenter, palette(),
                          isEnabled(), title(), QPalette::WindowText);
}

void MenuBarStyle::drawControl(ControlElement element, const QStyleOption* option,
                               QPainter* painter, const QWidget* widget) const {
    const auto* given = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element != CE_MenuBarItem || given == nullptr) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    QStyleOptionMenuItem shown = *given;
    // The bar has the focus only in keyboard mode: its chosen title is drawn as an open menu's
    // title is, so the user sees where the keys act.
    if ((shown.state & State_Selected) && widget != nullptr && widget->hasFocus())
        shown.state |= State_Sunken;
    const QStyleOptionMenuItem* item = &shown;
    if (item->icon.isNull()) {
        QProxyStyle::drawControl(element, item, painter, widget);
        return;
    }
    // The platform style draws the title's background; picture and caption go on top. It is drawn
    // aside first, so the caption can take the colour the style would give it: highlighted text
    // where the style put its highlight behind the title, the bar's own text colour elsewhere.
    QStyleOptionMenuItem background = *item;
    background.icon = QIcon();
    background.text.clear();
    background.rect.moveTopLeft(QPoint(0, 0));
    const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
    QImage drawn((QSizeF(item->rect.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    drawn.setDevicePixelRatio(ratio);
    drawn.fill(Qt::transparent);
    {
        QPainter aside(&drawn);
        QProxyStyle::drawControl(element, &background, &aside, widget);
    }
    painter->drawImage(item->rect.topLeft(), drawn);

    const int width = kIconSize + kGap + item->fontMetrics.horizontalAdvance(Caption(*item));
    const int left = item->rect.left() + (item->rect.width() - width) / 2;
    const QRect iconRect(left, item->rect.top() + (item->rect.height() - kIconSize) / 2, kIconSize,
                         kIconSize);
    item->icon.paint(painter, iconRect, Qt::AlignCenter,
                     item->state & State_Enabled ? QIcon::Normal : QIcon::Disabled);
    const QRect textRect(iconRect.right() + 1 + kGap, item->rect.top(),
                         item->rect.right() - iconRect.right() - kGap, item->rect.height());
    const QPoint behindCaption =
        (QPointF(textRect.left() - item->rect.left() + 2, item->rect.height() / 2) * ratio)
            .toPoint();
    const QColor behind =
        drawn.rect().contains(behindCaption) ? drawn.pixelColor(behindCaption) : QColor();
    const bool highlighted = (item->state & State_Enabled) && behind.alpha() == 255 &&
                             CloseTo(behind, item->palette.color(QPalette::Highlight));
    int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic;
    if (!proxy()->styleHint(SH_UnderlineShortcut, item, widget))
        flags |= Qt::TextHideMnemonic;
    proxy()->drawItemText(painter, textRect, flags, item->palette, item->state & State_Enabled,
                          item->text,
                          highlighted ? QPalette::HighlightedText : QPalette::ButtonText);
}

QSize MenuBarStyle::sizeFromContents(ContentsType type, const QStyleOption* option,
                                     const QSize& size, const QWidget* widget) const {
    QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (type == CT_MenuBarItem && item != nullptr && !item->icon.isNull()) {
        // The menu bar measured the picture alone; the caption follows it.
        result.rwidth() += kGap + item->fontMetrics.horizontalAdvance(Caption(*item));
    }
    return result;
}

}  // namespace quellarin
