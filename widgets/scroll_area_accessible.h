// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Scroll areas that a screen reader can walk while their scroll bars come and go.
//
// Qt 6.4 hands a scroll area to the accessibility bridge with the viewport and the scroll bars
// that are visible at the moment as its children, and answers a request for a child by that
// index without checking it. A screen reader that counted the children while a scroll bar was
// on show and asks for the last one after it has gone reads past the end of the list, and the
// window crashes (QAccessibleCache::idForObject). Installed once, this gives every plain scroll
// area (QScrollArea, QGraphicsView; the item views keep their own) an interface whose children
// are all its child widgets, shown or not, each asked for by a checked index: the indices do not
// move as a scroll bar appears or goes.

namespace quellarin {

void InstallScrollAreaAccessibility();

}  // namespace quellarin
