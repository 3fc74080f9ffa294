// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "about/Unit_About_program.h"
#include "about/long_time.h"
#include "app/Unit_Quellarin.h"
#include "generated/build_config.h"
#include "tests/app/recording_dialogs.h"
#include "tests/app/window_fixture.h"
#include "tests/support/next_modal.h"
#include "widgets/clickable_label.h"
#include "widgets/clickable_picture.h"

#include <QAccessible>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTime>

#include <gtest/gtest.h>

namespace quellarin {
namespace {

TEST(LongTime, FollowsTheRegionalSettings) {
    struct Case {
        const char* locale;
        QTime time;
        const char* text;
    };
    const Case cases[] = {
        {"ru_RU", QTime(9, 5, 7), "9:05:07"},     {"ru_RU", QTime(21, 5, 7), "21:05:07"},
        {"en_US", QTime(21, 5, 7), "9:05:07 PM"}, {"en_US", QTime(9, 5, 7), "9:05:07 AM"},
        {"de_DE", QTime(9, 5, 7), "09:05:07"},    {"en_GB", QTime(9, 5, 7), "09:05:07"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatLongTime(c.time, QLocale(QString::fromLatin1(c.locale))), c.text)
            << c.locale;
    }
}

// Fixture that builds the About window with a site address and a callback recording each owner
// widget and URL it is handed, so a test can see what the link asked to open without a browser.
// The lists are declared before `window`, so they are built before the window and its callback,
// and destroyed after them.
class AboutWindow : public ::testing::Test {
protected:
    AboutWindow()
        : window(QUrl("https://quellarin.example"), [this](QWidget* owner, const QUrl& url) {
              owners << owner;
              opened << url;
          }) {}

    QList<QWidget*> owners;
    QList<QUrl> opened;
    TAbout_program window;
};

// A fixed size is checked as minimum equal to maximum, which leaves the window unable to be
// resized. Beside that it has a minimize button, no maximize button, and a white face.
TEST_F(AboutWindow, HasTheDesignedControls) {
    EXPECT_EQ(window.windowTitle(), "О программе");
    EXPECT_EQ(window.size(), QSize(536, 341));
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(Qt::white));

    struct Control {
        QWidget* widget;
        QRect geometry;
        const char* tip;
        Qt::CursorShape cursor;
    };
    // Each row gives a widget, its geometry in its parent's coordinates, its tooltip and its
    // cursor. An empty tip means the widget must have no tooltip at all.
    const Control controls[] = {
        {window.Bevel_About_program, {0, 0, 537, 345}, "", Qt::ArrowCursor},
        {window.Label1_About_program,
         {188, 249, 164, 19},
         "Посетить сайт автора",
         Qt::PointingHandCursor},
        {window.Image1_About_program, {136, 280, 49, 49}, "Закрыть окно", Qt::PointingHandCursor},
        {window.Image2_About_program, {352, 280, 49, 49}, "Закрыть окно", Qt::PointingHandCursor},
        {window.Memo_About_program_1, {8, 8, 521, 97}, "", Qt::IBeamCursor},
        {window.Memo_About_program_2, {8, 112, 521, 129}, "", Qt::IBeamCursor},
        {window.StaticText1_About_program, {192, 288, 153, 31}, "Системное время", Qt::CrossCursor},
    };
    for (const Control& c : controls) {
        // Every row runs the same assertions, so the object name is attached to any failure to
        // tell which widget it was.
        SCOPED_TRACE(c.widget->objectName().toStdString());
        EXPECT_EQ(c.widget->geometry(), c.geometry);
        EXPECT_EQ(c.widget->toolTip(), QString::fromUtf8(c.tip));
        // Rows marked with the I-beam cursor skip the cursor comparison, so the memos' cursor
        // shape goes unchecked here.
        if (c.cursor != Qt::IBeamCursor) {
            EXPECT_EQ(c.widget->cursor().shape(), c.cursor);
        }
    }

    // The link label shows only the host of the fixture's URL, with no scheme, in bold,
    // underlined, 16-pixel, blue text.
    const QFont link = window.Label1_About_program->font();
    EXPECT_TRUE(link.bold());
    EXPECT_TRUE(link.underline());
    EXPECT_EQ(link.pixelSize(), 16);
    EXPECT_EQ(window.Label1_About_program->palette().color(QPalette::WindowText), QColor(Qt::blue));
    EXPECT_EQ(window.Label1_About_program->text(), "quellarin.example");
    EXPECT_EQ(window.StaticText1_About_program->font().pixelSize(), 27);
    EXPECT_EQ(window.StaticText1_About_program->alignment(), Qt::AlignCenter);
    EXPECT_EQ(window.Image1_About_program->resource(), ":/pictures/about_arrow_right.svg");
    EXPECT_EQ(window.Image2_About_program->resource(), ":/pictures/about_arrow_left.svg");

    // Both memos wrap at the widget's width and always show a vertical scroll bar.
    for (QPlainTextEdit* memo : {window.Memo_About_program_1, window.Memo_About_program_2}) {
        EXPECT_TRUE(memo->isReadOnly());
        EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    }
}

// The window is shown and activated first, because QApplication::focusWidget reports focus only in
// an active window. Tab must move the focus to the second memo rather than type a tab character,
// so the first memo's text must hold no '\t'.
TEST_F(AboutWindow, TabGoesFromTheFirstMemoToTheSecond) {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(QApplication::focusWidget(), window.Memo_About_program_1);
    QTest::keyClick(window.Memo_About_program_1, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), window.Memo_About_program_2);
    EXPECT_EQ(window.Memo_About_program_1->toPlainText().count(u'\t'), 0);
}

// How many pixels of the frame round `memo` (its outermost ring) have the highlight colour.
int HighlightedFrame(QPlainTextEdit& memo) {
    // The memo is painted to an image and compared with its own palette's highlight colour. The
    // top and bottom rows are counted across the full width. The side columns skip their end rows,
    // so each ring pixel counts once: a w×h memo has 2w + 2h − 4 of them.
    const QImage image = memo.grab().toImage();
    const QRgb highlight = memo.palette().color(QPalette::Highlight).rgb();
    int count = 0;
    for (int x = 0; x < image.width(); ++x) {
        count += image.pixel(x, 0) == highlight ? 1 : 0;
        count += image.pixel(x, image.height() - 1) == highlight ? 1 : 0;
    }
    for (int y = 1; y < image.height() - 1; ++y) {
        count += image.pixel(0, y) == highlight ? 1 : 0;
        count += image.pixel(image.width() - 1, y) == highlight ? 1 : 0;
    }
    return count;
}

// For the keyboard and a screen reader: each memo is named by its heading, the one with the focus
// is framed in the highlight colour, and the caret shows and moves with the arrow keys, so a
// screen reader reads the line under it. The text still cannot be changed.
TEST_F(AboutWindow, MemosCanBeReadFromTheKeyboard) {
    ASSERT_TRUE(testing::ShowActive(window));
    QPlainTextEdit* first = window.Memo_About_program_1;
    QPlainTextEdit* second = window.Memo_About_program_2;
    EXPECT_EQ(QAccessible::queryAccessibleInterface(first)->text(QAccessible::Name), "О программе");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(second)->text(QAccessible::Name),
              "Системные требования");
    for (ClickablePicture* arrow : {window.Image1_About_program, window.Image2_About_program}) {
        EXPECT_EQ(QAccessible::queryAccessibleInterface(arrow)->text(QAccessible::Name),
                  "Закрыть окно");
    }

    ASSERT_TRUE(first->hasFocus());
    // The first memo is 521×97, so its full ring is 2 × (521 + 97) − 4 = 1232 pixels.
    const int wholeRing = 2 * (first->width() + first->height()) - 4;
    EXPECT_EQ(HighlightedFrame(*first), wholeRing);
    EXPECT_EQ(HighlightedFrame(*second), 0);
    const QString before = first->toPlainText();
    // The caret starts at 0, so three Down presses keep column 0 and land on the start of a later
    // line. That is why the caret must be past 0 and equal to the line's start offset.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(first, Qt::Key_Down);
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(first)->textInterface();
    ASSERT_NE(text, nullptr);
    const int caret = text->cursorPosition();
    EXPECT_GT(caret, 0);
    int lineStart = 0;
    int lineEnd = 0;
    const QString line = text->textAtOffset(caret, QAccessible::LineBoundary, &lineStart, &lineEnd);
    EXPECT_EQ(lineStart, caret);
    EXPECT_FALSE(line.trimmed().isEmpty());
    // Typing and Delete must leave the text as it was, because the memo is read-only even though
    // the caret moves.
    QTest::keyClicks(first, "xyz");
    QTest::keyClick(first, Qt::Key_Delete);
    EXPECT_EQ(first->toPlainText(), before);

    QTest::keyClick(first, Qt::Key_Tab);
    ASSERT_TRUE(second->hasFocus());
    EXPECT_EQ(HighlightedFrame(*first), 0);
    // The second memo has the same width but is 129 high, so its ring is 1232 + 2 × (129 − 97) =
    // 1296 pixels.
    EXPECT_EQ(HighlightedFrame(*second), wholeRing + 2 * (second->height() - first->height()));
    QTest::keyClick(second, Qt::Key_Down);
    EXPECT_GT(second->textCursor().position(), 0);
}

TEST_F(AboutWindow, MemosHoldTheirLines) {
    const QStringList about = window.Memo_About_program_1->toPlainText().split(u'\n');
    ASSERT_EQ(about.size(), 9);
    EXPECT_EQ(about[0], " О программе.");
    EXPECT_EQ(about[1], QStringLiteral(" Перед Вами русская версия программы «Quellarin ") +
                            QString::fromLatin1(kVersion) + QStringLiteral("», позволяющая "));
    EXPECT_EQ(about[2],
              "рассчитывать симметричные мультивибраторы с коллекторно-базовыми связями на двух ");
    EXPECT_EQ(about[8], " Web site: https://quellarin.example");

    const QStringList requirements = window.Memo_About_program_2->toPlainText().split(u'\n');
    ASSERT_EQ(requirements.size(), 16);
    EXPECT_EQ(requirements[0], " Системные требования.");
    EXPECT_EQ(requirements[6], " Видеоплата и монитор с разрешением не менее 800 x 600 точек.");
    EXPECT_EQ(requirements[8], "");
    EXPECT_EQ(requirements[12],
              "2003 Server, Windows© Vista Starter, Windows© Vista Home Basic, "
              "Windows© Vista Home Premium, ");
    EXPECT_EQ(requirements[15], "обеспечивать необходимую языковую поддержку.");
}

// Before the first tick the label reads "Время". The test waits up to 30 s for the 1000 ms timer
// to replace it.
TEST_F(AboutWindow, ClockShowsTimeFromTheFirstTick) {
    EXPECT_EQ(window.StaticText1_About_program->text(), "Время");
    EXPECT_EQ(window.Timer1_About_program->interval(), 1000);
    EXPECT_TRUE(window.Timer1_About_program->isActive());
    const QTime before = QTime::currentTime();
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return window.StaticText1_About_program->text() != "Время"; }, 30000));
    const QTime after = QTime::currentTime();
    // The time shown, read back in the long time format of the regional settings (without the
    // time zone, and with the Russian hour that may have one digit), is the time of day: in
    // whole seconds, the time of the tick, between the two looks at the clock.
    const QString text = window.StaticText1_About_program->text();
    // The system long format is turned into a pattern the label can be parsed with. The zone
    // letter 't' is removed, the result is trimmed, and "HH" becomes "H" so a one-digit hour
    // parses: for example "HH:mm:ss t" becomes "H:mm:ss".
    const QTime shown = QLocale::system().toTime(text, QLocale::system()
                                                           .timeFormat(QLocale::LongFormat)
                                                           .remove(u't')
                                                           .trimmed()
                                                           .replace("HH", "H"));
    ASSERT_TRUE(shown.isValid()) << "the clock shows \"" << text.toStdString() << '"';
    // The offset is wrapped into 0..86399 seconds. For example, before = 23:59:58 and time =
    // 00:00:01 give (−86397 + 86400) % 86400 = 3.
    const auto secondsFromBefore = [before](QTime time) {
        constexpr int kDay = 24 * 60 * 60;  // a day may turn over while the test waits
        return (before.secsTo(time) + kDay) % kDay;
    };
    // A shown time earlier than `before` wraps to nearly a whole day, so this one comparison fails
    // for both a time too early and a time too late.
    EXPECT_LE(secondsFromBefore(shown), secondsFromBefore(after))
        << text.toStdString() << " is not between " << before.toString().toStdString() << " and "
        << after.toString().toStdString();
}

// One click must call the callback exactly once, with the fixture's URL and the About window as
// owner, and the window must stay shown.
TEST_F(AboutWindow, LinkOpensTheSiteAndStaysOpen) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(window.Label1_About_program, Qt::LeftButton);
    EXPECT_EQ(opened, QList<QUrl>({QUrl("https://quellarin.example")}));
    EXPECT_EQ(owners, QList<QWidget*>({&window}));
    EXPECT_TRUE(window.isVisible());
    // Esc does not close it either.
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(window.isVisible());
}

TEST_F(AboutWindow, EitherArrowClosesIt) {
    // Each arrow is clicked at (24, 24), inside its 49×49 picture. The window is shown again each
    // round because the previous click hid it.
    for (ClickablePicture* arrow : {window.Image1_About_program, window.Image2_About_program}) {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(arrow, Qt::LeftButton, {}, QPoint(24, 24));
        EXPECT_FALSE(window.isVisible());
    }
    // Neither arrow reaches the link callback.
    EXPECT_TRUE(opened.isEmpty());
}

// Through the main window: a fresh modal window each time, destroyed after.
using AboutCommand = testing::WindowTest;

// Edit2 is set to "8" and checked at the end, which shows that opening and closing About leaves
// the input untouched.
TEST_F(AboutCommand, OpensAFreshModalWindowEachTime) {
    window->Edit2->setText("8");

    for (int round = 0; round < 2; ++round) {
        // The shortcut works in the active window, which the window is again a moment after the
        // About window has closed.
        ASSERT_TRUE(testing::WaitUntilActive(*window));
        QPointer<TAbout_program> seen;
        // The handler acts on the next modal window, the one Ctrl+F1 opens. It checks that the
        // global About_program points at it and that the clock has not ticked yet. It then clicks
        // the link and closes the window with the left arrow.
        const testing::OnNextModal look([&](QWidget* modal) {
            seen = qobject_cast<TAbout_program*>(modal);
            ASSERT_FALSE(seen.isNull());
            EXPECT_EQ(About_program, seen.data());
            EXPECT_EQ(seen->StaticText1_About_program->text(), "Время");
            // The link opens the same address as F2, and the window stays.
            QTest::mouseClick(seen->Label1_About_program, Qt::LeftButton);
            // After the link click the About window must still be the active modal widget.
            EXPECT_EQ(QApplication::activeModalWidget(), seen.data());
            QTest::mouseClick(seen->Image2_About_program, Qt::LeftButton, {}, QPoint(24, 24));
        });
        QTest::keyClick(window->Edit1, Qt::Key_F1, Qt::ControlModifier);
        EXPECT_TRUE(look.Acted());
        // The QPointer must be null and About_program cleared, so each round gets a newly built
        // window.
        EXPECT_TRUE(seen.isNull());  // destroyed after closing
        EXPECT_EQ(About_program, nullptr);
    }
    // Each round's link click records the site once, and F2 adds a third, equal address.
    const QUrl site(QString::fromUtf8(kSiteAddress));
    EXPECT_EQ(dialogs.opened, QList<QUrl>({site, site}));
    EXPECT_EQ(window->Edit2->text(), "8");
    // F2 opens the very same address.
    ASSERT_TRUE(testing::WaitUntilActive(*window));
    QTest::keyClick(window->Edit1, Qt::Key_F2);
    EXPECT_EQ(dialogs.opened, QList<QUrl>({site, site, site}));
}

}  // namespace
}  // namespace quellarin
