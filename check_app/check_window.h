// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The window of quellarin-check, in two tabs. "Проверка": the four inputs (typed, or read from a
// saved report), the check's options, and every section of the check, recomputed as the user
// types; a refused input shows its one message in the window instead of the results, and a
// screen reader hears it.
// "Моделирование": the checked circuit in ngspice beside the check's prediction
// (SimulationPanel), which every change of the check clears. "Разброс": the same circuit run many
// times with its parts drawn within their tolerances (MonteCarloPanel).
//
// The window is thin: it reads its fields into a CheckRequest, runs it (check/) and writes the
// texts that the check's own sections give; the layout comes from the same tables.

#include "check/check_options.h"
#include "check/check_text.h"
#include "check_cli/command_line.h"

#include <QMainWindow>
#include <QString>

#include <array>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;

namespace quellarin {

class BomPanel;
class Announcement;
class CheckHost;
class InputField;
class MonteCarloPanel;
class SimulationPanel;

class CheckWindow : public QMainWindow {
public:
    explicit CheckWindow(CheckHost& host, QWidget* parent = nullptr);
    ~CheckWindow() override;

    // The command line's operands and options: a report opens, four numbers fill the fields,
    // the simulation's options fill its tab, and --simulate starts it.
    void Apply(const CommandLine& line);
    // Reads a saved report into the fields, or shows why it cannot.
    void OpenReport(const QString& path);

    // The whole check as Copy puts it on the clipboard, with the simulation when one has ended;
    // empty while there is no check.
    QString CheckAsText() const;

    SimulationPanel& Simulation() const { return *simulation_; }
    BomPanel& Bom() const { return *bom_; }
    MonteCarloPanel& MonteCarlo() const { return *monteCarlo_; }

    // The commands of the menu.
    void OpenCommand();
    void CopyCommand();
    void HelpCommand();

protected:
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct ResultRow {
        QLabel* caption;
        QLabel* value;
    };

    QWidget* BuildInputs();
    QWidget* BuildOptions();
    // The result sections' boxes, the warnings' box last; the message is made too.
    std::vector<QWidget*> BuildResults();
    void BuildMenus();

    // Puts texts into the fields as they came; the source stays until a field is edited.
    void Load(const CheckSource& source);
    void Recompute();
    void ShowRefusal(const QString& message);
    // A report that cannot be opened: a box says why, over the window once it is shown.
    void TellAboutOpening(const QString& message);
    void SetValue(ResultRow& row, const QString& value);
    void ShowSimulationTab();
    // The options as the user left them last time, and keeping them for next time.
    void Remember();
    void Restore();
    // The library's transistors in the chooser, with their gain and fT at `collectorA`.
    void DescribeTransistors(double collectorA, double collectorEmitterV);
    // The reverse limit for the transistor chosen: its datasheet rating, or the default.
    QString ChosenTransistorLimit() const;
    // A new transistor: its limit goes into the field unless the user typed one of their own.
    void FollowTransistorLimit();

    CheckHost& host_;
    // The main window's own fields: a paste keeps its first line, as there.
    std::array<InputField*, 4> fields_{};
    QComboBox* resistors_ = nullptr;
    QComboBox* capacitors_ = nullptr;
    std::array<InputField*, kNumericOptionCount> options_{};
    QComboBox* transistor_ = nullptr;
    QComboBox* diode_ = nullptr;
    QLabel* source_ = nullptr;
    QLabel* message_ = nullptr;
    QStackedWidget* right_ = nullptr;  // the results, or the message of a refused input
    Announcement* refusalNotice_ = nullptr;
    QString announced_;
    std::vector<std::vector<ResultRow>> rows_;
    QLabel* warnings_ = nullptr;
    QAction* copyAction_ = nullptr;
    QPushButton* copyButton_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    SimulationPanel* simulation_ = nullptr;
    BomPanel* bom_ = nullptr;
    bool restoring_ = false;
    MonteCarloPanel* monteCarlo_ = nullptr;
    // What the last transistor choice put into the reverse-limit field: while the field holds
    // it, or nothing, the next choice replaces it; a different text is the user's and stays.
    QString limitFromChoice_;

    // The report or the command line that filled the fields, until the user edits one.
    std::optional<CheckSource> loaded_;
    bool loading_ = false;
    bool sized_ = false;
    QString pendingMessage_;
    QString checkText_;
};

}  // namespace quellarin
