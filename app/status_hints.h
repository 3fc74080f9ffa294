// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The status bar's hints. Qt shows a control's own hint while the pointer is over it and clears
// the bar on leaving; the window instead shows the hint of the nearest enclosing control that
// has one, down to the window's own. A menu-bar title that the pointer merely rests on opens
// nothing and leaves the window's hint. While a menu is open only the menus speak: the
// highlighted item's hint stays until another item (or a separator, which empties the bar) is
// highlighted, and a menu of the bar opens with its title's hint.

#include <QObject>

class QMainWindow;
class QStatusBar;
class QWidget;

namespace quellarin {

class StatusHints : public QObject {
public:
    // Watches every event of the application for as long as it lives.
    StatusHints(QMainWindow& window, QStatusBar& bar);
    ~StatusHints() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The hint of `widget` or of the nearest control around it that has one; empty if none.
    static QString EnclosingHint(const QWidget* widget);
    bool InWindow(const QObject* object) const;

    QMainWindow& window_;
    QStatusBar& bar_;
};

}  // namespace quellarin
