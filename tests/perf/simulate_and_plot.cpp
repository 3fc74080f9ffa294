// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

// Times what the check window does for a simulation, design by design: the check, the run of
// ngspice and the chart of its waveforms rendered to an image (a 1000 × 640 chart at twice the
// pixels, as the PNG export draws it). With --responsive it opens the check window instead,
// presses "Моделировать" and records the largest gap between the ticks of a 10 ms timer from the
// press until the chart is on screen: the time the window's own thread was busy and deaf.
//
// Usage: simulate_and_plot [--fast] [--responsive] [--save FOLDER] "H21E IC UOUT F"...
// The inputs take a full stop as the decimal separator. --fast gives the transistors a cut-off
// frequency of 1 GHz (the netlist raises the transit time where a design's period makes that
// unresolvably short), far above what any design needs even at a gain of 50 000.
// tests/perf/simulate_designs.sh runs it over the examples and the corners of the input range.

#include "calc/design_inputs.h"
#include "chart/trace_points.h"
#include "check/check_simulation.h"
#include "check/design_check.h"
#include "check_app/check_host.h"
#include "check_app/check_window.h"
#include "check_app/simulation_panel.h"
#include "check_app/waveform_chart.h"
#include "tests/perf/design_from_words.h"
#include "widgets/start_up.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

namespace {

using namespace quellarin;
using perf::Check;
using perf::Words;

constexpr double kFastCutoffHz = 1e9;

double Seconds(const QElapsedTimer& clock) {
    return static_cast<double>(clock.nsecsElapsed()) * 1e-9;
}

// The points of the output's trace that a saved chart of the whole run draws.
std::size_t DrawnPoints(const sim::Waveform& waveform) {
    if (waveform.size() < 2)
        return 0;
    return Decimate(waveform.time, waveform.collector2, waveform.time.front(), waveform.time.back(),
                    static_cast<std::size_t>(WaveformChart::kSavedSize.width()))
        .time.size();
}

// The check, the simulation and the chart's image, each timed.
int SimulateAndPlot(const std::string& design, bool fast, const QString& folder) {
    QElapsedTimer total;
    total.start();
    const auto checked = Check(Words(design));
    if (const auto* message = std::get_if<std::string>(&checked)) {
        std::printf("%-34s refused: %s\n", design.c_str(), message->c_str());
        return 0;
    }
    const DesignCheck& check = std::get<DesignCheck>(checked);
    SimulationChoice choice;
    if (fast)
        choice.cutoffHz = kFastCutoffHz;
    CheckSimulation simulation = PrepareSimulation(check, choice);
    QElapsedTimer clock;
    clock.start();
    RunCheckSimulation(simulation, sim::FindNgspice(), {}, ".");
    const double simulated = Seconds(clock);

    clock.start();
    WaveformChart chart;
    chart.Show(std::make_shared<const sim::Waveform>(simulation.result.waveform), ".");
    const QImage image = chart.RenderImage(WaveformChart::kSavedSize, 2, QString());
    const double plotted = Seconds(clock);
    const double whole = Seconds(total);

    const sim::SimulationResult& result = simulation.result;
    std::string ratio = "-";
    if (result.measurements) {
        ratio = std::to_string(result.measurements->frequency / simulation.predicted.outputHz);
        ratio.resize(5);
    }
    std::printf("%-34s %-6s %-13s %8.3f %8.3f %8.3f  %6zu %5zu  x%s\n", design.c_str(),
                fast ? "fast" : "needed", std::string(SimulationStatusName(simulation)).c_str(),
                simulated, plotted, whole, result.waveform.size(), DrawnPoints(result.waveform),
                ratio.c_str());
    if (!folder.isEmpty()) {
        QString name = QString::fromStdString(design).replace(u' ', u'_');
        image.save(folder + u'/' + name + (fast ? QStringLiteral("-fast") : QString()) +
                   QStringLiteral(".png"));
    }
    return image.isNull() ? 1 : 0;
}

// The window, a press of the command, and the largest gap between 10 ms ticks until the result
// has been drawn.
int Responsiveness(const std::string& design, bool fast) {
    const std::vector<std::string> inputs = Words(design);
    if (std::holds_alternative<std::string>(Check(inputs))) {
        std::printf("%-34s refused\n", design.c_str());
        return 0;
    }
    QtCheckHost host;
    CheckWindow window(host);
    CommandLine line;
    line.operands = inputs;
    if (fast)
        line.cutoffText = "1e6";  // kHz: kFastCutoffHz
    window.Apply(line);
    window.show();
    QApplication::processEvents();

    QElapsedTimer clock;
    qint64 last = 0;
    qint64 largest = 0;
    int ticks = 0;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        largest = std::max(largest, now - last);
        last = now;
        ++ticks;
    });
    SimulationPanel& panel = window.Simulation();
    clock.start();
    timer.start();
    panel.Simulate();
    QElapsedTimer run;
    run.start();
    while (panel.IsRunning())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double ran = Seconds(run);
    // The result's chart is laid out and painted on the next turns of the loop.
    QElapsedTimer after;
    after.start();
    while (after.elapsed() < 300)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    timer.stop();
    std::printf("%-34s %-6s run %7.3f s  ticks %4d  largest gap %6.1f ms\n", design.c_str(),
                fast ? "fast" : "needed", ran, ticks, static_cast<double>(largest) * 1e-6);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    quellarin::SetUpApplication(QStringLiteral("QuellarinCheck"));
    bool fast = false;
    bool responsive = false;
    QString folder;
    std::vector<std::string> designs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--fast")
            fast = true;
        else if (arg == "--responsive")
            responsive = true;
        else if (arg == "--save" && i + 1 < argc)
            folder = QString::fromLocal8Bit(argv[++i]);
        else
            designs.push_back(arg);
    }
    if (designs.empty()) {
        std::fprintf(stderr,
                     "usage: simulate_and_plot [--fast] [--responsive] [--save FOLDER] "
                     "\"H21E IC UOUT F\"...\n");
        return 2;
    }
    if (!responsive) {
        std::printf("%-34s %-6s %-13s %8s %8s %8s  %6s %5s  %s\n", "design", "fT", "status",
                    "sim, s", "plot, s", "total, s", "points", "chart", "simulated/predicted");
    }
    int status = 0;
    for (const std::string& design : designs)
        status |= responsive ? Responsiveness(design, fast) : SimulateAndPlot(design, fast, folder);
    return status;
}
