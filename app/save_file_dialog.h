// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The save-file dialog of the save command.

#include <QFileDialog>
#include <QString>

namespace quellarin {

// The save dialog. It differs from Qt's own in two ways:
//  - A typed name is the name of the file, quotes included. Qt's widget dialog reads quotes as a
//    list of names, so that `my"b.txt` would save to `b.txt`.
//  - Icons and file types come from the names alone. Qt's default looks into a file whose name
//    says nothing, and reading a special file such as /proc/kmsg blocks the dialog.
class SaveFileDialog : public QFileDialog {
public:
    explicit SaveFileDialog(QWidget* parent);

    // The full path accepted last; empty before the dialog was first accepted.
    QString ChosenFile() const;

    void accept() override;

private:
    QString chosen_;
};

}  // namespace quellarin
