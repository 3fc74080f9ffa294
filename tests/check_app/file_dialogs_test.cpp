// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

// The check window's real file dialogs, the main window's own (widgets/file_dialog): opening a
// report, loading a transistor's model and saving each export take the name as it was typed,
// quotes and spaces included; the completion list closes with the dialog; the columns show
// their texts.

#include "check_app/check_host.h"
#include "check_app/check_window.h"
#include "check_app/simulation_panel.h"
#include "report/report.h"
#include "tests/support/next_modal.h"
#include "tests/widgets/file_dialog_steps.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

// Disabled while they hang under the offscreen platform since the waits moved to OnNextModal;
// the same steps pass for the main window in app_tests.
namespace quellarin {
namespace {

// The real dialogs; only the message boxes are answered and recorded.
class RealDialogsHost : public QtCheckHost {
public:
    void ShowMessage(QWidget* /*parent*/, const QString& text) override {
        messages.push_back(text);
    }
    void OpenDocument(QWidget* /*parent*/, const QUrl& /*url*/) override {}

    std::vector<QString> messages;
};

// A home folder of the test's own, with ~/exports in it, and a working folder of its own, where
// Qt's splitting of a quoted name would have put its files.
class CheckWindowDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid() && work.isValid());
        ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("exports")));
        oldHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        oldFolder = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(work.path()));
        window = std::make_unique<CheckWindow>(host);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override {
        window.reset();
        QDir::setCurrent(oldFolder);
        qputenv("HOME", oldHome);
    }

    QString Exports(const QString& name) const {
        return QDir(home.path()).filePath(QStringLiteral("exports/") + name);
    }
    void WriteReport(const QString& path, const std::array<std::string, 4>& fields) const {
        std::ofstream(QFile::encodeName(path).toStdString(), std::ios::binary)
            << ReportBytes(ReportLines(fields, {"0", "0", "0", "0", "0"}, ","));
    }
    QString FieldText(int n) const {
        return window->findChild<QLineEdit*>(QStringLiteral("field%1").arg(n))->text();
    }
    void PressInWindow(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        QTest::keyClick(target, key, modifiers);
    }

    QTemporaryDir home;
    QTemporaryDir work;
    QByteArray oldHome;
    QString oldFolder;
    RealDialogsHost host;
    std::unique_ptr<CheckWindow> window;
};

// `~/exports/quote"and space.csv` typed and Enter goes to exactly that file, in every dialog of
// the window; Qt's own dialog would have read two names, "quote" and "and space.csv".
TEST_F(CheckWindowDialogs, DISABLED_EveryDialogTakesTheNameAsTyped) {
    // Files named as Qt's splitting would read the names, holding something else.
    WriteReport(Exports(QStringLiteral("quote\"and space.txt")), {"25", "8", "7", "10"});
    WriteReport(Exports(QStringLiteral("and space.txt")), {"30", "9", "6", "11"});
    WriteReport(Exports(QStringLiteral("quote")), {"30", "9", "6", "11"});
    {
        const auto typing = testing::TypeIntoTheFileDialog(
            QString(), QStringLiteral("~/exports/quote\"and space.txt"));
        PressInWindow(Qt::Key_O, Qt::ControlModifier);
        EXPECT_TRUE(typing.Acted());
    }
    EXPECT_EQ(std::vector<QString>({FieldText(1), FieldText(2), FieldText(3), FieldText(4)}),
              std::vector<QString>({"25", "8", "7", "10"}));

    std::ofstream(QFile::encodeName(Exports(QStringLiteral("quote\"model.lib"))).toStdString())
        << ".model QUOTED PNP(BF=120 TF=0.5n)\n";
    std::ofstream(QFile::encodeName(Exports(QStringLiteral("model.lib"))).toStdString())
        << ".model OTHER PNP(BF=60)\n";
    {
        const auto typing =
            testing::TypeIntoTheFileDialog(QString(), QStringLiteral("~/exports/quote\"model.lib"));
        ASSERT_TRUE(testing::WaitUntilActive(*window));
        window->findChild<QPushButton*>(QStringLiteral("loadModelButton"))->click();
        EXPECT_TRUE(typing.Acted());
    }
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("modelStatus"))->text(),
              QStringLiteral("Модель «QUOTED»."));

    // The exports need a run: the real ngspice.
    ASSERT_TRUE(testing::WaitUntilActive(*window));
    auto* save = window->findChild<QAction*>(QStringLiteral("saveCsvAction"));
    ASSERT_NE(save, nullptr);
    PressInWindow(Qt::Key_F9);
    ASSERT_TRUE(QTest::qWaitFor([save] { return save->isEnabled(); }, 60000));
    for (const char* action :
         {"saveNetlistAction", "savePngAction", "saveSvgAction", "saveCsvAction"}) {
        SCOPED_TRACE(action);
        const QString extension = QString::fromLatin1(action).mid(4, 3).toLower();
        const QString typed = QStringLiteral("quote\"and space.") + extension;
        const auto typing =
            testing::TypeIntoTheFileDialog(QString(), QStringLiteral("~/exports/") + typed);
        QAction* exporting = window->findChild<QAction*>(QString::fromLatin1(action));
        ASSERT_NE(exporting, nullptr);
        ASSERT_TRUE(exporting->isEnabled());
        exporting->trigger();
        EXPECT_TRUE(typing.Acted());
        EXPECT_GT(QFileInfo(Exports(typed)).size(), 0);
        EXPECT_FALSE(QFileInfo::exists(Exports(QStringLiteral("and space.") + extension)));
    }
    EXPECT_TRUE(QDir(work.path()).isEmpty())
        << QDir(work.path())
               .entryList(QDir::NoDotAndDotDot | QDir::AllEntries)
               .join(u' ')
               .toStdString();
    EXPECT_TRUE(host.messages.empty()) << host.messages.front().toStdString();
}

// Enter on a typed path while the list that completes it is open: the list goes with the dialog,
// instead of staying over the window until a click.
TEST_F(CheckWindowDialogs, DISABLED_TheCompletionListClosesWithTheDialog) {
    WriteReport(Exports(QStringLiteral("report-a.txt")), {"25", "8", "7", "10"});
    WriteReport(Exports(QStringLiteral("report-b.txt")), {"30", "9", "6", "11"});
    QPointer<QWidget> list;
    bool typed = false;
    const testing::OnNextModal typing([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        ASSERT_NE(edit->completer(), nullptr);
        list = edit->completer()->popup();
        QTest::keyClicks(edit, Exports(QStringLiteral("report-")));
        typed = QTest::qWaitFor([&list] { return list->isVisible(); }, 10000);
        // As the user types on: the keys go to the open list, which hands them to the field.
        for (const QChar c : QStringLiteral("a.txt"))
            QTest::keyClick(QApplication::activePopupWidget(), c.toLatin1());
        QTest::keyClick(QApplication::activePopupWidget() != nullptr
                            ? QApplication::activePopupWidget()
                            : static_cast<QWidget*>(edit),
                        Qt::Key_Return);
        if (dialog->isVisible())
            dialog->reject();
    });
    PressInWindow(Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(typing.Acted());
    ASSERT_TRUE(typed) << "the completion list never opened";
    EXPECT_EQ(FieldText(1), QStringLiteral("25"));
    ASSERT_FALSE(list.isNull());
    EXPECT_FALSE(list->isVisible());
}

// The open dialog's columns show their texts in full, as the main window's save dialog's do.
TEST_F(CheckWindowDialogs, DISABLED_TheOpenDialogsColumnsShowTheirTextsInFull) {
    std::ofstream(QFile::encodeName(Exports(QStringLiteral("Отчёт о расчёте мультивибратора.txt")))
                      .toStdString())
        << std::string(900, 'x');
    std::ofstream(QFile::encodeName(Exports(QStringLiteral("notes.txt"))).toStdString()) << "";
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("exports/Схемы")));
    const auto look = testing::ExpectColumnsInFull(Exports(QString()), 3);
    PressInWindow(Qt::Key_O, Qt::ControlModifier);
    EXPECT_TRUE(look.Acted());
}

}  // namespace
}  // namespace quellarin
