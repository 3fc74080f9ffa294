// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Input fields that stay visible in a dark theme. Under a window darker than its text, the
// platform style draws a field's edge in the window's own colour, darkened, which all but
// vanishes against the window (about 1.2:1 under GTK's Adwaita dark). A field given here gets an
// edge drawn over the style's: the window's colour brightened towards the text until it stands
// out from the window by 3:1, as the accessibility guidelines ask of a control's boundary, and
// the highlight (brightened the same way where it must be) while the field has the focus. Under
// a light window the style's own edge is left alone.

#include <QColor>

#include <initializer_list>

class QWidget;

namespace quellarin {

// The contrast of two colours as WCAG reckons it: 1 (the same) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);

// The first colour on the way from `from` to `toward` that stands out from `window` by 3:1.
QColor EdgeColour(const QColor& from, const QColor& toward, const QColor& window);

// Draws the edge on each field after the field has painted itself.
void MarkFieldEdges(std::initializer_list<QWidget*> fields);

}  // namespace quellarin
