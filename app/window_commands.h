// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The commands of the main window: one for each menu item and one for a change of any input
// field. The design's tables name each control's command through this interface, so the tables
// and everything built from them (the start-up baseline among them) stand without the window that
// carries the commands out.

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
    virtual void Edit1Change() = 0;

    // Runs `command` as the message loop would: an exception that leaves it goes to
    // CommandFailed, and the program goes on.
    void Run(void (WindowCommands::*command)()) {
        try {
            (this->*command)();
        } catch (...) {
            CommandFailed();
        }
    }

protected:
    // Called inside the handler of the exception that left a command; `throw;` reaches it.
    virtual void CommandFailed() = 0;
};

using WindowCommand = void (WindowCommands::*)();

}  // namespace quellarin
