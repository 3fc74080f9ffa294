// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/scroll_area_accessible.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAccessibleWidget>

namespace quellarin {
namespace {

// The class name is the level of the object's class hierarchy being asked about: the item views
// are answered at their own level by Qt before QAbstractScrollArea's is reached.
QAccessibleInterface* ScrollAreaInterface(const QString& className, QObject* object) {
    if (className != QLatin1String("QAbstractScrollArea"))
        return nullptr;
    auto* area = qobject_cast<QAbstractScrollArea*>(object);
    if (area == nullptr)
        return nullptr;
    // QAccessibleWidget counts every child widget and checks the index it is given.
    return new QAccessibleWidget(area, QAccessible::Client);
}

}  // namespace

void InstallScrollAreaAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(&ScrollAreaInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

}  // namespace quellarin
