// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/dialogs.h"

#include "widgets/file_dialog.h"
#include "widgets/start_up.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPointer>

namespace quellarin {

namespace {

// The box belongs to the program's active window, as a modal box should.
QWidget* Owner(QWidget* parent) {
    // When no window of the program is active, the given parent owns the box; if that is nullptr
    // too, the box stands alone.
    QWidget* active = QApplication::activeWindow();
    return active != nullptr ? active : parent;
}

}  // namespace

int RunModal(QDialog& box) {
    // A QPointer becomes null if the focused widget is destroyed while the box runs, so a vanished
    // widget is skipped instead of being touched.
    const QPointer<QWidget> focused = QApplication::focusWidget();
    const int result = box.exec();
    // The widget's window is activated first, so the focus goes back into a window that can take
    // it.
    if (focused) {
        focused->activateWindow();
        focused->setFocus(Qt::OtherFocusReason);
    }
    return result;
}

std::unique_ptr<QMessageBox> MakeConfirmWarningBox(QWidget* parent, const QString& question) {
    auto box = std::make_unique<QMessageBox>(QMessageBox::Question, QStringLiteral("Внимание!"),
                                             question, QMessageBox::Yes | QMessageBox::No, parent);
    // Enter answers Yes; Esc or closing the box answers No, so ConfirmWarning returns true only
    // for an explicit Yes.
    box->setDefaultButton(QMessageBox::Yes);
    box->setEscapeButton(QMessageBox::No);
    return box;
}

std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, const QString& text) {
    return std::make_unique<QMessageBox>(QMessageBox::NoIcon, kApplicationTitle, text,
                                         QMessageBox::Ok, parent);
}

std::unique_ptr<QMessageBox> MakeErrorBox(QWidget* parent, const QString& text) {
    return std::make_unique<QMessageBox>(QMessageBox::Critical, kApplicationTitle, text,
                                         QMessageBox::Ok, parent);
}

QString ErrorBoxText(const QString& message) {
    // A full stop is added only when the last character's code is above '.': "No space" becomes
    // "No space.", while "Failed!" stays as it is, since '!' comes before '.'.
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

bool QtDialogs::ConfirmWarning(QWidget* parent, const QString& question) {
    const auto box = MakeConfirmWarningBox(Owner(parent), question);
    return RunModal(*box) == QMessageBox::Yes;
}

void QtDialogs::ShowMessage(QWidget* parent, const QString& text) {
    RunModal(*MakeMessageBox(Owner(parent), text));
}

void QtDialogs::ShowError(QWidget* parent, const QString& text) {
    RunModal(*MakeErrorBox(Owner(parent), text));
}

std::optional<QString> QtDialogs::ChooseSaveFile(FileDialog& dialog) {
    // An accepted dialog with no chosen file counts as cancelled.
    if (RunModal(dialog) != QDialog::Accepted || dialog.ChosenFile().isEmpty()) {
        return std::nullopt;
    }
    return dialog.ChosenFile();
}

void QtDialogs::OpenDocument(QWidget* /*parent*/, const QUrl& url) {
    // The desktop's opener and what it starts are other programs, with their own session bus.
    WithStartingEnvironment([&url] { QDesktopServices::openUrl(url); });
}

}  // namespace quellarin
