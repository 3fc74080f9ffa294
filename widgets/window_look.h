// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// How the window draws the two things the platform styles draw differently from its design:
// group-box captions on the frame line, and menu-bar titles with picture and caption side by
// side. Shared with the start-up baseline so both windows cost the same to paint.

#include <QGroupBox>
#include <QProxyStyle>

namespace quellarin {

// A group box whose caption sits on its frame line, the spaces around the words keeping the line
// clear of the text. The platform style would put the caption above the frame and push the frame
// into the first row of the fixed layout.
class CaptionedGroupBox : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Menu-bar titles with both their picture and their caption; the platform styles draw only the
// picture when a title has one. Set it on the menu bar alone. The title chosen in keyboard mode
// (while the bar has the focus) is highlighted as an open menu's title is; a title that is merely
// pointed at is not. The caption takes the colour the style gives its own captions: highlighted
// text on the highlight, the bar's text colour elsewhere.
class MenuBarStyle : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
};

}  // namespace quellarin
