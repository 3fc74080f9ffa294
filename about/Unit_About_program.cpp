// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Unit_About_program.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTime>
#include <QTimer>

#include "fixed_window.h"
#include "long_time.h"
#include "quellarin_version.h"

namespace quellarin {

TAbout_program* About_program = nullptr;

namespace {

constexpr int kClientWidth = 536;
constexpr int kClientHeight = 341;

QPlainTextEdit* MakeMemo(QWidget* parent, const char* name, QRect geometry,
                         const QStringList& lines) {
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(QString::fromLatin1(name));
    memo->setGeometry(geometry);
    memo->setReadOnly(true);
    memo->setTabChangesFocus(true);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setPlainText(lines.join(u'\n'));
    return memo;
}

ClickablePicture* MakeArrow(QWidget* parent, const char* name, const char* picture, int left) {
    auto* arrow =
        new ClickablePicture(QStringLiteral(":/pictures/") + QLatin1String(picture), parent);
    arrow->setObjectName(QString::fromLatin1(name));
    arrow->setGeometry(left, 280, 49, 49);
    arrow->setCursor(Qt::PointingHandCursor);
    arrow->setToolTip(QStringLiteral("Закрыть окно"));
    return arrow;
}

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

    // One shadow line at the top and the left and one light line at the bottom and the right,
    // which fall just outside the window.
    Bevel_About_program = new QFrame(this);
    Bevel_About_program->setObjectName(QStringLiteral("Bevel_About_program"));
    Bevel_About_program->setGeometry(0, 0, 537, 345);
    Bevel_About_program->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Bevel_About_program->setLineWidth(1);

    Label1_About_program = new QLabel(siteAddress_.host(), this);
    Label1_About_program->setObjectName(QStringLiteral("Label1_About_program"));
    Label1_About_program->setGeometry(188, 249, 164, 19);
    QFont linkFont = TimesNewRoman(16);
    linkFont.setBold(true);
    linkFont.setUnderline(true);
    Label1_About_program->setFont(linkFont);
    QPalette blue = Label1_About_program->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    Label1_About_program->setPalette(blue);
    Label1_About_program->setCursor(Qt::PointingHandCursor);
    Label1_About_program->setToolTip(QStringLiteral("Посетить сайт автора"));
    Label1_About_program->installEventFilter(this);

    Image1_About_program = MakeArrow(this, "Image1_About_program", "about_arrow_right.svg", 136);
    Image2_About_program = MakeArrow(this, "Image2_About_program", "about_arrow_left.svg", 352);
    connect(Image1_About_program, &ClickablePicture::clicked, this,
            &TAbout_program::Image1_About_programClick);
    connect(Image2_About_program, &ClickablePicture::clicked, this,
            &TAbout_program::Image2_About_programClick);

    Memo_About_program_1 =
        MakeMemo(this, "Memo_About_program_1", QRect(8, 8, 521, 97), AboutLines(siteAddress_));
    Memo_About_program_2 =
        MakeMemo(this, "Memo_About_program_2", QRect(8, 112, 521, 129), RequirementLines());

    StaticText1_About_program = new QLabel(QStringLiteral("Время"), this);
    StaticText1_About_program->setObjectName(QStringLiteral("StaticText1_About_program"));
    StaticText1_About_program->setGeometry(192, 288, 153, 31);
    StaticText1_About_program->setAlignment(Qt::AlignCenter);
    StaticText1_About_program->setFont(TimesNewRoman(27));
    QPalette navy = StaticText1_About_program->palette();
    navy.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80));
    StaticText1_About_program->setPalette(navy);
    StaticText1_About_program->setCursor(Qt::CrossCursor);
    StaticText1_About_program->setToolTip(QStringLiteral("Системное время"));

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

bool TAbout_program::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Label1_About_program && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Label1_About_programClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TAbout_program::keyPressEvent(QKeyEvent* event) {
    // The window has no cancel button: Esc does not close it.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ClickablePicture::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Q_EMIT clicked();
    }
    SvgPicture::mouseReleaseEvent(event);
}

}  // namespace quellarin
