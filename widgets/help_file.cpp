// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/help_file.h"

#include "generated/build_config.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringView>

namespace quellarin {

std::optional<QUrl> LocateHelpFile() {
    // The current directory changes for the whole process, so any later relative path resolves
    // against the program's folder.
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    const QFileInfo help(QDir::current().absoluteFilePath(QString::fromUtf8(kHelpFileName)));
    // A directory bearing the help file's name is rejected, so nullopt covers both a missing file
    // and a folder in its place.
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

std::optional<HelpViewerCommand> HelpTopicCommand(const QString& helpFile, const QString& topic,
                                                  std::string_view pathList) {
    // PATH is decoded with the local 8-bit encoding and split on colons: "/usr/bin::bin" gives
    // "/usr/bin", "" and "bin", and only "/usr/bin" is searched.
    const QStringList folders =
        QString::fromLocal8Bit(pathList.data(), qsizetype(pathList.size())).split(u':');
    // Folders are tried in PATH order; the first executable regular file wins, and an empty string
    // means none was found.
    const auto find = [&folders](const QString& name) -> QString {
        for (const QString& folder : folders) {
            // An empty or relative entry would mean the current folder.
            if (!folder.startsWith(u'/'))
                continue;
            const QFileInfo candidate(folder + u'/' + name);
            if (candidate.isFile() && candidate.isExecutable())
                return candidate.absoluteFilePath();
        }
        return {};
    };
    if (const QString xchm = find(QStringLiteral("xchm")); !xchm.isEmpty())
        return HelpViewerCommand{
            // The viewer gets a single URL argument: help file /opt/q/h.chm and topic a.htm give
            // file:/opt/q/h.chm#xchm:/a.htm.
            xchm, {QStringLiteral("file:") + helpFile + QStringLiteral("#xchm:/") + topic}};
    if (const QString kchm = find(QStringLiteral("kchmviewer")); !kchm.isEmpty())
        return HelpViewerCommand{kchm, {QStringLiteral("-showPage"), topic, helpFile}};
    return std::nullopt;
}

QString HelpViewerMissingMessage() {
    return QStringLiteral(
        "Справка — файл CHM, а программы для его просмотра нет. В Debian и Ubuntu её ставит "
        "пакет xchm: sudo apt install xchm.");
}

}  // namespace quellarin
