// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

// Start-up of quellarin-check. --json, --help and --version run the check's command line and
// end, without an application object, so they work where there is no display; anything else
// opens the window, with Qt's own options taken out of the arguments first.

#include "check/command_line.h"
#include "check_app/check_host.h"
#include "check_app/check_window.h"
#include "generated/build_config.h"
#include "widgets/start_up.h"

#include <QApplication>
#include <QFile>
#include <QLocale>

#include <iostream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Arguments(int argc, char** argv) {
    return {argv + (argc > 0 ? 1 : 0), argv + argc};
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> given = Arguments(argc, argv);
    if (quellarin::WantsCommandLineMode(given)) {
        // QLocale reads LC_ALL, LC_NUMERIC and LANG without an application object.
        return quellarin::RunCommandLine(given, QLocale::system().decimalPoint().toStdString(),
                                         std::cout, std::cerr);
    }

    quellarin::StartNoSessionBus();
    QApplication app(argc, argv);
    // The name is the window class that the desktop entry's StartupWMClass names.
    quellarin::SetUpApplication(QStringLiteral("QuellarinCheck"));
    QApplication::setApplicationVersion(QString::fromLatin1(quellarin::kVersion));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(quellarin::kCheckApplicationId));

    // What is left once Qt has taken its own options.
    const auto parsed = quellarin::ParseCommandLine(Arguments(argc, argv));
    if (const auto* problem = std::get_if<std::string>(&parsed)) {
        std::cerr << quellarin::UsageErrorText(*problem);
        return quellarin::kExitUsage;
    }

    quellarin::QtCheckHost host;
    quellarin::CheckWindow window(host);
    window.Apply(std::get<quellarin::CommandLine>(parsed));
    window.show();
    return QApplication::exec();
}
