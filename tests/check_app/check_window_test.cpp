// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "check_app/check_window.h"

#include "check_app/check_host.h"
#include "report/report.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <memory>
#include <set>

namespace quellarin {
namespace {

// Answers the open dialog with a path and records what the window asked for.
class RecordingHost : public CheckHost {
public:
    std::optional<QString> ChooseReportFile(QWidget*) override {
        ++dialogs;
        return answer;
    }
    void OpenDocument(QWidget*, const QUrl& url) override { opened.push_back(url); }
    void ShowMessage(QWidget*, const QString& text) override { messages.push_back(text); }

    std::optional<QString> answer;
    int dialogs = 0;
    std::vector<QUrl> opened;
    std::vector<QString> messages;
};

// The regional separator the run was started with; the expected texts use it.
QString Sep() {
    return QLocale::system().decimalPoint();
}

QString WithSep(QString text) {
    return text.replace(u',', Sep());
}

class CheckWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<CheckWindow>(host);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    template <typename Widget>
    Widget* Find(const QString& name) const {
        auto* widget = window->findChild<Widget*>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }

    QLineEdit* Field(int n) const { return Find<QLineEdit>(QStringLiteral("field%1").arg(n)); }
    QString Value(int section, int row) const {
        return Find<QLabel>(QStringLiteral("value_%1_%2").arg(section).arg(row))->text();
    }

    void Type(const std::array<QString, 4>& texts) {
        for (int i = 0; i < 4; ++i) {
            QLineEdit* field = Field(i + 1);
            field->setFocus();
            field->selectAll();
            QTest::keyClick(field, Qt::Key_Backspace);
            QTest::keyClicks(field, texts[static_cast<std::size_t>(i)]);
        }
    }

    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        QTest::keyClick(target, key, modifiers);
    }

    // A report as the main program saves it, in a folder of the test's own.
    QString SaveReport(const char* name, const std::array<std::string, 4>& fields) {
        const QString path = folder.filePath(QString::fromUtf8(name));
        std::ofstream(QFile::encodeName(path).toStdString(), std::ios::binary)
            << ReportBytes(ReportLines(fields, {"0", "0", "0", "0", "0"}, ","));
        return path;
    }

    RecordingHost host;
    QTemporaryDir folder;
    std::unique_ptr<CheckWindow> window;
};

TEST_F(CheckWindowTest, TypedInputsGiveTheIdealTextsAndTheParts) {
    // Empty fields ask for the inputs instead of calling the first one wrong.
    EXPECT_TRUE(Find<QLabel>("message")->text().startsWith(QStringLiteral("Введите исходные")));
    Type({"25", "8", "7", "10"});
    const std::array<QString, 5> ideal = {"52,5", "3,59", "9,0", "1607", "40"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Value(0, i), WithSep(ideal[static_cast<std::size_t>(i)]));
    EXPECT_TRUE(Value(1, 0).startsWith(WithSep("1,6 кОм (E24)")));
    EXPECT_TRUE(Value(1, 1).startsWith(QStringLiteral("39 кОм (E24)")));
    EXPECT_TRUE(Value(1, 2).startsWith(WithSep("3,9 нФ (E12)")));
    EXPECT_EQ(Value(2, 3), WithSep("4,66 кГц"));
    EXPECT_TRUE(Find<QLabel>("message")->isHidden());
    // A screen reader hears the caption with the value.
    EXPECT_EQ(Find<QLabel>("value_2_3")->accessibleName(), WithSep("Частота на выходе: 4,66 кГц"));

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

    Find<QLineEdit>("ube")->setText(QStringLiteral("-1"));
    Field(4)->setText(QStringLiteral("10"));
    EXPECT_TRUE(
        message->text().startsWith(QStringLiteral("В поле ввода \"Напряжение база–эмиттер")));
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
          WithSep("R1 и R4: 1,6 кОм (E24)"), WithSep("Частота на выходе: 4,66 кГц\n"),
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

TEST_F(CheckWindowTest, EveryControlHasANameAndAMnemonicOfItsOwn) {
    std::set<QChar> mnemonics;
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (label->buddy() == nullptr)
            continue;
        // The screen reader's name is the caption without its mnemonic.
        QString caption = label->text();
        const qsizetype amp = caption.indexOf(u'&');
        ASSERT_GE(amp, 0) << caption.toStdString();
        EXPECT_TRUE(mnemonics.insert(caption.at(amp + 1).toLower()).second)
            << caption.toStdString();
        EXPECT_EQ(label->buddy()->accessibleName(), caption.remove(amp, 1));
    }
    EXPECT_EQ(mnemonics.size(), 11u);  // four fields, two series, five numbers
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        const qsizetype amp = button->text().indexOf(u'&');
        ASSERT_GE(amp, 0);
        EXPECT_TRUE(mnemonics.insert(button->text().at(amp + 1).toLower()).second);
    }
}

}  // namespace
}  // namespace quellarin
