// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the process needs before its first window, in the program and in its window tests alike.

namespace quellarin {

// The program keeps nothing between runs and reads no settings: Qt's own settings (the file
// dialog's history and last folder) go to a place where nothing can be read or stored.
void KeepNoSettings();

// A write past the file-size limit fails with an error like any other failed write, instead of
// ending the program with SIGXFSZ.
void IgnoreFileSizeSignal();

}  // namespace quellarin
