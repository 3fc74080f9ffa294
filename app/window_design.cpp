// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window_design.h"

#include <QAction>
#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

#include "field_captions.h"
#include "fixed_window.h"
#include "input_field.h"
#include "svg_picture.h"
#include "window_look.h"

namespace quellarin {

const QString kMainWindowCaption = QStringLiteral("Расчёт симметричного мультивибратора");

namespace {

constexpr int kClientWidth = 640;
constexpr int kClientHeight = 226;
constexpr int kStatusBarHeight = 19;
constexpr int kFieldColumn = 280;
constexpr int kRowHeight = 13;

QString FieldCaption(std::size_t field) {
    const std::string_view caption = kFieldCaptions.at(field);
    return QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
}

// The n-th row of a group box: captions at 16 + 16n, fields two pixels higher.
constexpr int Row(int n) {
    return 16 + 16 * n;
}

std::vector<ControlDesign> MakeControls() {
    const QString inputs = QStringLiteral("Исходные данные");
    const QString results = QStringLiteral("Результаты расчёта");
    const QString resultCaptions[5] = {
        QStringLiteral("Граничная частота транзисторов VT1 и VT2, кГц"),
        QStringLiteral("Ёмкости конденсаторов С1 и С2, нФ"),
        QStringLiteral("Напряжение источника питания Uип, В"),
        QStringLiteral("Сопротивления резисторов R1 и R4, Ом"),
        QStringLiteral("Сопротивления резисторов R2 и R3, кОм"),
    };
    const char* labelNames[9] = {"Label1", "Label2", "Label3", "Label4", "Label5",
                                 "Label6", "Label7", "Label8", "Label9"};
    const char* fieldNames[4] = {"Edit1", "Edit2", "Edit3", "Edit4"};
    const char* resultNames[5] = {"Label10", "Label11", "Label12", "Label13", "Label14"};

    std::vector<ControlDesign> controls;
    controls.push_back(
        {"GroupBox1", ControlKind::GroupBox, nullptr, QRect(8, 6, 409, 86), inputs, inputs, {}});
    for (int i = 0; i < 4; ++i) {
        const QString caption = FieldCaption(static_cast<std::size_t>(i));
        controls.push_back({labelNames[i],
                            ControlKind::Label,
                            "GroupBox1",
                            QRect(8, Row(i), 0, 0),
                            caption,
                            caption,
                            {},
                            fieldNames[i]});
    }
    for (int i = 0; i < 4; ++i) {
        const QString caption = FieldCaption(static_cast<std::size_t>(i));
        controls.push_back({fieldNames[i],
                            ControlKind::Field,
                            "GroupBox1",
                            QRect(kFieldColumn, Row(i) - 2, 121, 17),
                            {},
                            caption,
                            caption});
    }
    controls.push_back({"GroupBox2",
                        ControlKind::GroupBox,
                        nullptr,
                        QRect(8, 97, 409, 103),
                        results,
                        results,
                        {}});
    for (int i = 0; i < 5; ++i) {
        controls.push_back({labelNames[4 + i],
                            ControlKind::Label,
                            "GroupBox2",
                            QRect(8, Row(i), 0, 0),
                            resultCaptions[i],
                            resultCaptions[i],
                            {},
                            resultNames[i]});
    }
    for (int i = 0; i < 5; ++i) {
        controls.push_back({resultNames[i],
                            ControlKind::Result,
                            "GroupBox2",
                            QRect(kFieldColumn, Row(i), 0, 0),
                            {},
                            resultCaptions[i],
                            resultCaptions[i]});
    }
    controls.push_back(
        {"Image1",
         ControlKind::Picture,
         nullptr,
         QRect(424, 11, 209, 188),
         QStringLiteral(":/pictures/circuit.svg"),
         QStringLiteral(
             "Принципиальная схема симметричного мультивибратора на биполярных транзисторах"),
         {}});
    return controls;
}

std::vector<MenuItemDesign> MakeMenu() {
    using K = MenuItemKind;
    using W = WindowCommands;
    const auto S = [](const char* text) { return QString::fromUtf8(text); };
    const QKeySequence none;
    return {
        {"Menu_Calculation", K::Menu, nullptr, S("Расч&ёт"), none, S("Расчёт"),
         S("menu_calculation")},
        {"Menu_To_calculate", K::Action, "Menu_Calculation", S("&Рассчитать!"),
         QKeySequence(Qt::Key_F9), S("Рассчитать!"), S("menu_calculate"),
         &W::Menu_To_calculateClick},
        {"Menu_N1", K::Separator, "Menu_Calculation", {}, none, {}, {}},
        {"Menu_To_save", K::Action, "Menu_Calculation", S("Со&хранить как..."),
         QKeySequence(Qt::CTRL | Qt::Key_S),
         S("Сохранить исходные данные и результаты расчёта в текстовый файл"), S("menu_save"),
         &W::Menu_To_saveClick},
        {"Menu_N2", K::Separator, "Menu_Calculation", {}, none, {}, {}},
        {"Menu_Exit", K::Action, "Menu_Calculation", S("В&ыход"),
         QKeySequence(Qt::CTRL | Qt::Key_Q), S("Выход"), S("menu_exit"), &W::Menu_ExitClick},

        {"Menu_Options", K::Menu, nullptr, S("Оп&ции"), none, S("Опции"), S("menu_options")},
        {"Menu_Clearing_of_data", K::Action, "Menu_Options", S("О&чистка данных"),
         QKeySequence(Qt::Key_Delete), S("Очистка данных"), S("menu_clear"),
         &W::Menu_Clearing_of_dataClick},
        {"Menu_Examples", K::Menu, "Menu_Options", S("Пр&имеры"), none, S("Примеры"),
         S("menu_examples")},
        {"Menu_The_low_frequency_multivibrator", K::Action, "Menu_Examples",
         S("&Низкочастотный мультивибратор"), QKeySequence(Qt::Key_F4),
         S("Низкочастотный мультивибратор"), S("menu_example_low"),
         &W::Menu_The_low_frequency_multivibratorClick},
        {"Menu_The_mid_frequency_multivibrator", K::Action, "Menu_Examples",
         S("Среднечастотный мультиви&братор"), QKeySequence(Qt::Key_F5),
         S("Среднечастотный мультивибратор"), S("menu_example_mid"),
         &W::Menu_The_mid_frequency_multivibratorClick},
        {"Menu_The_high_frequency_multivibrator", K::Action, "Menu_Examples",
         S("&Высокочастотный мультивибратор"), QKeySequence(Qt::Key_F6),
         S("Высокочастотный мультивибратор"), S("menu_example_high"),
         &W::Menu_The_high_frequency_multivibratorClick},

        {"Menu_The_information", K::Menu, nullptr, S("Спр&авка"), none, S("Справка"),
         S("menu_information")},
        {"Menu_File_of_the_information", K::Action, "Menu_The_information", S("Файл &справки"),
         QKeySequence(Qt::Key_F1), S("Открыть файл справки"), S("menu_help_file"),
         &W::Menu_File_of_the_informationClick},
        {"Menu_N3", K::Separator, "Menu_The_information", {}, none, {}, {}},
        {"Menu_To_visit_a_site", K::Action, "Menu_The_information", S("Пос&етить сайт"),
         QKeySequence(Qt::Key_F2), S("Посетить сайт автора"), S("menu_site"),
         &W::Menu_To_visit_a_siteClick},
        {"Menu_To_visit_a_forum", K::Action, "Menu_The_information", S("Посетить &форум"),
         QKeySequence(Qt::Key_F3), S("Посетить форум (ответы на вопросы)"), S("menu_forum"),
         &W::Menu_To_visit_a_forumClick},
        {"Menu_N4", K::Separator, "Menu_The_information", {}, none, {}, {}},
        {"Menu_About_the_program", K::Action, "Menu_The_information", S("&О программе..."),
         QKeySequence(Qt::CTRL | Qt::Key_F1), S("О программе"), S("menu_about"),
         &W::Menu_About_the_programClick},
    };
}

QIcon Picture(const QString& name) {
    return QIcon(QStringLiteral(":/pictures/") + name + QStringLiteral(".svg"));
}

QWidget* MakeControl(const ControlDesign& design, QWidget* parent) {
    switch (design.kind) {
        case ControlKind::GroupBox: {
            // The caption keeps two spaces on either side of its words; a screen reader reads
            // the words alone.
            auto* box = new CaptionedGroupBox(
                QStringLiteral("  ") + design.text + QStringLiteral("  "), parent);
            box->setGeometry(design.geometry);
            box->setAccessibleName(design.text);
            return box;
        }
        case ControlKind::Label:
        case ControlKind::Result: {
            const bool result = design.kind == ControlKind::Result;
            auto* label = new QLabel(result ? QStringLiteral("0") : design.text, parent);
            label->move(design.geometry.topLeft());
            FitLabel(*label);
            if (result) {
                label->hide();
                // A screen reader reads the number as the label's name and finds it by its
                // caption.
                label->setAccessibleDescription(design.hint);
            }
            return label;
        }
        case ControlKind::Field: {
            auto* field = new InputField(QStringLiteral("0"), parent);
            field->setGeometry(design.geometry);
            // Without a name of its own a field would be announced by its group box's title.
            field->setAccessibleName(design.hint);
            return field;
        }
        case ControlKind::Picture: {
            auto* picture = new SvgPicture(design.text, parent, Ink::WindowText);
            picture->setGeometry(design.geometry);
            picture->setAccessibleName(design.hint);
            return picture;
        }
    }
    return nullptr;
}

void BuildControls(QWidget& client) {
    QHash<QString, QWidget*> made;
    QWidget* firstField = nullptr;
    for (const ControlDesign& design : MainWindowControls()) {
        QWidget* parent =
            design.parent == nullptr ? &client : made.value(QString::fromLatin1(design.parent));
        QWidget* control = MakeControl(design, parent);
        control->setObjectName(QString::fromLatin1(design.name));
        control->setStatusTip(design.hint);
        control->setToolTip(design.toolTip);
        made.insert(control->objectName(), control);
        if (design.kind == ControlKind::Field && firstField == nullptr)
            firstField = control;
    }
    for (const ControlDesign& design : MainWindowControls()) {
        if (design.labelFor != nullptr) {
            auto* label = static_cast<QLabel*>(made.value(QString::fromLatin1(design.name)));
            label->setBuddy(made.value(QString::fromLatin1(design.labelFor)));
        }
    }
    if (firstField != nullptr)
        firstField->setFocus();
}

void BuildMenu(QMainWindow& window, const ConnectCommand& connect) {
    QMenuBar* bar = window.menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    auto* barStyle = new MenuBarStyle;
    barStyle->setParent(bar);
    bar->setStyle(barStyle);

    QHash<QString, QMenu*> menus;
    for (const MenuItemDesign& design : MainWindowMenu()) {
        const QString name = QString::fromLatin1(design.name);
        QMenu* holder =
            design.menu == nullptr ? nullptr : menus.value(QString::fromLatin1(design.menu));
        QAction* action = nullptr;
        switch (design.kind) {
            case MenuItemKind::Menu: {
                QWidget* owner = holder != nullptr ? static_cast<QWidget*>(holder) : &window;
                auto* menu = new QMenu(design.caption, owner);
                menu->setObjectName(name);
                menus.insert(name, menu);
                action = holder != nullptr ? holder->addMenu(menu) : bar->addMenu(menu);
                action->setIcon(Picture(design.picture));
                break;
            }
            case MenuItemKind::Action:
                action = holder->addAction(Picture(design.picture), design.caption);
                action->setShortcut(design.shortcut);
                if (connect && design.command != nullptr)
                    connect(*action, design.command);
                break;
            case MenuItemKind::Separator:
                action = holder->addSeparator();
                break;
        }
        action->setObjectName(name);
        action->setStatusTip(design.hint);
    }
}

}  // namespace

void FitLabel(QLabel& label) {
    label.resize(label.sizeHint().width(), kRowHeight);
}

const std::vector<ControlDesign>& MainWindowControls() {
    static const std::vector<ControlDesign> controls = MakeControls();
    return controls;
}

const std::vector<MenuItemDesign>& MainWindowMenu() {
    static const std::vector<MenuItemDesign> menu = MakeMenu();
    return menu;
}

void BuildMainWindow(QMainWindow& window, const ConnectCommand& connect) {
    window.setWindowTitle(kMainWindowCaption);
    window.setStatusTip(kMainWindowCaption);
    // The wave is drawn in the window's text colour, like the circuit.
    window.setWindowIcon(InkedIcon(QStringLiteral(":/pictures/window_icon.svg"),
                                   window.palette().color(QPalette::WindowText)));
    window.setFont(WindowFont());
    UseWindowFontEverywhere();

    auto* client = new QWidget(&window);
    client->setObjectName(QStringLiteral("ClientArea"));
    client->setFixedSize(kClientWidth, kClientHeight - kStatusBarHeight);
    window.setCentralWidget(client);
    BuildControls(*client);

    QStatusBar* status = window.statusBar();
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    status->setFixedHeight(kStatusBarHeight);

    BuildMenu(window, connect);

    SetFixedBorder(window, Qt::Window);
    window.layout()->setSizeConstraint(QLayout::SetFixedSize);
    CentreOnScreenWhenShown(&window);
}

}  // namespace quellarin
