#pragma once

// What the process needs before its first window, in the program and in its window tests alike.

#include <functional>

namespace quellarin {

// The program keeps nothing between runs and reads no settings: Qt's own settings (the file
// dialog's history and last folder) go to a place where nothing can be read or stored.
void KeepNoSettings();

// A write past the file-size limit fails with an error like any other failed write, instead of
// ending the program with SIGXFSZ.
void IgnoreFileSizeSignal();

// Where the desktop has no session bus (a bare X server, ssh -X), the program starts none. The
// D-Bus library would otherwise launch a bus, which outlives the program, the first time Qt's
// accessibility bridge or GTK asks for one. Call before the application object is built.
void StartNoSessionBus();

// Runs `launch`, which starts another program, in the environment this program was started with,
// so that the other program finds or starts its own session bus as it always would.
void WithStartingEnvironment(const std::function<void()>& launch);

}  // namespace quellarin
