// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the check window's tabs show their values with: the texts of the no-Qt cores (UTF-8) as
// QStrings, and the selectable labels that a screen reader reads as "caption: value".

#include <QString>

#include <string_view>

class QLabel;

namespace quellarin {

// Shown where there is no value yet.
extern const QString kNoValue;

QString FromUtf8(std::string_view text);

// A value's label: word-wrapped, selectable, at least `characters` wide so that a long value
// wraps into a few lines rather than a narrow column; kNoValue until it is set.
QLabel* ValueLabel(const QString& objectName, int characters = 20);

// Sets the value and the name a screen reader reads: "caption: value".
void SetValue(QLabel* value, const QString& caption, const QString& text);

}  // namespace quellarin
