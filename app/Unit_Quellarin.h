#pragma once

// The main window: four input fields, five result labels, the circuit picture, the menu through
// which every command is reached, and the status bar that shows hints. The window holds the only
// state the program has: the inputs are the texts of Edit1 to Edit4, the results the captions and
// visibility of Label10 to Label14. Handlers are thin; the work is done in calc/.

#include <QMainWindow>
#include <QString>

#include <array>
#include <memory>
#include <string>

#include "calculate_command.h"
#include "input_field.h"
#include "window_commands.h"

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QMenuBar;
class QStatusBar;

namespace quellarin {

class Dialogs;
class SaveFileDialog;
class StatusHints;
class SvgPicture;

class TQuellarin : public QMainWindow, private CalculateView, public WindowCommands {
    Q_OBJECT

public:
    explicit TQuellarin(Dialogs& dialogs, QWidget* parent = nullptr);
    ~TQuellarin() override;

    // The controls, under their design names.
    QGroupBox* GroupBox1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    InputField* Edit1;
    InputField* Edit2;
    InputField* Edit3;
    InputField* Edit4;
    QGroupBox* GroupBox2;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;
    QLabel* Label8;
    QLabel* Label9;
    QLabel* Label10;
    QLabel* Label11;
    QLabel* Label12;
    QLabel* Label13;
    QLabel* Label14;
    SvgPicture* Image1;
    QStatusBar* StatusBar1;
    QMenuBar* MainMenu1;

    QMenu* Menu_Calculation;
    QAction* Menu_To_calculate;
    QAction* Menu_N1;
    QAction* Menu_To_save;
    QAction* Menu_N2;
    QAction* Menu_Exit;
    QMenu* Menu_Options;
    QAction* Menu_Clearing_of_data;
    QMenu* Menu_Examples;
    QAction* Menu_The_low_frequency_multivibrator;
    QAction* Menu_The_mid_frequency_multivibrator;
    QAction* Menu_The_high_frequency_multivibrator;
    QMenu* Menu_The_information;
    QAction* Menu_File_of_the_information;
    QAction* Menu_N3;
    QAction* Menu_To_visit_a_site;
    QAction* Menu_To_visit_a_forum;
    QAction* Menu_N4;
    QAction* Menu_About_the_program;

    std::array<InputField*, 4> Fields() const { return {Edit1, Edit2, Edit3, Edit4}; }
    std::array<QLabel*, 5> ResultLabels() const {
        return {Label10, Label11, Label12, Label13, Label14};
    }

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

    void Edit1Change();

    // Created on the first save and kept, so that the next save opens where the last one went.
    SaveFileDialog* SaveDialog1 = nullptr;

protected:
    void changeEvent(QEvent* event) override;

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

    // The controls and menu items that the design made, under their design names.
    void FindControls();
    void FillFields(const std::array<QString, 4>& texts);
    void ApplyExample(double gain, double current, double voltage, double frequency);
    SaveFileDialog& SaveDialog();
    void UpdateWindowIcon();

    // Wraps a handler so that an exception leaving it shows the error box and the program goes
    // on.
    template <typename Handler>
    auto Guarded(Handler handler);
    void ReportException();

    Dialogs& dialogs_;
    // Where the first save dialog of the run opens: the current folder at start-up, whatever
    // the help command has made current since, or the home folder where the current folder has
    // no name that leads back to it.
    const QString startFolder_;
    std::unique_ptr<StatusHints> statusHints_;
};

}  // namespace quellarin
