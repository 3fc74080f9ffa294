// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// An SVG picture that reacts to a click of the left button: pressed and released over it.

#include "widgets/svg_picture.h"

namespace quellarin {

class ClickablePicture : public SvgPicture {
    Q_OBJECT

public:
    using SvgPicture::SvgPicture;

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace quellarin
