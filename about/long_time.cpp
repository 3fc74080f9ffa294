// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "about/long_time.h"

namespace quellarin {

namespace {

// Qt's long time format carries the time zone ("t"), which a clock of the time of day does not
// show. Quoted literals are copied as they stand.
QString WithoutTimeZone(const QString& format) {
    QString result;
    bool quoted = false;
    for (QChar c : format) {
        if (c == u'\'')
            quoted = !quoted;
        if (!quoted && c == u't')
            continue;
        result += c;
    }
    return result.simplified();
}

}  // namespace

QString FormatLongTime(const QTime& time, const QLocale& locale) {
    QString format = WithoutTimeZone(locale.timeFormat(QLocale::LongFormat));
    // Russian settings write the hour without a leading zero ("9:05:07"); CLDR gives "HH".
    if (locale.language() == QLocale::Russian)
        format.replace(QStringLiteral("HH"), QStringLiteral("H"));
    return locale.toString(time, format);
}

}  // namespace quellarin
