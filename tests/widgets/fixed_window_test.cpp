// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/fixed_window.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace quellarin {
namespace {

// Counts the changes of state that reach a window.
class StateChanges : public QObject {
public:
    explicit StateChanges(QWidget& window) { window.installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        count += event->type() == QEvent::WindowStateChange;
        return false;
    }
};

// Asks for `window` maximised as Qt's own title bar does on Wayland, and gives the state it
// ends in once the window has had the request.
Qt::WindowStates AfterAskingToMaximise(QWidget& window) {
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    StateChanges changes(window);
    window.windowHandle()->setWindowStates(Qt::WindowMaximized);
    EXPECT_TRUE(QTest::qWaitFor([&changes] { return changes.count > 0; }, 30000));
    return window.windowState();
}

// A compositor that sends a fixed window its maximised size ends the program at the window's
// next repaint (Weston: a protocol error): a fixed window takes the request back, a window that
// can change its size is maximised as ever.
TEST(FixedWindows, CannotBeMaximised) {
    KeepFixedWindowsUnmaximised();
    QWidget fixed;
    fixed.setFixedSize(640, 247);
    SetFixedBorder(fixed, Qt::Window);
    EXPECT_FALSE(AfterAskingToMaximise(fixed) & Qt::WindowMaximized);
    EXPECT_EQ(fixed.size(), QSize(640, 247));

    QMessageBox box(QMessageBox::Question, "Внимание!", "Продолжить?",
                    QMessageBox::Yes | QMessageBox::No);
    EXPECT_FALSE(AfterAskingToMaximise(box) & Qt::WindowMaximized);

    QWidget free;
    free.resize(300, 200);
    EXPECT_TRUE(AfterAskingToMaximise(free) & Qt::WindowMaximized);
}

}  // namespace
}  // namespace quellarin
