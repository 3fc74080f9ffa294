// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The main window: four input fields, five result labels, the circuit picture, the menu through
// which every command is reached, and the status bar that shows hints. The window holds the only
// state the program has: the inputs are the texts of Edit1 to Edit4, the results the captions and
// visibility of Label10 to Label14. Its controls come from the design (app/window_design.h), under
// their design names; the handlers are thin, and the work is done in calc/ and report/.

#include "app/window_commands.h"
#include "app/window_design.h"
#include "calc/calculate_command.h"

#include <QMainWindow>
#include <QString>

#include <array>
#include <memory>
#include <string>

namespace quellarin {

class Announcement;
class Dialogs;
class FileDialog;
class StatusHints;

class TQuellarin : public QMainWindow,
                   public MainWindowControls,
                   public WindowCommands,
                   private CalculateView {
    Q_OBJECT

public:
    explicit TQuellarin(Dialogs& dialogs, QWidget* parent = nullptr);
    ~TQuellarin() override;

    // Hides Label10 to Label14, then sets each caption to "0".
    void ResetResultLabels() override;

    // WindowCommands
    void Menu_To_calculateClick() override;
    void Menu_To_saveClick() override;
    void Menu_ExitClick() override;
    void Menu_Clearing_of_dataClick() override;
    void Menu_The_low_frequency_multivibratorClick() override;
    void Menu_The_mid_frequency_multivibratorClick() override;
    void Menu_The_high_frequency_multivibratorClick() override;
    void Menu_File_of_the_informationClick() override;
    void Menu_To_visit_a_siteClick() override;
    void Menu_To_visit_a_forumClick() override;
    void Menu_About_the_programClick() override;
    void Edit1Change() override;

    // Created on the first save and kept, so that the next save opens where the last one went.
    FileDialog* SaveDialog1 = nullptr;

protected:
    // WindowCommands: the error box for an exception that left a command.
    void CommandFailed() override;

private:
    // CalculateView
    // The texts of Edit1 to Edit4, as the calculation and the report read them.
    std::array<std::string, 4> FieldTexts() override;
    std::string DecimalSeparator() override;
    void SetResultCaption(std::size_t index, const std::string& text) override;
    void ShowResultLabels() override;
    void ShowMessage(const std::string& text) override;

    // The captions of Label10 to Label14, as the report copies them.
    std::array<std::string, 5> ResultTexts() const;

    void FillFields(const std::array<QString, 4>& texts);
    void ApplyExample(double gain, double current, double voltage, double frequency);
    FileDialog& SaveDialog();

    Dialogs& dialogs_;
    // Where the first save dialog of the run opens: the current folder at start-up, whatever
    // the help command has made current since, or the home folder where the current folder has
    // no name that leads back to it.
    const QString startFolder_;
    std::unique_ptr<StatusHints> statusHints_;
    // Tells a screen reader that the results have appeared, with what they read.
    Announcement* resultsNotice_ = nullptr;
};

}  // namespace quellarin
