// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/svg_picture.h"

#include <QAccessibleWidget>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace quellarin {

namespace {

// The black of a line drawing as it stands in the SVG source, a quoted attribute value; with the
// quotes, only a value of exactly this form is replaced.
const QByteArray kBlack = QByteArrayLiteral("\"#000000\"");

// A screen reader meets a picture as an image, not as an empty filler.
QAccessibleInterface* PictureAccessible(const QString& className, QObject* object) {
    // The factory is asked at each level of an object's class hierarchy, by the class name with
    // its namespace, so only this class's level gives an image interface.
    if (className == QLatin1String("quellarin::SvgPicture") && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Graphic);
    return nullptr;
}

// Keeps the window's icon in the window's text colour.
class InkedWindowIcon : public QObject {
public:
    // Parented to the window, the filter is deleted with it; Apply runs at once, so the icon is
    // right before any palette change.
    InkedWindowIcon(QWidget& window, QString resource)
        : QObject(&window), window_(window), resource_(std::move(resource)) {
        Apply();
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::PaletteChange)
            Apply();
        // Returning false lets the palette change go on to the window as well.
        return false;
    }

private:
    void Apply() {
        window_.setWindowIcon(InkedIcon(resource_, window_.palette().color(QPalette::WindowText)));
    }

    QWidget& window_;
    QString resource_;
};

}  // namespace

QByteArray InkedSvg(const QString& resource, const QColor& ink) {
    QFile file(resource);
    // An unreadable resource gives empty source, from which the renderer loads nothing.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray source = file.readAll();
    // A white ink, say, gives "#ffffff" with its quotes, and every quoted black is replaced by it;
    // HexRgb drops any alpha.
    const QByteArray inked = '"' + ink.name(QColor::HexRgb).toLatin1() + '"';
    return source.replace(kBlack, inked);
}

QIcon InkedIcon(const QString& resource, const QColor& ink) {
    QSvgRenderer renderer(InkedSvg(resource, ink));
    QIcon icon;
    // The sizes Qt offers a window manager for a scalable icon.
    for (const int side : {16, 32, 64, 128}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter, QRectF(0, 0, side, side));
        // The painter must be done with the pixmap before the icon takes it.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

void UseInkedWindowIcon(QWidget& window, const QString& resource) {
    // Not leaked: the window owns it as its QObject parent.
    new InkedWindowIcon(window, resource);
}

SvgPicture::SvgPicture(QString resource, QWidget* parent, Ink ink)
    : QWidget(parent), resource_(std::move(resource)), ink_(ink) {
    // A function-local static, so the factory is installed once, by the first picture made.
    static const bool accessible = (QAccessible::installFactory(&PictureAccessible), true);
    Q_UNUSED(accessible);
}

SvgPicture::~SvgPicture() = default;

void SvgPicture::paintEvent(QPaintEvent* /*event*/) {
    // With AsDrawn the ink is an invalid colour every time, so it never differs from the last
    // drawing's.
    const QColor ink = ink_ == Ink::WindowText ? palette().color(QPalette::WindowText) : QColor();
    const QColor background = palette().color(QPalette::Window);
    const qreal ratio = devicePixelRatioF();
    // A 100 by 50 widget at ratio 1.5 is drawn into 150 by 75 device pixels.
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (drawn_.size() != pixels || drawn_.devicePixelRatio() != ratio || ink != drawnInk_ ||
        background != drawnBackground_) {
        Draw(ink, background, ratio);
    }
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), drawn_);
}

void SvgPicture::Draw(const QColor& ink, const QColor& background, qreal ratio) {
    // On the first drawing drawnInk_ may equal an AsDrawn ink, so the missing renderer is what
    // triggers the load.
    if (!renderer_ || ink != drawnInk_) {
        renderer_ = ink_ == Ink::WindowText
                        ? std::make_unique<QSvgRenderer>(InkedSvg(resource_, ink))
                        : std::make_unique<QSvgRenderer>(resource_);
    }
    drawnInk_ = ink;
    drawnBackground_ = background;
    drawn_ = QImage((QSizeF(size()) * ratio).toSize(), QImage::Format_RGB32);
    drawn_.setDevicePixelRatio(ratio);
    // The background is filled before the validity check, so a picture that fails to load shows as
    // plain window colour.
    drawn_.fill(background);
    if (!renderer_->isValid())
        return;
    const QSize natural = renderer_->defaultSize();
    // Centred at its natural size, not scaled: a 64 by 64 picture in a 200 by 100 box lands at
    // (68, 18).
    const QRect target(QPoint((width() - natural.width()) / 2, (height() - natural.height()) / 2),
                       natural);
    QPainter painter(&drawn_);
    renderer_->render(&painter, target);
}

}  // namespace quellarin
