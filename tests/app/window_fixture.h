// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The main window shown and active, its boxes answered and recorded by RecordingDialogs: the
// fixture of the window, hint, save and help tests.

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "Unit_Quellarin.h"
#include "recording_dialogs.h"

namespace quellarin::testing {

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<TQuellarin>(dialogs);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // A key to the control that has the focus, as the user presses it.
    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
    }

    // Types each text into its field over what was there.
    void Type(const std::array<QString, 4>& texts) {
        const auto fields = window->Fields();
        for (std::size_t i = 0; i < fields.size(); ++i) {
            fields[i]->setFocus();
            fields[i]->selectAll();
            QTest::keyClick(fields[i], Qt::Key_Backspace);
            QTest::keyClicks(fields[i], texts[i]);
        }
    }

    void Calculate(const std::array<QString, 4>& texts) {
        Type(texts);
        Press(Qt::Key_F9);
    }

    RecordingDialogs dialogs;
    std::unique_ptr<TQuellarin> window;
};

}  // namespace quellarin::testing
