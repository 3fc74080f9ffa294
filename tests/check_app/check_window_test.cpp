// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/check_app/check_window_fixture.h"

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
    EXPECT_EQ(Value(2, 6), WithSep("5,15 кГц"));
    EXPECT_TRUE(Find<QLabel>("message")->isHidden());
    // A screen reader hears the caption with the value.
    EXPECT_EQ(Find<QLabel>("value_2_6")->accessibleName(), WithSep("Частота на выходе: 5,15 кГц"));

    // Options change the check as they are typed: E96 resistors.
    auto* series = Find<QComboBox>("resistors");
    series->setCurrentIndex(series->findText("E96"));
    EXPECT_TRUE(Value(1, 0).startsWith(WithSep("1,62 кОм (E96)"))) << Value(1, 0).toStdString();
}

TEST_F(CheckWindowTest, ARefusedInputShowsItsMessageInPlaceOfTheResults) {
    Type({"25", "8", "7", "10"});
    Field(4)->setText(QStringLiteral("abc"));
    auto* message = Find<QLabel>("message");
    EXPECT_FALSE(message->isHidden());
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

TEST_F(CheckWindowTest, AFileThatIsNoReportIsRefusedInTheWindow) {
    Type({"25", "8", "7", "10"});
    const QString path = folder.filePath(QStringLiteral("notes.txt"));
    std::ofstream(QFile::encodeName(path).toStdString()) << "Список покупок\n";
    window->OpenReport(path);
    auto* message = Find<QLabel>("message");
    EXPECT_FALSE(message->isHidden());
    EXPECT_TRUE(message->text().contains(QStringLiteral("не является отчётом Quellarin")));
    EXPECT_EQ(Value(1, 0), QStringLiteral("—"));
    // The fields keep what they held.
    EXPECT_EQ(Field(1)->text(), QStringLiteral("25"));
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
          WithSep("R1 и R4: 1,6 кОм (E24)"), WithSep("Частота на выходе: 5,15 кГц\n"),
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

TEST_F(CheckWindowTest, F1OpensTheHelpFileOrSaysItIsMissing) {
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
    ASSERT_EQ(host.opened.size(), 1u);
    EXPECT_EQ(host.opened[0], QUrl::fromLocalFile(help));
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

    const std::array<std::pair<const char*, std::size_t>, 2> pages = {
        {{"checkPage", 10u},         // four fields, two series, four numbers
         {"simulationPanel", 2u}}};  // the cut-off frequency and the model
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
