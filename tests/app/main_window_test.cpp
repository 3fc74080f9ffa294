// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/Unit_Quellarin.h"
#include "tests/app/recording_dialogs.h"
#include "tests/app/window_fixture.h"
#include "tests/support/paste_cases.h"
#include "widgets/announcement.h"
#include "widgets/svg_picture.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QEnterEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace quellarin {
namespace {

// The decimal separator the regional settings of this run give (set by the test's environment).
QString Separator() {
    // Reads the separator from QUELLARIN_EXPECTED_SEPARATOR; an unset or empty variable falls back
    // to a comma, so a run without the variable expects comma output.
    const QByteArray expected = qgetenv("QUELLARIN_EXPECTED_SEPARATOR");
    return expected.isEmpty() ? QStringLiteral(",") : QString::fromUtf8(expected);
}

// "4,5" on a Russian system, "4.5" with a full stop.
QString Number(const char* withComma) {
    // Every comma in the literal is replaced and the digits are untouched, so with a full stop
    // "0,000000525000" becomes "0.000000525000".
    return QString::fromUtf8(withComma).replace(u',', Separator());
}

// Collects the texts of the result labels in the order ResultLabels gives, whether the labels are
// shown or not; after a reset this equals kZeros.
QStringList Captions(const TQuellarin& w) {
    QStringList captions;
    for (QLabel* label : w.ResultLabels())
        captions << label->text();
    return captions;
}

// Counts the result labels that are visible; the tests compare it only with 0 or 5.
int VisibleResults(const TQuellarin& w) {
    int visible = 0;
    for (QLabel* label : w.ResultLabels())
        visible += label->isVisible() ? 1 : 0;
    return visible;
}

// The field texts in the order Fields returns, Edit1 first; the tests compare it with four-element
// lists.
QStringList FieldTexts(const TQuellarin& w) {
    QStringList texts;
    for (auto* field : w.Fields())
        texts << field->text();
    return texts;
}

// One "0" per result label: what Captions returns after clearing or after a failed check.
const QStringList kZeros = {"0", "0", "0", "0", "0"};

using MainWindow = testing::WindowTest;

// Checks the state right after the fixture builds the window: the title, focus on Edit1, every
// field and result reading 0, no result visible and an empty status bar.
TEST_F(MainWindow, StartsAsDesigned) {
    EXPECT_EQ(window->windowTitle(), "Расчёт симметричного мультивибратора");
    EXPECT_EQ(QApplication::focusWidget(), window->Edit1);
    EXPECT_EQ(FieldTexts(*window), QStringList({"0", "0", "0", "0"}));
    EXPECT_EQ(Captions(*window), kZeros);
    EXPECT_EQ(VisibleResults(*window), 0);
    EXPECT_TRUE(window->StatusBar1->currentMessage().isEmpty());

    // Client area 640 × 226 below the menu bar, fixed, minimise but no maximise.
    EXPECT_EQ(window->centralWidget()->size(), QSize(640, 207));
    // The status bar is 19 pixels high along the bottom edge; 207 for the central widget plus 19
    // gives the 226 of the client area.
    EXPECT_EQ(window->StatusBar1->geometry(), QRect(0, window->height() - 19, 640, 19));
    EXPECT_EQ(window->height(), window->MainMenu1->height() + 226);
    // Equal minimum and maximum sizes pin the window, so it cannot be resized.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(window->StatusBar1->isSizeGripEnabled());
}

// Each control is looked up by object name and must be the very member of that name, with the
// expected parent, text, status tip and geometry.
TEST_F(MainWindow, ControlsAreWhereTheDesignPutsThem) {
    struct Control {
        QWidget* member;  // the window's member of that name
        const char* name;
        const char* parent;
        QRect geometry;  // width 0: the label sizes itself to its text
        const char* text;
        const char* hint;
    };
    // For Label10 to Label14, which show the values, the status tip is the caption of the label to
    // their left; a null hint means the tip must equal the control's own text.
    const Control controls[] = {
        {window->GroupBox1, "GroupBox1", "ClientArea", QRect(8, 6, 409, 86), "  Исходные данные  ",
         "Исходные данные"},
        {window->Label1, "Label1", "GroupBox1", QRect(8, 16, 0, 13),
         "Значения h21э транзисторов VT1 и VT2", nullptr},
        {window->Label2, "Label2", "GroupBox1", QRect(8, 32, 0, 13),
         "Токи коллекторов транзисторов VT1 и VT2, мА", nullptr},
        {window->Label3, "Label3", "GroupBox1", QRect(8, 48, 0, 13), "Выходное напряжение, В",
         nullptr},
        {window->Label4, "Label4", "GroupBox1", QRect(8, 64, 0, 13),
         "Частота генерируемых импульсов, кГц", nullptr},
        {window->Edit1, "Edit1", "GroupBox1", QRect(280, 14, 121, 17), "0",
         "Значения h21э транзисторов VT1 и VT2"},
        {window->Edit2, "Edit2", "GroupBox1", QRect(280, 30, 121, 17), "0",
         "Токи коллекторов транзисторов VT1 и VT2, мА"},
        {window->Edit3, "Edit3", "GroupBox1", QRect(280, 46, 121, 17), "0",
         "Выходное напряжение, В"},
        {window->Edit4, "Edit4", "GroupBox1", QRect(280, 62, 121, 17), "0",
         "Частота генерируемых импульсов, кГц"},
        {window->GroupBox2, "GroupBox2", "ClientArea", QRect(8, 97, 409, 103),
         "  Результаты расчёта  ", "Результаты расчёта"},
        {window->Label5, "Label5", "GroupBox2", QRect(8, 16, 0, 13),
         "Граничная частота транзисторов VT1 и VT2, кГц", nullptr},
        {window->Label6, "Label6", "GroupBox2", QRect(8, 32, 0, 13),
         "Ёмкости конденсаторов С1 и С2, нФ", nullptr},
        {window->Label7, "Label7", "GroupBox2", QRect(8, 48, 0, 13),
         "Напряжение источника питания Uип, В", nullptr},
        {window->Label8, "Label8", "GroupBox2", QRect(8, 64, 0, 13),
         "Сопротивления резисторов R1 и R4, Ом", nullptr},
        {window->Label9, "Label9", "GroupBox2", QRect(8, 80, 0, 13),
         "Сопротивления резисторов R2 и R3, кОм", nullptr},
        {window->Label10, "Label10", "GroupBox2", QRect(280, 16, 0, 13), "0",
         "Граничная частота транзисторов VT1 и VT2, кГц"},
        {window->Label11, "Label11", "GroupBox2", QRect(280, 32, 0, 13), "0",
         "Ёмкости конденсаторов С1 и С2, нФ"},
        {window->Label12, "Label12", "GroupBox2", QRect(280, 48, 0, 13), "0",
         "Напряжение источника питания Uип, В"},
        {window->Label13, "Label13", "GroupBox2", QRect(280, 64, 0, 13), "0",
         "Сопротивления резисторов R1 и R4, Ом"},
        {window->Label14, "Label14", "GroupBox2", QRect(280, 80, 0, 13), "0",
         "Сопротивления резисторов R2 и R3, кОм"},
        {window->Image1, "Image1", "ClientArea", QRect(424, 11, 209, 188), nullptr,
         "Принципиальная схема симметричного мультивибратора на биполярных транзисторах"},
    };
    // SCOPED_TRACE tags each failure with the control's name, so one table row that goes wrong is
    // easy to find.
    for (const Control& c : controls) {
        SCOPED_TRACE(c.name);
        // findChild searches the whole tree; the ASSERT ends the test at the first name that is
        // not found, before the null widget is used.
        auto* widget = window->findChild<QWidget*>(QString::fromLatin1(c.name));
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget, c.member);
        EXPECT_EQ(widget->parentWidget()->objectName(), c.parent);
        // At most one of the three casts succeeds; Image1 matches none, so its text stays empty,
        // and its null text skips the text check.
        QString text;
        if (auto* label = qobject_cast<QLabel*>(widget))
            text = label->text();
        if (auto* field = qobject_cast<QLineEdit*>(widget))
            text = field->text();
        if (auto* box = qobject_cast<QGroupBox*>(widget))
            text = box->title();
        if (c.text != nullptr) {
            EXPECT_EQ(text, QString::fromUtf8(c.text));
        }
        // Label1 has a null hint, so its status tip must read "Значения h21э транзисторов VT1 и
        // VT2", its own text.
        EXPECT_EQ(widget->statusTip(), QString::fromUtf8(c.hint ? c.hint : c.text));
        QRect expected = c.geometry;
        // A table width of 0 is replaced by the widget's size-hint width, so a label must be
        // exactly as wide as its text needs.
        if (expected.width() == 0)
            expected.setWidth(widget->sizeHint().width());
        EXPECT_EQ(widget->geometry(), expected);
    }
    // The result labels' captions are Cyrillic "С" in "С1 и С2"; the Latin one would be a fault.
    EXPECT_TRUE(
        window->Label6->text().contains(QStringLiteral("\u0421"
                                                       "1 и \u0421"
                                                       "2")));
}

// With the 11-pixel font, each caption must end before x = 280, where the fields and the result
// values begin.
TEST_F(MainWindow, CaptionsEndLeftOfTheFields) {
    // The font is checked first because every width below depends on it; another family or size
    // would move where the captions end.
    EXPECT_EQ(window->font().pixelSize(), 11);
    EXPECT_EQ(QFontInfo(window->font()).family(), "Liberation Sans");
    for (QLabel* label :
         {window->Label1, window->Label2, window->Label3, window->Label4, window->Label5,
          window->Label6, window->Label7, window->Label8, window->Label9}) {
        // The right edge comes from the text advance rather than the label's width; Label1 at x =
        // 8 passes only if its text is narrower than 272 pixels.
        const int right = label->x() + label->fontMetrics().horizontalAdvance(label->text());
        EXPECT_LT(right, 280) << label->objectName().toStdString();
        // A label narrower than its text would clip it.
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
    }
    // The group-box captions must not run into the picture either.
    for (QGroupBox* box : {window->GroupBox1, window->GroupBox2}) {
        // The title is taken to start 8 pixels in from the box's left edge and must end inside the
        // box.
        EXPECT_LT(8 + box->fontMetrics().horizontalAdvance(box->title()), box->width());
    }
}

// Every descendant with a non-empty tooltip is collected and the sorted names are compared, so an
// extra tooltip anywhere fails as surely as a missing one.
TEST_F(MainWindow, OffersPopUpHintsOnlyOnFieldsAndResults) {
    QStringList withTips;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->toolTip().isEmpty())
            withTips << widget->objectName();
    }
    withTips.sort();
    EXPECT_EQ(withTips, QStringList({"Edit1", "Edit2", "Edit3", "Edit4", "Label10", "Label11",
                                     "Label12", "Label13", "Label14"}));
    EXPECT_EQ(window->Label12->toolTip(), "Напряжение источника питания Uип, В");
    // The window itself must carry no tooltip either.
    EXPECT_TRUE(window->toolTip().isEmpty());
}

// The results are shown first so that a stray command or edit would show up as VisibleResults
// falling from 5.
TEST_F(MainWindow, AltWithAKeyThatOpensNoMenuTypesNothing) {
    Calculate({"25", "8", "7", "10"});
    ASSERT_EQ(VisibleResults(*window), 5);
    window->Edit4->setFocus();
    for (const Qt::Key key : {Qt::Key_X, Qt::Key_5, Qt::Key_A})
        QTest::keyClick(window->Edit4, key, Qt::AltModifier);
    EXPECT_EQ(window->Edit4->text(), "10");
    EXPECT_EQ(VisibleResults(*window), 5);
    // Without Alt the same keys type as ever.
    QTest::keyClick(window->Edit4, Qt::Key_5);
    EXPECT_EQ(window->Edit4->text(), "105");
}

TEST_F(MainWindow, F10OpensTheFirstMenuFromAField) {
    window->Edit3->setFocus();
    Press(Qt::Key_F10);
    // The popup may appear only after events are processed, hence the wait; the status bar then
    // shows the first menu's status tip.
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->Menu_Calculation->isVisible(); }));
    EXPECT_EQ(window->StatusBar1->currentMessage(), "Расчёт");
    window->Menu_Calculation->close();
    // F10 must not reach the field as input, so Edit3 still reads "0".
    EXPECT_EQ(window->Edit3->text(), "0");
}

// How much of a menu-bar title, as the bar is drawn now, has the highlight colour.
double HighlightedShare(QMenuBar& bar, QMenu& menu) {
    // grab renders the bar as it is now, and only the rectangle of the given menu's title is
    // scanned.
    const QImage image = bar.grab().toImage();
    const QRect title = bar.actionGeometry(menu.menuAction());
    // Pixels are matched exactly against the palette's highlight colour, so blended edge pixels do
    // not count; the test therefore asks for more than half rather than all.
    const QRgb highlight = bar.palette().color(QPalette::Highlight).rgb();
    int highlighted = 0;
    for (int y = title.top(); y <= title.bottom(); ++y) {
        for (int x = title.left(); x <= title.right(); ++x)
            highlighted += image.pixel(x, y) == highlight ? 1 : 0;
    }
    // The share of exactly highlighted pixels: a 40 × 20 title with 500 of them gives 0.625.
    return double(highlighted) / (title.width() * title.height());
}

// Alt alone, Alt then Right, or Esc from the menu that F10 opened, put the bar in keyboard mode:
// the chosen title is highlighted. A key that moves along the bar or opens nothing, a digit here,
// leaves keyboard mode and is typed into the field that had the focus.
TEST_F(MainWindow, KeyboardModeOfTheMenuBarShowsItsTitleAndLosesNoKey) {
    QMenuBar* bar = window->MainMenu1;
    // A press with the Alt modifier and a release without it, each sent to whichever widget has
    // the focus at that moment, as a lone tap of Alt would be.
    const auto alt = [] {
        QTest::keyPress(QApplication::focusWidget(), Qt::Key_Alt, Qt::AltModifier);
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Alt, Qt::NoModifier);
    };
    struct Case {
        const char* what;
        std::function<void()> enter;
        QMenu* chosen;
    };
    // Each case enters keyboard mode its own way and names the menu whose title should then be
    // highlighted.
    const Case cases[] = {
        {"Alt alone", alt, window->Menu_Calculation},
        {"Alt, then Right",
         [&] {
             alt();
             Press(Qt::Key_Right);
         },
         window->Menu_Options},
        {"Esc in the menu that F10 opened",
         [this] {
             // F10 opens the first popup; Escape sent to that popup closes it while the bar keeps
             // the same title chosen.
             Press(Qt::Key_F10);
             ASSERT_TRUE(QTest::qWaitFor([this] { return window->Menu_Calculation->isVisible(); }));
             QTest::keyClick(window->Menu_Calculation, Qt::Key_Escape);
         },
         window->Menu_Calculation},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Focus and text are reset in every case so the digit typed at the end always lands after
        // a known "8".
        window->Edit2->setFocus();
        window->Edit2->setText(QStringLiteral("8"));
        // A highlight left over from the previous case fails here, before anything is pressed.
        ASSERT_EQ(HighlightedShare(*bar, *c.chosen), 0.0);
        c.enter();
        // In keyboard mode the bar holds the focus and the chosen menu is not opened; only its
        // title is highlighted.
        ASSERT_TRUE(bar->hasFocus());
        ASSERT_FALSE(c.chosen->isVisible());
        EXPECT_GT(HighlightedShare(*bar, *c.chosen), 0.5);
        // Only one title may be highlighted at a time.
        for (QMenu* other :
             {window->Menu_Calculation, window->Menu_Options, window->Menu_The_information}) {
            if (other != c.chosen) {
                EXPECT_EQ(HighlightedShare(*bar, *other), 0.0);
            }
        }
        // The digit is no mnemonic, so it must leave keyboard mode, give the focus back to Edit2
        // and be typed there: "8" becomes "85".
        Press(Qt::Key_5);
        EXPECT_EQ(window->Edit2->text(), "85");
        EXPECT_TRUE(window->Edit2->hasFocus());
        EXPECT_EQ(HighlightedShare(*bar, *c.chosen), 0.0);
    }
}

// After F9 each result is named by its caption and value, and a notification (which a screen
// reader speaks as it appears) tells them all; a change of a field takes it away with them.
TEST_F(MainWindow, ResultsAreNamedForAScreenReaderAndTheirAppearanceAnnounced) {
    // The notice is found by object name; it must have the Notification role and be invisible
    // before any result exists.
    auto* notice = window->findChild<Announcement*>(QStringLiteral("ResultsNotice"));
    ASSERT_NE(notice, nullptr);
    QAccessibleInterface* announced = QAccessible::queryAccessibleInterface(notice);
    ASSERT_NE(announced, nullptr);
    EXPECT_EQ(announced->role(), QAccessible::Notification);
    EXPECT_TRUE(announced->state().invisible);

    Calculate({"25", "8", "7", "10"});
    // Each reading is the caption with its unit moved after the value: "…VT1 и VT2, кГц" with 52,5
    // reads "…VT1 и VT2: 52,5 кГц".
    const QStringList readings = {
        "Граничная частота транзисторов VT1 и VT2: " + Number("52,5") + " кГц",
        "Ёмкости конденсаторов С1 и С2: " + Number("3,59") + " нФ",
        "Напряжение источника питания Uип: " + Number("9,0") + " В",
        "Сопротивления резисторов R1 и R4: 1607 Ом",
        "Сопротивления резисторов R2 и R3: 40 кОм",
    };
    const auto labels = window->ResultLabels();
    // Every result label must be shown and expose its reading as its accessible name.
    for (std::size_t i = 0; i < labels.size(); ++i) {
        ASSERT_TRUE(labels[i]->isVisible());
        EXPECT_EQ(QAccessible::queryAccessibleInterface(labels[i])->text(QAccessible::Name),
                  readings[int(i)]);
    }
    EXPECT_FALSE(announced->state().invisible);
    // The notice's name is "Результаты расчёта. " followed by all five readings joined with ". ".
    EXPECT_EQ(announced->text(QAccessible::Name),
              QStringLiteral("Результаты расчёта. ") + readings.join(QStringLiteral(". ")));
    // It takes no room and leaves the pointer to what lies under it.
    EXPECT_TRUE(notice->size().isEmpty());
    EXPECT_TRUE(notice->testAttribute(Qt::WA_TransparentForMouseEvents));

    // Typing into Edit4 hides the results, and the notice becomes invisible with them.
    QTest::keyClick(window->Edit4, Qt::Key_5);
    EXPECT_TRUE(announced->state().invisible);
    EXPECT_FALSE(labels[0]->isVisible());
}

// Every menu's actions must match its table row by row, in order; a separator is checked only for
// its name.
TEST_F(MainWindow, MenuAsDesigned) {
    struct Item {
        const char* name;
        const char* caption;  // nullptr: separator
        const char* shortcut;
        const char* hint;
    };
    // Menu_Examples is the submenu that the Пр&имеры item of Menu_Options opens, so its items are
    // listed as a menu of their own.
    const std::vector<std::pair<QMenu*, std::vector<Item>>> menus = {
        {window->Menu_Calculation,
         {{"Menu_To_calculate", "&Рассчитать!", "F9", "Рассчитать!"},
          {"Menu_N1", nullptr, "", ""},
          {"Menu_To_save", "Со&хранить как...", "Ctrl+S",
           "Сохранить исходные данные и результаты расчёта в текстовый файл"},
          {"Menu_N2", nullptr, "", ""},
          {"Menu_Exit", "В&ыход", "Ctrl+Q", "Выход"}}},
        {window->Menu_Options,
         {{"Menu_Clearing_of_data", "О&чистка данных", "Del", "Очистка данных"},
          {"Menu_Examples", "Пр&имеры", "", "Примеры"}}},
        {window->Menu_Examples,
         {{"Menu_The_low_frequency_multivibrator", "&Низкочастотный мультивибратор", "F4",
           "Низкочастотный мультивибратор"},
          {"Menu_The_mid_frequency_multivibrator", "Среднечастотный мультиви&братор", "F5",
           "Среднечастотный мультивибратор"},
          {"Menu_The_high_frequency_multivibrator", "&Высокочастотный мультивибратор", "F6",
           "Высокочастотный мультивибратор"}}},
        {window->Menu_The_information,
         {{"Menu_File_of_the_information", "Файл &справки", "F1", "Открыть файл справки"},
          {"Menu_N3", nullptr, "", ""},
          {"Menu_To_visit_a_site", "Пос&етить сайт", "F2", "Посетить сайт автора"},
          {"Menu_To_visit_a_forum", "Посетить &форум", "F3", "Посетить форум (ответы на вопросы)"},
          {"Menu_N4", nullptr, "", ""},
          {"Menu_About_the_program", "&О программе...", "Ctrl+F1", "О программе"}}},
    };
    // The bar has exactly three titles; each has an & mnemonic in its text, a status tip without
    // it, and an icon.
    const QList<QAction*> titles = window->MainMenu1->actions();
    ASSERT_EQ(titles.size(), 3);
    const char* titleTexts[3][3] = {{"Menu_Calculation", "Расч&ёт", "Расчёт"},
                                    {"Menu_Options", "Оп&ции", "Опции"},
                                    {"Menu_The_information", "Спр&авка", "Справка"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(titles[i]->objectName(), titleTexts[i][0]);
        EXPECT_EQ(titles[i]->text(), QString::fromUtf8(titleTexts[i][1]));
        EXPECT_EQ(titles[i]->statusTip(), QString::fromUtf8(titleTexts[i][2]));
        EXPECT_FALSE(titles[i]->icon().isNull());
    }
    for (const auto& [menu, items] : menus) {
        const QList<QAction*> actions = menu->actions();
        // The size is asserted first so the indexing below stays in range.
        ASSERT_EQ(actions.size(), static_cast<qsizetype>(items.size()));
        for (std::size_t i = 0; i < items.size(); ++i) {
            const Item& item = items[i];
            QAction* action = actions[static_cast<qsizetype>(i)];
            SCOPED_TRACE(item.name);
            EXPECT_EQ(action->objectName(), item.name);
            // An action is a separator exactly when its table row has no caption.
            EXPECT_EQ(action->isSeparator(), item.caption == nullptr);
            if (item.caption == nullptr)
                continue;
            EXPECT_EQ(action->text(), QString::fromUtf8(item.caption));
            // The shortcut is compared in its native text, e.g. "Ctrl+S"; an action without a
            // shortcut gives an empty string.
            EXPECT_EQ(action->shortcut().toString(QKeySequence::NativeText), item.shortcut);
            EXPECT_EQ(action->statusTip(), QString::fromUtf8(item.hint));
            EXPECT_FALSE(action->icon().isNull());
            EXPECT_TRUE(action->isEnabled());
        }
    }
}

// The F5 inputs typed by hand give the same five captions as the example, and no message is shown.
TEST_F(MainWindow, CalculatesTypedInputsOnF9) {
    Calculate({"25", "8", "7", "10"});
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(Captions(*window),
              QStringList({Number("52,5"), Number("3,59"), Number("9,0"), "1607", "40"}));
    EXPECT_EQ(VisibleResults(*window), 5);
    // The same inputs again give the same texts.
    Press(Qt::Key_F9);
    EXPECT_EQ(Captions(*window).at(0), Number("52,5"));
    EXPECT_EQ(VisibleResults(*window), 5);
}

TEST_F(MainWindow, ExamplesFillTheFieldsAndCalculate) {
    struct Example {
        Qt::Key key;
        QStringList fields;
        QStringList results;
    };
    // Each example key, its four field texts and the five captions F9 must then give, with commas
    // adjusted to the run's separator.
    const Example examples[] = {
        {Qt::Key_F4,
         {"40", "15", Number("4,5"), Number("0,002")},
         {Number("0,0105"), "31559", Number("6,0"), "571", "23"}},
        {Qt::Key_F5,
         {"25", "8", "7", "10"},
         {Number("52,5"), Number("3,59"), Number("9,0"), "1607", "40"}},
        {Qt::Key_F6,
         {"10", Number("1,2"), Number("1,5"), "490"},
         {"2573", Number("0,10"), Number("2,4"), "2857", "29"}},
    };
    for (const Example& e : examples) {
        SCOPED_TRACE(e.fields.join(' ').toStdString());
        // Exactly one Yes is queued; a second question from the same key would find the queue
        // empty and throw.
        dialogs.answers = {true};
        Press(e.key);
        // constLast reads the question this key asked, the latest one recorded.
        EXPECT_EQ(dialogs.questions.constLast(),
                  "Все данные будут стёрты и заменены на новые. Продолжить?");
        EXPECT_EQ(FieldTexts(*window), e.fields);
        EXPECT_EQ(VisibleResults(*window), 0);
        Press(Qt::Key_F9);
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('\n').toStdString();
        EXPECT_EQ(Captions(*window), e.results);
        EXPECT_EQ(VisibleResults(*window), 5);
    }
    // The same example again, answered Yes: no field changes, the results are hidden anyway.
    dialogs.answers = {true};
    Press(Qt::Key_F6);
    EXPECT_EQ(VisibleResults(*window), 0);
    EXPECT_EQ(Captions(*window), kZeros);
}

TEST_F(MainWindow, AnsweringNoChangesNothing) {
    Calculate({"25", "8", "7", "10"});
    ASSERT_EQ(VisibleResults(*window), 5);
    // With No, neither clearing nor loading an example may touch the fields or the shown results;
    // each key asks exactly one question, three in all.
    for (Qt::Key key : {Qt::Key_Delete, Qt::Key_F4, Qt::Key_F6}) {
        dialogs.answers = {false};
        Press(key);
        EXPECT_EQ(FieldTexts(*window), QStringList({"25", "8", "7", "10"}));
        EXPECT_EQ(VisibleResults(*window), 5);
        EXPECT_EQ(Captions(*window).at(4), "40");
    }
    EXPECT_EQ(dialogs.questions.size(), 3);
}

TEST_F(MainWindow, ClearingSetsZerosAndHidesResults) {
    Calculate({"25", "8", "7", "10"});
    dialogs.answers = {true};
    Press(Qt::Key_Delete);
    EXPECT_EQ(dialogs.questions, QStringList({"Все данные будут стёрты. Продолжить?"}));
    EXPECT_EQ(FieldTexts(*window), QStringList({"0", "0", "0", "0"}));
    EXPECT_EQ(VisibleResults(*window), 0);
    EXPECT_EQ(Captions(*window), kZeros);
    // Clearing when every field already reads 0 still hides a result.
    window->Label10->show();
    dialogs.answers = {true};
    Press(Qt::Key_Delete);
    EXPECT_EQ(VisibleResults(*window), 0);
}

TEST_F(MainWindow, AnyEditHidesTheResults) {
    Calculate({"25", "8", "7", "10"});
    ASSERT_EQ(VisibleResults(*window), 5);
    window->Edit3->setFocus();
    // end(false) moves the cursor to the end without selecting, so the 5 is appended: "7" becomes
    // "75".
    window->Edit3->end(false);
    QTest::keyClick(window->Edit3, Qt::Key_5);
    EXPECT_EQ(VisibleResults(*window), 0);
    EXPECT_EQ(Captions(*window), kZeros);
    EXPECT_EQ(window->Edit3->text(), "75");
}

TEST_F(MainWindow, DelInAFieldRunsTheClearCommand) {
    // With the cursor at 0, Delete would normally remove the "1"; here it asks the clear question
    // instead, and No leaves "12345" and the focus in place.
    window->Edit2->setFocus();
    window->Edit2->setText("12345");
    window->Edit2->setCursorPosition(0);
    dialogs.answers = {false};
    Press(Qt::Key_Delete);
    EXPECT_EQ(dialogs.questions.size(), 1);
    EXPECT_EQ(window->Edit2->text(), "12345");
    EXPECT_EQ(QApplication::focusWidget(), window->Edit2);

    // Ctrl+Del and Shift+Del keep their meaning in the field.
    Press(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(window->Edit2->text(), "");
    window->Edit2->setText("678");
    window->Edit2->selectAll();
    Press(Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(window->Edit2->text(), "");
    EXPECT_EQ(dialogs.questions.size(), 1);

    dialogs.answers = {true};
    // This time Yes clears every field to "0".
    Press(Qt::Key_Delete);
    EXPECT_EQ(FieldTexts(*window), QStringList({"0", "0", "0", "0"}));
}

TEST_F(MainWindow, TabCyclesTheFourFields) {
    const auto fields = window->Fields();
    // Tab moves through the fields and wraps: step 1 focuses fields[1], step 4 wraps to fields[0],
    // step 8 lands on fields[0] again.
    for (int step = 1; step <= 8; ++step) {
        Press(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), fields[static_cast<std::size_t>(step % 4)]);
    }
    // Backtab from Edit1 wraps back to Edit4.
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), window->Edit4);
}

TEST_F(MainWindow, ShowsTheMessageOfTheFirstFailedCheck) {
    struct Case {
        std::array<QString, 4> fields;
        const char* caption;
        const char* words;
    };
    // Each row breaks one check. The first row breaks two fields, "abc" and "-1", yet only Edit1's
    // message is expected; the last row uses the separator the run does not expect, so "1,5" typed
    // as "1.5" is non-numeric.
    const Case cases[] = {
        {{"abc", "-1", "7", "10"}, "Значения h21э транзисторов VT1 и VT2", "нечисловые данные"},
        {{"25", "1e39", "7", "10"},
         "Токи коллекторов транзисторов VT1 и VT2, мА",
         "недопустимо длинная"},
        {{"25", "8", "-7", "10"}, "Выходное напряжение, В", "отрицательное значение"},
        {{"25", "8", "7", "0"}, "Частота генерируемых импульсов, кГц", "равное нулю"},
        {{"1", "8", "7", "10"},
         "Значения h21э транзисторов VT1 и VT2",
         "меньшее единицы, либо равное единице"},
        {{"25", "20001", "7", "10"}, "Токи коллекторов транзисторов VT1 и VT2, мА", "большее 20 А"},
        {{"25", "8", "7", Number("1,5").replace(Separator(), Separator() == "," ? "." : ",")},
         "Частота генерируемых импульсов, кГц",
         "нечисловые данные"},
    };
    // A successful calculation comes first so that each failure is seen to hide shown results and
    // reset their captions.
    Calculate({"25", "8", "7", "10"});
    for (const Case& c : cases) {
        dialogs.messages.clear();
        Calculate(c.fields);
        ASSERT_EQ(dialogs.messages.size(), 1);
        // Each message must start with "В поле ввода \"" plus the field's caption and a closing
        // quote, and contain the words of the failed check.
        const QString& message = dialogs.messages.first();
        EXPECT_TRUE(message.startsWith(QStringLiteral("В поле ввода \"") +
                                       QString::fromUtf8(c.caption) + "\" "))
            << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.words))) << message.toStdString();
        EXPECT_EQ(VisibleResults(*window), 0);
        EXPECT_EQ(Captions(*window), kZeros);
    }
}

TEST_F(MainWindow, FieldsTakeLongTexts) {
    // "25," and a hundred thousand zeros is 25; the field keeps every character.
    const QString longText = "25" + Separator() + QString(100000, u'0');
    Type({"", "8", "7", "10"});
    window->Edit1->setFocus();
    // insert adds the text in one step, without key events; all 100003 characters must remain, so
    // the field has no length cap below that.
    window->Edit1->insert(longText);  // as a paste would
    EXPECT_EQ(window->Edit1->text().size(), longText.size());
    Press(Qt::Key_F9);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    // The trailing zeros change nothing: the first caption is that of h21э 25.
    EXPECT_EQ(Captions(*window).at(0), Number("52,5"));
}

// Puts `text` on the clipboard and pastes it into `field` with Ctrl+V.
void Paste(QWidget* field, const QString& text) {
    // The clipboard is shared by the whole application; each call replaces what the previous one
    // put there.
    QApplication::clipboard()->setText(text);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
}

TEST_F(MainWindow, TwentyFivePastedWithItsLineBreakIsCalculated) {
    // Line feed, carriage return plus line feed, and carriage return alone must each be dropped
    // from the pasted text.
    for (const char* lineBreak : {"\n", "\r\n", "\r"}) {
        // Percent-encoding gives the trace a printable name such as "%0D%0A" instead of a raw line
        // break.
        SCOPED_TRACE(QByteArray(lineBreak).toPercentEncoding().toStdString());
        Type({"0", "8", "7", "10"});
        window->Edit1->selectAll();
        Paste(window->Edit1, QStringLiteral("25") + lineBreak);
        EXPECT_EQ(window->Edit1->text(), "25");
        Press(Qt::Key_F9);
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(' ').toStdString();
        EXPECT_EQ(Captions(*window).at(0), Number("52,5"));
        EXPECT_EQ(VisibleResults(*window), 5);
    }
}

// The table the check window's test runs too: a paste reads alike in both programs.
TEST_F(MainWindow, PastesReadAsInTheCheckWindow) {
    // Each case gives the clipboard text, the text the field must then show, and the data Accepted
    // uses to tell whether F9 may pass.
    for (const testing::PasteCase& c : testing::kPasteCases) {
        SCOPED_TRACE(c.name);
        Type({"0", "8", "7", "10"});
        dialogs.messages.clear();
        window->Edit1->selectAll();
        Paste(window->Edit1, c.clipboard);
        EXPECT_EQ(window->Edit1->text(), c.fieldText);
        Press(Qt::Key_F9);
        // Acceptance depends on the run's separator: no message must appear exactly when Accepted
        // says the case is valid for that first character.
        EXPECT_EQ(dialogs.messages.isEmpty(), testing::Accepted(c, Separator().front()))
            << dialogs.messages.join(' ').toStdString();
    }
}

TEST_F(MainWindow, StartupZerosGiveTheZeroMessageOfEdit1) {
    // With every field at 0, the first check to fail is the zero check of Edit1.
    Press(Qt::Key_F9);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains("равное нулю значение коэффициента усиления"));
    EXPECT_EQ(VisibleResults(*window), 0);
}

TEST_F(MainWindow, ATooSmallResultLeavesTheCaptionsMadeSoFar) {
    // The cut-off frequency 26250 is worked out before the capacitance falls below 1 pF; that
    // caption keeps its value, the later ones stay 0, and nothing is shown.
    Calculate({"50000", Number("0,001"), "1000", "5000"});
    EXPECT_EQ(dialogs.messages,
              QStringList({"Ёмкости конденсаторов C1 и C2 получились менее 1 пФ. Реализовать "
                           "такой мультивибратор будет крайне сложно. Измените, пожалуйста, "
                           "исходные данные."}));
    EXPECT_EQ(Captions(*window), QStringList({"26250", "0", "0", "0", "0"}));
    EXPECT_EQ(VisibleResults(*window), 0);

    dialogs.messages.clear();
    // Here the capacitance and the supply voltage pass and the resistance R1 and R4 fails, so
    // three captions are filled before the stop.
    Calculate({Number("1,0000001"), "20000", "1", Number("0,0000001")});
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].startsWith("Сопротивления резисторов R1 и R4"));
    EXPECT_EQ(Captions(*window),
              QStringList({Number("0,000000525000"), "112209602543616", Number("1,8"), "0", "0"}));
    EXPECT_EQ(VisibleResults(*window), 0);
}

TEST_F(MainWindow, GuardsReportFailuresOfTheirStage) {
    // A failure while a field's message is shown falls to the input guard.
    dialogs.onMessage = [this](const QString& text) {
        if (dialogs.messages.size() == 1)
            throw std::runtime_error(text.toStdString());
    };
    Press(Qt::Key_F9);
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[1],
              "При выполнении проверок данных, записанных в поля ввода, произошла ошибка.");

    // A failure in the calculation stage gives the calculation guard's message, never the
    // input one.
    dialogs.messages.clear();
    // The too-small capacitance message throws inside the calculation stage, so its guard reports
    // it; errors stays empty because the exception never leaves the handler.
    Calculate({"50000", Number("0,001"), "1000", "5000"});
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[1], "При выполнении расчёта произошла ошибка.");
    EXPECT_EQ(VisibleResults(*window), 0);
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(MainWindow, AnExceptionLeavingAHandlerShowsTheErrorBoxAndTheProgramGoesOn) {
    // The question throws out of the Delete handler; the error box then shows the exception's text
    // with a full stop appended.
    dialogs.throwOnQuestion = true;
    Press(Qt::Key_Delete);
    EXPECT_EQ(dialogs.errors, QStringList({"Сбой при вопросе."}));
    dialogs.throwOnQuestion = false;
    dialogs.answers = {true};
    // The window still works afterwards: F5 with Yes loads an example and F9 shows all five
    // results.
    Press(Qt::Key_F5);
    Press(Qt::Key_F9);
    EXPECT_EQ(VisibleResults(*window), 5);
}

TEST_F(MainWindow, ExitAndClosingEndTheLoopWithStatusZero) {
    // The timer fires only once the loop runs, so Ctrl+Q reaches a running loop, which must end
    // with 0.
    QTimer::singleShot(0, [this] { Press(Qt::Key_Q, Qt::ControlModifier); });
    EXPECT_EQ(QApplication::exec(), 0);
    // The window is shown and activated again so the second loop is ended by closing a visible,
    // active window.
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTimer::singleShot(0, [this] { window->close(); });
    EXPECT_EQ(QApplication::exec(), 0);
}

}  // namespace
}  // namespace quellarin
