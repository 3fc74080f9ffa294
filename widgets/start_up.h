#pragma once

// What a process of Quellarin needs before its first window: the main program, the design check
// and their window tests alike.

namespace quellarin {

// The program keeps nothing between runs and reads no settings: Qt's own settings (the file
// dialog's history and last folder) go to a place where nothing can be read or stored.
void KeepNoSettings();

// A write past the file-size limit fails with an error like any other failed write, instead of
// ending the program with SIGXFSZ.
void IgnoreFileSizeSignal();

// Loads Qt's own translation of its standard texts (the "Да"/"Нет" of the boxes, the buttons of
// the file dialogs) for the system locale, when Debian's translations are installed.
void InstallQtTranslation();

}  // namespace quellarin
