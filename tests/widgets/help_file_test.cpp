// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/help_file.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quellarin {
namespace {

// An empty executable file called `name` in `folder`.
void Program(const QTemporaryDir& folder, const QString& name) {
    QFile file(folder.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(HelpTopicCommand, OpensTheTopicInTheViewerThereIs) {
    QTemporaryDir kchm;
    QTemporaryDir both;
    Program(kchm, QStringLiteral("kchmviewer"));
    Program(both, QStringLiteral("kchmviewer"));
    Program(both, QStringLiteral("xchm"));
    const QString help = QStringLiteral("/opt/q/Help for Quellarin.chm");
    const QString topic = QStringLiteral("check.html");

    const auto xchm =
        HelpTopicCommand(help, topic, (kchm.path() + u':' + both.path()).toStdString());
    ASSERT_TRUE(xchm);
    EXPECT_EQ(xchm->program, both.filePath(QStringLiteral("xchm")));
    EXPECT_EQ(xchm->arguments,
              QStringList{QStringLiteral("file:/opt/q/Help for Quellarin.chm#xchm:/check.html")});

    const auto other = HelpTopicCommand(help, topic, kchm.path().toStdString());
    ASSERT_TRUE(other);
    EXPECT_EQ(other->program, kchm.filePath(QStringLiteral("kchmviewer")));
    EXPECT_EQ(other->arguments, (QStringList{QStringLiteral("-showPage"), topic, help}));

    // No viewer, or one only in the current folder: nothing to open it with.
    EXPECT_FALSE(HelpTopicCommand(help, topic, ""));
    EXPECT_FALSE(HelpTopicCommand(help, topic, ":relative"));
    EXPECT_TRUE(HelpViewerMissingMessage().contains(QStringLiteral("apt install xchm")));
}

}  // namespace
}  // namespace quellarin
