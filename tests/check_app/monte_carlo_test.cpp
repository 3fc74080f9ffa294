// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

// The Monte Carlo tab of the check window, with the real ngspice and a fake one that hangs.

#include "tests/check_app/check_window_fixture.h"

#include "check_app/monte_carlo_panel.h"

#include <QChart>
#include <QChartView>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include <sys/wait.h>

#include <cerrno>

namespace quellarin {
namespace {

class MonteCarloTest : public CheckWindowTest {
protected:
    MonteCarloPanel& Panel() const { return window->MonteCarlo(); }
    QString Status() const { return Find<QLabel>("monteCarloStatus")->text(); }
    QString Row(int row) const {
        return Find<QLabel>(QStringLiteral("monteCarlo_%1").arg(row))->text();
    }
    bool StartAndWait(int runs, const QString& seed) {
        Find<QSpinBox>("monteCarloRuns")->setValue(runs);
        Find<QLineEdit>("seed")->setText(seed);
        Find<QPushButton>("monteCarloStart")->click();
        return QTest::qWaitFor([this] { return !Panel().IsBusy(); }, 120000);
    }
};

// Runs on two threads in ngspice: the tab comes to the front, the numbers and the histogram show,
// and the same seed gives the same numbers again.
TEST_F(MonteCarloTest, RunsShowTheirNumbersAndHistogramAndASeedRepeatsThem) {
    EXPECT_FALSE(Find<QPushButton>("monteCarloStart")->isEnabled());
    Type({"25", "8", "7", "10"});
    Panel().SetThreads(2);
    ASSERT_TRUE(StartAndWait(8, QStringLiteral("3")));
    EXPECT_TRUE(Find<QTabWidget>("tabs")->currentWidget()->isAncestorOf(&Panel()));
    ASSERT_TRUE(Panel().Report());
    const MonteCarloStatistics& statistics = Panel().Report()->statistics;
    EXPECT_EQ(statistics.runs, 8u);
    EXPECT_EQ(statistics.measured, 8u) << Status().toStdString();
    EXPECT_TRUE(Status().startsWith(QStringLiteral("Выполнено прогонов: 8 за ")))
        << Status().toStdString();
    // The rows: the predicted range and nominal value as the check gives them, the seed as used.
    EXPECT_EQ(Row(1), WithSep("5,16 кГц"));
    EXPECT_TRUE(Row(2).endsWith(QStringLiteral(" %"))) << Row(2).toStdString();
    EXPECT_TRUE(Row(4).endsWith(QStringLiteral(" кГц"))) << Row(4).toStdString();
    EXPECT_EQ(Row(9), QStringLiteral("3"));
    EXPECT_EQ(Find<QLabel>("monteCarlo_4")->accessibleName(),
              QStringLiteral("Медиана частоты: ") + Row(4));
    // The histogram, the predicted range, the nominal value and the two percentiles.
    EXPECT_EQ(Find<QChartView>("monteCarloChart")->chart()->series().size(), 5);

    const QString median = Row(4);
    ASSERT_TRUE(StartAndWait(8, QStringLiteral("3")));
    EXPECT_EQ(Row(4), median);

    // A new check clears the result.
    Field(1)->setText(QStringLiteral("30"));
    EXPECT_FALSE(Panel().Report());
    EXPECT_EQ(Row(4), QStringLiteral("—"));
    EXPECT_EQ(Find<QChartView>("monteCarloChart")->chart()->series().size(), 0);
}

// Cancel stops every run: the result of those that ended shows, marked cancelled, and no
// simulator is left running.
TEST_F(MonteCarloTest, CancelEndsEveryRun) {
    Type({"25", "8", "7", "10"});
    host.simulator = std::string(QUELLARIN_SIM_FAKES) + "/hang.sh";
    Panel().SetThreads(3);
    // The fake leaves its helper's id beside its private folder: in the test's own folder.
    const QByteArray oldTmpdir = qgetenv("TMPDIR");
    const bool hadTmpdir = qEnvironmentVariableIsSet("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(folder.path()));
    Find<QPushButton>("monteCarloStart")->click();
    const bool started = QTest::qWaitFor(
        [this] { return QFileInfo(folder.filePath(QStringLiteral("hang-helper.pid"))).size() > 0; },
        10000);
    if (hadTmpdir)
        qputenv("TMPDIR", oldTmpdir);
    else
        qunsetenv("TMPDIR");
    ASSERT_TRUE(started);
    ASSERT_TRUE(Panel().IsRunning());
    EXPECT_TRUE(Find<QPushButton>("monteCarloCancel")->isEnabled());
    Find<QPushButton>("monteCarloCancel")->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Panel().IsBusy(); }, 10000));
    ASSERT_TRUE(Panel().Report());
    EXPECT_TRUE(Panel().Report()->outcome.cancelled);
    EXPECT_TRUE(Status().startsWith(QStringLiteral("Отменено: выполнено прогонов 0 из 200")))
        << Status().toStdString();
    int status = 0;
    EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST_F(MonteCarloTest, WithoutNgspiceItSaysHowToGetIt) {
    Type({"25", "8", "7", "10"});
    host.simulator.reset();
    Find<QPushButton>("monteCarloStart")->click();
    EXPECT_FALSE(Panel().IsBusy());
    EXPECT_EQ(Status().toStdString(), std::string(sim::kNgspiceMissingMessage));
    EXPECT_EQ(Row(4), QStringLiteral("—"));
}

}  // namespace
}  // namespace quellarin
