// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "start_up.h"

#include <QSettings>

#include <csignal>

namespace quellarin {

void KeepNoSettings() {
    // Nothing can be created inside /dev/null, not even by root, so the settings that Qt's file
    // dialog reads when it opens and writes when it is destroyed come from nowhere and go
    // nowhere. Within a run the dialog object itself remembers the last path.
    const QString nowhere = QStringLiteral("/dev/null");
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, nowhere);
        QSettings::setPath(format, QSettings::SystemScope, nowhere);
    }
}

void IgnoreFileSizeSignal() {
    std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace quellarin
