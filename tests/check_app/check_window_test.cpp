// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/check_app/check_window_fixture.h"

#include "check_app/bom_panel.h"
#include "parts/parts_library.h"
#include "tests/support/paste_cases.h"
#include "widgets/input_field.h"
#include "widgets/window_look.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>

#include <array>
#include <fstream>
#include <set>

namespace quellarin {
namespace {

TEST_F(CheckWindowTest, TypedInputsGiveTheIdealTextsAndTheParts) {
    // Empty fields ask for the inputs instead of calling the first one wrong.
    EXPECT_TRUE(Find<QLabel>("message")->text().startsWith(QStringLiteral("Введите исходные")));
    Type({"25", "8", "7", "10"});
    const std::array<QString, 5> ideal = {"52,5", "3,59", "9,0", "1607", "40"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Value(0, i), WithSep(ideal[static_cast<std::size_t>(i)]));
    EXPECT_TRUE(Value(1, 0).startsWith(WithSep("1,6 кОм (E24)")));
    EXPECT_TRUE(Value(1, 1).startsWith(QStringLiteral("20 кОм (E24)")));
    EXPECT_TRUE(Value(1, 2).startsWith(WithSep("6,8 нФ (E12)")));
    EXPECT_EQ(Value(2, 6), WithSep("5,16 кГц"));
    EXPECT_FALSE(Find<QLabel>("message")->isVisible());
    // A screen reader hears the caption with the value.
    EXPECT_EQ(Find<QLabel>("value_2_6")->accessibleName(), WithSep("Частота на выходе: 5,16 кГц"));

    // Options change the check as they are typed: E96 resistors.
    auto* series = Find<QComboBox>("resistors");
    series->setCurrentIndex(series->findText("E96"));
    EXPECT_TRUE(Value(1, 0).startsWith(WithSep("1,62 кОм (E96)"))) << Value(1, 0).toStdString();
}

TEST_F(CheckWindowTest, ARefusedInputShowsItsMessageInPlaceOfTheResults) {
    Type({"25", "8", "7", "10"});
    Field(4)->setText(QStringLiteral("abc"));
    auto* message = Find<QLabel>("message");
    EXPECT_TRUE(message->isVisible());
    EXPECT_EQ(message->text(), QStringLiteral("В поле ввода \"Частота генерируемых импульсов, "
                                              "кГц\" введены нечисловые данные. Введите, "
                                              "пожалуйста, число."));
    EXPECT_EQ(Value(0, 0), QStringLiteral("—"));
    EXPECT_FALSE(Find<QPushButton>("copyButton")->isEnabled());
    EXPECT_TRUE(window->CheckAsText().isEmpty());
    EXPECT_TRUE(host.messages.empty());  // no box

    Find<QLineEdit>("margin")->setText(QStringLiteral("0"));
    Field(4)->setText(QStringLiteral("10"));
    EXPECT_TRUE(message->text().startsWith(QStringLiteral("В поле ввода \"Запас насыщения\"")));
}

// The table the main window's test runs too: a paste reads alike in both programs.
TEST_F(CheckWindowTest, PastesReadAsInTheMainWindow) {
    for (const testing::PasteCase& c : testing::kPasteCases) {
        SCOPED_TRACE(c.name);
        Type({"0", "8", "7", "10"});
        auto* field = static_cast<InputField*>(Field(1));
        field->setFocus();
        field->selectAll();
        QGuiApplication::clipboard()->setText(c.clipboard);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(field->text(), c.fieldText);
        EXPECT_EQ(!Find<QLabel>("message")->isVisible(), testing::Accepted(c, Sep().front()))
            << Find<QLabel>("message")->text().toStdString();
    }
}

TEST_F(CheckWindowTest, OpensAReportWithCtrlOAndSaysWhereTheInputsCameFrom) {
    host.answer = SaveReport("mid.txt", {"25", "8", "7", "10"});
    Press(Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(host.dialogs, 1);
    EXPECT_EQ(Field(1)->text(), QStringLiteral("25"));
    EXPECT_EQ(Field(4)->text(), QStringLiteral("10"));
    EXPECT_EQ(Value(0, 3), QStringLiteral("1607"));
    EXPECT_TRUE(Find<QLabel>("source")->text().contains(
        QStringLiteral("из отчёта «%1»").arg(QDir::toNativeSeparators(*host.answer))));

    // Cancelling the dialog changes nothing.
    host.answer.reset();
    Press(Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(host.dialogs, 2);
    EXPECT_EQ(Field(1)->text(), QStringLiteral("25"));

    // An edit makes the inputs the user's own.
    Field(1)->setText(QStringLiteral("30"));
    EXPECT_TRUE(Find<QLabel>("source")->text().contains(QStringLiteral("введены в окне")));
}

TEST_F(CheckWindowTest, AReportWithTheOtherSeparatorReadsAsTheSameNumbers) {
    const QString other = Sep() == u',' ? QStringLiteral(".") : QStringLiteral(",");
    const std::string voltage = "4" + other.toStdString() + "5";
    window->OpenReport(SaveReport("other.txt", {"40", "15", voltage, "2"}));
    EXPECT_EQ(Field(3)->text(), QStringLiteral("4") + Sep() + QStringLiteral("5"));
    EXPECT_EQ(Value(0, 2), WithSep("6,0"));
    EXPECT_TRUE(Find<QLabel>("source")->text().contains(QStringLiteral("в полях он заменён")));
}

// The fields still hold valid numbers, so their check stays; a box says why the file did not open.
TEST_F(CheckWindowTest, AFileThatIsNoReportKeepsTheCheckAndSaysWhy) {
    Type({"25", "8", "7", "10"});
    const QString path = folder.filePath(QStringLiteral("notes.txt"));
    std::ofstream(QFile::encodeName(path).toStdString()) << "Список покупок\n";
    window->OpenReport(path);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_TRUE(host.messages[0].contains(QStringLiteral("не является отчётом Quellarin")))
        << host.messages[0].toStdString();
    EXPECT_FALSE(Find<QLabel>("message")->isVisible());
    EXPECT_TRUE(Value(1, 0).startsWith(WithSep("1,6 кОм (E24)")));
    EXPECT_FALSE(window->CheckAsText().isEmpty());
    EXPECT_EQ(Field(1)->text(), QStringLiteral("25"));
}

// Started without arguments, the typing goes into the first field; a refusal while typing swaps
// the results for the message without moving anything around them.
TEST_F(CheckWindowTest, TypingStartsInTheFirstFieldAndTheLayoutStaysPut) {
    EXPECT_EQ(QApplication::focusWidget(), Field(1));
    Type({"40", "15", WithSep("4,5"), "1"});
    QApplication::processEvents();  // the layout follows the results on the next turn
    QWidget* right = Find<QWidget>("rightColumn");
    QWidget* options = Find<QWidget>("margin");
    const QRect column = right->geometry();
    const QPoint optionsAt = options->mapTo(window.get(), QPoint());
    QWidget* page = Find<QScrollArea>("checkPage")->widget();
    const QSize content = page->size();
    Field(4)->setFocus();
    Field(4)->selectAll();
    for (const QString& typed :
         {QStringLiteral("0"), WithSep("0,"), WithSep("0,0"), WithSep("0,00"), WithSep("0,002")}) {
        QTest::keyClick(Field(4), Qt::Key_Backspace);  // over what was typed so far
        QTest::keyClicks(Field(4), typed);
        QApplication::processEvents();
        EXPECT_EQ(right->geometry(), column) << typed.toStdString();
        EXPECT_EQ(options->mapTo(window.get(), QPoint()), optionsAt) << typed.toStdString();
        Field(4)->selectAll();
    }
    EXPECT_FALSE(Find<QLabel>("message")->isVisible());
    // Nor does the page: its scroll bar neither comes nor goes.
    EXPECT_EQ(page->size(), content);
}

TEST_F(CheckWindowTest, DroppingAReportOpensIt) {
    const QString path = SaveReport("dropped.txt", {"10", "1,2", "1,5", "490"});
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at = window->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &drop);
    EXPECT_EQ(Field(4)->text(), QStringLiteral("490"));

    // Two files at once are not a report.
    QMimeData two;
    two.setUrls({QUrl::fromLocalFile(path), QUrl::fromLocalFile(path)});
    QDragEnterEvent twoEnter(at, Qt::CopyAction, &two, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &twoEnter);
    EXPECT_FALSE(twoEnter.isAccepted());
}

TEST_F(CheckWindowTest, CopyPutsTheWholeCheckOnTheClipboard) {
    Type({"25", "8", "7", "10"});
    QGuiApplication::clipboard()->clear();
    Press(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_EQ(copied, window->CheckAsText());
    for (const QString& line :
         {QStringLiteral("Quellarin: проверка схемы\n"),
          QStringLiteral("Значения h21э транзисторов VT1 и VT2: 25\n"),
          WithSep("R1 и R4: 1,6 кОм (E24)"), WithSep("Частота на выходе: 5,16 кГц\n"),
          QStringLiteral("Предупреждения\n— ")}) {
        EXPECT_TRUE(copied.contains(line)) << line.toStdString();
    }
}

TEST_F(CheckWindowTest, CommandLineNumbersAndOptionsFillTheWindow) {
    CommandLine line;
    line.operands = {"40", "15", "4.5", "0.002"};
    line.resistors = Series::E12;
    line.optionTexts[0] = "1.5";
    window->Apply(line);
    EXPECT_EQ(Field(3)->text(), QStringLiteral("4") + Sep() + QStringLiteral("5"));
    EXPECT_EQ(Find<QComboBox>("resistors")->currentText(), QStringLiteral("E12"));
    EXPECT_EQ(Find<QLineEdit>("margin")->text(), QStringLiteral("1") + Sep() + QStringLiteral("5"));
    EXPECT_EQ(Value(0, 0), WithSep("0,0105"));
    EXPECT_TRUE(Find<QLabel>("source")->text().contains(QStringLiteral("в командной строке")));

    // A report named there opens, with the options given beside it.
    line.operands = {
        QFile::encodeName(SaveReport("mid.txt", {"25", "8", "7", "10"})).toStdString()};
    line.capacitors = Series::E6;
    window->Apply(line);
    EXPECT_EQ(Field(1)->text(), QStringLiteral("25"));
    EXPECT_EQ(Find<QComboBox>("capacitors")->currentText(), QStringLiteral("E6"));
    EXPECT_TRUE(Value(1, 2).contains(QStringLiteral("(E6)"))) << Value(1, 2).toStdString();
}

// A library transistor with its gain and fT at the design's current, the diode, and the bill of
// materials that follows them, copied and saved in the regional CSV form.
TEST_F(CheckWindowTest, ChoosesARealTransistorAndADiodeAndListsWhatToBuy) {
    Type({QStringLiteral("25"), QStringLiteral("8"), QStringLiteral("7"), QStringLiteral("10")});
    auto* transistor = Find<QComboBox>(QStringLiteral("transistor"));
    const int bc557b = transistor->findData(QStringLiteral("BC557B"));
    ASSERT_GT(bc557b, 0);
    EXPECT_TRUE(transistor->itemText(bc557b).startsWith(QStringLiteral("BC557B — h21э ")));
    EXPECT_TRUE(transistor->itemText(bc557b).contains(QStringLiteral(", fгр ")));
    transistor->setCurrentIndex(bc557b);
    Find<QComboBox>(QStringLiteral("diode"))->setCurrentIndex(2);

    auto* table = Find<QTableWidget>(QStringLiteral("bomTable"));
    QStringList designators;
    for (int r = 0; r < table->rowCount(); ++r)
        designators << table->item(r, 0)->text();
    EXPECT_EQ(designators.join(u' '), QStringLiteral("R1 R2 R3 R4 C1 C2 VT1 VT2 VD1 VD2"));
    EXPECT_EQ(table->item(6, 2)->text(), QStringLiteral("BC557B"));
    EXPECT_TRUE(table->item(8, 6)->text().contains(QStringLiteral("с базой VT1")));
    EXPECT_TRUE(window->Bom().TableText().startsWith(QStringLiteral("Обозначение\tНаименование")));

    host.saveAnswer = folder.filePath(QStringLiteral("bom.csv"));
    Find<QPushButton>(QStringLiteral("bomSaveButton"))->click();
    QFile saved(*host.saveAnswer);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QString csv = QString::fromUtf8(saved.readAll());
    const QString field = Sep() == u',' ? QStringLiteral(";") : QStringLiteral(",");
    EXPECT_TRUE(csv.startsWith(QStringLiteral("Обозначение") + field)) << csv.toStdString();
    EXPECT_TRUE(csv.contains(QStringLiteral("\r\nVT1") + field)) << csv.toStdString();
}

// The reverse-limit field follows the transistor chosen, a library part's datasheet rating or
// the default for the generic one, while it holds what the last choice put there or nothing; a
// limit the user typed stays through later choices, and the check is made with it.
TEST_F(CheckWindowTest, TheReverseLimitFollowsTheTransistorUnlessTheUserTypedOne) {
    Type({"25", "8", "7", "10"});
    auto* transistor = Find<QComboBox>(QStringLiteral("transistor"));
    auto* limit = Find<QLineEdit>(QStringLiteral("reverse-limit"));
    const QString generic = limit->text();
    const parts::Part* part = parts::FindPart("BC327");
    ASSERT_TRUE(part != nullptr && part->reverseRating);
    const QString rating = WithSep(QString::number(part->reverseRating->volts));
    const int bc327 = transistor->findData(QStringLiteral("BC327"));
    transistor->setCurrentIndex(bc327);
    EXPECT_EQ(limit->text(), rating);
    limit->clear();
    transistor->setCurrentIndex(0);
    EXPECT_EQ(limit->text(), generic);
    limit->clear();
    transistor->setCurrentIndex(bc327);
    EXPECT_EQ(limit->text(), rating);

    limit->setFocus();
    limit->selectAll();
    QTest::keyClicks(limit, QStringLiteral("12"));
    transistor->setCurrentIndex(bc327);
    EXPECT_EQ(limit->text(), QStringLiteral("12"));
    transistor->setCurrentIndex(0);
    EXPECT_EQ(limit->text(), QStringLiteral("12"));
    EXPECT_TRUE(window->CheckAsText().contains(
        QStringLiteral("Допустимое обратное напряжение база–эмиттер, В: 12\n")));
}

// The options, the transistor and the diode come back in the next run from the check's own
// settings file; the command line still overrides them.
TEST_F(CheckWindowTest, RemembersTheOptionsBetweenRuns) {
    Find<QComboBox>(QStringLiteral("resistors"))->setCurrentIndex(3);
    Find<QLineEdit>(QStringLiteral("margin"))->setText(QStringLiteral("3"));
    auto* transistor = Find<QComboBox>(QStringLiteral("transistor"));
    transistor->setCurrentIndex(transistor->findData(QStringLiteral("2N3906")));
    Find<QComboBox>(QStringLiteral("diode"))->setCurrentIndex(1);
    window.reset();
    EXPECT_TRUE(QFileInfo::exists(
        config.filePath(QStringLiteral("org.quellarin.QuellarinCheck/quellarin-check.conf"))));

    window = std::make_unique<CheckWindow>(host);
    EXPECT_EQ(Find<QComboBox>(QStringLiteral("resistors"))->currentText(), QStringLiteral("E96"));
    EXPECT_EQ(Find<QLineEdit>(QStringLiteral("margin"))->text(), QStringLiteral("3"));
    EXPECT_EQ(Find<QComboBox>(QStringLiteral("transistor"))->currentData().toString(),
              QStringLiteral("2N3906"));
    EXPECT_EQ(Find<QComboBox>(QStringLiteral("diode"))->currentIndex(), 1);

    CommandLine line;
    line.diode = sim::ProtectionDiode::None;
    window->Apply(line);
    EXPECT_EQ(Find<QComboBox>(QStringLiteral("diode"))->currentIndex(), 0);
    EXPECT_EQ(Find<QLineEdit>(QStringLiteral("margin"))->text(), QStringLiteral("3"));
}

TEST_F(CheckWindowTest, F1OpensTheChecksPageOfTheHelpOrSaysItIsMissing) {
    const QString help = QDir(QCoreApplication::applicationDirPath())
                             .absoluteFilePath(QStringLiteral("Help for Quellarin.chm"));
    ASSERT_FALSE(QFileInfo::exists(help)) << "the test folder must not hold a help file";
    Press(Qt::Key_F1);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_TRUE(
        host.messages[0].startsWith(QStringLiteral("Файл справки \"Help for Quellarin.chm\"")));

    QFile file(help);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    Press(Qt::Key_F1);
    QFile::remove(help);
    ASSERT_EQ(host.helpOpened.size(), 1u);
    EXPECT_EQ(host.helpOpened[0].first, QUrl::fromLocalFile(help));
    EXPECT_EQ(host.helpOpened[0].second, QStringLiteral("check.html"));
}

// 1280 × 1024 at twice the scale is 640 × 512 points: the window can be made that small, and its
// pages scroll.
TEST_F(CheckWindowTest, TheWindowFitsASmallScreen) {
    Type({"25", "8", "7", "10"});
    const QSize smallest = window->minimumSizeHint().expandedTo(window->minimumSize());
    EXPECT_LE(smallest.width(), 600);
    EXPECT_LE(smallest.height(), 480);
}

// Under a dark window a field's edge stands out from the window by 3:1; under a light one the
// style's own edge is left as it is.
TEST_F(CheckWindowTest, FieldsStandOutFromADarkWindow) {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Base, QColor(0x2d, 0x2d, 0x2d));
    dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    const QPalette light = window->palette();
    for (QWidget* field :
         std::initializer_list<QWidget*>{Field(1), Find<QLineEdit>("margin"),
                                         Find<QLineEdit>("cutoff"), Find<QWidget>("model")}) {
        window->setPalette(dark);
        const QImage image = field->grab().toImage();
        const QColor edge = image.pixelColor(0, image.height() / 2);
        EXPECT_GE(ContrastRatio(edge, dark.color(QPalette::Window)), kEdgeContrast)
            << field->objectName().toStdString() << " " << edge.name().toStdString();
    }
    // A light window: the edge of a plain line edit of the same size.
    window->setPalette(light);
    QLineEdit* field = Find<QLineEdit>("margin");
    QLineEdit plain;
    plain.setPalette(light);
    plain.resize(field->size());
    const QImage marked = field->grab().toImage();
    const QImage unmarked = plain.grab().toImage();
    for (int y = 0; y < marked.height(); ++y)
        EXPECT_EQ(marked.pixel(0, y), unmarked.pixel(0, y)) << y;
}

// A mnemonic acts only while its control is on show, so each tab's letters must differ from
// each other and from the menus' titles, not from the other tab's.
TEST_F(CheckWindowTest, EveryControlHasANameAndAMnemonicOfItsOwn) {
    const auto letter = [](const QString& text) {
        const qsizetype amp = text.indexOf(u'&');
        EXPECT_GE(amp, 0) << text.toStdString();
        return amp < 0 ? QChar() : text.at(amp + 1).toLower();
    };
    std::set<QChar> menus;
    for (QAction* title : window->menuBar()->actions())
        EXPECT_TRUE(menus.insert(letter(title->text())).second);

    const std::array<std::pair<const char*, std::size_t>, 4> pages = {
        {{"checkPage", 12u},  // four fields, two series, the transistor, the diode, four numbers
         {"simulationPanel", 2u},  // the cut-off frequency and the model
         {"monteCarloPanel", 3u},  // the runs, the gain spread and the seed
         {"bomPage", 0u}}};
    for (const auto& [page, named] : pages) {
        QWidget* tab = Find<QWidget>(QString::fromLatin1(page));
        std::set<QChar> mnemonics = menus;
        std::size_t buddies = 0;
        for (QLabel* label : tab->findChildren<QLabel*>()) {
            if (label->buddy() == nullptr)
                continue;
            ++buddies;
            // The screen reader's name is the caption without its mnemonic.
            QString caption = label->text();
            EXPECT_TRUE(mnemonics.insert(letter(caption)).second) << caption.toStdString();
            EXPECT_EQ(label->buddy()->accessibleName(), caption.remove(u'&'));
        }
        EXPECT_EQ(buddies, named) << page;
        for (QAbstractButton* button : tab->findChildren<QAbstractButton*>()) {
            if (button->text().isEmpty())
                continue;
            EXPECT_TRUE(mnemonics.insert(letter(button->text())).second)
                << button->text().toStdString();
        }
    }
}

}  // namespace
}  // namespace quellarin
