// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The About window: what the program is, what it needs, a link to the author's site and a clock
// that shows the time of day every second. A fresh window is made for each use and destroyed
// when it closes; it changes nothing outside itself.

#include <QDialog>
#include <QUrl>

#include <functional>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QTimer;

namespace quellarin {

class ClickableLabel;
class ClickablePicture;

class TAbout_program : public QDialog {
    Q_OBJECT

public:
    // `openSite` hands the site address to the desktop; its outcome is not examined.
    using OpenSite = std::function<void(QWidget* owner, const QUrl& address)>;

    TAbout_program(QUrl siteAddress, OpenSite openSite, QWidget* parent = nullptr);

    // The components, under their design names; made from the window's table (in
    // Unit_About_program.cpp) by the constructor.
    QFrame* Bevel_About_program = nullptr;
    ClickableLabel* Label1_About_program = nullptr;
    ClickablePicture* Image1_About_program = nullptr;
    ClickablePicture* Image2_About_program = nullptr;
    QPlainTextEdit* Memo_About_program_1 = nullptr;
    QPlainTextEdit* Memo_About_program_2 = nullptr;
    QLabel* StaticText1_About_program = nullptr;
    QTimer* Timer1_About_program = nullptr;

    void Timer1_About_programTimer();
    void Label1_About_programClick();
    void Image1_About_programClick();
    void Image2_About_programClick();

    // The lines of the two memos, one per stored line.
    static QStringList AboutLines(const QUrl& siteAddress);
    static QStringList RequirementLines();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QUrl siteAddress_;
    OpenSite openSite_;
};

// The window the About command has open, or nullptr.
extern TAbout_program* About_program;

}  // namespace quellarin
