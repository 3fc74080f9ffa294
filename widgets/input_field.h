// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The single-line input field of the main window (Edit1 to Edit4).
//
// A field holds one line: whatever is pasted, dropped or set keeps only its text up to the first
// line break (LF or CR) or NUL, as a single-line field on the desktop does, so "25" copied with
// its line break from a spreadsheet cell is 25 and the report never gets a stray line.
//
// A field has no length limit, but QLineEdit lays out its whole text on every paint (each blink
// of the caret), which for megabytes of text takes a core and hundreds of megabytes. So a long
// text is shown through a window: the line edit holds at most kWindow characters around the
// caret, and the rest is kept aside, before and after it. text() is always the whole text, and
// an edit inside the window is an edit of the whole text at the same place. Moving past the
// window's edge moves the window; Home, End and their Shift forms reach the ends of the whole
// text, and a selection that runs past the window (Select All, Shift+Home, Shift+End) is kept
// here, so copying, cutting, deleting, typing over or pasting over it acts on the whole text.
// Del alone is the window's clear command, not a deletion in the field: a line edit would claim
// it before any shortcut. Shift+Del and Ctrl+Del keep their meaning here.
//
// Under a window darker than its text the field draws an edge that stands out from the window
// (DrawFieldEdgeOnDarkWindow); under a light one it looks as the style draws it.
//
// Texts up to kLongText characters are the line edit's own, untouched. textChanged and
// textEdited come with every change of the whole text; the text they carry may be only the part
// on show, so read text().

#include <QLineEdit>
#include <QString>

#include <optional>

class QMenu;

namespace quellarin {

class InputField : public QLineEdit {
    Q_OBJECT

public:
    // Texts longer than this are shown through a window of kWindow characters.
    static constexpr qsizetype kLongText = 32768;
    static constexpr qsizetype kWindow = 8192;

    explicit InputField(const QString& text, QWidget* parent = nullptr);

    // The text up to its first line break or NUL.
    static QString FirstLine(const QString& text);

    // These hide QLineEdit's own: the whole text, not just the part on show. Call them through
    // an InputField.
    QString text() const;
    void setText(const QString& text);
    // Inserts the first line of `text` at the caret, over the selection, as a paste does.
    void insert(const QString& text);
    void paste();
    void copy() const;
    void cut();
    void selectAll();
    void undo();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    struct Selection {
        qsizetype anchor;
        qsizetype caret;
        qsizetype start() const { return std::min(anchor, caret); }
        qsizetype end() const { return std::max(anchor, caret); }
    };

    bool IsWindowed() const { return !before_.isEmpty() || !after_.isEmpty(); }
    // The caret and the selection's anchor in the whole text.
    Selection WholeSelection() const;
    // Shows `text` with the caret and anchor given in it: whole when short, else through a window
    // around the caret.
    void Show(const QString& text, Selection selection);
    // Replaces the selection of the whole text by `text` (already one line), as one edit that
    // undo can take back.
    void ReplaceSelection(const QString& text);
    void DeleteSelection();
    void OnShownTextChanged();
    void RouteMenu(QMenu& menu);

    QString before_;
    QString after_;
    // A selection that runs past the window, in the whole text.
    std::optional<Selection> wide_;
    // The text and selection before the last edit made here rather than by the line edit.
    std::optional<std::pair<QString, Selection>> undo_;
    bool updating_ = false;
};

}  // namespace quellarin
