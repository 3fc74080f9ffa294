// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/Unit_Quellarin.h"
#include "generated/build_config.h"
#include "tests/app/recording_dialogs.h"
#include "tests/app/window_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>

namespace quellarin {
namespace {

// The help file's name, as the design fixes it.
const QString kHelpName = QStringLiteral("Help for Quellarin.chm");

class HelpAndLinks : public testing::WindowTest {
protected:
    void SetUp() override {
        programDir = QCoreApplication::applicationDirPath();
        helpPath = QDir(programDir).filePath(kHelpName);
        ASSERT_FALSE(QFileInfo::exists(helpPath)) << "leftover " << helpPath.toStdString();
        ASSERT_TRUE(elsewhere.isValid());
        QDir::setCurrent(elsewhere.path());
        testing::WindowTest::SetUp();
    }
    void TearDown() override {
        QFile::remove(helpPath);
        QDir(programDir).rmdir(kHelpName);
    }

    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(window->Edit2, key, modifiers);
    }

    QString programDir;
    QString helpPath;
    QTemporaryDir elsewhere;
};

TEST_F(HelpAndLinks, F1OpensTheHelpFileBesideTheProgram) {
    QFile help(helpPath);
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    help.close();
    Press(Qt::Key_F1);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(dialogs.opened, QList<QUrl>({QUrl::fromLocalFile(helpPath)}));
    EXPECT_EQ(QDir::currentPath(), QDir(programDir).canonicalPath());
}

TEST_F(HelpAndLinks, F1ExplainsAMissingHelpFile) {
    const QString message = QStringLiteral(
        "Файл справки \"Help for Quellarin.chm\" в папке с исполняемым файлом не найден. Для "
        "исправления данной ситуации либо переустановите программу, либо найдите файл \"Help for "
        "Quellarin.chm\" и самостоятельно поместите его в папку с данной программой.");
    Press(Qt::Key_F1);
    EXPECT_EQ(dialogs.messages, QStringList({message}));
    EXPECT_TRUE(dialogs.opened.isEmpty());
    EXPECT_EQ(QDir::currentPath(), QDir(programDir).canonicalPath());

    // A folder of that name is no help file.
    ASSERT_TRUE(QDir(programDir).mkdir(kHelpName));
    Press(Qt::Key_F1);
    EXPECT_EQ(dialogs.messages, QStringList({message, message}));
    EXPECT_TRUE(dialogs.opened.isEmpty());
}

// The addresses are build settings (QUELLARIN_SITE_ADDRESS, QUELLARIN_FORUM_ADDRESS): the test
// takes them from the build and checks that they have the shape the commands need.
TEST_F(HelpAndLinks, F2AndF3OpenTheSiteAndTheForumOfTheBuild) {
    const QUrl site(QString::fromUtf8(kSiteAddress));
    const QUrl forum(QString::fromUtf8(kForumAddress));
    Press(Qt::Key_F2);
    Press(Qt::Key_F3);
    EXPECT_EQ(dialogs.opened, QList<QUrl>({site, forum}));
    EXPECT_TRUE(dialogs.messages.isEmpty());

    // The site: a host name with no path.
    EXPECT_TRUE(site.isValid()) << site.errorString().toStdString();
    EXPECT_FALSE(site.host().isEmpty());
    EXPECT_TRUE(site.path().isEmpty() || site.path() == "/") << site.path().toStdString();
    EXPECT_FALSE(site.hasQuery());
    // The forum: a host, the path "/userforum/" and the one query key "owner", with a value.
    EXPECT_TRUE(forum.isValid()) << forum.errorString().toStdString();
    EXPECT_FALSE(forum.host().isEmpty());
    EXPECT_EQ(forum.path().toStdString(), "/userforum/");
    const QList<std::pair<QString, QString>> query = QUrlQuery(forum).queryItems();
    ASSERT_EQ(query.size(), 1);
    EXPECT_EQ(query.first().first.toStdString(), "owner");
    EXPECT_FALSE(query.first().second.isEmpty());
}

}  // namespace
}  // namespace quellarin
