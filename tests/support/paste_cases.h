// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Texts pasted into the first field (h21э) of either program, with the text the field then holds
// and whether the input is accepted: both programs' tests run this one table, so that their
// fields read a paste alike.

#include <QString>

#include <array>

namespace quellarin::testing {

struct PasteCase {
    const char* name;
    QString clipboard;
    QString fieldText;
    bool acceptedWithComma;  // with "," as the regional separator
    bool acceptedWithStop;   // with "."
};

inline const std::array<PasteCase, 5> kPasteCases = {{
    {"LineFeed", QStringLiteral("25\n"), QStringLiteral("25"), true, true},
    {"CarriageReturnLineFeed", QStringLiteral("25\r\n"), QStringLiteral("25"), true, true},
    {"Spaces", QStringLiteral(" 25 "), QStringLiteral(" 25 "), true, true},
    {"CommaAndExponent", QStringLiteral("2,5e1"), QStringLiteral("2,5e1"), true, false},
    {"SecondLine", QStringLiteral("25\n8"), QStringLiteral("25"), true, true},
}};

inline bool Accepted(const PasteCase& c, QChar separator) {
    return separator == u',' ? c.acceptedWithComma : c.acceptedWithStop;
}

}  // namespace quellarin::testing
