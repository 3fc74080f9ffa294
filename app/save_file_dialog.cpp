// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/save_file_dialog.h"

#include "widgets/file_icons.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>

namespace quellarin {

SaveFileDialog::SaveFileDialog(QWidget* parent) : QFileDialog(parent) {
    setIconProvider(&NameOnlyIconProvider());

    // As a name is typed, Qt's widget dialog selects the files it reads out of it, so `my"b.txt`
    // would highlight b.txt. A name with quotes names no listed file: nothing stays selected.
    auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* list = findChild<QAbstractItemView*>(QStringLiteral("listView"));
    if (name != nullptr && list != nullptr) {
        connect(name, &QLineEdit::textChanged, list, [list](const QString& text) {
            if (text.contains(u'"') && list->selectionModel() != nullptr)
                list->selectionModel()->clearSelection();
        });
    }
}

QString SaveFileDialog::ChosenFile() const {
    return chosen_;
}

void SaveFileDialog::accept() {
    // Only Qt's widget dialog has the name field; the desktop's own dialog hands over the name
    // as it stands.
    const auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QString typed = name != nullptr && name->isVisible() ? name->text() : QString();
    if (!typed.contains(u'"')) {
        QFileDialog::accept();
        if (result() == Accepted)
            chosen_ = selectedFiles().value(0);
        return;
    }
    // Qt would split the text at the quotes; take it whole, as Qt takes any other name.
    QString path = typed;
    if (path == u'~' || path.startsWith(QStringLiteral("~/")))
        path.replace(0, 1, QDir::homePath());
    path = QDir::cleanPath(directory().absoluteFilePath(path));
    if (QFileInfo(path).isDir()) {
        setDirectory(path);
        return;
    }
    if (!defaultSuffix().isEmpty() && !QFileInfo(path).fileName().contains(u'.'))
        path += u'.' + defaultSuffix();
    chosen_ = path;
    QDialog::accept();
}

}  // namespace quellarin
