#pragma once

// What the two windows share as fixed windows: the design's font, a border with caption, system
// menu, minimise and close but no maximise, and centring on the screen when first shown.

#include <QFont>
#include <QtGlobal>

class QWidget;

namespace quellarin {

// Liberation Sans at 11 pixels, the font every control of both windows inherits.
QFont WindowFont();

// A fixed single border of the given window type: caption, system menu, minimise and close.
void SetFixedBorder(QWidget& window, Qt::WindowType type);

// Centres the window on its screen, never above or left of it.
void CentreOnScreen(QWidget& window);

}  // namespace quellarin
