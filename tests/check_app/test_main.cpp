// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

// GoogleTest with a QApplication on the offscreen platform, set up as quellarin-check sets itself
// up. --lang=NAME sets the regional settings for the whole run.

#include <QApplication>

#include <gtest/gtest.h>

#include <clocale>

#include "check_app/check_window.h"
#include "widgets/start_up.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument.startsWith("--lang=")) {
            qunsetenv("LC_ALL");
            qunsetenv("LC_NUMERIC");
            qputenv("LANG", argument.mid(7));
        }
    }
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    quellarin::KeepNoSettings();
    QApplication::setApplicationName(QStringLiteral("QuellarinCheck"));
    quellarin::InstallQtTranslation();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
