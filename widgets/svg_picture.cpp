// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/svg_picture.h"

#include <QAccessibleWidget>
#include <QEvent>
#include <QFile>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace quellarin {

namespace {

const QByteArray kBlack = QByteArrayLiteral("\"#000000\"");

// A screen reader meets a picture as an image, not as an empty filler.
QAccessibleInterface* PictureAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("quellarin::SvgPicture") && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Graphic);
    return nullptr;
}

// Keeps the window's icon in the window's text colour.
class InkedWindowIcon : public QObject {
public:
    InkedWindowIcon(QWidget& window, QString resource)
        : QObject(&window), window_(window), resource_(std::move(resource)) {
        Apply();
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::PaletteChange)
            Apply();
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
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray source = file.readAll();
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
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

void UseInkedWindowIcon(QWidget& window, const QString& resource) {
    new InkedWindowIcon(window, resource);
}

SvgPicture::SvgPicture(QString resource, QWidget* parent, Ink ink)
    : QWidget(parent), resource_(std::move(resource)), ink_(ink) {
    static const bool accessible = (QAccessible::installFactory(&PictureAccessible), true);
    Q_UNUSED(accessible);
}

SvgPicture::~SvgPicture() = default;

void SvgPicture::paintEvent(QPaintEvent* /*event*/) {
    if (ink_ == Ink::WindowText) {
        const QColor ink = palette().color(QPalette::WindowText);
        if (!renderer_ || ink != rendererInk_) {
            renderer_ = std::make_unique<QSvgRenderer>(InkedSvg(resource_, ink));
            rendererInk_ = ink;
        }
    } else if (!renderer_) {
        renderer_ = std::make_unique<QSvgRenderer>(resource_);
    }
    if (!renderer_->isValid())
        return;
    const QSize natural = renderer_->defaultSize();
    const QRect target(QPoint((width() - natural.width()) / 2, (height() - natural.height()) / 2),
                       natural);
    QPainter painter(this);
    renderer_->render(&painter, target);
}

}  // namespace quellarin
