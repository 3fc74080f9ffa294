// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/input_field.h"

#include "widgets/window_look.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QSignalBlocker>

#include <algorithm>
#include <limits>

namespace quellarin {

namespace {

// The characters that end a field's one line.
bool EndsLine(QChar c) {
    return c == u'\n' || c == u'\r' || c == u'\0';
}

bool HasLineEnd(const QString& text) {
    return std::any_of(text.cbegin(), text.cend(), EndsLine);
}

// A window edge is moved back so that it never splits a surrogate pair.
qsizetype PairEdge(const QString& text, qsizetype at) {
    if (at > 0 && at < text.size() && text.at(at).isLowSurrogate() &&
        text.at(at - 1).isHighSurrogate()) {
        return at - 1;
    }
    return at;
}

// The caret is kept at least this far from an edge of the window that is not an end of the text,
// so that the line edit's own moves never run into it.
constexpr qsizetype kMargin = 256;

}  // namespace

InputField::InputField(const QString& text, QWidget* parent) : QLineEdit(parent) {
    // No length limit of its own (a line edit stops at 32767 otherwise).
    setMaxLength(std::numeric_limits<int>::max());
    connect(this, &QLineEdit::textChanged, this, &InputField::OnShownTextChanged);
    // A selection made in the line edit (by the mouse, by Shift and an arrow) ends a wide one.
    connect(this, &QLineEdit::selectionChanged, this, [this] {
        if (!updating_)
            wide_.reset();
    });
    setText(text);
}

QString InputField::FirstLine(const QString& text) {
    const auto end = std::find_if(text.cbegin(), text.cend(), EndsLine);
    return end == text.cend() ? text : text.first(end - text.cbegin());
}

QString InputField::text() const {
    if (!IsWindowed())
        return QLineEdit::text();
    return before_ + QLineEdit::text() + after_;
}

void InputField::setText(const QString& text) {
    const QString line = FirstLine(text);
    undo_.reset();
    if (!IsWindowed() && line.size() <= kLongText) {
        wide_.reset();
        QLineEdit::setText(line);
        return;
    }
    const QString old = this->text();
    Show(line, {line.size(), line.size()});
    if (line != old)
        Q_EMIT textChanged(line);
}

void InputField::insert(const QString& text) {
    const QString line = FirstLine(text);
    const qsizetype shownAfter = QLineEdit::text().size() - selectedText().size() + line.size();
    if (wide_ || shownAfter > kLongText)
        ReplaceSelection(line);
    else
        QLineEdit::insert(line);
}

void InputField::paste() {
    if (isReadOnly())
        return;
    const QString clip = QGuiApplication::clipboard()->text();
    // A one-line paste of usual length is the line edit's own, one undo step as ever.
    if (!wide_ && !HasLineEnd(clip) && QLineEdit::text().size() + clip.size() <= kLongText)
        QLineEdit::paste();
    else if (!clip.isEmpty() || hasSelectedText() || wide_)
        insert(clip);
}

void InputField::copy() const {
    if (!wide_) {
        QLineEdit::copy();
        return;
    }
    QGuiApplication::clipboard()->setText(
        text().sliced(wide_->start(), wide_->end() - wide_->start()));
}

void InputField::cut() {
    if (!wide_) {
        QLineEdit::cut();
        return;
    }
    copy();
    DeleteSelection();
}

void InputField::selectAll() {
    if (!IsWindowed()) {
        QLineEdit::selectAll();
        return;
    }
    const qsizetype size = before_.size() + QLineEdit::text().size() + after_.size();
    Show(text(), {0, size});
}

void InputField::undo() {
    if (isUndoAvailable() || !undo_) {
        QLineEdit::undo();
        return;
    }
    const auto [previous, selection] = std::move(*undo_);
    undo_.reset();
    const QString old = text();
    Show(previous, selection);
    if (previous != old) {
        Q_EMIT textChanged(previous);
        Q_EMIT textEdited(previous);
    }
}

InputField::Selection InputField::WholeSelection() const {
    if (wide_)
        return *wide_;
    const qsizetype offset = before_.size();
    const qsizetype caret = cursorPosition();
    if (!hasSelectedText())
        return {offset + caret, offset + caret};
    const qsizetype anchor = caret == selectionStart() ? selectionEnd() : selectionStart();
    return {offset + anchor, offset + caret};
}

void InputField::Show(const QString& text, Selection selection) {
    updating_ = true;
    const QSignalBlocker blocker(this);
    qsizetype start = 0;
    qsizetype end = text.size();
    if (text.size() > kLongText) {
        start = PairEdge(
            text, std::clamp(selection.caret - kWindow / 2, qsizetype(0), text.size() - kWindow));
        end = PairEdge(text, start + kWindow);
    }
    before_ = text.first(start);
    after_ = text.sliced(end);
    QLineEdit::setText(text.sliced(start, end - start));
    const qsizetype caret = std::clamp(selection.caret, start, end) - start;
    const qsizetype anchor = std::clamp(selection.anchor, start, end) - start;
    if (anchor == caret)
        setCursorPosition(static_cast<int>(caret));
    else
        setSelection(static_cast<int>(anchor), static_cast<int>(caret - anchor));
    wide_.reset();
    if (selection.anchor < start || selection.anchor > end)
        wide_ = selection;
    updating_ = false;
}

void InputField::ReplaceSelection(const QString& text) {
    const QString old = this->text();
    const Selection selection = WholeSelection();
    const QString result = old.first(selection.start()) + text + old.sliced(selection.end());
    const qsizetype caret = selection.start() + text.size();
    if (result != old)
        undo_.emplace(old, selection);
    Show(result, {caret, caret});
    if (result != old) {
        Q_EMIT textChanged(result);
        Q_EMIT textEdited(result);
    }
}

void InputField::DeleteSelection() {
    ReplaceSelection(QString());
}

void InputField::OnShownTextChanged() {
    if (updating_)
        return;
    // An edit by the line edit itself: of the whole text too, at the same place.
    wide_.reset();
    QString shown = QLineEdit::text();
    if (HasLineEnd(shown)) {
        // Only pastes, drops and input-method text could bring a line end; those are cut at
        // their first one before they get here, so this is the last guard, and it loses nothing
        // but the line ends.
        Selection selection = WholeSelection();
        const qsizetype offset = before_.size();
        auto removedBefore = [&](qsizetype at) {
            return std::count_if(shown.cbegin(), shown.cbegin() + (at - offset), EndsLine);
        };
        selection = {selection.anchor - removedBefore(selection.anchor),
                     selection.caret - removedBefore(selection.caret)};
        shown.removeIf(EndsLine);
        Show(before_ + shown + after_, selection);
        return;
    }
    const qsizetype size = before_.size() + shown.size() + after_.size();
    if (shown.size() > kLongText || (IsWindowed() && size <= kLongText))
        Show(text(), WholeSelection());
}

bool InputField::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            event->ignore();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void InputField::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    DrawFieldEdgeOnDarkWindow(painter, *this);
}

void InputField::keyPressEvent(QKeyEvent* event) {
    // Alt with a character is for the menus: one that opens no menu types nothing either.
    // (AltGr, which types characters on many layouts, does not come as Alt.)
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if ((modifiers & Qt::AltModifier) && !(modifiers & Qt::ControlModifier) &&
        !event->text().isEmpty() && event->text().front().isPrint()) {
        event->ignore();
        return;
    }
    if (event == QKeySequence::Paste) {
        paste();
        event->accept();
        return;
    }
    if (event == QKeySequence::Undo && !isReadOnly()) {
        undo();
        event->accept();
        return;
    }
    if (event == QKeySequence::SelectAll) {
        selectAll();
        event->accept();
        return;
    }
    if (!IsWindowed()) {
        QLineEdit::keyPressEvent(event);
        return;
    }

    const Selection selection = WholeSelection();
    const qsizetype size = before_.size() + QLineEdit::text().size() + after_.size();
    auto showAt = [&](qsizetype anchor, qsizetype caret) {
        Show(text(), {anchor, caret});
        event->accept();
    };
    if (event == QKeySequence::MoveToStartOfLine || event == QKeySequence::MoveToStartOfBlock ||
        event == QKeySequence::MoveToStartOfDocument) {
        return showAt(0, 0);
    }
    if (event == QKeySequence::MoveToEndOfLine || event == QKeySequence::MoveToEndOfBlock ||
        event == QKeySequence::MoveToEndOfDocument) {
        return showAt(size, size);
    }
    if (event == QKeySequence::SelectStartOfLine || event == QKeySequence::SelectStartOfBlock ||
        event == QKeySequence::SelectStartOfDocument) {
        return showAt(selection.anchor, 0);
    }
    if (event == QKeySequence::SelectEndOfLine || event == QKeySequence::SelectEndOfBlock ||
        event == QKeySequence::SelectEndOfDocument) {
        return showAt(selection.anchor, size);
    }

    if (wide_) {
        if (event == QKeySequence::Copy) {
            copy();
            event->accept();
            return;
        }
        if (event == QKeySequence::Cut) {
            if (!isReadOnly())
                cut();
            event->accept();
            return;
        }
        const QString typed = event->text();
        const bool deletes = event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete ||
                             event == QKeySequence::DeleteStartOfWord ||
                             event == QKeySequence::DeleteEndOfWord;
        if (!isReadOnly() && (deletes || (!typed.isEmpty() && typed.at(0).isPrint()))) {
            ReplaceSelection(deletes ? QString() : FirstLine(typed));
            event->accept();
            return;
        }
        if (event == QKeySequence::MoveToPreviousChar)
            return showAt(selection.start(), selection.start());
        if (event == QKeySequence::MoveToNextChar)
            return showAt(selection.end(), selection.end());
        // Any other key is the line edit's; once it changes the selection or the text, the
        // selection is what the line edit shows.
    }

    // Keep the caret clear of an inner edge of the window before the line edit moves it.
    const qsizetype caret = cursorPosition();
    if ((!before_.isEmpty() && caret < kMargin) ||
        (!after_.isEmpty() && QLineEdit::text().size() - caret < kMargin)) {
        Show(text(), selection);
    }
    QLineEdit::keyPressEvent(event);
}

void InputField::mouseReleaseEvent(QMouseEvent* event) {
    // The middle button pastes the X selection, as the line edit does, but through insert().
    if (event->button() == Qt::MiddleButton && !isReadOnly() &&
        QGuiApplication::clipboard()->supportsSelection()) {
        deselect();
        insert(QGuiApplication::clipboard()->text(QClipboard::Selection));
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void InputField::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    if (menu == nullptr)
        return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    RouteMenu(*menu);
    menu->popup(event->globalPos());
}

void InputField::RouteMenu(QMenu& menu) {
    // The standard items, sent to this field's own versions of their commands. Qt names them only
    // by their (translated) texts, followed by a tab and the shortcut.
    const qsizetype size = before_.size() + QLineEdit::text().size() + after_.size();
    for (QAction* action : menu.actions()) {
        const QString caption = action->text().section(u'\t', 0, 0);
        auto is = [&caption](const char* source) {
            return caption == QCoreApplication::translate("QLineEdit", source);
        };
        auto route = [this, action](auto command) {
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, command);
        };
        if (is("&Undo")) {
            route([this] { undo(); });
            action->setEnabled(!isReadOnly() && (isUndoAvailable() || undo_.has_value()));
        } else if (is("Cu&t")) {
            route([this] { cut(); });
        } else if (is("&Copy")) {
            route([this] { copy(); });
        } else if (is("&Paste")) {
            route([this] { paste(); });
        } else if (is("&Delete") && wide_) {
            route([this] { DeleteSelection(); });
        } else if (is("&Select All") && IsWindowed()) {
            route([this] { selectAll(); });
            action->setEnabled(!(wide_ && wide_->start() == 0 && wide_->end() == size));
        }
    }
}

void InputField::dropEvent(QDropEvent* event) {
    const QMimeData* data = event->mimeData();
    const QString dropped = data != nullptr && data->hasText() ? data->text() : QString();
    const QString line = FirstLine(dropped);
    if (line.size() == dropped.size()) {
        QLineEdit::dropEvent(event);
        return;
    }
    QMimeData cut;
    cut.setText(line);
    QDropEvent drop(event->position(), event->possibleActions(), &cut, event->buttons(),
                    event->modifiers(), event->type());
    QLineEdit::dropEvent(&drop);
    event->setDropAction(drop.dropAction());
    event->setAccepted(drop.isAccepted());
}

void InputField::inputMethodEvent(QInputMethodEvent* event) {
    const QString commit = event->commitString();
    if (wide_ && !commit.isEmpty()) {
        ReplaceSelection(FirstLine(commit));
        event->accept();
        return;
    }
    if (!HasLineEnd(commit)) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent cut(event->preeditString(), event->attributes());
    cut.setCommitString(FirstLine(commit), event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&cut);
}

}  // namespace quellarin
