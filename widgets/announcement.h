// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A notice for screen readers: a control with no looks that a screen reader announces when it
// appears, as the desktop's notifications are announced. It has the accessible role of a
// notification, so showing it sends the accessibility bus the event a screen reader speaks
// (object:state-changed:showing of a "notification"), with the text as its name. It takes no
// room, no pointer and no focus.

#include <QWidget>

namespace quellarin {

class Announcement : public QWidget {
    Q_OBJECT

public:
    explicit Announcement(QWidget* parent);

    // Shows the notice with `text`; shown already, it appears afresh.
    void Announce(const QString& text);
    // Takes the notice away.
    void Withdraw();
};

}  // namespace quellarin
