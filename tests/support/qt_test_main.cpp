// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

// GoogleTest with a QApplication, set up as the program sets itself up.

#include "widgets/start_up.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

// --lang=NAME sets the regional settings for the whole run, whatever the caller's: LC_ALL
// outranks every LC_ variable and LANG, and LANGUAGE would choose Qt's translation. --separator=X
// names the decimal separator they give, which the tests expect.
void ApplyLocaleArguments(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument.startsWith("--lang=")) {
            qunsetenv("LANGUAGE");
            qputenv("LC_ALL", argument.mid(7));
            qputenv("LANG", argument.mid(7));
        } else if (argument.startsWith("--separator=")) {
            qputenv("QUELLARIN_EXPECTED_SEPARATOR", argument.mid(12));
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ApplyLocaleArguments(argc, argv);
    QApplication app(argc, argv);
    quellarin::SetUpApplication();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
