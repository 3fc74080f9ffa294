// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Icons and type names for Qt's file dialogs, found from a file's name and never from its
// contents: the default provider reads a file whose name matches no known type, and reading
// /proc/kmsg or a similar file blocks the dialog.

class QFileIconProvider;

namespace quellarin {

// One provider for the whole program: a dialog's model and its file-information thread keep
// using it until the dialog has gone. Folders, drives and plain files keep the style's icons
// where the desktop has no icon theme.
QFileIconProvider& NameOnlyIconProvider();

}  // namespace quellarin
