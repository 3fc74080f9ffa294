// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A picture drawn from an SVG resource, centred in its box, on the window's background colour. It
// is drawn from the vectors at the screen's scale, so it stays sharp at any scale; nothing is
// parsed until the widget is first painted. The drawing is kept and painted as it is until the
// size, the scale or a colour changes: the first drawing of the picture's lettering is smoothed
// a shade differently from later ones, and a window drawn before it is shown must not look
// otherwise once it is.
//
// A line drawing is drawn in black (#000000) in its SVG source. Drawn with `Ink::WindowText`,
// that black becomes the palette's window-text colour: the same picture on a light desktop
// theme, a light one on a dark theme, where black lines would vanish into the background.

#include <QByteArray>
#include <QColor>
#include <QIcon>
#include <QImage>
#include <QString>
#include <QWidget>

#include <memory>

class QSvgRenderer;

namespace quellarin {

enum class Ink { AsDrawn, WindowText };

// The SVG source of `resource` with its black drawn in `ink`.
QByteArray InkedSvg(const QString& resource, const QColor& ink);

// An icon of the SVG `resource` with its black drawn in `ink`, at the sizes a window manager
// asks for.
QIcon InkedIcon(const QString& resource, const QColor& ink);

// Gives `window` the icon of the SVG `resource` with its black drawn in the window's text colour,
// now and again whenever the window's palette changes: a dark theme gets a light drawing.
void UseInkedWindowIcon(QWidget& window, const QString& resource);

class SvgPicture : public QWidget {
    Q_OBJECT

public:
    explicit SvgPicture(QString resource, QWidget* parent = nullptr, Ink ink = Ink::AsDrawn);
    ~SvgPicture() override;

    const QString& resource() const { return resource_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Draws the picture in `ink` over `background` into drawn_, at `ratio` device pixels a pixel.
    void Draw(const QColor& ink, const QColor& background, qreal ratio);

    QString resource_;
    Ink ink_;
    std::unique_ptr<QSvgRenderer> renderer_;
    // The picture as drawn last, with what it was drawn in; painted as it is until one changes.
    QImage drawn_;
    QColor drawnInk_;
    QColor drawnBackground_;
};

}  // namespace quellarin
