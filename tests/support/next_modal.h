// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Acts on the next modal window as soon as it is open. A command that opens a box or a dialog
// runs it in an event loop of its own and returns only when it closes, so a test sets this up
// before the key that opens it; a timer that looks every 10 ms in that loop finds the window,
// however long it takes to come up.

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>

namespace quellarin::testing {

class OnNextModal {
public:
    explicit OnNextModal(std::function<void(QWidget*)> act)
        : act_(std::move(act)), before_(QApplication::activeModalWidget()) {
        QObject::connect(&look_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || modal == before_ || !modal->isVisible())
                return;
            look_.stop();
            acted_ = true;
            act_(modal);
        });
        look_.start(10);
    }
    OnNextModal(const OnNextModal&) = delete;
    OnNextModal& operator=(const OnNextModal&) = delete;

    // Whether the modal window came, and the action ran on it.
    bool Acted() const { return acted_; }

private:
    std::function<void(QWidget*)> act_;
    QPointer<QWidget> before_;
    QTimer look_;
    bool acted_ = false;
};

}  // namespace quellarin::testing
