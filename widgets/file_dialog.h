// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The file dialog of both programs: the main window's save dialog, and the check window's dialogs
// that open a report or a transistor's model and save an export.

#include <QFileDialog>
#include <QString>

class QTreeView;

namespace quellarin {

// The file dialog. It differs from Qt's own in these ways:
//  - A typed name is the name of the file, quotes included. Qt's widget dialog reads quotes as a
//    list of names, so that `my"b.txt` would save to `b.txt`, or open another file than the one
//    typed. A name typed to open must name a file that exists, and one typed to save over an
//    existing file is replaced only when the user says so, unless DontConfirmOverwrite is set.
//  - Icons and file types come from the names alone. Qt's default looks into a file whose name
//    says nothing, and reading a special file such as /proc/kmsg blocks the dialog.
//  - The size, type and date of a file read in full. Qt's widget dialog sizes those columns for
//    short English texts ("128.88 GB", "mp3Folder"), which cuts the Russian ones ("900 байты",
//    "Текстовый документ", "15.12.2025 14:29"); they are made wide enough for the texts they
//    show, and the dialog opens wide enough for its columns.
//  - The list of names that completes a typed path closes with the dialog. Qt's stays on the
//    screen when Enter accepts the dialog with it open.
// The desktop's own dialog (GTK's, under its platform theme) is left as it is.
class FileDialog : public QFileDialog {
public:
    explicit FileDialog(QWidget* parent);

    // The full path accepted last; empty before the dialog was first accepted.
    QString ChosenFile() const;

    void accept() override;
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // How much wider than the room of `view` its columns are; negative while they fit.
    static int Overflow(const QTreeView& view);
    // Widens the size, type and date columns of the detail view to what they show.
    static void GrowColumns(QTreeView& view);
    // Fits the name column to the names and to the room the other columns leave.
    void FitNames(QTreeView& view);

    QString chosen_;
    bool opened_ = false;
    // The width Qt gives the name column, the least it is given.
    int qtNameWidth_ = 0;
};

}  // namespace quellarin
