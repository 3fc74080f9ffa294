// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/start_up.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QTranslator>

#include <clocale>
#include <csignal>

namespace quellarin {

namespace {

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

}  // namespace

void SetUpApplication() {
    // QApplication switched the C library to the user's locale; numbers never go through it,
    // and this keeps anything that might from changing its separator.
    std::setlocale(LC_NUMERIC, "C");
    KeepNoSettings();
    std::signal(SIGXFSZ, SIG_IGN);
    QCoreApplication::setApplicationName(kApplicationTitle);
    InstallQtTranslation();
}

void InstallQtTranslation() {
    static QTranslator translator;
    if (translator.load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(&translator);
    }
}

}  // namespace quellarin
