// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Every box the program shows and everything it hands to the desktop goes through Dialogs, so
// tests can answer the questions and record what was shown or opened. QtDialogs is the real one.

#include <QFileDialog>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class QDialog;
class QMessageBox;
class QWidget;

namespace quellarin {

// The application title: the caption of every plain message box and error box.
inline const QString kApplicationTitle = QStringLiteral("Quellarin");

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

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // "Внимание!" with a question icon, Yes and No, Yes the default. True only for Yes.
    virtual bool ConfirmWarning(QWidget* parent, const QString& question) = 0;
    // The simple message box: the application title, the text and OK.
    virtual void ShowMessage(QWidget* parent, const QString& text) = 0;
    // The error box for an exception that left a handler; `text` is already finished.
    virtual void ShowError(QWidget* parent, const QString& text) = 0;
    // Runs the save dialog; the chosen full path, or nullopt when cancelled.
    virtual std::optional<QString> ChooseSaveFile(SaveFileDialog& dialog) = 0;
    // Asks the desktop to open a file or an address with its associated program. The outcome
    // is not examined: whatever the desktop does, the program shows nothing of its own.
    virtual void OpenDocument(QWidget* parent, const QUrl& url) = 0;
};

class QtDialogs : public Dialogs {
public:
    bool ConfirmWarning(QWidget* parent, const QString& question) override;
    void ShowMessage(QWidget* parent, const QString& text) override;
    void ShowError(QWidget* parent, const QString& text) override;
    std::optional<QString> ChooseSaveFile(SaveFileDialog& dialog) override;
    void OpenDocument(QWidget* parent, const QUrl& url) override;
};

// Runs a dialog modally and gives the focus back to the control that had it, whatever the window
// manager does on closing the dialog.
int RunModal(QDialog& dialog);

// The boxes themselves, built but not shown, so their looks can be tested.
std::unique_ptr<QMessageBox> MakeConfirmWarningBox(QWidget* parent, const QString& question);
std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, const QString& text);
std::unique_ptr<QMessageBox> MakeErrorBox(QWidget* parent, const QString& text);

// Loads Qt's own translation of its standard texts (the "Да"/"Нет" of the boxes, the buttons of
// the file dialog) for the system locale, when Debian's translations are installed.
void InstallQtTranslation();

// The error box's text for an exception message: a full stop is added when the message is not
// empty and its last character comes after the full stop in the code table.
QString ErrorBoxText(const QString& message);

}  // namespace quellarin
