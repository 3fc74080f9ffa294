// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "about/Unit_About_program.h"

#include "about/long_time.h"
#include "generated/build_config.h"
#include "widgets/clickable_label.h"
#include "widgets/clickable_picture.h"
#include "widgets/fixed_window.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTime>
#include <QTimer>

#include <algorithm>
#include <variant>
#include <vector>

namespace quellarin {

TAbout_program* About_program = nullptr;

namespace {

constexpr int kClientWidth = 536;
constexpr int kClientHeight = 341;

// The window is white with dark text under any desktop theme. A light theme's own colours are
// kept; under a dark one the window takes the colours Qt gives a light desktop.
QPalette WhiteWindowPalette(QPalette palette) {
    if (palette.color(QPalette::Window).lightness() <
        palette.color(QPalette::WindowText).lightness()) {
        const QColor face(239, 239, 239);
        const QColor dark = face.darker(150);
        const QColor mid = face.darker(130);
        palette = QPalette(Qt::black, face, face.lighter(150), dark, mid, Qt::black, Qt::white);
        palette.setColor(QPalette::Midlight, mid.lighter(110));
        palette.setColor(QPalette::Shadow, dark.darker(135));
        palette.setColor(QPalette::ButtonText, Qt::black);
        palette.setColor(QPalette::Highlight, QColor(48, 140, 198));
        palette.setColor(QPalette::HighlightedText, Qt::white);
        palette.setColor(QPalette::ToolTipBase, QColor(255, 255, 220));
        palette.setColor(QPalette::ToolTipText, Qt::black);
        for (const QPalette::ColorRole role :
             {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
            palette.setColor(QPalette::Disabled, role, QColor(190, 190, 190));
        }
    }
    palette.setColor(QPalette::Window, Qt::white);
    return palette;
}

// A read-only memo that a keyboard and a screen reader can read: the caret shows and moves with
// the arrow keys (the view follows it), so a screen reader reads the line under it, and the box
// with the focus is framed in the highlight colour, so the user sees which box the keys move in.
// Its text can be selected and copied but not changed.
class Memo : public QPlainTextEdit {
public:
    explicit Memo(QWidget* parent) : QPlainTextEdit(parent) {
        setReadOnly(true);
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    }

protected:
    bool event(QEvent* event) override {
        // The frame round the text is painted here, the text itself in the viewport.
        const bool handled = QPlainTextEdit::event(event);
        if (event->type() == QEvent::Paint && hasFocus()) {
            QPainter painter(this);
            painter.setPen(palette().color(QPalette::Highlight));
            painter.setBrush(Qt::NoBrush);
            for (int line = 0; line < std::min(2, frameWidth()); ++line)
                painter.drawRect(rect().adjusted(line, line, -1 - line, -1 - line));
        }
        return handled;
    }
};

QFont TimesNewRoman(int pixelSize) {
    QFont font(QStringLiteral("Times New Roman"));
    font.setPixelSize(pixelSize);
    return font;
}

}  // namespace

QStringList TAbout_program::AboutLines(const QUrl& siteAddress) {
    return {
        QStringLiteral(" О программе."),
        QStringLiteral(" Перед Вами русская версия программы «Quellarin ") +
            QString::fromLatin1(kVersion) + QStringLiteral("», позволяющая "),
        QStringLiteral("рассчитывать симметричные мультивибраторы с коллекторно-базовыми связями "
                       "на двух "),
        QStringLiteral("биполярных транзисторах. Программа распространяется свободно: её можно "),
        QStringLiteral("копировать и передавать другим без изменений, вместе с файлом справки и "),
        QStringLiteral("без взимания платы."),
        QStringLiteral(" Программу создаёт и поддерживает проект Quellarin; вопросы и пожелания "),
        QStringLiteral("принимаются на сайте проекта."),
        QStringLiteral(" Web site: ") + siteAddress.toString(),
    };
}

QStringList TAbout_program::RequirementLines() {
    return {
        QStringLiteral(" Системные требования."),
        QStringLiteral(" Рекомендуемые требования к оборудованию."),
        QStringLiteral(" Компьютер с процессором семейств Intel® Pentium® / Celeron® или "
                       "совместимым с ними "),
        QStringLiteral("процессором, тактовая частота которого составляет не менее 200 МГц, или "
                       "более мощным."),
        QStringLiteral(" Оперативная память: 32 Мбайт."),
        QStringLiteral(" Свободное место на диске: 2 Мбайт."),
        QStringLiteral(" Видеоплата и монитор с разрешением не менее 800 x 600 точек."),
        QStringLiteral(" Клавиатура, мышь или другое указательное устройство."),
        QString(),
        QStringLiteral(" Рекомендуемые требования к системному программному обеспечению."),
        QStringLiteral(" Операционная система Microsoft Windows© 98 Second Edition, Microsoft "
                       "Windows© Millennium, "),
        QStringLiteral("Windows© 2000 Professional, Windows© XP Home Edition, Windows© XP "
                       "Professional, Windows© "),
        QStringLiteral("2003 Server, Windows© Vista Starter, Windows© Vista Home Basic, Windows© "
                       "Vista Home Premium, "),
        QStringLiteral("Windows© Vista Business, Windows© Vista Enterprise, Windows© Vista "
                       "Ultimate."),
        QStringLiteral(" Так как программа имеет русскоязычный интерфейс, операционная система "
                       "должна "),
        QStringLiteral("обеспечивать необходимую языковую поддержку."),
    };
}

namespace {

using T = TAbout_program;

enum class AboutKind {
    Bevel,  // a lowered frame round the client area
    Link,   // the site's address: bold, underlined and blue, under a hand
    Arrow,  // a picture that closes the window, under a hand
    Memo,   // read-only lines that wrap at the width and scroll
    Clock,  // the time of day, large, centred and navy, under a cross-hair
};

// A member of the window that holds a `Control`.
template <typename Control>
using Member = Control* T::*;

// The member a row fills, of the type its kind makes.
using AboutMember = std::variant<Member<QFrame>, Member<ClickableLabel>, Member<ClickablePicture>,
                                 Member<QPlainTextEdit>, Member<QLabel>>;

struct AboutControlDesign {
    AboutMember member;
    const char* name;  // design name, also the object name
    AboutKind kind;
    QRect geometry;
    QString text = {};  // link and clock: the caption; arrow: the SVG resource; memo: its lines
    QString toolTip = {};
    void (T::*click)() = nullptr;  // link and arrows: the handler of a click
};

// The components in the order of the design, but for the timer.
std::vector<AboutControlDesign> AboutControls(const QUrl& site) {
    using K = AboutKind;
    const QString closeHint = QStringLiteral("Закрыть окно");
    return {
        {&T::Bevel_About_program, "Bevel_About_program", K::Bevel, QRect(0, 0, 537, 345)},
        {&T::Label1_About_program, "Label1_About_program", K::Link, QRect(188, 249, 164, 19),
         site.host(), QStringLiteral("Посетить сайт автора"), &T::Label1_About_programClick},
        {&T::Image1_About_program, "Image1_About_program", K::Arrow, QRect(136, 280, 49, 49),
         QStringLiteral(":/pictures/about_arrow_right.svg"), closeHint,
         &T::Image1_About_programClick},
        {&T::Image2_About_program, "Image2_About_program", K::Arrow, QRect(352, 280, 49, 49),
         QStringLiteral(":/pictures/about_arrow_left.svg"), closeHint,
         &T::Image2_About_programClick},
        {&T::Memo_About_program_1, "Memo_About_program_1", K::Memo, QRect(8, 8, 521, 97),
         T::AboutLines(site).join(u'\n')},
        {&T::Memo_About_program_2, "Memo_About_program_2", K::Memo, QRect(8, 112, 521, 129),
         T::RequirementLines().join(u'\n')},
        {&T::StaticText1_About_program, "StaticText1_About_program", K::Clock,
         QRect(192, 288, 153, 31), QStringLiteral("Время"), QStringLiteral("Системное время")},
    };
}

// Makes the control of `design` in `window`, stores it in its member and connects its click.
QWidget* MakeControl(const AboutControlDesign& design, T& window) {
    switch (design.kind) {
        case AboutKind::Bevel: {
            // One shadow line at the top and the left and one light line at the bottom and the
            // right, which fall just outside the window.
            auto* bevel = new QFrame(&window);
            bevel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            bevel->setLineWidth(1);
            return window.*std::get<Member<QFrame>>(design.member) = bevel;
        }
        case AboutKind::Link: {
            auto* link = new ClickableLabel(design.text, &window);
            QFont font = TimesNewRoman(16);
            font.setBold(true);
            font.setUnderline(true);
            link->setFont(font);
            QPalette blue = link->palette();
            blue.setColor(QPalette::WindowText, Qt::blue);
            link->setPalette(blue);
            link->setCursor(Qt::PointingHandCursor);
            QObject::connect(link, &ClickableLabel::clicked, &window, design.click);
            return window.*std::get<Member<ClickableLabel>>(design.member) = link;
        }
        case AboutKind::Arrow: {
            auto* arrow = new ClickablePicture(design.text, &window);
            arrow->setCursor(Qt::PointingHandCursor);
            // A picture has no words of its own for a screen reader: it reads what it does.
            arrow->setAccessibleName(design.toolTip);
            QObject::connect(arrow, &ClickablePicture::clicked, &window, design.click);
            return window.*std::get<Member<ClickablePicture>>(design.member) = arrow;
        }
        case AboutKind::Memo: {
            auto* memo = new Memo(&window);
            memo->setTabChangesFocus(true);
            memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
            memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            memo->setPlainText(design.text);
            // A screen reader names each box by its heading, the first line: "О программе",
            // "Системные требования".
            QString heading = design.text.section(u'\n', 0, 0).trimmed();
            if (heading.endsWith(u'.'))
                heading.chop(1);
            memo->setAccessibleName(heading);
            return window.*std::get<Member<QPlainTextEdit>>(design.member) = memo;
        }
        case AboutKind::Clock: {
            auto* clock = new QLabel(design.text, &window);
            clock->setAlignment(Qt::AlignCenter);
            clock->setFont(TimesNewRoman(27));
            QPalette navy = clock->palette();
            navy.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80));
            clock->setPalette(navy);
            clock->setCursor(Qt::CrossCursor);
            return window.*std::get<Member<QLabel>>(design.member) = clock;
        }
    }
    return nullptr;
}

}  // namespace

TAbout_program::TAbout_program(QUrl siteAddress, OpenSite openSite, QWidget* parent)
    : QDialog(parent), siteAddress_(std::move(siteAddress)), openSite_(std::move(openSite)) {
    setObjectName(QStringLiteral("About_program"));
    setWindowTitle(QStringLiteral("О программе"));
    setWindowIcon(QIcon(QStringLiteral(":/pictures/about_icon.svg")));
    SetFixedBorder(*this, Qt::Dialog);
    setFixedSize(kClientWidth, kClientHeight);
    setModal(true);
    setPalette(WhiteWindowPalette(palette()));
    setAutoFillBackground(true);
    setFont(WindowFont());
    CentreOnScreenWhenShown(this);

    for (const AboutControlDesign& design : AboutControls(siteAddress_)) {
        QWidget* control = MakeControl(design, *this);
        control->setObjectName(QString::fromLatin1(design.name));
        control->setGeometry(design.geometry);
        control->setToolTip(design.toolTip);
    }
    setTabOrder(Memo_About_program_1, Memo_About_program_2);
    Memo_About_program_1->setFocus();

    Timer1_About_program = new QTimer(this);
    Timer1_About_program->setObjectName(QStringLiteral("Timer1_About_program"));
    Timer1_About_program->setInterval(1000);
    connect(Timer1_About_program, &QTimer::timeout, this,
            &TAbout_program::Timer1_About_programTimer);
    Timer1_About_program->start();
}

void TAbout_program::Timer1_About_programTimer() {
    // The regional settings as they stand at this tick.
    StaticText1_About_program->setText(FormatLongTime(QTime::currentTime(), QLocale::system()));
}

void TAbout_program::Label1_About_programClick() {
    openSite_(this, siteAddress_);
}

void TAbout_program::Image1_About_programClick() {
    close();
}

void TAbout_program::Image2_About_programClick() {
    close();
}

void TAbout_program::keyPressEvent(QKeyEvent* event) {
    // The window has no cancel button: Esc does not close it.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace quellarin
