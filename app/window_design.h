// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The main window's design as data: one table of its controls and one of its menu, each row with
// the design name and everything the design gives the item. BuildMainWindow makes the window
// from the two tables in one pass; the program connects each menu item to its command as it is
// made, and the start-up baseline builds the very same window with no commands at all.

#include <QKeySequence>
#include <QRect>
#include <QString>

#include <functional>
#include <vector>

#include "window_commands.h"

class QAction;
class QLabel;
class QMainWindow;

namespace quellarin {

enum class ControlKind {
    GroupBox,  // caption on the frame line, padded with two spaces either side
    Label,     // a caption; its hint is its own text
    Field,     // an input field (InputField), "0" at start
    Result,    // a result label, hidden and "0" at start
    Picture,   // an SVG picture, drawn at its natural size
};

struct ControlDesign {
    const char* name;  // design name, also the object name
    ControlKind kind;
    const char* parent;  // design name of the enclosing group box; nullptr: the client area
    QRect geometry;      // labels and results take only the position: their width follows the text
    QString text;        // group box: its words; label: its caption; picture: the SVG resource
    QString hint;        // the status-bar hint
    QString toolTip;
    const char* labelFor = nullptr;  // labels: the control the caption names to a screen reader
};

enum class MenuItemKind { Menu, Action, Separator };

struct MenuItemDesign {
    const char* name;  // design name, also the object name
    MenuItemKind kind;
    const char* menu;  // design name of the menu that holds it; nullptr: the menu bar
    QString caption;   // with the "&" before the accelerator letter
    QKeySequence shortcut;
    QString hint;
    QString picture;                // name of the SVG picture under :/pictures/, without ".svg"
    MenuCommand command = nullptr;  // actions only
};

// The window's caption, which is also its status-bar hint where no control has one.
extern const QString kMainWindowCaption;

// The controls in the order they are made (and so the order of the Tab key).
const std::vector<ControlDesign>& MainWindowControls();
// The menus and their items in menu order; a menu's row comes before its items.
const std::vector<MenuItemDesign>& MainWindowMenu();

// A label of the window is as wide as its text and one row high.
void FitLabel(QLabel& label);

// Called for each action as it is made, with the command its row names.
using ConnectCommand = std::function<void(QAction& action, MenuCommand command)>;

// Gives `window` the design: caption, icon, font, fixed size and border, the controls, the
// status bar and the menu. `connect` may be empty: the menu then does nothing.
void BuildMainWindow(QMainWindow& window, const ConnectCommand& connect);

}  // namespace quellarin
