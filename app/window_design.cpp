// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/window_design.h"

#include "calc/field_captions.h"
#include "calc/result_captions.h"
#include "widgets/fixed_window.h"
#include "widgets/input_field.h"
#include "widgets/menu_bar.h"
#include "widgets/svg_picture.h"
#include "widgets/window_look.h"

#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QRect>
#include <QStatusBar>

#include <variant>
#include <vector>

namespace quellarin {

// The same string is the window's title and its own status tip, so it is also the hint the status
// bar falls back to when nothing nearer has one.
const QString kMainWindowCaption = QStringLiteral("Расчёт симметричного мультивибратора");

namespace {

using C = MainWindowControls;
using W = WindowCommands;

// The client area and the status bar together: the client area gets 226 − 19 = 207 pixels and the
// status bar the remaining 19.
constexpr int kClientWidth = 640;
constexpr int kClientHeight = 226;
constexpr int kStatusBarHeight = 19;
// Every label is this tall, whatever its font; rows in a group box lie 16 apart (16, 32, 48…),
// which leaves 3 pixels between them.
constexpr int kRowHeight = 13;

// The kind decides which widget MakeControl creates and which alternative of the row's member it
// reads.
enum class ControlKind {
    GroupBox,  // caption on the frame line, padded with two spaces either side
    Label,     // a caption
    Field,     // an input field (InputField) with a pop-up hint
    Result,    // a result label, hidden at start, with a pop-up hint while shown
    Picture,   // an SVG picture, drawn at its natural size in the window's text colour
};

// A member of MainWindowControls that holds a `Control`.
template <typename Control>
using Member = Control* C::*;

// The member a row fills, of the type its kind makes.
using ControlMember =
    std::variant<Member<QGroupBox>, Member<QLabel>, Member<InputField>, Member<SvgPicture>>;

// One row of the control table. `member` must hold the alternative its kind needs (QGroupBox for
// GroupBox, QLabel for Label and Result, InputField for Field, SvgPicture for Picture), or
// std::get throws std::bad_variant_access. `parent` must name a group box made by an earlier row,
// since BuildControls reads that member when it reaches this row.
struct ControlDesign {
    ControlMember member;
    const char* name;  // design name, also the object name
    ControlKind kind;
    Member<QGroupBox> parent;  // the enclosing group box; nullptr: the client area
    QRect geometry;  // labels and results take only the position: their width follows the text
    QString text;    // group box: its words; picture: the SVG resource; others: the start text
    QString hint;    // the status-bar hint
    Member<QLabel> caption = nullptr;  // fields and results: the label that names them
    WindowCommand onChange = nullptr;  // fields: the command a change of the text runs
};

// Menu rows create a QMenu and fill a QMenu member; Action and Separator rows fill a QAction
// member.
enum class MenuItemKind { Menu, Action, Separator };

// The member a row fills: a menu, or an item of one.
using MenuMember = std::variant<Member<QMenu>, Member<QAction>>;

// One row of the menu table. `menu` must name a menu made by an earlier row, and Action and
// Separator rows must name one, because BuildMenu adds them to it without a check.
struct MenuItemDesign {
    MenuMember member;
    const char* name;  // design name, also the object name
    MenuItemKind kind;
    Member<QMenu> menu;  // the menu that holds it; nullptr: the menu bar
    QString caption;     // with the "&" before the accelerator letter
    QKeySequence shortcut;
    QString hint;
    // Separators leave it empty; it is read only for menus and actions.
    QString picture;                  // name of the SVG picture under :/pictures/, without ".svg"
    WindowCommand command = nullptr;  // actions only
};

// Builds from the view's length, so the captions need no terminating null.
QString Caption(std::string_view caption) {
    return QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
}

// The controls in the order they are made (and so the order of the Tab key). A field's and a
// result's caption label comes before it.
std::vector<ControlDesign> MakeControlTable() {
    using K = ControlKind;
    // The start text of every field and of every result.
    const QString zero = QStringLiteral("0");
    const QString inputs = QStringLiteral("Исходные данные");
    // The caption indices follow the fields in order (0 to 3 for Edit1 to Edit4) and, below, the
    // results (0 to 4 for Label10 to Label14); each string is the label's text, its hint, and the
    // hint of the field or result it names.
    const QString gain = Caption(kFieldCaptions[0]);
    const QString current = Caption(kFieldCaptions[1]);
    const QString voltage = Caption(kFieldCaptions[2]);
    const QString frequency = Caption(kFieldCaptions[3]);
    const QString results = QStringLiteral("Результаты расчёта");
    const QString cutoff = Caption(kResultCaptions[0]);
    const QString capacitance = Caption(kResultCaptions[1]);
    const QString supply = Caption(kResultCaptions[2]);
    const QString collector = Caption(kResultCaptions[3]);
    const QString base = Caption(kResultCaptions[4]);
    // Rows whose geometry has zero size are labels or results, which FitLabel sizes later. All
    // four fields run Edit1Change on a change of their text.
    return std::vector<ControlDesign>{
        {&C::GroupBox1, "GroupBox1", K::GroupBox, nullptr, QRect(8, 6, 409, 86), inputs, inputs},
        {&C::Label1, "Label1", K::Label, &C::GroupBox1, QRect(8, 16, 0, 0), gain, gain},
        {&C::Label2, "Label2", K::Label, &C::GroupBox1, QRect(8, 32, 0, 0), current, current},
        {&C::Label3, "Label3", K::Label, &C::GroupBox1, QRect(8, 48, 0, 0), voltage, voltage},
        {&C::Label4, "Label4", K::Label, &C::GroupBox1, QRect(8, 64, 0, 0), frequency, frequency},
        {&C::Edit1, "Edit1", K::Field, &C::GroupBox1, QRect(280, 14, 121, 17), zero, gain,
         &C::Label1, &W::Edit1Change},
        {&C::Edit2, "Edit2", K::Field, &C::GroupBox1, QRect(280, 30, 121, 17), zero, current,
         &C::Label2, &W::Edit1Change},
        {&C::Edit3, "Edit3", K::Field, &C::GroupBox1, QRect(280, 46, 121, 17), zero, voltage,
         &C::Label3, &W::Edit1Change},
        {&C::Edit4, "Edit4", K::Field, &C::GroupBox1, QRect(280, 62, 121, 17), zero, frequency,
         &C::Label4, &W::Edit1Change},
        {&C::GroupBox2, "GroupBox2", K::GroupBox, nullptr, QRect(8, 97, 409, 103), results,
         results},
        {&C::Label5, "Label5", K::Label, &C::GroupBox2, QRect(8, 16, 0, 0), cutoff, cutoff},
        {&C::Label6, "Label6", K::Label, &C::GroupBox2, QRect(8, 32, 0, 0), capacitance,
         capacitance},
        {&C::Label7, "Label7", K::Label, &C::GroupBox2, QRect(8, 48, 0, 0), supply, supply},
        {&C::Label8, "Label8", K::Label, &C::GroupBox2, QRect(8, 64, 0, 0), collector, collector},
        {&C::Label9, "Label9", K::Label, &C::GroupBox2, QRect(8, 80, 0, 0), base, base},
        {&C::Label10, "Label10", K::Result, &C::GroupBox2, QRect(280, 16, 0, 0), zero, cutoff,
         &C::Label5},
        {&C::Label11, "Label11", K::Result, &C::GroupBox2, QRect(280, 32, 0, 0), zero, capacitance,
         &C::Label6},
        {&C::Label12, "Label12", K::Result, &C::GroupBox2, QRect(280, 48, 0, 0), zero, supply,
         &C::Label7},
        {&C::Label13, "Label13", K::Result, &C::GroupBox2, QRect(280, 64, 0, 0), zero, collector,
         &C::Label8},
        {&C::Label14, "Label14", K::Result, &C::GroupBox2, QRect(280, 80, 0, 0), zero, base,
         &C::Label9},
        {&C::Image1, "Image1", K::Picture, nullptr, QRect(424, 11, 209, 188),
         QStringLiteral(":/pictures/circuit.svg"),
         QStringLiteral(
             "Принципиальная схема симметричного мультивибратора на биполярных транзисторах")},
    };
}

// The menus and their items in menu order; a menu's row comes before its items.
std::vector<MenuItemDesign> MakeMenuTable() {
    using K = MenuItemKind;
    // The literals are read as UTF-8, so the source file must keep that encoding for the captions
    // to come out right.
    const auto S = [](const char* text) { return QString::fromUtf8(text); };
    // The empty sequence: setShortcut with it leaves an action with no shortcut; menu rows carry
    // it only to fill the column.
    const QKeySequence none;
    // The three menus that have no holder go to the bar in the order of their rows; Menu_Examples
    // is nested in Menu_Options, and its row precedes its three actions so that they find it made.
    return std::vector<MenuItemDesign>{
        {&C::Menu_Calculation, "Menu_Calculation", K::Menu, nullptr, S("Расч&ёт"), none,
         S("Расчёт"), S("menu_calculation")},
        {&C::Menu_To_calculate, "Menu_To_calculate", K::Action, &C::Menu_Calculation,
         S("&Рассчитать!"), QKeySequence(Qt::Key_F9), S("Рассчитать!"), S("menu_calculate"),
         &W::Menu_To_calculateClick},
        {&C::Menu_N1, "Menu_N1", K::Separator, &C::Menu_Calculation, {}, none, {}, {}},
        {&C::Menu_To_save, "Menu_To_save", K::Action, &C::Menu_Calculation, S("Со&хранить как..."),
         QKeySequence(Qt::CTRL | Qt::Key_S),
         S("Сохранить исходные данные и результаты расчёта в текстовый файл"), S("menu_save"),
         &W::Menu_To_saveClick},
        {&C::Menu_N2, "Menu_N2", K::Separator, &C::Menu_Calculation, {}, none, {}, {}},
        {&C::Menu_Exit, "Menu_Exit", K::Action, &C::Menu_Calculation, S("В&ыход"),
         QKeySequence(Qt::CTRL | Qt::Key_Q), S("Выход"), S("menu_exit"), &W::Menu_ExitClick},

        {&C::Menu_Options, "Menu_Options", K::Menu, nullptr, S("Оп&ции"), none, S("Опции"),
         S("menu_options")},
        {&C::Menu_Clearing_of_data, "Menu_Clearing_of_data", K::Action, &C::Menu_Options,
         S("О&чистка данных"), QKeySequence(Qt::Key_Delete), S("Очистка данных"), S("menu_clear"),
         &W::Menu_Clearing_of_dataClick},
        {&C::Menu_Examples, "Menu_Examples", K::Menu, &C::Menu_Options, S("Пр&имеры"), none,
         S("Примеры"), S("menu_examples")},
        {&C::Menu_The_low_frequency_multivibrator, "Menu_The_low_frequency_multivibrator",
         K::Action, &C::Menu_Examples, S("&Низкочастотный мультивибратор"),
         QKeySequence(Qt::Key_F4), S("Низкочастотный мультивибратор"), S("menu_example_low"),
         &W::Menu_The_low_frequency_multivibratorClick},
        {&C::Menu_The_mid_frequency_multivibrator, "Menu_The_mid_frequency_multivibrator",
         K::Action, &C::Menu_Examples, S("Среднечастотный мультиви&братор"),
         QKeySequence(Qt::Key_F5), S("Среднечастотный мультивибратор"), S("menu_example_mid"),
         &W::Menu_The_mid_frequency_multivibratorClick},
        {&C::Menu_The_high_frequency_multivibrator, "Menu_The_high_frequency_multivibrator",
         K::Action, &C::Menu_Examples, S("&Высокочастотный мультивибратор"),
         QKeySequence(Qt::Key_F6), S("Высокочастотный мультивибратор"), S("menu_example_high"),
         &W::Menu_The_high_frequency_multivibratorClick},

        {&C::Menu_The_information, "Menu_The_information", K::Menu, nullptr, S("Спр&авка"), none,
         S("Справка"), S("menu_information")},
        {&C::Menu_File_of_the_information, "Menu_File_of_the_information", K::Action,
         &C::Menu_The_information, S("Файл &справки"), QKeySequence(Qt::Key_F1),
         S("Открыть файл справки"), S("menu_help_file"), &W::Menu_File_of_the_informationClick},
        {&C::Menu_N3, "Menu_N3", K::Separator, &C::Menu_The_information, {}, none, {}, {}},
        {&C::Menu_To_visit_a_site, "Menu_To_visit_a_site", K::Action, &C::Menu_The_information,
         S("Пос&етить сайт"), QKeySequence(Qt::Key_F2), S("Посетить сайт автора"), S("menu_site"),
         &W::Menu_To_visit_a_siteClick},
        {&C::Menu_To_visit_a_forum, "Menu_To_visit_a_forum", K::Action, &C::Menu_The_information,
         S("Посетить &форум"), QKeySequence(Qt::Key_F3), S("Посетить форум (ответы на вопросы)"),
         S("menu_forum"), &W::Menu_To_visit_a_forumClick},
        {&C::Menu_N4, "Menu_N4", K::Separator, &C::Menu_The_information, {}, none, {}, {}},
        {&C::Menu_About_the_program, "Menu_About_the_program", K::Action, &C::Menu_The_information,
         S("&О программе..."), QKeySequence(Qt::CTRL | Qt::Key_F1), S("О программе"),
         S("menu_about"), &W::Menu_About_the_programClick},
    };
}

// Built once on the first call and shared by every window built afterwards; the rows hold pointers
// to members, not to widgets, so one table serves any number of windows.
const std::vector<ControlDesign>& ControlTable() {
    static const std::vector<ControlDesign> table = MakeControlTable();
    return table;
}

const std::vector<MenuItemDesign>& MenuTable() {
    static const std::vector<MenuItemDesign> table = MakeMenuTable();
    return table;
}

// For example "menu_save" gives ":/pictures/menu_save.svg".
QIcon Picture(const QString& name) {
    return QIcon(QStringLiteral(":/pictures/") + name + QStringLiteral(".svg"));
}

// Makes the control of `design` in `parent` and stores it in its member of `made`.
QWidget* MakeControl(const ControlDesign& design, QWidget* parent, C& made) {
    // The kind picks both the widget class and the alternative taken from `design.member`; each
    // case stores the new control through that member and returns it.
    switch (design.kind) {
        case ControlKind::GroupBox: {
            // The caption keeps two spaces on either side of its words; a screen reader reads
            // the words alone.
            auto* box = new CaptionedGroupBox(
                QStringLiteral("  ") + design.text + QStringLiteral("  "), parent);
            box->setGeometry(design.geometry);
            box->setAccessibleName(design.text);
            // The assignment yields the new pointer, so the member is filled and the control
            // returned in one step.
            return made.*std::get<Member<QGroupBox>>(design.member) = box;
        }
        case ControlKind::Label:
        case ControlKind::Result: {
            auto* label = new QLabel(design.text, parent);
            // Only the position is taken from the row; FitLabel sets the width from the text and
            // the height from kRowHeight.
            label->move(design.geometry.topLeft());
            FitLabel(*label);
            if (design.kind == ControlKind::Result) {
                label->hide();
                // The tooltip must be set before SetResultText, which builds the accessible name
                // from it.
                label->setToolTip(design.hint);
                SetResultText(*label, design.text);
            }
            return made.*std::get<Member<QLabel>>(design.member) = label;
        }
        case ControlKind::Field: {
            auto* field = new InputField(design.text, parent);
            field->setGeometry(design.geometry);
            field->setToolTip(design.hint);
            // Without a name of its own a field would be announced by its group box's title.
            field->setAccessibleName(design.hint);
            return made.*std::get<Member<InputField>>(design.member) = field;
        }
        case ControlKind::Picture: {
            // The picture takes its colour from the window's text, so it follows the palette
            // instead of a fixed ink.
            auto* picture = new SvgPicture(design.text, parent, Ink::WindowText);
            picture->setGeometry(design.geometry);
            picture->setAccessibleName(design.hint);
            return made.*std::get<Member<SvgPicture>>(design.member) = picture;
        }
    }
    // Reached only for a value outside the enumeration; every listed kind returns above.
    return nullptr;
}

// `commands` may be null; the controls are then built without any connection, for uses that need
// the window's layout but not its commands.
void BuildControls(QMainWindow& window, QWidget& client, WindowCommands* commands, C& made) {
    QWidget* firstField = nullptr;
    for (const ControlDesign& design : ControlTable()) {
        // The group box has to come from an earlier row; a row with no parent goes to the client
        // area.
        QWidget* parent = design.parent != nullptr ? made.*design.parent : &client;
        QWidget* control = MakeControl(design, parent, made);
        control->setObjectName(QString::fromLatin1(design.name));
        control->setStatusTip(design.hint);
        // The buddy link ties each caption label to the field or result it names.
        if (design.caption != nullptr)
            (made.*design.caption)->setBuddy(control);
        if (design.kind == ControlKind::Field) {
            if (firstField == nullptr)
                firstField = control;
            // The window is the connection's context, so the connection ends when the window is
            // destroyed. Run catches any exception, so a failing change reaches CommandFailed
            // instead of unwinding through Qt's signal delivery. Any change of the text, typed or
            // set by code, runs the command.
            if (commands != nullptr && design.onChange != nullptr) {
                QObject::connect(static_cast<InputField*>(control), &QLineEdit::textChanged,
                                 &window,
                                 [commands, command = design.onChange] { commands->Run(command); });
            }
        }
    }
    // With the table's order this is Edit1, which receives the keyboard focus when the window is
    // first activated.
    if (firstField != nullptr)
        firstField->setFocus();
}

void BuildMenu(QMainWindow& window, WindowCommands* commands, C& made) {
    // The window takes ownership of the bar through setMenuBar; the member keeps a pointer to it
    // for later use.
    auto* bar = new MenuBar(&window);
    bar->setObjectName(QStringLiteral("MainMenu1"));
    window.setMenuBar(bar);
    made.MainMenu1 = bar;

    for (const MenuItemDesign& design : MenuTable()) {
        // Null for the top-level menus, which go to the bar.
        QMenu* holder = design.menu != nullptr ? made.*design.menu : nullptr;
        QAction* action = nullptr;
        switch (design.kind) {
            case MenuItemKind::Menu: {
                // Adding a menu does not give it a parent, so a top-level menu is parented to the
                // window and a submenu to the menu that holds it, so that each is destroyed with
                // its owner.
                QWidget* owner = holder != nullptr ? static_cast<QWidget*>(holder) : &window;
                auto* menu = new QMenu(design.caption, owner);
                menu->setObjectName(QString::fromLatin1(design.name));
                made.*std::get<Member<QMenu>>(design.member) = menu;
                // The returned action is the menu's title entry; its icon and, below, its name and
                // hint are set on it.
                action = holder != nullptr ? holder->addMenu(menu) : bar->addMenu(menu);
                action->setIcon(Picture(design.picture));
                break;
            }
            case MenuItemKind::Action:
                action = holder->addAction(Picture(design.picture), design.caption);
                action->setShortcut(design.shortcut);
                if (commands != nullptr && design.command != nullptr) {
                    QObject::connect(
                        action, &QAction::triggered, &window,
                        [commands, command = design.command] { commands->Run(command); });
                }
                made.*std::get<Member<QAction>>(design.member) = action;
                break;
            case MenuItemKind::Separator:
                // A separator's hint is empty, so highlighting it empties the status bar.
                action = holder->addSeparator();
                made.*std::get<Member<QAction>>(design.member) = action;
                break;
        }
        // For a menu row this names its title action, so the menu and its action share one name.
        action->setObjectName(QString::fromLatin1(design.name));
        // The status hints read the title action's status tip when a menu of the bar opens, so the
        // hint must be on the action and not only on the menu.
        action->setStatusTip(design.hint);
    }
}

}  // namespace

// The width comes from the label's current text and font, so it must be called again after every
// change of the text.
void FitLabel(QLabel& label) {
    label.resize(label.sizeHint().width(), kRowHeight);
}

// Splits the caption at its last ", " so the unit follows the value: caption "Capacity, uF" with
// value "4.7" gives "Capacity: 4.7 uF"; a caption with no comma gives "Capacity: 4.7".
QString ResultReading(const QString& caption, const QString& value) {
    const qsizetype comma = caption.lastIndexOf(QStringLiteral(", "));
    if (comma < 0)
        return caption + QStringLiteral(": ") + value;
    return caption.first(comma) + QStringLiteral(": ") + value + u' ' + caption.sliced(comma + 2);
}

// Uses the tooltip as the caption, so it must run after the tooltip is set; each call refits the
// width, and a longer number widens the label.
void SetResultText(QLabel& result, const QString& text) {
    result.setText(text);
    FitLabel(result);
    // A bare number means nothing to a screen reader that comes upon it.
    result.setAccessibleName(ResultReading(result.toolTip(), text));
}

// Returns the pointers to the controls; the widgets themselves are owned by `window`.
MainWindowControls BuildMainWindow(QMainWindow& window, WindowCommands* commands) {
    MainWindowControls made;
    window.setWindowTitle(kMainWindowCaption);
    window.setStatusTip(kMainWindowCaption);
    // The wave is drawn in the window's text colour, like the circuit.
    UseInkedWindowIcon(window, QStringLiteral(":/pictures/window_icon.svg"));
    // The font is set before any control is made because FitLabel measures each label once with
    // the font it inherits; a later change would leave the labels at their old widths.
    window.setFont(WindowFont());
    UseWindowFontEverywhere();

    auto* client = new QWidget(&window);
    client->setObjectName(QStringLiteral("ClientArea"));
    // 640 × 207 pixels; with the 19-pixel status bar the two fill the 226-pixel height.
    client->setFixedSize(kClientWidth, kClientHeight - kStatusBarHeight);
    window.setCentralWidget(client);
    BuildControls(window, *client, commands, made);

    made.StatusBar1 = window.statusBar();
    made.StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    // The window has a fixed size, so a grip would offer a resize that cannot happen.
    made.StatusBar1->setSizeGripEnabled(false);
    made.StatusBar1->setFixedHeight(kStatusBarHeight);

    BuildMenu(window, commands, made);

    SetFixedBorder(window, Qt::Window);
    // The main window's own layout then holds the window at its size hint: the client area, the
    // menu bar and the status bar, with no resizing.
    window.layout()->setSizeConstraint(QLayout::SetFixedSize);
    // Centring waits until the window is shown, when its final size, menu bar included, is known.
    CentreOnScreenWhenShown(&window);
    return made;
}

}  // namespace quellarin
