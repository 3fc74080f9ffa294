// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the process needs before its first window, in the program and in its window tests alike.

#include <QString>

namespace quellarin {

// The application title: the caption of the taskbar entry and of every plain message box and
// error box.
inline const QString kApplicationTitle = QStringLiteral("Quellarin");

// Called right after the QApplication is made. Numbers never go through the C library's locale;
// the program keeps nothing between runs and reads no settings (Qt's own, the file dialog's
// history and last folder, go to a place where nothing can be read or stored); a write past the
// file-size limit fails like any other failed write instead of ending the program with SIGXFSZ;
// the application takes its title and Qt's own texts in the user's language.
void SetUpApplication();

// Loads Qt's own translation of its standard texts (the "Да"/"Нет" of the boxes, the buttons of
// the file dialog) for the system locale, when Debian's translations are installed. The start-up
// baseline loads it too, so that both programs pay for it.
void InstallQtTranslation();

}  // namespace quellarin
