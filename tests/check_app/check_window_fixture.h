// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The check window in a test: a host that answers the file dialogs and stands a simulator in for
// ngspice, the window shown and active, and the helpers that type, press keys and read values.

#include "check_app/check_host.h"
#include "check_app/check_window.h"
#include "report/report.h"
#include "sim/ngspice_run.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quellarin {

// Answers the file dialogs with paths, stands a simulator in for ngspice and records what the
// window asked for.
class RecordingHost : public CheckHost {
public:
    std::optional<QString> ChooseReportFile(QWidget*) override {
        ++dialogs;
        return answer;
    }
    void OpenDocument(QWidget*, const QUrl& url) override { opened.push_back(url); }
    void OpenHelp(QWidget*, const QUrl& file, const QString& topic) override {
        helpOpened.push_back({file, topic});
    }
    void ShowMessage(QWidget*, const QString& text) override { messages.push_back(text); }
    std::optional<QString> ChooseModelFile(QWidget*) override { return modelAnswer; }
    std::optional<QString> ChooseSaveFile(QWidget*, const QString&, const QString& name,
                                          const QString& filter) override {
        saveOffers.push_back(name + u' ' + filter);
        return saveAnswer;
    }
    std::optional<std::string> Ngspice() override {
        ++simulatorLookups;
        return simulator;
    }

    std::optional<QString> answer;
    int dialogs = 0;
    std::vector<QUrl> opened;
    std::vector<std::pair<QUrl, QString>> helpOpened;
    std::vector<QString> messages;
    std::optional<QString> modelAnswer;
    std::optional<QString> saveAnswer;
    std::vector<QString> saveOffers;
    // The real ngspice unless a test puts a fake in its place.
    std::optional<std::string> simulator = sim::FindNgspice();
    int simulatorLookups = 0;
};

// The regional separator the run was started with; the expected texts use it.
inline QString Sep() {
    return QLocale::system().decimalPoint();
}

inline QString WithSep(QString text) {
    return text.replace(u',', Sep());
}

class CheckWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The window keeps its options in the XDG config folder: each test has one of its own.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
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
    QTemporaryDir config;
    std::unique_ptr<CheckWindow> window;
};

}  // namespace quellarin
