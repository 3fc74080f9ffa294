// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

// The single-line input field on its own, without a window: it keeps the first line of whatever
// it is given, and a text of megabytes stays whole and editable through the part it shows.

#include "widgets/input_field.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace quellarin {
namespace {

// A field as a window of its own, shown and active, as the user types into it.
class InputFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        field->show();
        field->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(field));
    }

    std::unique_ptr<InputField> owner = std::make_unique<InputField>(QStringLiteral("0"));
    InputField* field = owner.get();
};

// Compares texts that may be megabytes long without printing them whole.
::testing::AssertionResult SameText(const QString& actual, const QString& expected) {
    if (actual == expected)
        return ::testing::AssertionSuccess();
    qsizetype at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    return ::testing::AssertionFailure()
           << "sizes " << actual.size() << " and " << expected.size() << ", first difference at "
           << at << ": \"" << actual.mid(at, 20).toStdString() << "\" instead of \""
           << expected.mid(at, 20).toStdString() << "\"";
}

// Puts `text` on the clipboard and pastes it into `field` with Ctrl+V.
void Paste(QWidget* field, const QString& text) {
    QApplication::clipboard()->setText(text);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
}

TEST_F(InputFieldTest, APasteKeepsItsFirstLineOnly) {
    struct Case {
        const char* what;
        QString pasted;
        QString field;  // from "1" with the caret between "1" and "9": "1|9"
    };
    const Case cases[] = {
        {"a line feed", "25\n", "1259"},
        {"CR LF", "25\r\n", "1259"},
        {"a lone CR", "25\r", "1259"},
        {"two lines", "25\r\n8\r\n", "1259"},
        {"a NUL", QStringLiteral("25") + QChar(0) + "7", "1259"},
        {"a line break first", "\n25", "19"},
        {"a tab, which is no line break", "2\t5", "12\t59"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        field->setText("19");
        field->setCursorPosition(1);
        Paste(field, c.pasted);
        EXPECT_EQ(field->text(), c.field);
        EXPECT_EQ(field->cursorPosition(), c.field.size() - 1);
    }
}

TEST_F(InputFieldTest, TextSetByCodeKeepsItsFirstLineToo) {
    field->setText("8\r\n9");
    EXPECT_EQ(field->text(), "8");
    // The field's own menu pastes the same way as Ctrl+V.
    QApplication::clipboard()->setText("7\n6");
    field->setFocus();
    field->selectAll();
    QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, QPoint(5, 5),
                                field->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(field, &menuEvent);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* paste = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->text().startsWith(QCoreApplication::translate("QLineEdit", "&Paste")))
            paste = action;
    }
    ASSERT_NE(paste, nullptr);
    paste->trigger();
    menu->close();
    EXPECT_EQ(field->text(), "7");
}

// A text of megabytes is kept whole, but the line edit lays out only a window of it, and every
// edit lands where it would in the whole text.
TEST_F(InputFieldTest, AHugeTextStaysWholeAndEditable) {
    QSignalSpy changes(field, &QLineEdit::textChanged);
    auto keys = [this](std::initializer_list<std::pair<Qt::Key, Qt::KeyboardModifiers>> presses) {
        for (const auto& [key, modifiers] : presses)
            QTest::keyClick(field, key, modifiers);
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const QString huge(1'000'000, u'7');

    field->selectAll();
    Paste(field, huge);
    EXPECT_TRUE(SameText(field->text(), huge));
    EXPECT_FALSE(changes.isEmpty());  // the change was reported
    // A line edit laying out much more than this at every blink of the caret takes a core.
    const qsizetype shown = field->displayText().size();
    EXPECT_LE(shown, 32768);

    keys({{Qt::Key_End, none}});
    QTest::keyClicks(field, "5");
    keys({{Qt::Key_Home, none}});
    QTest::keyClicks(field, "3");
    QString expected = "3" + huge + "5";
    EXPECT_TRUE(SameText(field->text(), expected));

    // Word by word to the left from the end, out past what was shown at first.
    keys({{Qt::Key_End, none},
          {Qt::Key_Left, Qt::ControlModifier},
          {Qt::Key_Left, Qt::ControlModifier},
          {Qt::Key_Left, Qt::ControlModifier}});
    QTest::keyClicks(field, "x");
    const qsizetype x = field->text().indexOf(u'x');
    EXPECT_GT(field->text().size() - x, shown);
    EXPECT_TRUE(SameText(QString(field->text()).remove(u'x'), expected));
    // What the line edit shows is the whole text around the caret.
    EXPECT_TRUE(
        SameText(field->text().mid(x + 1 - field->cursorPosition(), field->displayText().size()),
                 field->displayText()));
    expected = field->text();

    // Select All, copy, type over: the whole text each time; undo brings it back.
    keys({{Qt::Key_A, Qt::ControlModifier}, {Qt::Key_C, Qt::ControlModifier}});
    EXPECT_TRUE(SameText(QApplication::clipboard()->text(), expected));
    QTest::keyClicks(field, "4");
    EXPECT_TRUE(SameText(field->text(), "4"));
    keys({{Qt::Key_Z, Qt::ControlModifier}});
    EXPECT_TRUE(SameText(field->text(), expected));

    // Shift+End from the start and Shift+Home from the end reach the ends of the whole text.
    keys({{Qt::Key_Home, none}, {Qt::Key_End, Qt::ShiftModifier}, {Qt::Key_Backspace, none}});
    EXPECT_TRUE(SameText(field->text(), ""));
    keys({{Qt::Key_Z, Qt::ControlModifier}});
    EXPECT_TRUE(SameText(field->text(), expected));
    QApplication::clipboard()->clear();
    keys(
        {{Qt::Key_End, none}, {Qt::Key_Home, Qt::ShiftModifier}, {Qt::Key_X, Qt::ControlModifier}});
    EXPECT_TRUE(SameText(field->text(), ""));
    EXPECT_TRUE(SameText(QApplication::clipboard()->text(), expected));

    // Deleting down to a short text gives the line edit the whole text again.
    Paste(field, "12" + huge);
    keys({{Qt::Key_Home, none},
          {Qt::Key_Right, none},
          {Qt::Key_Right, none},
          {Qt::Key_End, Qt::ShiftModifier},
          {Qt::Key_Backspace, none}});
    EXPECT_TRUE(SameText(field->text(), "12"));
    EXPECT_EQ(field->displayText(), "12");
}

}  // namespace
}  // namespace quellarin
