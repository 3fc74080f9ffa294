// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/dialogs.h"
#include "tests/app/window_fixture.h"
#include "tests/support/next_modal.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace quellarin {
namespace {

// Every factory is called with a null parent. The Yes and No captions are compared only under a
// Russian system locale, after dropping the '&' mnemonic markers.
TEST(Boxes, HaveTheDesignedCaptionIconButtonsAndDefault) {
    const auto confirm = MakeConfirmWarningBox(nullptr, "Продолжить?");
    EXPECT_EQ(confirm->windowTitle(), "Внимание!");
    EXPECT_EQ(confirm->text(), "Продолжить?");
    EXPECT_EQ(confirm->icon(), QMessageBox::Question);
    EXPECT_EQ(confirm->standardButtons(), QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(confirm->defaultButton(), confirm->button(QMessageBox::Yes));
    if (QLocale::system().language() == QLocale::Russian) {
        EXPECT_EQ(confirm->button(QMessageBox::Yes)->text().remove(u'&'), "Да");
        EXPECT_EQ(confirm->button(QMessageBox::No)->text().remove(u'&'), "Нет");
    }

    const auto message = MakeMessageBox(nullptr, "Текст");
    EXPECT_EQ(message->windowTitle(), "Quellarin");
    EXPECT_EQ(message->icon(), QMessageBox::NoIcon);
    EXPECT_EQ(message->standardButtons(), QMessageBox::Ok);

    const auto error = MakeErrorBox(nullptr, "Сбой.");
    EXPECT_EQ(error->windowTitle(), "Quellarin");
    EXPECT_EQ(error->icon(), QMessageBox::Critical);
    EXPECT_EQ(error->standardButtons(), QMessageBox::Ok);
}

// A full stop is added only when the last character's code comes after '.': "Сбой" and "4/2" get
// one, while "done.", "what!" and "(x)" do not, since ')' also comes before '.'. An empty text
// stays empty.
TEST(Boxes, ErrorTextGetsAFullStopAfterALaterCharacter) {
    EXPECT_EQ(ErrorBoxText("Сбой"), "Сбой.");
    EXPECT_EQ(ErrorBoxText("disk full"), "disk full.");
    EXPECT_EQ(ErrorBoxText("done."), "done.");
    EXPECT_EQ(ErrorBoxText("what!"), "what!");  // '!' comes before '.'
    EXPECT_EQ(ErrorBoxText("(x)"), "(x)");
    EXPECT_EQ(ErrorBoxText("4/2"), "4/2.");  // '/' comes after '.'
    EXPECT_EQ(ErrorBoxText(""), "");
}

// With the real boxes: the question returns the focus where it was, and while a box is open the
// window's shortcuts do nothing.
using RealBoxes = testing::ShownWindowTest<QtDialogs>;

// Delete in Edit3 raises the confirmation. While it is open, F5 is sent to the main window and the
// box must still be the active modal widget. Yes then sets Edit1 and Edit3 to "0". The focus may
// come back to Edit3 only after the event loop runs, so the test polls for it.
TEST_F(RealBoxes, KeepFocusAndHoldOffShortcuts) {
    window->Edit3->setFocus();

    const testing::OnNextModal answer([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), "Внимание!");
        // F5 to the main window while the box is open starts nothing.
        QTest::keyClick(window.get(), Qt::Key_F5);
        EXPECT_EQ(QApplication::activeModalWidget(), box);
        box->button(QMessageBox::Yes)->click();
    });
    QTest::keyClick(window->Edit3, Qt::Key_Delete);
    EXPECT_TRUE(answer.Acted());
    EXPECT_EQ(window->Edit1->text(), "0");
    EXPECT_EQ(window->Edit3->text(), "0");
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == window->Edit3; }));
}

}  // namespace
}  // namespace quellarin
