// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Every box the program shows and everything it hands to the desktop goes through Dialogs, so
// tests can answer the questions and record what was shown or opened. QtDialogs is the real one.

#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class QDialog;
class QMessageBox;
class QWidget;

namespace quellarin {

class FileDialog;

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
    virtual std::optional<QString> ChooseSaveFile(FileDialog& dialog) = 0;
    // Asks the desktop to open a file or an address with its associated program. The outcome
    // is not examined: whatever the desktop does, the program shows nothing of its own.
    virtual void OpenDocument(QWidget* parent, const QUrl& url) = 0;
};

class QtDialogs : public Dialogs {
public:
    bool ConfirmWarning(QWidget* parent, const QString& question) override;
    void ShowMessage(QWidget* parent, const QString& text) override;
    void ShowError(QWidget* parent, const QString& text) override;
    std::optional<QString> ChooseSaveFile(FileDialog& dialog) override;
    void OpenDocument(QWidget* parent, const QUrl& url) override;
};

// Runs a dialog modally and gives the focus back to the control that had it, whatever the window
// manager does on closing the dialog.
int RunModal(QDialog& dialog);

// The boxes themselves, built but not shown, so their looks can be tested.
std::unique_ptr<QMessageBox> MakeConfirmWarningBox(QWidget* parent, const QString& question);
std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, const QString& text);
std::unique_ptr<QMessageBox> MakeErrorBox(QWidget* parent, const QString& text);

// The error box's text for an exception message: a full stop is added when the message is not
// empty and its last character comes after the full stop in the code table.
QString ErrorBoxText(const QString& message);

}  // namespace quellarin
