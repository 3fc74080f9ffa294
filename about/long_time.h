// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The time of day in the long time format of the regional settings, as the About window's clock
// shows it: "9:05:07" on Russian settings, "9:05:07 PM" on 12-hour English ones, "09:05:07" where
// the settings ask for a leading zero.

#include <QLocale>
#include <QString>
#include <QTime>

namespace quellarin {

QString FormatLongTime(const QTime& time, const QLocale& locale);

}  // namespace quellarin
