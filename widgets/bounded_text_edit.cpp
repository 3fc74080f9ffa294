// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/bounded_text_edit.h"

#include <QMimeData>
#include <QTextCursor>

namespace quellarin {

BoundedTextEdit::BoundedTextEdit(qsizetype bound, QWidget* parent)
    : QPlainTextEdit(parent), bound_(bound) {}

void BoundedTextEdit::insertFromMimeData(const QMimeData* source) {
    if (source == nullptr || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    const QString text = source->text();
    // Every character takes at least one byte of UTF-8: a longer text is refused unmeasured.
    if (text.size() > bound_) {
        Q_EMIT Refused();
        return;
    }
    const qsizetype after = toPlainText().toUtf8().size() -
                            textCursor().selectedText().toUtf8().size() + text.toUtf8().size();
    if (after > bound_) {
        Q_EMIT Refused();
        return;
    }
    QPlainTextEdit::insertFromMimeData(source);
}

}  // namespace quellarin
