// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "check_app/value_labels.h"

#include <QLabel>

namespace quellarin {

const QString kNoValue = QStringLiteral("—");

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QLabel* ValueLabel(const QString& objectName, int characters) {
    auto* label = new QLabel(kNoValue);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setMinimumWidth(label->fontMetrics().averageCharWidth() * characters);
    return label;
}

void SetValue(QLabel* value, const QString& caption, const QString& text) {
    value->setText(text);
    value->setAccessibleName(caption + QStringLiteral(": ") + text);
}

}  // namespace quellarin
