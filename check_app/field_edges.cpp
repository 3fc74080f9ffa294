// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "check_app/field_edges.h"

#include "widgets/window_look.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

namespace quellarin {
namespace {

// Paints the field as usual, then its edge over it.
class EdgePainter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint)
            return false;
        // The field's own painting first; event() itself passes no filter, so this one is not
        // asked again.
        watched->event(event);
        auto* field = static_cast<QWidget*>(watched);
        QPainter painter(field);
        DrawFieldEdgeOnDarkWindow(painter, *field);
        return true;
    }
};

}  // namespace

void MarkFieldEdges(std::initializer_list<QWidget*> fields) {
    for (QWidget* field : fields) {
        // One painter per field, owned by it.
        field->installEventFilter(new EdgePainter(field));
    }
}

}  // namespace quellarin
