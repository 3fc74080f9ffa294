// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What a process of Quellarin needs before its first window: the main program, the design check
// and their window tests alike. Qt Core only.

#include <QString>

#include <functional>

namespace quellarin {

// The main program's title: the caption of its taskbar entry and of every plain message box and
// error box.
inline const QString kApplicationTitle = QStringLiteral("Quellarin");

// Called right after the QApplication is made. Numbers never go through the C library's locale;
// the program keeps nothing between runs and reads no settings (Qt's own, the file dialog's
// history and last folder, go to a place where nothing can be read or stored); a write past the
// file-size limit fails like any other failed write instead of ending the program with SIGXFSZ;
// the application takes its name (the title of the main program, the desktop's window class) and
// Qt's own texts in the user's language.
void SetUpApplication(const QString& applicationName = kApplicationTitle);

// Loads Qt's own translation of its standard texts (the "Да"/"Нет" of the boxes, the buttons of
// the file dialog) for the system locale, when Debian's translations are installed. The start-up
// baseline loads it too, so that both programs pay for it.
void InstallQtTranslation();

// Where the desktop has no session bus (a bare X server, ssh -X), the program starts none. The
// D-Bus library would otherwise launch a bus, which outlives the program, the first time Qt's
// accessibility bridge or GTK asks for one. Call before the application object is built.
void StartNoSessionBus();

// Runs `launch`, which starts another program, in the environment this program was started with,
// so that the other program finds or starts its own session bus as it always would.
void WithStartingEnvironment(const std::function<void()>& launch);

}  // namespace quellarin
