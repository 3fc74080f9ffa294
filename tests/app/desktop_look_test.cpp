// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

// How the windows look on a real desktop: menu-bar captions that stay readable, one font for
// every window of the program, ink that follows a dark theme, the About window's bevel and its
// white face, and the names a screen reader reads.

#include "about/Unit_About_program.h"
#include "app/Unit_Quellarin.h"
#include "tests/app/recording_dialogs.h"
#include "tests/app/window_fixture.h"
#include "widgets/clickable_label.h"
#include "widgets/input_field.h"
#include "widgets/svg_picture.h"
#include "widgets/window_look.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyleOptionMenuItem>
#include <QSvgRenderer>
#include <QToolTip>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace quellarin {
namespace {

using testing::RecordingDialogs;

// The colours Qt gives a dark desktop theme (GTK's Adwaita dark through Qt's GTK theme).
QPalette DarkPalette() {
    // With this constructor the arguments are window text, window, light, dark, mid, text and
    // base. That gives light text on a face of grey 50, with fields a little darker than the face.
    const QColor face(50, 50, 50);
    const QColor text(240, 240, 240);
    QPalette palette(text, face, face.lighter(150), face.darker(150), face.darker(130), text,
                     face.darker(140));
    // Button text, the highlight and the highlighted text are set one by one after construction.
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Highlight, QColor(48, 140, 198));
    palette.setColor(QPalette::HighlightedText, text);
    return palette;
}

// qGray weights red, green and blue as (11r + 16g + 5b) / 32, giving 0..255.
int Grey(QRgb pixel) {
    return qGray(pixel);
}

// The largest difference in grey level between any pixel of `area` and `background`.
int LargestContrast(const QImage& image, const QRect& area, QRgb background) {
    // QRect's right() and bottom() are inclusive, hence the <= bounds. An area wholly in the
    // background colour gives 0.
    int largest = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            largest = std::max(largest, std::abs(Grey(image.pixel(x, y)) - Grey(background)));
    }
    return largest;
}

// The colour most pixels of `area` have.
QRgb Commonest(const QImage& image, const QRect& area) {
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    }
    // Dereferencing a QHash iterator gives the count, so max_element picks the colour with most
    // pixels. Among equal counts it takes the first in hash order.
    return std::max_element(counts.begin(), counts.end()).key();
}

// For each state, in a light and a dark palette, the Options title is drawn as a menu-bar item on
// an image filled with the window colour. Some caption pixel must then differ from the caption
// area's commonest colour by more than 255 × 2 / 5 = 102 grey levels.
TEST(MenuBarTitles, CaptionStandsOutFromWhatIsBehindIt) {
    RecordingDialogs dialogs;
    TQuellarin window(dialogs);
    QMenuBar* bar = window.MainMenu1;
    QAction* title = window.Menu_Options->menuAction();
    struct Case {
        const char* what;
        QStyle::State state;
        bool dark;
    };
    const Case cases[] = {
        {"plain", {}, false},
        {"pointed at or chosen from the keyboard", QStyle::State_Selected, false},
        {"open", QStyle::State_Selected | QStyle::State_Sunken, false},
        {"plain, dark theme", {}, true},
        {"pointed at, dark theme", QStyle::State_Selected, true},
        {"open, dark theme", QStyle::State_Selected | QStyle::State_Sunken, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStyleOptionMenuItem option;
        option.initFrom(bar);
        option.palette = c.dark ? DarkPalette() : bar->palette();
        option.state = QStyle::State_Enabled | c.state;
        option.menuItemType = QStyleOptionMenuItem::Normal;
        option.text = title->text();
        option.icon = title->icon();
        // The rectangle starts at the origin with the item's size, so the item fills the image
        // exactly.
        option.rect = QRect(QPoint(0, 0), bar->actionGeometry(title).size());
        option.fontMetrics = bar->fontMetrics();
        QImage image(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(option.palette.color(QPalette::Window));
        {
            // The painter lives in its own scope so it ends before the image is read.
            QPainter painter(&image);
            bar->style()->drawControl(QStyle::CE_MenuBarItem, &option, &painter, bar);
        }
        // The caption follows the 16-pixel picture and a gap of 3; the title is centred.
        const int captionWidth =
            option.fontMetrics.horizontalAdvance(QString(option.text).remove(u'&'));
        // For example, a 60-pixel item with a 30-pixel caption gives (60 − 49) / 2 + 19 = 24, so
        // the caption spans x = 24..53. Its rows are 2..height − 3.
        const int left = (option.rect.width() - (16 + 3 + captionWidth)) / 2 + 16 + 3;
        const QRect caption(left, 2, captionWidth, option.rect.height() - 4);
        const QRgb background = Commonest(image, caption);
        EXPECT_GT(LargestContrast(image, caption, background), 255 * 2 / 5);
    }
}

// QFontInfo reports the font actually matched rather than the one requested. The window's own font
// is pinned first, then every menu, the tooltip font, each box and a box button must resolve to
// the same family and pixel size.
TEST(OneFont, MenusTooltipsAndBoxesUseTheWindowsFont) {
    RecordingDialogs dialogs;
    TQuellarin window(dialogs);
    const QFontInfo expected(window.font());
    ASSERT_EQ(expected.family(), "Liberation Sans");
    ASSERT_EQ(expected.pixelSize(), 11);

    const auto confirm = MakeConfirmWarningBox(&window, "Продолжить?");
    const auto message = MakeMessageBox(&window, "Текст");
    const auto error = MakeErrorBox(&window, "Сбой.");
    struct Case {
        const char* what;
        QFont font;
    };
    const Case cases[] = {
        {"menu Расчёт", window.Menu_Calculation->font()},
        {"menu Опции", window.Menu_Options->font()},
        {"submenu Примеры", window.Menu_Examples->font()},
        {"menu Справка", window.Menu_The_information->font()},
        {"tooltip", QToolTip::font()},
        {"question box", confirm->font()},
        {"message box", message->font()},
        {"error box", error->font()},
        {"message box button", confirm->button(QMessageBox::Yes)->font()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QFontInfo actual(c.font);
        EXPECT_EQ(actual.family(), expected.family());
        EXPECT_EQ(actual.pixelSize(), expected.pixelSize());
    }
}

// The circuit as the picture drew it before its ink followed the palette.
QImage CircuitAsDrawn(QSize box, const QColor& background) {
    QImage image(box, QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    QSvgRenderer renderer(QStringLiteral(":/pictures/circuit.svg"));
    const QSize natural = renderer.defaultSize();
    QPainter painter(&image);
    // The picture is drawn at its natural size, centred. For example, a 200-pixel box and a
    // 150-pixel picture give a left offset of 25.
    renderer.render(&painter, QRect(QPoint((box.width() - natural.width()) / 2,
                                           (box.height() - natural.height()) / 2),
                                    natural));
    return image;
}

TEST(DarkTheme, CircuitIsUnchangedInALightThemeAndReadableInADarkOne) {
    RecordingDialogs dialogs;
    TQuellarin window(dialogs);
    const QColor light = window.palette().color(QPalette::Window);
    ASSERT_EQ(window.palette().color(QPalette::WindowText), QColor(Qt::black));
    // The grab is converted to the same format as the reference so the two can be compared pixel
    // for pixel.
    const QImage lightCircuit =
        window.Image1->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(lightCircuit, CircuitAsDrawn(window.Image1->size(), light));

    window.setPalette(DarkPalette());
    const QImage dark = window.Image1->grab().toImage();
    const QRgb background = DarkPalette().color(QPalette::Window).rgb();
    // Lines and letters differ from the dark background by more than a third of the scale.
    EXPECT_GT(LargestContrast(dark, dark.rect(), background), 255 * 2 / 3);
    // Pixels more than 85 grey levels from the background count as ink. More than 1000 of them are
    // required, so a few stray contrasting pixels cannot pass.
    int inked = 0;
    for (int y = 0; y < dark.height(); ++y) {
        for (int x = 0; x < dark.width(); ++x)
            inked += std::abs(Grey(dark.pixel(x, y)) - Grey(background)) > 255 / 3 ? 1 : 0;
    }
    EXPECT_GT(inked, 1000);
}

TEST(DarkTheme, WindowIconWaveTakesTheWindowTextColour) {
    RecordingDialogs dialogs;
    TQuellarin window(dialogs);
    struct Case {
        const char* what;
        QPalette palette;
        QColor ink;
    };
    const Case cases[] = {
        {"light", window.palette(), Qt::black},
        {"dark", DarkPalette(), QColor(240, 240, 240)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window.setPalette(c.palette);
        // Only fully opaque pixels of the 32×32 icon are checked, and each must be exactly the ink
        // colour. Edge pixels with partial alpha are skipped. More than 40 opaque pixels are
        // required, so an empty icon fails.
        const QImage icon = window.windowIcon().pixmap(32, 32).toImage();
        ASSERT_FALSE(icon.isNull());
        int wave = 0;
        for (int y = 0; y < icon.height(); ++y) {
            for (int x = 0; x < icon.width(); ++x) {
                const QColor pixel = icon.pixelColor(x, y);
                if (pixel.alpha() == 255) {
                    EXPECT_EQ(pixel.rgb(), c.ink.rgb()) << x << "," << y;
                    ++wave;
                }
            }
        }
        EXPECT_GT(wave, 40);
    }
}

// The ratio must be the same in either order and 1 for identical colours, and must span 21 from
// black to white.
TEST(Contrast, RatioAsTheAccessibilityGuidelinesReckonIt) {
    EXPECT_DOUBLE_EQ(ContrastRatio(Qt::black, Qt::white), 21.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(Qt::white, Qt::black), 21.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(QColor(50, 50, 50), QColor(50, 50, 50)), 1.0);
    // The guidelines' own example: #777777 on white is just under 4.5:1.
    EXPECT_NEAR(ContrastRatio(QColor(0x77, 0x77, 0x77), Qt::white), 4.48, 0.01);
}

// Each field's edge, where no other field covers it, stands out from a dark window by at least
// 3:1, with the focus and without; under a light window the style's edge is left alone.
TEST(DarkTheme, FieldEdgesStandOutFromTheWindow) {
    RecordingDialogs dialogs;
    TQuellarin window(dialogs);
    window.setPalette(DarkPalette());
    ASSERT_TRUE(testing::ShowActive(window));
    // The focus is put in Edit1 so that the grab includes a focused field's edge as well as
    // unfocused ones.
    window.Edit1->setFocus();
    ASSERT_TRUE(window.Edit1->hasFocus());
    const QImage image = window.grab().toImage();
    const QColor face = DarkPalette().color(QPalette::Window);
    // The fields overlap by a row: a field's bottom edge is the next one's top.
    for (InputField* field : window.Fields()) {
        SCOPED_TRACE(field->objectName().toStdString());
        // The grab covers the whole window, so each field's rectangle is mapped into window
        // coordinates.
        const QRect edge(field->mapTo(&window, QPoint(0, 0)), field->size());
        const QPoint spots[] = {{edge.center().x(), edge.top()},
                                {edge.left(), edge.center().y()},
                                {edge.right(), edge.center().y()},
                                {edge.left() + 10, edge.top()},
                                {edge.right() - 10, edge.top()}};
        for (const QPoint spot : spots) {
            EXPECT_GE(ContrastRatio(image.pixelColor(spot), face), kEdgeContrast)
                << spot.x() << "," << spot.y() << " "
                << image.pixelColor(spot).name().toStdString();
        }
    }
    // The spots above test only top and side edges. Edit4's bottom edge is sampled on its own,
    // since the other fields' bottoms are the next field's tops.
    const QRect last(window.Edit4->mapTo(&window, QPoint(0, 0)), window.Edit4->size());
    EXPECT_GE(ContrastRatio(image.pixelColor(last.center().x(), last.bottom()), face),
              kEdgeContrast);
    // Inside, the face of the field itself is left as the style draws it.
    EXPECT_LT(ContrastRatio(image.pixelColor(last.center()), face), 1.5);

    // With the default palette, drawing the edge onto a white image must leave every pixel
    // unchanged.
    window.setPalette(QPalette());
    QImage light(window.Edit2->size(), QImage::Format_ARGB32_Premultiplied);
    light.fill(Qt::white);
    const QImage untouched = light;
    {
        QPainter painter(&light);
        DrawFieldEdgeOnDarkWindow(painter, *window.Edit2);
    }
    EXPECT_EQ(light, untouched);
}

// The right column and bottom row start at index 1, leaving out the corners that belong to the top
// and left lines. Those two lines must be a non-white colour, and the same colour.
TEST(AboutLook, BevelShowsOnlyItsTopAndLeftShadowLines) {
    TAbout_program about(QUrl("https://quellarin.example"), {});
    const QImage image = about.grab().toImage();
    ASSERT_EQ(image.size(), QSize(536, 341));
    const QRgb white = QColor(Qt::white).rgb();
    for (int y = 1; y < image.height(); ++y)
        EXPECT_EQ(image.pixel(image.width() - 1, y), white) << "right edge, row " << y;
    for (int x = 1; x < image.width(); ++x)
        EXPECT_EQ(image.pixel(x, image.height() - 1), white) << "bottom edge, column " << x;
    EXPECT_NE(image.pixel(100, 0), white) << "top shadow line";
    EXPECT_NE(image.pixel(0, 300), white) << "left shadow line";
    EXPECT_EQ(image.pixel(100, 0), image.pixel(0, 300));
}

TEST(AboutLook, StaysWhiteWithDarkTextUnderADarkTheme) {
    const QPalette before = QApplication::palette();
    // The About window is built in an inner scope so it is gone before the application palette is
    // restored. The checks are all EXPECTs, so the restore runs even when one fails.
    QApplication::setPalette(DarkPalette());
    {
        TAbout_program about(QUrl("https://quellarin.example"), {});
        const QPalette palette = about.Memo_About_program_1->palette();
        EXPECT_EQ(about.palette().color(QPalette::Window), QColor(Qt::white));
        EXPECT_GT(palette.color(QPalette::Base).lightness(), 200);
        EXPECT_LT(palette.color(QPalette::Text).lightness(), 60);
        EXPECT_LT(about.palette().color(QPalette::WindowText).lightness(), 60);
        // The clock text and the link keep their fixed colours under the dark theme.
        EXPECT_EQ(about.StaticText1_About_program->palette().color(QPalette::WindowText),
                  QColor(0x00, 0x00, 0x80));
        EXPECT_EQ(about.Label1_About_program->palette().color(QPalette::WindowText),
                  QColor(Qt::blue));
        // The memo's face, right of its text.
        const QImage image = about.grab().toImage();
        // (500, 60) lies inside the first memo, which spans x 8..528 and y 8..104, to the right of
        // its text.
        EXPECT_GT(QColor(image.pixel(500, 60)).lightness(), 200);
    }
    QApplication::setPalette(before);
}

// Fields, group boxes and the picture are checked for their accessible name. The result labels are
// checked for their description.
TEST(ScreenReader, NamesAreTheCaptionsAndHints) {
    RecordingDialogs dialogs;
    TQuellarin window(dialogs);
    struct Case {
        QWidget* widget;
        QAccessible::Text text;
        const char* expected;
    };
    const Case cases[] = {
        {window.Edit1, QAccessible::Name, "Значения h21э транзисторов VT1 и VT2"},
        {window.Edit2, QAccessible::Name, "Токи коллекторов транзисторов VT1 и VT2, мА"},
        {window.Edit3, QAccessible::Name, "Выходное напряжение, В"},
        {window.Edit4, QAccessible::Name, "Частота генерируемых импульсов, кГц"},
        {window.GroupBox1, QAccessible::Name, "Исходные данные"},
        {window.GroupBox2, QAccessible::Name, "Результаты расчёта"},
        {window.Image1, QAccessible::Name,
         "Принципиальная схема симметричного мультивибратора на биполярных транзисторах"},
        {window.Label10, QAccessible::Description, "Граничная частота транзисторов VT1 и VT2, кГц"},
        {window.Label14, QAccessible::Description, "Сопротивления резисторов R2 и R3, кОм"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.widget->objectName().toStdString());
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(c.widget);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->text(c.text), QString::fromUtf8(c.expected));
    }
    EXPECT_EQ(QAccessible::queryAccessibleInterface(window.Image1)->role(), QAccessible::Graphic);
    // Nothing visible changes: the group boxes still show their padded captions.
    EXPECT_EQ(window.GroupBox1->title(), "  Исходные данные  ");
}

// A trailing ", unit" in the caption moves after the value. A caption with no comma gets just ":
// value".
TEST(ScreenReader, AResultReadsItsCaptionValueAndUnit) {
    EXPECT_EQ(ResultReading("Граничная частота транзисторов VT1 и VT2, кГц", "52,5"),
              "Граничная частота транзисторов VT1 и VT2: 52,5 кГц");
    EXPECT_EQ(ResultReading("Сопротивления резисторов R2 и R3, кОм", "40"),
              "Сопротивления резисторов R2 и R3: 40 кОм");
    EXPECT_EQ(ResultReading("Без единицы", "7"), "Без единицы: 7");
}

}  // namespace
}  // namespace quellarin
