#include "fixed_window.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace quellarin {

QFont WindowFont() {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    return font;
}

void SetFixedBorder(QWidget& window, Qt::WindowType type) {
    window.setWindowFlags(type | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint);
}

void CentreOnScreen(QWidget& window) {
    const QRect desktop = window.screen()->geometry();
    const QSize outer = window.frameGeometry().size().expandedTo(window.size());
    window.move(desktop.left() + std::max(0, (desktop.width() - outer.width()) / 2),
                desktop.top() + std::max(0, (desktop.height() - outer.height()) / 2));
}

}  // namespace quellarin
