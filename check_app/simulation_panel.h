// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The simulation tab of the check window: what to simulate (the check's standard parts or the
// ideal values; the generic transistor with a cut-off frequency, or the user's own model), the
// run in ngspice with its progress and Cancel, the measured values beside the check's predicted
// ones, the waveforms of the whole run to measure on (WaveformView), and the exports (.cir, PNG,
// SVG, CSV). The netlist can be saved as soon as the circuit can be simulated, without a run.
//
// The panel is thin: check/check_simulation decides what runs, check/simulation_text how its
// values read, and SimulationRunner runs it off the window's thread; the panel starts, shows and
// cancels. Cancel and the time limit end a run. Any change of the check or of what to simulate
// clears the results and drops a run in progress, whose result then never shows.

#include "check/check_simulation.h"
#include "check/design_check.h"
#include "check/simulation_text.h"
#include "check_app/simulation_runner.h"
#include "check_cli/command_line.h"

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSplitter;

namespace quellarin {

class CheckHost;
class WaveformView;

class SimulationPanel : public QWidget {
    Q_OBJECT

public:
    explicit SimulationPanel(CheckHost& host, QWidget* parent = nullptr);
    // Ends a run in progress and waits for its thread (the runner's).
    ~SimulationPanel() override;

    // The check to simulate; nothing while the inputs are refused.
    void SetCheck(const std::optional<DesignCheck>& check);
    // What the command line chose: --ideal-parts, --ft and --model.
    void Apply(const CommandLine& line);

    // The commands.
    void Simulate();
    void Cancel();
    void LoadModelCommand();
    void SaveNetlist();
    void SavePng();
    void SaveSvg();
    void SaveCsv();

    // Simulate, Cancel and the four exports, for the window's menu.
    QList<QAction*> Actions() const;

    bool IsRunning() const;
    // What is chosen to simulate, or the message of the first refused input: the Monte Carlo
    // runs the same circuit.
    std::variant<SimulationChoice, std::string> CurrentChoice() const { return Choice(); }
    // The simulation for the clipboard, to follow the check's own text; empty without a result.
    QString SimulationAsText() const;
    // How long ngspice may run before it is stopped.
    void SetTimeLimit(std::chrono::milliseconds limit);

protected:
    void showEvent(QShowEvent* event) override;

Q_SIGNALS:
    // A simulation was asked for (F9, the button, --simulate): the window shows this tab, where
    // its progress shows, or why it cannot run (ngspice missing, a refused model).
    void Requested();
    // A result came or went.
    void ResultsChanged();

private:
    QWidget* BuildChoice();
    QWidget* BuildResults();
    void BuildActions();

    // The choice that the inputs make, or the message of the first refused one.
    std::variant<SimulationChoice, std::string> Choice() const;
    // Reads a model file (bounded, never blocking) into the model's field.
    void LoadModel(const std::string& path, const QString& shownName);
    void ModelTextChanged();
    void ChoiceChanged();
    // Clears the result and shows the prediction for what is chosen now.
    void Reset();
    void Start(CheckSimulation simulation, const std::string& ngspice);
    void Progressed(const sim::SimulationProgress& progress);
    void Finished(const CheckSimulation& simulation);
    void ShowResult();
    void ShowStatus(const QString& text, bool problem);
    void Tick();
    void UpdateState();
    void Save(const QString& title, const QString& name, const QString& filter,
              const QByteArray& bytes);
    // The design under a saved chart.
    QString ChartCaption() const;

    CheckHost& host_;
    std::optional<DesignCheck> check_;
    std::string separator_;

    QCheckBox* idealParts_ = nullptr;
    QRadioButton* generic_ = nullptr;
    QRadioButton* own_ = nullptr;
    QLineEdit* cutoff_ = nullptr;
    QPlainTextEdit* model_ = nullptr;
    QPushButton* loadModel_ = nullptr;
    QLabel* modelStatus_ = nullptr;
    QPushButton* simulateButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* elapsed_ = nullptr;
    QLabel* circuit_ = nullptr;
    QLabel* status_ = nullptr;
    struct Row {
        QLabel* caption;
        QLabel* predicted;
        QLabel* simulated;
    };
    std::vector<Row> rows_;
    WaveformView* view_ = nullptr;
    QSplitter* splitter_ = nullptr;
    bool sized_ = false;

    QAction* simulateAction_ = nullptr;
    QAction* cancelAction_ = nullptr;
    QAction* netlistAction_ = nullptr;
    QAction* pngAction_ = nullptr;
    QAction* svgAction_ = nullptr;
    QAction* csvAction_ = nullptr;

    // What is shown: the prediction for the current choice, and the result once a run ended.
    std::optional<CheckSimulation> shown_;
    bool hasResult_ = false;
    // The netlist of what is chosen, for a save without a run; empty when it cannot run.
    std::string netlist_;

    SimulationRunner runner_;
    QElapsedTimer clock_;
    QTimer ticker_;
    std::chrono::milliseconds timeLimit_;
};

}  // namespace quellarin
