// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The main window shown and active with the dialogs a suite needs (RecordingDialogs, which
// answers and records, unless a suite asks for the real ones), and the steps several suites take
// with it.

#include "app/Unit_Quellarin.h"
#include "tests/app/recording_dialogs.h"
#include "tests/support/next_modal.h"
#include "tests/widgets/file_dialog_steps.h"
#include "widgets/input_field.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace quellarin::testing {

// Shows `window` and waits until it is the active window, as it is while the user works in it.
[[nodiscard]] inline bool ShowActive(QWidget& window) {
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

template <typename DialogsType = RecordingDialogs>
class ShownWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<TQuellarin>(dialogs);
        ASSERT_TRUE(ShowActive(*window));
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

    DialogsType dialogs;
    std::unique_ptr<TQuellarin> window;
};

using WindowTest = ShownWindowTest<>;

}  // namespace quellarin::testing
