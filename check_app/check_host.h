// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Everything the check window asks of the desktop goes through CheckHost, so tests can answer
// the open dialog and record what was opened or shown. QtCheckHost is the real one.

#include <QFileDialog>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <optional>

class QWidget;

namespace quellarin {

class CheckHost {
public:
    virtual ~CheckHost() = default;

    // The open dialog for a saved report; the chosen path, or nullopt when cancelled.
    virtual std::optional<QString> ChooseReportFile(QWidget* parent) = 0;
    // Asks the desktop to open a file with its associated program; the outcome is not examined.
    virtual void OpenDocument(QWidget* parent, const QUrl& url) = 0;
    // A plain message box with OK.
    virtual void ShowMessage(QWidget* parent, const QString& text) = 0;
};

class QtCheckHost : public CheckHost {
public:
    std::optional<QString> ChooseReportFile(QWidget* parent) override;
    void OpenDocument(QWidget* parent, const QUrl& url) override;
    void ShowMessage(QWidget* parent, const QString& text) override;

private:
    // One dialog for the run, so a second Open starts where the first one ended.
    QPointer<QFileDialog> openDialog_;
};

}  // namespace quellarin
