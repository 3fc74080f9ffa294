// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Steps with the real file dialog (widgets/file_dialog), which both programs' tests take: waiting
// for a folder to be read, typing a name as the user does, and looking at the columns of its
// detail view. Each waits for a condition, never for a fixed time.

#include "tests/support/next_modal.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace quellarin::testing {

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

// Once a file dialog is open: goes to `folder` (or stays where it opened, when `folder` is
// empty), types `name` and presses Enter. A dialog that stays open is cancelled. The dialog is
// looked for while the result lives; its Acted() tells whether it came up.
[[nodiscard]] inline OnNextModal TypeIntoTheFileDialog(const QString& folder, const QString& name) {
    return OnNextModal([=](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        if (!folder.isEmpty())
            dialog->setDirectory(folder);
        // Let the listing of the folder arrive, as it has by the time a user types.
        const QString shown = dialog->directory().absolutePath();
        EXPECT_TRUE(WaitUntilListed(*dialog, shown)) << "the dialog never listed the folder";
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
[[nodiscard]] inline OnNextModal ExpectColumnsInFull(const QString& folder, int entries) {
    return OnNextModal([=](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        auto* files = dialog->findChild<QFileSystemModel*>();
        ASSERT_NE(files, nullptr);
        const QSignalSpy loaded(files, &QFileSystemModel::directoryLoaded);
        dialog->setDirectory(folder);
        auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(view, nullptr);
        // The columns grow once the folder has been read; the sizes, types and dates of the
        // files come in after their names.
        EXPECT_TRUE(WaitUntilRead(loaded, folder));
        EXPECT_TRUE(QTest::qWaitFor(
            [view, entries] {
                const QAbstractItemModel* model = view->model();
                const QModelIndex root = view->rootIndex();
                if (model->rowCount(root) != entries)
                    return false;
                for (int row = 0; row < entries; ++row) {
                    const bool isFolder = model->hasChildren(model->index(row, 0, root));
                    for (int column = isFolder ? 2 : 1; column < 4; ++column) {
                        if (model->index(row, column, root).data().toString().isEmpty())
                            return false;
                    }
                }
                return true;
            },
            30000));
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
