// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

// Start-up: the application object, its title, the main window, the message loop.

#include "app/Unit_Quellarin.h"
#include "app/dialogs.h"
#include "generated/build_config.h"
#include "widgets/fixed_window.h"
#include "widgets/start_up.h"

#include <QApplication>

#include <exception>

// Whatever StartNoSessionBus sets is in place before the application object exists, since it is
// called first.
int main(int argc, char** argv) {
    quellarin::StartNoSessionBus();
    QApplication app(argc, argv);
    quellarin::QtDialogs dialogs;
    // `dialogs` is made outside this block, so it still exists to show the error box when set-up,
    // the window or the loop throws.
    try {
        quellarin::SetUpApplication();
        quellarin::KeepFixedWindowsUnmaximised();
        QApplication::setApplicationVersion(QString::fromLatin1(quellarin::kVersion));
        QGuiApplication::setDesktopFileName(QString::fromLatin1(quellarin::kApplicationId));

        quellarin::TQuellarin window(dialogs);
        window.show();
        QApplication::exec();
    } catch (const std::exception& error) {
        dialogs.ShowError(nullptr, quellarin::ErrorBoxText(QString::fromUtf8(error.what())));
    } catch (...) {
        // An exception of unknown type carries no message, so the box gets the empty text. The
        // exit code stays 0 in either case.
        dialogs.ShowError(nullptr, QString());
    }
    return 0;
}
