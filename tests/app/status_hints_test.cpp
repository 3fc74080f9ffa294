// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/status_hints.h"
#include "tests/app/window_fixture.h"
#include "widgets/svg_picture.h"

#include <QApplication>
#include <QEnterEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace quellarin {
namespace {

using StatusBarHints = testing::WindowTest;

TEST_F(StatusBarHints, StatusBarShowsTheHintOfTheControlUnderThePointer) {
    struct Spot {
        const char* what;
        QWidget* widget;
        QPoint point;  // in the widget
        const char* hint;
    };
    const Spot spots[] = {
        {"field", window->Edit2, {5, 5}, "Токи коллекторов транзисторов VT1 и VT2, мА"},
        {"caption label", window->Label7, {5, 5}, "Напряжение источника питания Uип, В"},
        {"empty spot in a group box", window->GroupBox1, {200, 80}, "Исходные данные"},
        {"hidden result label", window->GroupBox2, {282, 82}, "Результаты расчёта"},
        {"picture",
         window->Image1,
         {100, 100},
         "Принципиальная схема симметричного мультивибратора на биполярных транзисторах"},
        {"status bar", window->StatusBar1, {300, 10}, "Расчёт симметричного мультивибратора"},
        {"bare window",
         window->centralWidget(),
         {420, 203},
         "Расчёт симметричного мультивибратора"},
    };
    for (const Spot& s : spots) {
        SCOPED_TRACE(s.what);
        const QPoint global = s.widget->mapToGlobal(s.point);
        QCursor::setPos(global);
        QWidget* under = QApplication::widgetAt(global);
        ASSERT_NE(under, nullptr);
        QEnterEvent enter(under->mapFromGlobal(QPointF(global)), QPointF(global), QPointF(global));
        QApplication::sendEvent(under, &enter);
        EXPECT_EQ(window->StatusBar1->currentMessage(), QString::fromUtf8(s.hint));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(under, &leave);
    }

    // A visible result label shows its own hint; the pointer outside the window shows nothing.
    Calculate({"25", "8", "7", "10"});
    const QPoint onResult = window->Label10->mapToGlobal(QPoint(2, 2));
    QCursor::setPos(onResult);
    ASSERT_EQ(QApplication::widgetAt(onResult), window->Label10);
    QEnterEvent enter(QPointF(2, 2), QPointF(onResult), QPointF(onResult));
    QApplication::sendEvent(window->Label10, &enter);
    EXPECT_EQ(window->StatusBar1->currentMessage(),
              "Граничная частота транзисторов VT1 и VT2, кГц");
    QCursor::setPos(window->geometry().bottomRight() + QPoint(50, 50));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(window->Label10, &leave);
    QApplication::sendEvent(window.get(), &leave);
    EXPECT_TRUE(window->StatusBar1->currentMessage().isEmpty());
}

TEST_F(StatusBarHints, AnOpenMenuKeepsTheHintOfItsHighlightedItem) {
    window->MainMenu1->setActiveAction(window->Menu_Calculation->menuAction());
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->Menu_Calculation->isVisible(); }));
    window->Menu_Calculation->setActiveAction(window->Menu_To_save);
    EXPECT_EQ(window->StatusBar1->currentMessage(),
              "Сохранить исходные данные и результаты расчёта в текстовый файл");
    // The controls left as the menu opened say "no hint"; the bar keeps the item's.
    for (QWidget* left :
         {static_cast<QWidget*>(window->GroupBox2), static_cast<QWidget*>(window.get())}) {
        QStatusTipEvent empty{QString()};
        QApplication::sendEvent(left, &empty);
    }
    EXPECT_EQ(window->StatusBar1->currentMessage(),
              "Сохранить исходные данные и результаты расчёта в текстовый файл");
    // A highlighted separator empties it.
    window->Menu_Calculation->setActiveAction(window->Menu_N1);
    EXPECT_TRUE(window->StatusBar1->currentMessage().isEmpty());
    window->Menu_Calculation->close();
}

// With a menu open and no button held, the pointer slides along the bar: each title it reaches
// opens its menu, and the bar shows that title's hint.
TEST_F(StatusBarHints, SlidingAlongTheBarShowsEachOpenedTitlesHint) {
    QMenuBar* bar = window->MainMenu1;
    auto slideTo = [bar](QMenu* menu) {
        const QPoint at = bar->actionGeometry(menu->menuAction()).center();
        QCursor::setPos(bar->mapToGlobal(at));
        QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(bar->mapToGlobal(at)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
    };
    QTest::mouseClick(bar, Qt::LeftButton, {},
                      bar->actionGeometry(window->Menu_Calculation->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->Menu_Calculation->isVisible(); }));
    EXPECT_EQ(window->StatusBar1->currentMessage(), "Расчёт");
    struct Stop {
        QMenu* menu;
        const char* hint;
    };
    const Stop stops[] = {{window->Menu_Options, "Опции"},
                          {window->Menu_The_information, "Справка"},
                          {window->Menu_Calculation, "Расчёт"}};
    for (const Stop& stop : stops) {
        SCOPED_TRACE(stop.hint);
        slideTo(stop.menu);
        ASSERT_TRUE(QTest::qWaitFor([&stop] { return stop.menu->isVisible(); }));
        EXPECT_EQ(window->StatusBar1->currentMessage(), QString::fromUtf8(stop.hint));
    }
    window->Menu_Calculation->close();
}

// The pointer leaves a closed title for the bare part of the menu bar: the title takes its hint
// back, and the bar shows the window's, as it does over any bare part of the window.
TEST_F(StatusBarHints, TheBareMenuBarShowsTheWindowsHint) {
    QMenuBar* bar = window->MainMenu1;
    const QPoint bare = bar->mapToGlobal(QPoint(bar->width() - 5, bar->height() / 2));
    QCursor::setPos(bare);
    ASSERT_EQ(QApplication::widgetAt(bare), bar);
    ASSERT_EQ(bar->actionAt(bar->mapFromGlobal(bare)), nullptr);
    window->StatusBar1->showMessage(QStringLiteral("Справка"));
    QStatusTipEvent leftTitle{QString()};
    QApplication::sendEvent(bar, &leftTitle);
    EXPECT_EQ(window->StatusBar1->currentMessage(), "Расчёт симметричного мультивибратора");
}

}  // namespace
}  // namespace quellarin
