// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "check_app/check_host.h"

#include "check/check_text.h"
#include "check_app/value_labels.h"
#include "sim/ngspice_run.h"
#include "widgets/file_icons.h"
#include "widgets/help_file.h"
#include "widgets/start_up.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QMessageBox>
#include <QProcess>

namespace quellarin {

namespace {

// A file dialog made once and kept: icons from the names alone (a special file is never read).
QFileDialog& Dialog(QPointer<QFileDialog>& dialog, QWidget* parent, const QString& title,
                    QFileDialog::AcceptMode mode) {
    // QPointer turns null once the dialog's parent has deleted it, so a new one is made then.
    // Until that happens, the dialog keeps its last folder and selection between calls.
    if (dialog == nullptr) {
        dialog = new QFileDialog(parent, title, QDir::currentPath());
        dialog->setIconProvider(&NameOnlyIconProvider());
        dialog->setAcceptMode(mode);
        // An open dialog accepts only an existing file; a save dialog accepts any name.
        dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                            : QFileDialog::AnyFile);
    }
    // The title is reset on every call because one save dialog serves callers with different
    // titles.
    dialog->setWindowTitle(title);
    return *dialog;
}

// Runs the dialog modally and yields its first selected path. Cancelling, or accepting with no
// selection, yields nothing.
std::optional<QString> Chosen(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

}  // namespace

std::optional<QString> QtCheckHost::ChooseReportFile(QWidget* parent) {
    QFileDialog& dialog = Dialog(openDialog_, parent, QStringLiteral("Открытие отчёта Quellarin"),
                                 QFileDialog::AcceptOpen);
    // Filters are set on each call because the dialog may have been created or changed elsewhere.
    dialog.setNameFilters(
        {QStringLiteral("Текстовые документы (*.txt)"), QStringLiteral("Все файлы (*)")});
    return Chosen(dialog);
}

std::optional<QString> QtCheckHost::ChooseModelFile(QWidget* parent) {
    QFileDialog& dialog =
        Dialog(modelDialog_, parent, QStringLiteral("Модель транзистора"), QFileDialog::AcceptOpen);
    dialog.setNameFilters({QStringLiteral("Модели SPICE (*.lib *.mod *.model *.cir *.txt)"),
                           QStringLiteral("Все файлы (*)")});
    return Chosen(dialog);
}

std::optional<QString> QtCheckHost::ChooseSaveFile(QWidget* parent, const QString& title,
                                                   const QString& suggestedName,
                                                   const QString& filter) {
    QFileDialog& dialog = Dialog(saveDialog_, parent, title, QFileDialog::AcceptSave);
    dialog.setNameFilters({filter});
    // The filter's own extension: "(*.png)" gives png.
    const qsizetype dot = filter.lastIndexOf(QStringLiteral("*."));
    // For "Таблицы CSV (*.csv)", dot points at "*", mid gives "csv)" and chopped(1) drops ")",
    // leaving csv. A filter without "*." sets no default suffix.
    dialog.setDefaultSuffix(dot < 0 ? QString() : filter.mid(dot + 2).chopped(1));
    dialog.selectFile(suggestedName);
    return Chosen(dialog);
}

std::optional<std::string> QtCheckHost::Ngspice() {
    return sim::FindNgspice();
}

void QtCheckHost::OpenDocument(QWidget* /*parent*/, const QUrl& url) {
    // The viewer starts in the environment the program was started with.
    WithStartingEnvironment([&url] { QDesktopServices::openUrl(url); });
}

void QtCheckHost::OpenHelp(QWidget* parent, const QUrl& helpFile, const QString& topic) {
    // The current PATH is passed on so HelpTopicCommand can look for a viewer program along it.
    const QByteArray path = qgetenv("PATH");
    const std::optional<HelpViewerCommand> command =
        HelpTopicCommand(helpFile.toLocalFile(), topic, path.toStdString());
    // With no viewer found, the user gets a message instead of a silent failure.
    if (!command) {
        ShowMessage(parent, HelpViewerMissingMessage());
        return;
    }
    // The viewer starts in the environment the program was started with, on its own.
    WithStartingEnvironment(
        [&command] { QProcess::startDetached(command->program, command->arguments); });
}

void QtCheckHost::ShowMessage(QWidget* parent, const QString& text) {
    // The box has no icon and a single OK button, and exec blocks until it is closed.
    QMessageBox box(QMessageBox::NoIcon, FromUtf8(kCheckTitle), text, QMessageBox::Ok, parent);
    box.exec();
}

}  // namespace quellarin
