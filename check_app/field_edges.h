// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The check window's fields with the edge that the main window's fields have under a dark theme
// (widgets/window_look: DrawFieldEdgeOnDarkWindow, 3:1 against the window). The check's fields
// are plain Qt fields rather than the main window's InputField, so the edge is drawn from an
// event filter, after each field has painted itself.

#include <initializer_list>

class QWidget;

namespace quellarin {

void MarkFieldEdges(std::initializer_list<QWidget*> fields);

}  // namespace quellarin
