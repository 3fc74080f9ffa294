// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// How the window draws what the platform styles draw differently from its design: group-box
// captions on the frame line, menu-bar titles with picture and caption side by side, and an input
// field's edge that stands out from a dark window. Shared with the start-up baseline so both
// windows cost the same to paint.

#include <QColor>
#include <QGroupBox>
#include <QProxyStyle>

class QPainter;
class QWidget;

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

// The contrast of two colours as the accessibility guidelines for the web reckon it, from 1 (the
// same) to 21 (black on white): (L1 + 0.05) / (L2 + 0.05) of their relative luminances.
double ContrastRatio(const QColor& a, const QColor& b);

// The contrast that an edge of a control needs against what surrounds it, as those guidelines
// ask of the boundaries of controls.
inline constexpr double kEdgeContrast = 3.0;

// Draws, over what the style drew, the edge of an input field whose window is darker than its
// text: there the platform style's edge (the window's colour, darkened) all but vanishes against
// the window. The edge is the window's colour brightened towards the text, or with the focus the
// highlight, until it stands out from the window by kEdgeContrast. Under a light window the
// style's own edge is left as it is.
void DrawFieldEdgeOnDarkWindow(QPainter& painter, const QWidget& field);

}  // namespace quellarin
