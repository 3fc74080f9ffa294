// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The Monte Carlo tab of the check window: how many runs, the transistors' gain spread and the
// seed; the runs in ngspice with their progress and Cancel; the histogram of the output frequency
// beside the check's predicted range, and its numbers.
//
// The panel is thin: check/monte_carlo draws, runs and sums up, check/monte_carlo_text words it,
// MonteCarloRunner runs it off the window's thread; the panel starts, shows and cancels. The
// circuit and the transistor are the simulation tab's choice, which the window hands in. A change
// of the check clears the result and drops runs in progress.

#include "check/check_simulation.h"
#include "check/design_check.h"
#include "check/monte_carlo.h"
#include "check_app/monte_carlo_runner.h"
#include "check_cli/command_line.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace quellarin {

class CheckHost;
class InputField;
class MonteCarloChart;

class MonteCarloPanel : public QWidget {
    Q_OBJECT

public:
    // What the simulation tab has chosen to simulate, or the message of its refused input.
    using ChoiceSource = std::function<std::variant<SimulationChoice, std::string>()>;

    MonteCarloPanel(CheckHost& host, ChoiceSource choice, QWidget* parent = nullptr);
    // Ends runs in progress and waits for them (the runner's).
    ~MonteCarloPanel() override;

    // The check to vary; nothing while the inputs are refused.
    void SetCheck(const std::optional<DesignCheck>& check);
    // --monte-carlo=N, --gain-spread and --seed.
    void Apply(const CommandLine& line);

    void Start();
    void Cancel();

    bool IsRunning() const;
    bool IsBusy() const;
    // The last result; nothing before a run has ended.
    const std::optional<MonteCarloReport>& Report() const { return report_; }
    // How many runs go at a time (one per core unless a test or a measurement says otherwise).
    void SetThreads(unsigned threads) { threads_ = threads; }

Q_SIGNALS:
    // Runs have started: the window shows this tab.
    void Started();
    void Ended();

private:
    void Reset();
    void Progressed(int done, int total);
    void Finished(const MonteCarloReport& report);
    void ShowStatus(const QString& text, bool problem);
    void ShowReport();
    void Tick();
    void UpdateState();

    CheckHost& host_;
    ChoiceSource choice_;
    std::optional<DesignCheck> check_;
    std::string separator_;

    QSpinBox* runs_ = nullptr;
    InputField* gainSpread_ = nullptr;
    InputField* seed_ = nullptr;
    QLabel* setup_ = nullptr;
    QPushButton* startButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* counter_ = nullptr;
    QLabel* status_ = nullptr;
    struct Row {
        QLabel* caption;
        QLabel* value;
    };
    std::vector<Row> rows_;
    MonteCarloChart* chart_ = nullptr;

    std::optional<MonteCarloReport> report_;
    MonteCarloRunner runner_;
    unsigned threads_ = MonteCarloThreads();
    int done_ = 0;
    int total_ = 0;
    QElapsedTimer clock_;
    QTimer ticker_;
};

}  // namespace quellarin
