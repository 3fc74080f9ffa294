// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The window's menu bar: titles with picture and caption (MenuBarStyle), and a keyboard mode
// that shows where it is and loses no key.
//
// Alt alone, or Esc from an open menu, puts the bar in keyboard mode: it takes the focus from
// the control that had it and its chosen title is drawn highlighted, as an open menu's title
// is. There Left, Right and Tab move along the bar, Down, Enter and a title's underlined letter
// open a menu, and Esc or Alt go back to the control. Any other key (a digit, say) would be
// dropped by Qt's bar, so the bar leaves keyboard mode and hands the key to that control: what
// the user types goes where it was going before Alt was pressed.

#include <QMenuBar>

namespace quellarin {

class MenuBar : public QMenuBar {
public:
    explicit MenuBar(QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace quellarin
