// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A graphics scene as an SVG document whose text renders alike in every program. Qt's SVG
// generator writes each run of one script as a text element of its own, placed absolutely, in
// the family the painter had ("Sans Serif", which other renderers do not know) and at a size in
// points: «U к  VT1» in a browser. Here the scene's text items are hidden while the generator
// draws the rest, and each item's whole text is written as one <text> element at its baseline,
// anchored where the item centres or starts its text, in a family list every renderer resolves
// and a size in pixels.

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QPointF>
#include <QSize>
#include <QString>

#include <functional>
#include <vector>

class QGraphicsScene;
class QPainter;

namespace quellarin {

// The families a saved SVG asks for: the fonts the window uses on Debian, then the generic one.
inline constexpr char kSvgFontFamilies[] = "DejaVu Sans, Liberation Sans, sans-serif";

struct SvgText {
    enum class Anchor { Start, Middle, End };
    QString text;
    QPointF position;  // of the anchor on the baseline
    qreal pixelSize = 12;
    bool bold = false;
    QColor colour;
    Anchor anchor = Anchor::Start;
    qreal rotation = 0;  // degrees, clockwise, about `position`
};

// A font's size in pixels, as a scene draws it on a 96 dpi surface.
qreal PixelSize(const QFont& font);

// Draws one text as SvgText describes it (for the PNG, from the same description).
void DrawSvgText(QPainter& painter, const SvgText& text);

// The scene's area of `size` drawn as an SVG document, with `paint` drawing after the scene
// (its texts collected, not drawn) and `texts` placed on top.
QByteArray SceneToSvg(QGraphicsScene& scene, QSize size, const QString& title,
                      const QString& description, const QColor& background,
                      const std::function<void(QPainter&, std::vector<SvgText>&)>& paint);

}  // namespace quellarin
