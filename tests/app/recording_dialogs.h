// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A Dialogs that answers questions from a script and records everything shown or opened.

#include "app/dialogs.h"
#include "widgets/file_dialog.h"

#include <QStringList>
#include <QUrl>

#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>

namespace quellarin::testing {

// Stands in for every dialog: questions are answered from a queue, and each text, chosen file and
// opened address is kept for the test to check.
class RecordingDialogs : public Dialogs {
public:
    // The question is recorded before any throw, so a failing question still counts; answers are
    // used first in, first out, and an empty queue throws logic_error naming the question.
    bool ConfirmWarning(QWidget* /*parent*/, const QString& question) override {
        questions << question;
        if (throwOnQuestion)
            throw std::runtime_error("Сбой при вопросе");
        if (answers.empty())
            throw std::logic_error("unexpected question: " + question.toStdString());
        const bool yes = answers.front();
        answers.pop_front();
        return yes;
    }
    void ShowMessage(QWidget* /*parent*/, const QString& text) override {
        // The text is recorded before onMessage runs, so the callback already sees it in messages.
        messages << text;
        if (onMessage)
            onMessage(text);
    }
    void ShowError(QWidget* /*parent*/, const QString& text) override { errors << text; }
    std::optional<QString> ChooseSaveFile(FileDialog& dialog) override {
        dialogsShown << dialog.windowTitle();
        lastDirectory = dialog.directory().absolutePath();
        lastSelection = dialog.selectedFiles();
        // Returns saveChoice, which stays empty unless a test sets it.
        std::optional<QString> choice = saveChoice;
        return choice;
    }
    void OpenDocument(QWidget* /*parent*/, const QUrl& url) override { opened << url; }

    // Fields up to here script the behaviour; the fields below only record.
    std::deque<bool> answers;
    bool throwOnQuestion = false;
    std::function<void(const QString&)> onMessage;
    std::optional<QString> saveChoice;

    QStringList questions;
    QStringList messages;
    QStringList errors;
    QStringList dialogsShown;
    QString lastDirectory;
    QStringList lastSelection;
    QList<QUrl> opened;
};

}  // namespace quellarin::testing
