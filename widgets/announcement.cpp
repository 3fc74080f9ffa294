// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/announcement.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace quellarin {

namespace {

// Gives an Announcement the accessible role Notification; for any other object it returns null, so
// Qt goes on to its other factories.
QAccessibleInterface* NotificationFor(const QString& /*className*/, QObject* object) {
    if (auto* notice = qobject_cast<Announcement*>(object))
        return new QAccessibleWidget(notice, QAccessible::Notification);
    return nullptr;
}

}  // namespace

Announcement::Announcement(QWidget* parent) : QWidget(parent) {
    // The static initialiser runs once, so the first Announcement built installs the factory for
    // the whole process.
    static const bool installed = [] {
        QAccessible::installFactory(&NotificationFor);
        return true;
    }();
    Q_UNUSED(installed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 0, 0);
    hide();
}

void Announcement::Announce(const QString& text) {
    // Hiding first makes the following show a fresh change to shown, so a notice already visible
    // is announced again with its new name.
    hide();
    setAccessibleName(text);
    show();
}

void Announcement::Withdraw() {
    hide();
}

}  // namespace quellarin
