// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A plain text box that holds at most a bound of text. A paste or a drop that would take it past
// the bound is refused whole, and Refused says so: megabytes pasted by mistake would otherwise be
// laid out by the box (seconds for 4 MB) and slow every keystroke after them, only for the text
// to be refused when it is read. Typing is left alone; it cannot go far past the bound.

#include <QPlainTextEdit>

class QMimeData;

namespace quellarin {

class BoundedTextEdit : public QPlainTextEdit {
    Q_OBJECT

public:
    // `bound` in bytes of UTF-8, as the text is read.
    explicit BoundedTextEdit(qsizetype bound, QWidget* parent = nullptr);

Q_SIGNALS:
    void Refused();

protected:
    void insertFromMimeData(const QMimeData* source) override;

private:
    qsizetype bound_;
};

}  // namespace quellarin
