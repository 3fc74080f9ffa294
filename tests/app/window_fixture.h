// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The main window shown and active with the dialogs a suite needs (RecordingDialogs, which
// answers and records, unless a suite asks for the real ones), and the steps several suites take
// with it.

#include "app/Unit_Quellarin.h"
#include "tests/app/recording_dialogs.h"
#include "tests/support/next_modal.h"
#include "widgets/input_field.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QSignalSpy>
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

// Gives true once `window` is the application's active window again, as it is for its
// shortcuts to work. After a box or dialog has closed, that comes a moment later; until then Qt
// counts the window active already, through the closed one that still has the focus.
[[nodiscard]] inline bool WaitUntilActive(const QWidget& window) {
    return QTest::qWaitFor([&window] { return QApplication::activeWindow() == &window; }, 30000);
}

// Gives true once `files` has read `folder`: it tells so after the folder's listing and the
// details of its files have arrived; `loaded` records what it told from before it was asked.
[[nodiscard]] inline bool WaitUntilRead(const QSignalSpy& loaded, const QString& folder) {
    const QString wanted = QFileInfo(folder).canonicalFilePath();
    return QTest::qWaitFor(
        [&] {
            for (const QList<QVariant>& arguments : loaded) {
                if (QFileInfo(arguments.value(0).toString()).canonicalFilePath() == wanted)
                    return true;
            }
            return false;
        },
        30000);
}

// Gives true once `dialog` lists every entry of `folder` that its filter lets through, as a
// user sees them before typing a name (the name field completes from the listing).
[[nodiscard]] inline bool WaitUntilListed(const QFileDialog& dialog, const QString& folder) {
    const auto* files = dialog.findChild<QFileSystemModel*>();
    if (files == nullptr)
        return false;
    const int entries = static_cast<int>(
        QDir(folder)
            .entryList(files->nameFilters(), files->filter() | QDir::NoDotAndDotDot)
            .size());
    return QTest::qWaitFor([&] { return files->rowCount(files->index(folder)) == entries; }, 30000);
}

// Once the save dialog is open: goes to `folder`, types `name` and presses Enter. A dialog that
// stays open is cancelled. The dialog is looked for while the result lives; its Acted() tells
// whether it came up.
[[nodiscard]] inline OnNextModal TypeIntoTheSaveDialog(const QString& folder, const QString& name) {
    return OnNextModal([=](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->setDirectory(folder);
        // Let the listing of the new folder arrive, as it has by the time a user types.
        EXPECT_TRUE(WaitUntilListed(*dialog, folder)) << "the dialog never listed the folder";
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        edit->clear();
        QTest::keyClicks(edit, name);
        QTest::keyClick(edit, Qt::Key_Return);
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the dialog took no name";
            dialog->reject();
        }
    });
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
