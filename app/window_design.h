// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The main window's design as data: one table of its controls and one of its menu (in
// window_design.cpp), each row with the design name, the member of MainWindowControls it fills
// and everything the design gives the item, the command it runs included. BuildMainWindow makes
// the window from the two tables in one pass: it creates each item, stores it in its member and
// connects it to its command. The program's window is built this way, and so is the start-up
// baseline, with no commands at all.

#include "app/window_commands.h"

#include <QString>

#include <array>

class QAction;
class QGroupBox;
class QLabel;
class QMainWindow;
class QMenu;
class QMenuBar;
class QStatusBar;

namespace quellarin {

class InputField;
class SvgPicture;

// Every control and menu item of the main window, under its design name.
struct MainWindowControls {
    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    InputField* Edit1 = nullptr;
    InputField* Edit2 = nullptr;
    InputField* Edit3 = nullptr;
    InputField* Edit4 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label12 = nullptr;
    QLabel* Label13 = nullptr;
    QLabel* Label14 = nullptr;
    SvgPicture* Image1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QMenuBar* MainMenu1 = nullptr;

    QMenu* Menu_Calculation = nullptr;
    QAction* Menu_To_calculate = nullptr;
    QAction* Menu_N1 = nullptr;
    QAction* Menu_To_save = nullptr;
    QAction* Menu_N2 = nullptr;
    QAction* Menu_Exit = nullptr;
    QMenu* Menu_Options = nullptr;
    QAction* Menu_Clearing_of_data = nullptr;
    QMenu* Menu_Examples = nullptr;
    QAction* Menu_The_low_frequency_multivibrator = nullptr;
    QAction* Menu_The_mid_frequency_multivibrator = nullptr;
    QAction* Menu_The_high_frequency_multivibrator = nullptr;
    QMenu* Menu_The_information = nullptr;
    QAction* Menu_File_of_the_information = nullptr;
    QAction* Menu_N3 = nullptr;
    QAction* Menu_To_visit_a_site = nullptr;
    QAction* Menu_To_visit_a_forum = nullptr;
    QAction* Menu_N4 = nullptr;
    QAction* Menu_About_the_program = nullptr;

    std::array<InputField*, 4> Fields() const { return {Edit1, Edit2, Edit3, Edit4}; }
    std::array<QLabel*, 5> ResultLabels() const {
        return {Label10, Label11, Label12, Label13, Label14};
    }
};

// The window's caption, which is also its status-bar hint where no control has one.
extern const QString kMainWindowCaption;

// A label of the window is as wide as its text and one row high.
void FitLabel(QLabel& label);

// What a screen reader reads for a result: its caption, a colon, its value and the unit, as the
// report's line says it ("Граничная частота транзисторов VT1 и VT2: 52,5 кГц"). `caption` ends
// in a comma and the unit, as the result captions do.
QString ResultReading(const QString& caption, const QString& value);

// Gives a result label (Label10 to Label14) its text, its width and the name a screen reader
// reads (ResultReading of its hint, which is its caption, and the text).
void SetResultText(QLabel& result, const QString& text);

// Gives `window` the design: caption, icon, font, fixed size and border, the controls, the
// status bar and the menu, and hands back what it made. Each menu item and input field runs its
// command on `commands`; with nullptr they run nothing.
MainWindowControls BuildMainWindow(QMainWindow& window, WindowCommands* commands);

}  // namespace quellarin
