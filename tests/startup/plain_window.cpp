// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

// The start-up baseline: a plain Qt program that builds the main window from the program's own
// design tables (the same controls, menu, pictures, drawing, font and centring), loads the same
// Qt translation and does nothing else: no commands, no handlers, no event filters of its own.

#include "widgets/start_up.h"
#include "app/window_design.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(quellarin::kApplicationTitle);
    quellarin::InstallQtTranslation();

    QMainWindow window;
    quellarin::BuildMainWindow(window, nullptr);
    window.show();
    return QApplication::exec();
}
