// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The About window: what the program is, what it needs, a link to the author's site and a clock
// that shows the time of day every second. A fresh window is made for each use and destroyed
// when it closes; it changes nothing outside itself.

#include <QDialog>
#include <QUrl>

#include <functional>

#include "svg_picture.h"

class QFrame;
class QLabel;
class QPlainTextEdit;
class QTimer;

namespace quellarin {

class ClickablePicture;

class TAbout_program : public QDialog {
    Q_OBJECT

public:
    // `openSite` hands the site address to the desktop; its outcome is not examined.
    using OpenSite = std::function<void(QWidget* owner, const QUrl& address)>;

    TAbout_program(QUrl siteAddress, OpenSite openSite, QWidget* parent = nullptr);

    QFrame* Bevel_About_program;
    QLabel* Label1_About_program;
    ClickablePicture* Image1_About_program;
    ClickablePicture* Image2_About_program;
    QPlainTextEdit* Memo_About_program_1;
    QPlainTextEdit* Memo_About_program_2;
    QLabel* StaticText1_About_program;
    QTimer* Timer1_About_program;

    void Timer1_About_programTimer();
    void Label1_About_programClick();
    void Image1_About_programClick();
    void Image2_About_programClick();

    // The lines of the two memos, one per stored line.
    static QStringList AboutLines(const QUrl& siteAddress);
    static QStringList RequirementLines();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QUrl siteAddress_;
    OpenSite openSite_;
};

// The window the About command has open, or nullptr.
extern TAbout_program* About_program;

// A picture that reacts to a click of the left button.
class ClickablePicture : public SvgPicture {
    Q_OBJECT

public:
    using SvgPicture::SvgPicture;

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace quellarin
