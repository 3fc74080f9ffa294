// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/start_up.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QTranslator>

#include <sys/stat.h>

#include <clocale>
#include <csignal>
#include <utility>
#include <vector>

namespace quellarin {

namespace {

constexpr char kBusAddress[] = "DBUS_SESSION_BUS_ADDRESS";
// An address of a kind that no D-Bus library knows: connecting fails at once and launches
// nothing.
constexpr char kNoBus[] = "disabled:";

// The variables that this program, not the user, put in its environment: the programs it starts
// do not get them.
std::vector<std::pair<const char*, const char*>> ourVariables;

void SetOurs(const char* name, const char* value) {
    qputenv(name, value);
    ourVariables.emplace_back(name, value);
}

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

void SetUpApplication(const QString& applicationName) {
    // QApplication switched the C library to the user's locale; numbers never go through it,
    // and this keeps anything that might from changing its separator.
    std::setlocale(LC_NUMERIC, "C");
    KeepNoSettings();
    std::signal(SIGXFSZ, SIG_IGN);
    QCoreApplication::setApplicationName(applicationName);
    InstallQtTranslation();
}

void InstallQtTranslation() {
    static QTranslator translator;
    if (translator.load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(&translator);
    }
}

void StartNoSessionBus() {
    if (!qEnvironmentVariableIsEmpty(kBusAddress))
        return;
    // The systemd user bus is found without the variable.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    struct stat bus {};
    if (!runtime.isEmpty() && ::stat((runtime + "/bus").constData(), &bus) == 0 &&
        S_ISSOCK(bus.st_mode))
        return;
    SetOurs(kBusAddress, kNoBus);
    // GTK (under its platform theme) keeps the file dialog's state through dconf, which writes
    // over the bus and warns at every change without one; it is kept in memory for the run.
    if (qEnvironmentVariableIsEmpty("GSETTINGS_BACKEND"))
        SetOurs("GSETTINGS_BACKEND", "memory");
}

void WithStartingEnvironment(const std::function<void()>& launch) {
    for (const auto& [name, value] : ourVariables)
        qunsetenv(name);
    struct Restore {
        ~Restore() {
            for (const auto& [name, value] : ourVariables)
                qputenv(name, value);
        }
    } restore;
    launch();
}

}  // namespace quellarin
