// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "check_app/export_file.h"

#include "check_app/check_host.h"
#include "posix/file_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>
#include <string_view>

namespace quellarin {
namespace {

// Shown when the writer cannot create the file; %1 is the chosen path with the platform's
// separators.
const QString kCannotCreate = QStringLiteral(
    "Не удалось создать файл «%1»: возможно, папка или файл защищены от записи, или на этом "
    "месте папка.");
const QString kCannotWrite = QStringLiteral(
    "Не удалось записать файл «%1»: возможно, носитель заполнен. Прежний файл, если он был, не "
    "изменён.");

}  // namespace

void SaveExport(CheckHost& host, QWidget* parent, const QString& title, const QString& name,
                const QString& filter, const QByteArray& bytes) {
    // No path means the dialog was dismissed: nothing is written and no message is shown.
    const std::optional<QString> chosen = host.ChooseSaveFile(parent, title, name, filter);
    if (!chosen)
        return;
    // The absolute form goes both to the writer and into either message, so the user sees the full
    // path of the file that failed.
    const QString path = QFileInfo(*chosen).absoluteFilePath();
    // The same writer as the calculator's report: a failed save leaves an existing file as it was.
    switch (WriteWholeFile(QFile::encodeName(path).toStdString(),
                           std::string_view(bytes.constData(), std::size_t(bytes.size())))) {
        case FileWriteResult::Written:
            return;
        // Each result of the writer returns from its own case; only the two failures show a box,
        // over `parent`.
        case FileWriteResult::CannotCreate:
            host.ShowMessage(parent, kCannotCreate.arg(QDir::toNativeSeparators(path)));
            return;
        case FileWriteResult::CannotWrite:
            host.ShowMessage(parent, kCannotWrite.arg(QDir::toNativeSeparators(path)));
            return;
    }
}

}  // namespace quellarin
