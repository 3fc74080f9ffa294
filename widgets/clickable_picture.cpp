// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/clickable_picture.h"

#include <QMouseEvent>

namespace quellarin {

void ClickablePicture::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Q_EMIT clicked();
    }
    SvgPicture::mouseReleaseEvent(event);
}

}  // namespace quellarin
