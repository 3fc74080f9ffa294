// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Everything the check window asks of the desktop goes through CheckHost, so tests can answer
// the file dialogs, put a fake simulator in ngspice's place and record what was opened or shown.
// QtCheckHost is the real one.

#include <QFileDialog>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <optional>
#include <string>

class QWidget;

namespace quellarin {

class CheckHost {
public:
    virtual ~CheckHost() = default;

    // The open dialog for a saved report; the chosen path, or nullopt when cancelled.
    virtual std::optional<QString> ChooseReportFile(QWidget* parent) = 0;
    // Asks the desktop to open a file with its associated program; the outcome is not examined.
    virtual void OpenDocument(QWidget* parent, const QUrl& url) = 0;
    // Opens the help file at a topic (a page inside it: "check.html") in a CHM viewer, or says
    // that there is none to open it with.
    virtual void OpenHelp(QWidget* parent, const QUrl& helpFile, const QString& topic) = 0;
    // A plain message box with OK.
    virtual void ShowMessage(QWidget* parent, const QString& text) = 0;

    // The open dialog for a transistor's model file.
    virtual std::optional<QString> ChooseModelFile(QWidget* parent) = 0;
    // The save dialog for an export: its title, the suggested name and one filter
    // ("Рисунок PNG (*.png)"); the chosen path, or nullopt when cancelled. A file that exists is
    // replaced only when the user has said so in the dialog.
    virtual std::optional<QString> ChooseSaveFile(QWidget* parent, const QString& title,
                                                  const QString& suggestedName,
                                                  const QString& filter) = 0;
    // The simulator to run: ngspice on the PATH, or nothing when it is not installed.
    virtual std::optional<std::string> Ngspice() = 0;
};

class QtCheckHost : public CheckHost {
public:
    std::optional<QString> ChooseReportFile(QWidget* parent) override;
    void OpenDocument(QWidget* parent, const QUrl& url) override;
    void OpenHelp(QWidget* parent, const QUrl& helpFile, const QString& topic) override;
    void ShowMessage(QWidget* parent, const QString& text) override;
    std::optional<QString> ChooseModelFile(QWidget* parent) override;
    std::optional<QString> ChooseSaveFile(QWidget* parent, const QString& title,
                                          const QString& suggestedName,
                                          const QString& filter) override;
    std::optional<std::string> Ngspice() override;

private:
    // One dialog of each kind for the run, so a second one starts where the first one ended.
    QPointer<QFileDialog> openDialog_;
    QPointer<QFileDialog> modelDialog_;
    QPointer<QFileDialog> saveDialog_;
};

}  // namespace quellarin
