// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Steps with the real file dialog (widgets/file_dialog), which both programs' tests take: typing
// a name as the user does, and looking at the columns of its detail view.

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>

namespace quellarin::testing {

// Once a file dialog is open: goes to `folder` (unless it is empty), types `name` and presses
// Enter. A dialog that stays open is cancelled. `sawDialog` tells whether the dialog came up.
inline void TypeIntoTheFileDialog(const QString& folder, const QString& name, bool* sawDialog) {
    QTimer::singleShot(100, [=] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        *sawDialog = true;
        if (!folder.isEmpty())
            dialog->setDirectory(folder);
        // Let the listing of the new folder arrive, as it has by the time a user types.
        QTest::qWait(200);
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

// Once a file dialog is open: shows `folder`, which holds `entries` files and folders, and checks
// that the detail view's name, size, type and date columns are wide enough for what they show
// (Russian sizes, types and dates included) and all four in sight. The dialog is cancelled.
inline void ExpectColumnsInFull(const QString& folder, int entries, bool* sawDialog) {
    QTimer::singleShot(100, [=] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        *sawDialog = true;
        dialog->setDirectory(folder);
        auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(QTest::qWaitFor(
            [view, entries] { return view->model()->rowCount(view->rootIndex()) == entries; }));
        QTest::qWait(200);  // the sizes and types of the files come in after their names
        const QHeaderView* header = view->header();
        const auto* items = static_cast<const QAbstractItemView*>(view);
        for (int column = 0; column < 4; ++column) {
            SCOPED_TRACE(column);
            EXPECT_GE(header->sectionSize(column), items->sizeHintForColumn(column));
            EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column));
        }
        EXPECT_LE(header->length(), view->viewport()->width());
        dialog->reject();
    });
}

}  // namespace quellarin::testing
