// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/help_file.h"

#include "generated/build_config.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace quellarin {

std::optional<QUrl> LocateHelpFile() {
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    const QFileInfo help(QDir::current().absoluteFilePath(QString::fromUtf8(kHelpFileName)));
    if (help.exists() && !help.isDir())
        return QUrl::fromLocalFile(help.absoluteFilePath());
    return std::nullopt;
}

QString HelpFileMissingMessage() {
    const QString quoted = u'"' + QString::fromUtf8(kHelpFileName) + u'"';
    return QStringLiteral("Файл справки ") + quoted +
           QStringLiteral(
               " в папке с исполняемым файлом не найден. Для исправления данной ситуации либо "
               "переустановите программу, либо найдите файл ") +
           quoted + QStringLiteral(" и самостоятельно поместите его в папку с данной программой.");
}

}  // namespace quellarin
