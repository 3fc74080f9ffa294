// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

// The simulation tab of the check window, with the real ngspice and with fake simulators that
// hang, crash or print garbage.

#include "tests/check_app/check_window_fixture.h"

#include "check_app/simulation_panel.h"
#include "check_app/waveform_chart.h"
#include "check_app/waveform_plot.h"
#include "widgets/window_look.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>

#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace quellarin {
namespace {

using namespace std::chrono_literals;

std::string Fake(const char* name) {
    return std::string(QUELLARIN_SIM_FAKES) + "/" + name;
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class SimulationTest : public CheckWindowTest {
protected:
    SimulationPanel& Panel() const { return window->Simulation(); }
    QString Status() const { return Find<QLabel>("simulationStatus")->text(); }
    QString Simulated(int row) const {
        return Find<QLabel>(QStringLiteral("simulated_%1").arg(row))->text();
    }
    QAction* Action(const char* name) const { return Find<QAction>(QString::fromLatin1(name)); }

    // Presses F9 and waits for the run to end; false when it did not.
    bool SimulateAndWait(std::chrono::milliseconds limit = 30s) {
        Press(Qt::Key_F9);
        return QTest::qWaitFor([this] { return !Panel().IsRunning(); },
                               static_cast<int>(limit.count()));
    }
};

TEST_F(SimulationTest, F9SimulatesTheCheckedCircuitBesideThePrediction) {
    ASSERT_TRUE(host.simulator) << "ngspice is not installed; bash scripts/setup.sh installs it";
    // Without a check there is nothing to simulate.
    EXPECT_FALSE(Action("simulateAction")->isEnabled());
    Type({"25", "8", "7", "10"});
    EXPECT_TRUE(Action("simulateAction")->isEnabled());
    // The prediction is there before the run; the simulated values are not.
    EXPECT_EQ(Find<QLabel>("predicted_0")->text(), WithSep("5,16 кГц"));
    EXPECT_EQ(Simulated(0), QStringLiteral("—"));

    ASSERT_TRUE(SimulateAndWait());
    auto* tabs = Find<QTabWidget>("tabs");
    EXPECT_TRUE(tabs->currentWidget()->isAncestorOf(&Panel()));
    EXPECT_TRUE(Status().startsWith(QStringLiteral("Измерено целых периодов: ")))
        << Status().toStdString();
    EXPECT_TRUE(Simulated(0).contains(QStringLiteral(" кГц ("))) << Simulated(0).toStdString();
    // A screen reader hears the caption, the column and the value.
    EXPECT_EQ(Find<QLabel>("simulated_0")->accessibleName(),
              QStringLiteral("Частота на выходе, Моделирование: ") + Simulated(0));
    EXPECT_TRUE(Find<WaveformChart>("waveformChart")->HasTraces());
    for (const char* name :
         {"saveNetlistAction", "savePngAction", "saveSvgAction", "saveCsvAction"})
        EXPECT_TRUE(Action(name)->isEnabled()) << name;
    EXPECT_TRUE(Find<QLabel>("simulatedCircuit")
                    ->text()
                    .contains(WithSep("граничная частота 525 кГц (рекомендуемая)")));

    // Copy takes the simulation along with the check.
    Press(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(copied.contains(QStringLiteral("\nМоделирование в ngspice\n")));
    EXPECT_TRUE(copied.contains(QStringLiteral("Частота на выходе: ") + Simulated(0)));

    // Any change of the inputs clears the result.
    Field(1)->setText(QStringLiteral("30"));
    EXPECT_EQ(Simulated(0), QStringLiteral("—"));
    EXPECT_FALSE(Find<WaveformChart>("waveformChart")->HasTraces());
    EXPECT_FALSE(Action("saveCsvAction")->isEnabled());
    EXPECT_FALSE(window->CheckAsText().contains(QStringLiteral("Моделирование в ngspice")));
    // So does a change of what is simulated.
    ASSERT_TRUE(SimulateAndWait());
    Find<QLineEdit>("cutoff")->setText(QStringLiteral("1000"));
    EXPECT_EQ(Simulated(0), QStringLiteral("—"));
    EXPECT_TRUE(Find<QLabel>("simulatedCircuit")
                    ->text()
                    .contains(WithSep("граничная частота 1,00 МГц при")));
}

struct FakeCase {
    const char* name;
    const char* fake;
    QString message;
    // The time limit: a short one where it is the subject, else the window's own, which a fake
    // that ends by itself never reaches.
    std::optional<std::chrono::milliseconds> timeLimit = std::nullopt;
};

void PrintTo(const FakeCase& c, std::ostream* os) {
    *os << c.name;
}

class FailingSimulator : public SimulationTest, public ::testing::WithParamInterface<FakeCase> {};

// Each failure ends in one clear message, the window answers while the simulator runs, and the
// next run with the real ngspice works.
TEST_P(FailingSimulator, SaysWhatHappenedAndTheWindowKeepsWorking) {
    const FakeCase& c = GetParam();
    const std::optional<std::string> ngspice = host.simulator;
    ASSERT_TRUE(ngspice);
    Type({"25", "8", "7", "10"});
    if (c.timeLimit)
        Panel().SetTimeLimit(*c.timeLimit);
    host.simulator = Fake(c.fake);
    Press(Qt::Key_F9);
    EXPECT_TRUE(Panel().IsRunning());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Panel().IsRunning(); }, 60000));
    EXPECT_EQ(Status(), c.message);
    EXPECT_EQ(Simulated(0), QStringLiteral("—"));
    EXPECT_TRUE(host.messages.empty());  // no box

    host.simulator = ngspice;
    Panel().SetTimeLimit(sim::RunLimits{}.timeLimit);
    ASSERT_TRUE(SimulateAndWait());
    EXPECT_TRUE(Status().startsWith(QStringLiteral("Измерено"))) << Status().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Fakes, FailingSimulator,
    ::testing::Values(
        FakeCase{"Hangs", "hang.sh",
                 QStringLiteral("ngspice не закончил моделирование за 700 мс и остановлен. Схема "
                                "слишком трудна для моделирования за это время."),
                 700ms},
        FakeCase{"Crashes", "crash.sh",
                 QStringLiteral("ngspice завершился аварийно (сигнал 11, SIGSEGV).")},
        FakeCase{"PrintsGarbage", "garbage.sh",
                 QStringLiteral("Данные ngspice не начинаются с ожидаемых столбцов «time v(c1) "
                                "v(c2) v(b1) v(b2) @qvt1[ic] @qvt2[ic] @qvt1[ib] @qvt2[ib]».")}));

TEST_F(SimulationTest, EscCancelsARunAndAnEditDropsIt) {
    Type({"25", "8", "7", "10"});
    host.simulator = Fake("hang.sh");
    Press(Qt::Key_F9);
    ASSERT_TRUE(Panel().IsRunning());
    EXPECT_TRUE(Action("cancelAction")->isEnabled());
    // The window's own thread is free while ngspice runs: the elapsed time goes on.
    auto* elapsed = Find<QLabel>("elapsed");
    const QString first = elapsed->text();
    EXPECT_TRUE(first.startsWith(QStringLiteral("прошло "))) << first.toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return elapsed->text() != first; }, 20000));
    Press(Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Panel().IsRunning(); }, 30000));
    EXPECT_EQ(Status(), QStringLiteral("Моделирование отменено."));
    EXPECT_FALSE(Action("cancelAction")->isEnabled());

    // An edit during a run ends it; its result never shows.
    Press(Qt::Key_F9);
    ASSERT_TRUE(Panel().IsRunning());
    Field(4)->setText(QStringLiteral("20"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Panel().IsRunning(); }, 30000));
    // Whatever the run had still sent is handled: none of it shows.
    QCoreApplication::processEvents();
    EXPECT_EQ(Status(), QStringLiteral("Нажмите «Моделировать» (F9)."));
    EXPECT_EQ(Simulated(0), QStringLiteral("—"));
}

// The number of threads of this process.
int ThreadCount() {
    const std::filesystem::directory_iterator tasks("/proc/self/task");
    return static_cast<int>(std::distance(tasks, std::filesystem::directory_iterator()));
}

// Gone, or a zombie that nobody has reaped yet: it runs no more.
bool Ended(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string pidText, name, state;
    return !(stat >> pidText >> name >> state) || state == "Z";
}

// Closing the window while ngspice runs ends the run: neither the simulator, nor what it started,
// nor the thread that watched it, nor its private folder is left behind.
TEST_F(SimulationTest, ClosingTheWindowDuringARunLeavesNothingRunning) {
    // The fake simulator leaves its helper's id beside its private folder, in TMPDIR.
    const QByteArray oldTmpdir = qgetenv("TMPDIR");
    const bool hadTmpdir = qEnvironmentVariableIsSet("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(folder.path()));
    Type({"25", "8", "7", "10"});
    const int threadsBefore = ThreadCount();
    host.simulator = Fake("hang.sh");
    Press(Qt::Key_F9);
    ASSERT_TRUE(Panel().IsRunning());
    const QString helperFile = folder.filePath(QStringLiteral("hang-helper.pid"));
    const bool started = QTest::qWaitFor([&] { return QFileInfo(helperFile).size() > 0; }, 10000);
    if (hadTmpdir)
        qputenv("TMPDIR", oldTmpdir);
    else
        qunsetenv("TMPDIR");
    ASSERT_TRUE(started);
    pid_t helper = 0;
    std::ifstream(QFile::encodeName(helperFile).toStdString()) >> helper;
    ASSERT_GT(helper, 0);

    EXPECT_TRUE(window->close());
    window.reset();  // as the program's end destroys it once its last window has closed

    // The simulator was this process's child and has been reaped; its helper was killed with it.
    int status = 0;
    EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    EXPECT_TRUE(QTest::qWaitFor([helper] { return Ended(helper); }, 5000));
    EXPECT_LE(ThreadCount(), threadsBefore);
    EXPECT_EQ(QDir(folder.path())
                  .entryList({QStringLiteral("quellarin-ngspice-*")}, QDir::AllEntries)
                  .size(),
              0);
}

// ngspice runs commands from a control section: a model file that has one never reaches it.
TEST_F(SimulationTest, AModelFileWithAControlSectionIsRefused) {
    Type({"25", "8", "7", "10"});
    const QString path = folder.filePath(QStringLiteral("evil.lib"));
    std::ofstream(QFile::encodeName(path).toStdString())
        << ".model Q PNP(BF=100)\n.control\nshell touch pwned\n.endc\n";
    host.modelAnswer = path;
    Find<QPushButton>("loadModelButton")->click();
    EXPECT_TRUE(Find<QRadioButton>("ownTransistor")->isChecked());
    const QString refusal = Find<QLabel>("modelStatus")->text();
    EXPECT_TRUE(refusal.startsWith(QStringLiteral("Строка 2: команда «.control» не допускается")))
        << refusal.toStdString();
    Press(Qt::Key_F9);
    EXPECT_FALSE(Panel().IsRunning());
    EXPECT_EQ(host.simulatorLookups, 0);
    EXPECT_EQ(Status(), refusal);

    // A good model runs, with its own gain.
    host.modelAnswer = QString::fromUtf8(QUELLARIN_SIM_FAKES "/../data/vendor_pnp.lib");
    Find<QPushButton>("loadModelButton")->click();
    EXPECT_EQ(Find<QLabel>("modelStatus")->text(), QStringLiteral("Модель «QV557»."));
    ASSERT_TRUE(SimulateAndWait());
    EXPECT_TRUE(Status().startsWith(QStringLiteral("Измерено"))) << Status().toStdString();
    EXPECT_TRUE(
        Find<QLabel>("simulatedCircuit")->text().contains(QStringLiteral("«QV557», BF = 150")));
}

// The model box takes what --model takes (no-break spaces, a byte-order mark), and refuses a
// paste over the bound of a model text whole, before laying it out.
TEST_F(SimulationTest, TheModelBoxTakesAModelAsTheCommandLineDoesAndRefusesAHugePaste) {
    const QString path = folder.filePath(QStringLiteral("nbsp.lib"));
    std::ofstream(QFile::encodeName(path).toStdString())
        << "\xEF\xBB\xBF.model\u00a0Q\u00a0PNP(BF=100)\n";
    host.modelAnswer = path;
    Find<QPushButton>("loadModelButton")->click();
    EXPECT_EQ(Find<QLabel>("modelStatus")->text(), QStringLiteral("Модель «Q»."));

    auto* box = Find<QPlainTextEdit>("model");
    const QString model = box->toPlainText();
    for (const qsizetype size : {qsizetype(4) << 20, qsizetype(64) * 1024}) {
        QGuiApplication::clipboard()->setText(QString(size, u'*'));
        box->setFocus();
        box->moveCursor(QTextCursor::End);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(box->toPlainText(), model) << size;
        EXPECT_EQ(Find<QLabel>("modelStatus")->text(),
                  QStringLiteral("Вставляемый текст длиннее 64 КБ и не вставлен: модель одного "
                                 "транзистора занимает несколько строк."));
    }
    // A paste that fits goes in.
    QGuiApplication::clipboard()->setText(QStringLiteral("\n* a comment"));
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->toPlainText(), model + QStringLiteral("\n* a comment"));
    EXPECT_EQ(Find<QLabel>("modelStatus")->text(), QStringLiteral("Модель «Q»."));
}

// Without ngspice F9 still shows the simulation tab, where the way to get it is; the netlist
// is saved all the same, for a simulator of the user's own.
TEST_F(SimulationTest, WithoutNgspiceItSaysHowToGetItAndSavesTheNetlist) {
    host.simulator.reset();
    Type({"25", "8", "7", "10"});
    auto* tabs = Find<QTabWidget>("tabs");
    ASSERT_FALSE(tabs->currentWidget()->isAncestorOf(&Panel()));
    // No run needed for the netlist.
    ASSERT_TRUE(Action("saveNetlistAction")->isEnabled());
    EXPECT_TRUE(Find<QPushButton>("saveButton")->isEnabled());
    host.saveAnswer = folder.filePath(QStringLiteral("before.cir"));
    Action("saveNetlistAction")->trigger();
    const QByteArray netlist = ReadAll(*host.saveAnswer);
    EXPECT_TRUE(netlist.startsWith("Quellarin: "));
    EXPECT_TRUE(netlist.contains("R2 vee b2 20000\n")) << netlist.toStdString();
    EXPECT_TRUE(netlist.contains("wrdata waveform.txt v(c1) v(c2) v(b1) v(b2) @qvt1[ic]"));
    EXPECT_EQ(host.simulatorLookups, 0);

    Press(Qt::Key_F9);
    EXPECT_FALSE(Panel().IsRunning());
    EXPECT_TRUE(tabs->currentWidget()->isAncestorOf(&Panel()));
    EXPECT_EQ(Status(), QString::fromUtf8(sim::kNgspiceMissingMessage.data(),
                                          qsizetype(sim::kNgspiceMissingMessage.size())));
    EXPECT_TRUE(Status().contains(QStringLiteral("sudo apt install ngspice")));
    EXPECT_TRUE(Find<QLabel>("simulationStatus")->isVisible());
    // The netlist stays there after the failed run.
    host.saveAnswer = folder.filePath(QStringLiteral("after.cir"));
    Action("saveNetlistAction")->trigger();
    EXPECT_EQ(ReadAll(*host.saveAnswer), netlist);

    // So does --simulate.
    tabs->setCurrentIndex(0);
    CommandLine line;
    line.simulate = true;
    line.operands = {"30", "8", "7", "10"};
    window->Apply(line);
    EXPECT_TRUE(tabs->currentWidget()->isAncestorOf(&Panel()));
    EXPECT_TRUE(Status().contains(QStringLiteral("sudo apt install ngspice")));

    Field(1)->setText(QStringLiteral("30"));
    EXPECT_TRUE(Value(1, 0).startsWith(WithSep("1,6 кОм")));
    // Nothing to simulate, nothing to save.
    Field(4)->setText(QStringLiteral("abc"));
    EXPECT_FALSE(Action("saveNetlistAction")->isEnabled());
}

// Every Tab stop of the simulation tab shows that it has the focus: the widget looks different
// with it. The values' scroll area is no stop of its own.
TEST_F(SimulationTest, EveryTabStopShowsItsFocus) {
    Type({"25", "8", "7", "10"});
    Find<QTabWidget>("tabs")->setCurrentIndex(1);
    Find<QCheckBox>("idealParts")->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, 5000));
    std::vector<QWidget*> stops;
    for (int i = 0; i < 40; ++i) {
        QWidget* focused = QApplication::focusWidget();
        if (focused == nullptr || !Panel().isAncestorOf(focused) ||
            std::find(stops.begin(), stops.end(), focused) != stops.end())
            break;
        stops.push_back(focused);
        Press(Qt::Key_Tab);
    }
    std::vector<QString> names;
    for (QWidget* stop : stops)
        names.push_back(stop->objectName());
    for (const char* expected :
         {"idealParts", "genericTransistor", "cutoff", "model", "loadModelButton", "simulateButton",
          "waveformChart", "traceTable"})
        EXPECT_NE(std::find(names.begin(), names.end(), QString::fromLatin1(expected)), names.end())
            << expected;
    EXPECT_EQ(std::find(names.begin(), names.end(), QStringLiteral("simulationResults")),
              names.end());
    for (QWidget* stop : stops) {
        stop->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([stop] { return stop->hasFocus(); }, 5000));
        const QImage focused = stop->grab().toImage();
        Find<QCheckBox>("idealParts") == stop ? Find<QLineEdit>("cutoff")->setFocus()
                                              : Find<QCheckBox>("idealParts")->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([stop] { return !stop->hasFocus(); }, 5000));
        EXPECT_NE(stop->grab().toImage(), focused) << stop->objectName().toStdString();
    }
}

// The four exports write what the run produced, through the writer that never leaves half a file.
TEST_F(SimulationTest, ExportsTheNetlistThePlotAndTheData) {
    Type({"25", "8", "7", "10"});
    ASSERT_TRUE(SimulateAndWait());
    struct Export {
        const char* action;
        const char* file;
    };
    for (const Export& e : {Export{"saveNetlistAction", "m.cir"}, Export{"savePngAction", "m.png"},
                            Export{"saveSvgAction", "m.svg"}, Export{"saveCsvAction", "m.csv"}}) {
        host.saveAnswer = folder.filePath(QString::fromLatin1(e.file));
        Action(e.action)->trigger();
    }
    EXPECT_EQ(host.saveOffers,
              (std::vector<QString>{QStringLiteral("multivibrator.cir Схемы SPICE (*.cir)"),
                                    QStringLiteral("multivibrator.png Рисунки PNG (*.png)"),
                                    QStringLiteral("multivibrator.svg Рисунки SVG (*.svg)"),
                                    QStringLiteral("multivibrator.csv Таблицы CSV (*.csv)")}));
    const QByteArray netlist = ReadAll(folder.filePath(QStringLiteral("m.cir")));
    EXPECT_TRUE(netlist.startsWith("Quellarin: "));
    EXPECT_TRUE(netlist.contains("R2 vee b2 20000\n")) << netlist.toStdString();
    EXPECT_TRUE(netlist.endsWith(".end\n"));

    QImage png;
    ASSERT_TRUE(png.loadFromData(ReadAll(folder.filePath(QStringLiteral("m.png"))), "PNG"));
    EXPECT_EQ(png.size(), WaveformChart::kSavedSize * 2);
    // The SVG's caption names the design, in a text of its own.
    const QByteArray svg = ReadAll(folder.filePath(QStringLiteral("m.svg")));
    EXPECT_TRUE(svg.contains("<svg")) << svg.left(200).toStdString();
    EXPECT_TRUE(svg.contains(QStringLiteral(">t, мс</text>").toUtf8()));
    EXPECT_TRUE(svg.contains(
        QStringLiteral(">Мультивибратор: h21э = 25, Iк = 8 мА, Uвых = 7 В, f = 10 кГц.").toUtf8()))
        << svg.toStdString();
    // The caption's lines make up the whole caption, none broken between a number and its unit.
    QStringList lines;
    const QRegularExpression captionLine(QStringLiteral("font-size=\"14px\"[^>]*>([^<]*)</text>"));
    for (auto match = captionLine.globalMatch(QString::fromUtf8(svg)); match.hasNext();)
        lines.push_back(match.next().captured(1));
    ASSERT_GT(lines.size(), 1);
    const QString title = QRegularExpression(QStringLiteral("<title>([^<]*)</title>"))
                              .match(QString::fromUtf8(svg))
                              .captured(1);
    EXPECT_EQ(lines.join(u' '), title);
    for (const QString& line : lines)
        EXPECT_FALSE(line.back().isDigit() || line.back() == u'=') << line.toStdString();

    // The data: every trace, one column each, on every row.
    const QStringList rows = QString::fromUtf8(ReadAll(folder.filePath(QStringLiteral("m.csv"))))
                                 .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    const QString field = Sep() == u',' ? QStringLiteral(";") : QStringLiteral(",");
    ASSERT_GT(rows.size(), 1000);
    EXPECT_EQ(rows[0].split(field),
              QStringList({QStringLiteral("t (с)"), QStringLiteral("Uк VT1 (В)"),
                           QStringLiteral("Uк VT2 = Uвых (В)"), QStringLiteral("Uб VT1 (В)"),
                           QStringLiteral("Uб VT2 (В)"), QStringLiteral("Iк VT1 (А)"),
                           QStringLiteral("Iк VT2 (А)"), QStringLiteral("Iб VT1 (А)"),
                           QStringLiteral("Iб VT2 (А)")}));
    for (const QString& row : rows)
        ASSERT_EQ(row.split(field).size(), 9) << row.toStdString();

    // A save that cannot be made says so, and leaves no file.
    host.saveAnswer = folder.filePath(QStringLiteral("missing/m.csv"));
    Action("saveCsvAction")->trigger();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_TRUE(host.messages[0].startsWith(QStringLiteral("Не удалось создать файл «")))
        << host.messages[0].toStdString();
}

// Every trace stands out from the plot's background by 3:1 or more in light and dark palettes
// (Qt's Fusion, GTK's Adwaita and Adwaita dark, and the extremes).
TEST(WaveformChartColours, EveryTraceStandsOutFromTheBackground) {
    for (const char* background :
         {"#ffffff", "#fafafa", "#f0f0f0", "#ececec", "#2d2d2d", "#353535", "#1e1e1e", "#000000"}) {
        const QColor base(QString::fromLatin1(background));
        for (const QColor& trace : TransistorColours(base))
            EXPECT_GE(ContrastRatio(trace, base), kEdgeContrast)
                << background << " " << trace.name().toStdString();
    }
}

}  // namespace
}  // namespace quellarin
