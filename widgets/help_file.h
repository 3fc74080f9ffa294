// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The help file beside the programs, which both open with F1; its name is a build value
// (kHelpFileName).

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <string_view>

namespace quellarin {

// Makes the program's folder the current directory, as the help command always did, and gives
// the help file's address there; nullopt when there is no such file (a folder of that name does
// not count).
std::optional<QUrl> LocateHelpFile();

// The message for a help file that is not there.
QString HelpFileMissingMessage();

// A CHM viewer's command line that opens the help file at a topic (a page inside it).
struct HelpViewerCommand {
    QString program;
    QStringList arguments;
};

// xchm, else kchmviewer, from the folders of `pathList` (a PATH value), with the arguments that
// open `topic`; nothing when neither is there. (A desktop's default handler for .chm files cannot
// be told a topic.)
std::optional<HelpViewerCommand> HelpTopicCommand(const QString& helpFile, const QString& topic,
                                                  std::string_view pathList);

// The message for a desktop without a CHM viewer.
QString HelpViewerMissingMessage();

}  // namespace quellarin
