// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the two windows share as fixed windows: the design's font for everything they show, a
// border with caption, system menu, minimise and close but no maximise (and no way to maximise
// them), and centring on the screen when first shown.

#include <QFont>
#include <QtGlobal>

class QWidget;

namespace quellarin {

// The window's font, Liberation Sans at 11 pixels. Every control inherits it, the menus, tooltips
// and message boxes included: those are windows of their own to Qt, so the font is made the
// application's.
QFont WindowFont();
void UseWindowFontEverywhere();

// A fixed single border of the given window type: caption, system menu, minimise and close.
void SetFixedBorder(QWidget& window, Qt::WindowType type);

// From now on no window of the application whose size is fixed (minimum and maximum alike: the
// two windows, the message boxes) can be maximised: a request to is taken back at once. Call it
// after the QApplication is made.
void KeepFixedWindowsUnmaximised();

// Centres a top-level window on its screen, title bar and frame included, when it is first
// shown. Call it before the window is shown. An X11 window manager adds its frame only after the
// window is mapped, so it is asked beforehand what frame it will add, and the window appears at
// its place; should the frame turn out otherwise, the window is placed once more as soon as the
// frame is known. Where the window system places windows itself (Wayland), placement is left to
// it.
void CentreOnScreenWhenShown(QWidget* window);

}  // namespace quellarin
