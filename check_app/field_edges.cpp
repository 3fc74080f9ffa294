// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "check_app/field_edges.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace quellarin {
namespace {

constexpr double kEdgeContrast = 3.0;

double Luminance(const QColor& colour) {
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

// Paints the field as usual, then its edge over it.
class EdgePainter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint)
            return false;
        auto* field = static_cast<QWidget*>(watched);
        // The field's own painting first; event() itself passes no filter, so this one is not
        // asked again.
        static_cast<QObject*>(field)->event(event);
        const QPalette& palette = field->palette();
        const QColor window = palette.color(QPalette::Window);
        const QColor text = palette.color(QPalette::WindowText);
        if (window.lightness() < text.lightness()) {
            const QColor from = field->hasFocus() ? palette.color(QPalette::Highlight) : window;
            QPainter painter(field);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(EdgeColour(from, text, window));
            painter.setBrush(Qt::NoBrush);
            painter.translate(0.5, 0.5);
            painter.drawRoundedRect(QRectF(field->rect()).adjusted(0, 0, -1, -1), 2, 2);
        }
        return true;
    }
};

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    const double first = Luminance(a);
    const double second = Luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QColor EdgeColour(const QColor& from, const QColor& toward, const QColor& window) {
    constexpr int kSteps = 64;
    for (int step = 0; step <= kSteps; ++step) {
        const float t = static_cast<float>(step) / kSteps;
        const QColor colour =
            QColor::fromRgbF(from.redF() + (toward.redF() - from.redF()) * t,
                             from.greenF() + (toward.greenF() - from.greenF()) * t,
                             from.blueF() + (toward.blueF() - from.blueF()) * t);
        if (ContrastRatio(colour, window) >= kEdgeContrast)
            return colour;
    }
    return toward;
}

void MarkFieldEdges(std::initializer_list<QWidget*> fields) {
    for (QWidget* field : fields) {
        // One painter per field, owned by it.
        field->installEventFilter(new EdgePainter(field));
    }
}

}  // namespace quellarin
