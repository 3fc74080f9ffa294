#include "svg_picture.h"

#include <QPainter>
#include <QSvgRenderer>

namespace quellarin {

SvgPicture::SvgPicture(QString resource, QWidget* parent)
    : QWidget(parent), resource_(std::move(resource)) {}

SvgPicture::~SvgPicture() = default;

void SvgPicture::paintEvent(QPaintEvent* /*event*/) {
    if (!renderer_)
        renderer_ = std::make_unique<QSvgRenderer>(resource_);
    if (!renderer_->isValid())
        return;
    const QSize natural = renderer_->defaultSize();
    const QRect target(QPoint((width() - natural.width()) / 2, (height() - natural.height()) / 2),
                       natural);
    QPainter painter(this);
    renderer_->render(&painter, target);
}

}  // namespace quellarin
