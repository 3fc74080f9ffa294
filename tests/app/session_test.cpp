// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

// A whole session with the real boxes and dialogs leaves nothing in the user's home folder: the
// program keeps no settings and no dialog history.

#include "app/Unit_Quellarin.h"
#include "app/dialogs.h"
#include "tests/app/window_fixture.h"
#include "tests/support/test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace quellarin {
namespace {

// Set in the child process that runs the session: the folder the report goes to.
constexpr char kReportFolderVariable[] = "QUELLARIN_SESSION_REPORT_FOLDER";

// A key pressed in the main window once it is active again after a box has closed.
void Press(TQuellarin& window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    ASSERT_TRUE(testing::WaitUntilActive(window));
    QTest::keyClick(window.Edit1, key, modifiers);
}

// The report of the mid-frequency example after F9, as saved.
QByteArray MidExampleReport() {
    const std::string s = QLocale::system().decimalPoint().toStdString();
    return QByteArray::fromStdString(testing::ExpectedReport(
        {"25", "8", "7", "10"}, {"52" + s + "5", "3" + s + "59", "9" + s + "0", "1607", "40"}));
}

// Example, calculate, save, About and exit, as a user does them.
void RunSession(const QString& reportFolder) {
    QtDialogs dialogs;
    {
        TQuellarin window(dialogs);
        ASSERT_TRUE(testing::ShowActive(window));

        {
            const testing::OnNextModal answer([](QWidget* box) {
                auto* question = qobject_cast<QMessageBox*>(box);
                ASSERT_NE(question, nullptr);
                question->button(QMessageBox::Yes)->click();
            });
            Press(window, Qt::Key_F5);
            ASSERT_TRUE(answer.Acted());
        }
        Press(window, Qt::Key_F9);
        ASSERT_TRUE(window.Label10->isVisible());

        {
            const auto typing =
                testing::TypeIntoTheSaveDialog(reportFolder, QStringLiteral("report.txt"));
            Press(window, Qt::Key_S, Qt::ControlModifier);
            ASSERT_TRUE(typing.Acted());
        }
        QFile report(QDir(reportFolder).filePath(QStringLiteral("report.txt")));
        ASSERT_TRUE(report.open(QIODevice::ReadOnly));
        ASSERT_EQ(report.readAll(), MidExampleReport());

        {
            const testing::OnNextModal close([](QWidget* about) { about->close(); });
            Press(window, Qt::Key_F1, Qt::ControlModifier);
            ASSERT_TRUE(close.Acted());
        }

        Press(window, Qt::Key_Q, Qt::ControlModifier);
    }
    QApplication::processEvents();
}

QStringList EverythingIn(const QString& folder) {
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << it.next();
    return entries;
}

TEST(Session, LeavesNothingInTheHomeFolder) {
    if (qEnvironmentVariableIsSet(kReportFolderVariable)) {
        RunSession(qEnvironmentVariable(kReportFolderVariable));
        return;
    }
    // The session runs in a child process, since Qt finds the settings folder once per process.
    QTemporaryDir home;
    QTemporaryDir reports;
    ASSERT_TRUE(home.isValid() && reports.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    for (const char* variable : {"XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
        environment.remove(QString::fromLatin1(variable));
    environment.insert(QString::fromLatin1(kReportFolderVariable), reports.path());
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setWorkingDirectory(reports.path());
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=Session.LeavesNothingInTheHomeFolder")});
    ASSERT_TRUE(child.waitForFinished(120'000));
    // A failure inside the child shows in its own output, which goes to the test's.
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
    EXPECT_EQ(EverythingIn(reports.path()).size(), 1);
    EXPECT_EQ(EverythingIn(home.path()), QStringList());
}

}  // namespace
}  // namespace quellarin
