// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The commands of the main window's menu, one for each item. The menu table names each item's
// command through this interface, so the table and everything built from it (the start-up
// baseline among them) stand without the window that carries the commands out.

namespace quellarin {

class WindowCommands {
public:
    virtual ~WindowCommands() = default;

    virtual void Menu_To_calculateClick() = 0;
    virtual void Menu_To_saveClick() = 0;
    virtual void Menu_ExitClick() = 0;
    virtual void Menu_Clearing_of_dataClick() = 0;
    virtual void Menu_The_low_frequency_multivibratorClick() = 0;
    virtual void Menu_The_mid_frequency_multivibratorClick() = 0;
    virtual void Menu_The_high_frequency_multivibratorClick() = 0;
    virtual void Menu_File_of_the_informationClick() = 0;
    virtual void Menu_To_visit_a_siteClick() = 0;
    virtual void Menu_To_visit_a_forumClick() = 0;
    virtual void Menu_About_the_programClick() = 0;
};

using MenuCommand = void (WindowCommands::*)();

}  // namespace quellarin
