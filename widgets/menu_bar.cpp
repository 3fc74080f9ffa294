// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/menu_bar.h"

#include "widgets/window_look.h"

#include <QApplication>
#include <QKeyEvent>

namespace quellarin {

namespace {

// Keys that only change what the next key means.
bool IsModifier(int key) {
    switch (key) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Meta:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_CapsLock:
        case Qt::Key_NumLock:
        case Qt::Key_ScrollLock:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R:
        case Qt::Key_Hyper_L:
        case Qt::Key_Hyper_R:
        case Qt::Key_Mode_switch:
        case Qt::Key_unknown:
        case 0:
            return true;
        default:
            return false;
    }
}

}  // namespace

MenuBar::MenuBar(QWidget* parent) : QMenuBar(parent) {
    auto* style = new MenuBarStyle;
    style->setParent(this);
    setStyle(style);
}

void MenuBar::keyPressEvent(QKeyEvent* event) {
    QMenuBar::keyPressEvent(event);
    // The bar has the focus only in keyboard mode.
    if (event->isAccepted() || !hasFocus() || IsModifier(event->key()))
        return;
    // Leave keyboard mode as Esc does: the focus goes back to the control that had it.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QMenuBar::keyPressEvent(&escape);
    QWidget* control = QApplication::focusWidget();
    if (control == nullptr || control == this)
        return;
    QKeyEvent key(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                  event->nativeVirtualKey(), event->nativeModifiers(), event->text(),
                  event->isAutoRepeat(), event->count());
    QApplication::sendEvent(control, &key);
    event->accept();
}

}  // namespace quellarin
