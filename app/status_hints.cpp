// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/status_hints.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStatusTipEvent>

namespace quellarin {

namespace {

bool BelongsToMenus(const QObject* object) {
    return qobject_cast<const QMenu*>(object) != nullptr ||
           qobject_cast<const QMenuBar*>(object) != nullptr;
}

// True when the title of `bar` under the pointer sent `tip` while no menu is open and no button
// is down: the title is merely pointed at.
bool PointerRestsOnClosedTitle(const QMenuBar& bar, const QString& tip) {
    if (QApplication::activePopupWidget() != nullptr ||
        QApplication::mouseButtons() != Qt::NoButton) {
        return false;
    }
    const QPoint at = bar.mapFromGlobal(QCursor::pos());
    const QAction* title = bar.rect().contains(at) ? bar.actionAt(at) : nullptr;
    return title != nullptr && title->statusTip() == tip;
}

}  // namespace

StatusHints::StatusHints(QMainWindow& window, QStatusBar& bar) : window_(window), bar_(bar) {
    qApp->installEventFilter(this);
}

StatusHints::~StatusHints() {
    qApp->removeEventFilter(this);
}

QString StatusHints::EnclosingHint(const QWidget* widget) {
    while (widget != nullptr && widget->statusTip().isEmpty())
        widget = widget->parentWidget();
    return widget != nullptr ? widget->statusTip() : QString();
}

bool StatusHints::InWindow(const QObject* object) const {
    const auto* widget = qobject_cast<const QWidget*>(object);
    return widget != nullptr && widget->window() == &window_;
}

bool StatusHints::eventFilter(QObject* watched, QEvent* event) {
    const bool menuOpen = QApplication::activePopupWidget() != nullptr;
    switch (event->type()) {
        case QEvent::StatusTip: {
            const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
            const auto* bar = qobject_cast<const QMenuBar*>(watched);
            if (bar != nullptr && InWindow(bar) && PointerRestsOnClosedTitle(*bar, tip)) {
                // A title that is only pointed at opens nothing: the bar keeps the window's hint.
                // A title chosen from the keyboard, or clicked open, shows its own.
                bar_.showMessage(window_.statusTip());
                return true;
            }
            if (BelongsToMenus(watched)) {
                if (!menuOpen)
                    break;
                // The hint goes straight to the bar, so nothing on its way up can stand in for it.
                bar_.showMessage(tip);
                return true;
            }
            if (!InWindow(watched))
                break;
            // While a menu is open, the controls left as it opened (the window among them) would
            // otherwise clear the highlighted item's hint.
            if (menuOpen)
                return true;
            if (!tip.isEmpty())
                break;
            // The menu bar counts as a control: a title left for its bare part, with no menu open,
            // gives the bar back the window's hint.
            const QWidget* under = QApplication::widgetAt(QCursor::pos());
            if (under == nullptr || !InWindow(under) ||
                qobject_cast<const QMenu*>(under) != nullptr)
                break;
            const QString hint = EnclosingHint(under);
            if (hint.isEmpty())
                break;
            bar_.showMessage(hint);
            return true;
        }
        case QEvent::Show: {
            // A menu of the bar opens with its title highlighted, however it was opened: by a
            // click, from the keyboard, or by sliding onto its title from another open menu. In
            // the slide the old menu is closed, and the title's hint sent, before the new menu
            // opens, so the hint alone would pass for a title merely pointed at.
            const auto* menu = qobject_cast<const QMenu*>(watched);
            if (menu != nullptr && window_.menuBar()->actions().contains(menu->menuAction()))
                bar_.showMessage(menu->menuAction()->statusTip());
            break;
        }
        case QEvent::Enter: {
            // Entering a control without a hint of its own sends nothing: show its enclosing one.
            // The menu bar counts as a control here: over its bare part the window's hint stands.
            const auto* widget = qobject_cast<const QWidget*>(watched);
            if (!InWindow(watched) || qobject_cast<const QMenu*>(watched) != nullptr || menuOpen ||
                !widget->statusTip().isEmpty()) {
                break;
            }
            const QString hint = EnclosingHint(widget);
            if (!hint.isEmpty())
                bar_.showMessage(hint);
            break;
        }
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace quellarin
