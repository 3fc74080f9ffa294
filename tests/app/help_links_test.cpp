// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>

#include "Unit_Quellarin.h"
#include "recording_dialogs.h"
#include "web_addresses.h"
#include "window_fixture.h"

namespace quellarin {
namespace {

using testing::RecordingDialogs;

const QString kHelpName = QStringLiteral("Help for Quellarin.chm");

class HelpAndLinks : public testing::WindowTest {
protected:
    void SetUp() override {
        programDir = QCoreApplication::applicationDirPath();
        helpPath = QDir(programDir).filePath(kHelpName);
        ASSERT_FALSE(QFileInfo::exists(helpPath)) << "leftover " << helpPath.toStdString();
        ASSERT_TRUE(elsewhere.isValid());
        QDir::setCurrent(elsewhere.path());
        WindowTest::SetUp();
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

TEST_F(HelpAndLinks, F2AndF3OpenTheSiteAndTheForum) {
    Press(Qt::Key_F2);
    Press(Qt::Key_F3);
    ASSERT_EQ(dialogs.opened, QList<QUrl>({SiteAddress(), ForumAddress()}));
    EXPECT_TRUE(dialogs.messages.isEmpty());

    // Under reserved example domains: the site a bare host, the forum one query key "owner".
    const QUrl site = SiteAddress();
    EXPECT_TRUE(site.isValid());
    EXPECT_TRUE(site.host().endsWith(".example"));
    EXPECT_TRUE(site.path().isEmpty() || site.path() == "/");
    EXPECT_FALSE(site.hasQuery());
    const QUrl forum = ForumAddress();
    EXPECT_TRUE(forum.host().endsWith(".example"));
    EXPECT_EQ(forum.path(), "/userforum/");
    const QUrlQuery query(forum);
    ASSERT_EQ(query.queryItems().size(), 1);
    EXPECT_EQ(query.queryItems().first().first, "owner");
    EXPECT_FALSE(query.queryItems().first().second.isEmpty());
}

}  // namespace
}  // namespace quellarin
