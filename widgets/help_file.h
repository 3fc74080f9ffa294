// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The help file beside the programs, which both open with F1; its name is a build value
// (kHelpFileName).

#include <QString>
#include <QUrl>

#include <optional>

namespace quellarin {

// Makes the program's folder the current directory, as the help command always did, and gives
// the help file's address there; nullopt when there is no such file (a folder of that name does
// not count).
std::optional<QUrl> LocateHelpFile();

// The message for a help file that is not there.
QString HelpFileMissingMessage();

}  // namespace quellarin
