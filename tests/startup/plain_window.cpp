// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

// The start-up baseline: a plain Qt program that builds the main window from the program's own
// design tables (the same controls, menu, pictures, drawing, font and centring), loads the same
// Qt translation and does nothing else: no commands, no handlers, no event filters of its own.

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMainWindow>
#include <QTranslator>

#include "window_design.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quellarin"));

    // Qt's own Russian texts, loaded as the program loads them.
    static QTranslator translator;
    if (translator.load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(&translator);
    }

    QMainWindow window;
    quellarin::BuildMainWindow(window, {});
    window.show();
    return QApplication::exec();
}
