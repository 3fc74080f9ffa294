// The start-up baseline: a plain Qt program that shows the same window as Quellarin (the same
// controls, geometry, texts and fixed size, the same menu bar with its menus, actions, shortcuts
// and SVG icons, the same circuit picture from the same resources, group-box captions and
// menu-bar titles painted the same way, the same font for every window, centred the same way)
// and loads the same Qt translation, and does nothing else: no calculation, no handlers, no
// event filters of its own.

#include "svg_picture.h"
#include "window_look.h"

#include <QApplication>
#include <QGroupBox>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTranslator>

#include <array>
#include <memory>

namespace {

constexpr int kClientWidth = 640;
constexpr int kClientHeight = 226;
constexpr int kStatusBarHeight = 19;
constexpr int kFieldColumn = 280;
constexpr int kRowHeight = 13;

QIcon Icon(const QString& picture) {
    return QIcon(QStringLiteral(":/pictures/") + picture + QStringLiteral(".svg"));
}

QLabel* AddLabel(QWidget* parent, const QString& text, int left, int top) {
    auto* label = new QLabel(text, parent);
    label->setStatusTip(text);
    label->move(left, top);
    label->resize(label->sizeHint().width(), kRowHeight);
    return label;
}

QGroupBox* AddGroupBox(QWidget* parent, const QString& words, QRect geometry) {
    auto* box = new quellarin::CaptionedGroupBox(
        QStringLiteral("  ") + words + QStringLiteral("  "), parent);
    box->setStatusTip(words);
    box->setGeometry(geometry);
    return box;
}

QMenu* AddMenu(QWidget* parent, const QString& caption, const QString& hint,
               const QString& picture) {
    auto* menu = new QMenu(caption, parent);
    menu->menuAction()->setStatusTip(hint);
    menu->menuAction()->setIcon(Icon(picture));
    return menu;
}

void AddAction(QMenu* menu, const QString& caption, const QKeySequence& key, const QString& hint,
               const QString& picture) {
    QAction* action = menu->addAction(Icon(picture), caption);
    action->setShortcut(key);
    action->setStatusTip(hint);
}

void BuildControls(QMainWindow& window) {
    auto* client = new QWidget(&window);
    client->setFixedSize(kClientWidth, kClientHeight - kStatusBarHeight);
    window.setCentralWidget(client);

    QGroupBox* inputs =
        AddGroupBox(client, QStringLiteral("Исходные данные"), QRect(8, 6, 409, 86));
    const std::array<QString, 4> inputCaptions = {
        QStringLiteral("Значения h21э транзисторов VT1 и VT2"),
        QStringLiteral("Токи коллекторов транзисторов VT1 и VT2, мА"),
        QStringLiteral("Выходное напряжение, В"),
        QStringLiteral("Частота генерируемых импульсов, кГц"),
    };
    for (int i = 0; i < 4; ++i)
        AddLabel(inputs, inputCaptions[i], 8, 16 + 16 * i);
    std::array<QLineEdit*, 4> fields{};
    for (int i = 0; i < 4; ++i) {
        auto* field = new QLineEdit(QStringLiteral("0"), inputs);
        field->setGeometry(kFieldColumn, 14 + 16 * i, 121, 17);
        field->setToolTip(inputCaptions[i]);
        field->setStatusTip(inputCaptions[i]);
        fields[i] = field;
    }
    for (int i = 0; i + 1 < 4; ++i)
        QWidget::setTabOrder(fields[i], fields[i + 1]);

    QGroupBox* results =
        AddGroupBox(client, QStringLiteral("Результаты расчёта"), QRect(8, 97, 409, 103));
    const std::array<QString, 5> resultCaptions = {
        QStringLiteral("Граничная частота транзисторов VT1 и VT2, кГц"),
        QStringLiteral("Ёмкости конденсаторов С1 и С2, нФ"),
        QStringLiteral("Напряжение источника питания Uип, В"),
        QStringLiteral("Сопротивления резисторов R1 и R4, Ом"),
        QStringLiteral("Сопротивления резисторов R2 и R3, кОм"),
    };
    for (int i = 0; i < 5; ++i)
        AddLabel(results, resultCaptions[i], 8, 16 + 16 * i);
    for (int i = 0; i < 5; ++i) {
        QLabel* value = AddLabel(results, QStringLiteral("0"), kFieldColumn, 16 + 16 * i);
        value->setStatusTip(resultCaptions[i]);
        value->setToolTip(resultCaptions[i]);
        value->hide();
    }

    auto* picture = new quellarin::SvgPicture(QStringLiteral(":/pictures/circuit.svg"), client,
                                              quellarin::Ink::WindowText);
    picture->setGeometry(424, 11, 209, 188);
    picture->setStatusTip(QStringLiteral(
        "Принципиальная схема симметричного мультивибратора на биполярных транзисторах"));

    QStatusBar* status = window.statusBar();
    status->setSizeGripEnabled(false);
    status->setFixedHeight(kStatusBarHeight);

    fields[0]->setFocus();
}

void BuildMenu(QMainWindow& window) {
    QMenuBar* bar = window.menuBar();
    auto* barStyle = new quellarin::MenuBarStyle;
    barStyle->setParent(bar);
    bar->setStyle(barStyle);

    QMenu* calculation = AddMenu(&window, QStringLiteral("Расч&ёт"), QStringLiteral("Расчёт"),
                                 QStringLiteral("menu_calculation"));
    AddAction(calculation, QStringLiteral("&Рассчитать!"), QKeySequence(Qt::Key_F9),
              QStringLiteral("Рассчитать!"), QStringLiteral("menu_calculate"));
    calculation->addSeparator();
    AddAction(calculation, QStringLiteral("Со&хранить как..."), QKeySequence(Qt::CTRL | Qt::Key_S),
              QStringLiteral("Сохранить исходные данные и результаты расчёта в текстовый файл"),
              QStringLiteral("menu_save"));
    calculation->addSeparator();
    AddAction(calculation, QStringLiteral("В&ыход"), QKeySequence(Qt::CTRL | Qt::Key_Q),
              QStringLiteral("Выход"), QStringLiteral("menu_exit"));

    QMenu* options = AddMenu(&window, QStringLiteral("Оп&ции"), QStringLiteral("Опции"),
                             QStringLiteral("menu_options"));
    AddAction(options, QStringLiteral("О&чистка данных"), QKeySequence(Qt::Key_Delete),
              QStringLiteral("Очистка данных"), QStringLiteral("menu_clear"));
    QMenu* examples = AddMenu(options, QStringLiteral("Пр&имеры"), QStringLiteral("Примеры"),
                              QStringLiteral("menu_examples"));
    options->addMenu(examples);
    AddAction(examples, QStringLiteral("&Низкочастотный мультивибратор"), QKeySequence(Qt::Key_F4),
              QStringLiteral("Низкочастотный мультивибратор"), QStringLiteral("menu_example_low"));
    AddAction(examples, QStringLiteral("Среднечастотный мультиви&братор"), QKeySequence(Qt::Key_F5),
              QStringLiteral("Среднечастотный мультивибратор"), QStringLiteral("menu_example_mid"));
    AddAction(examples, QStringLiteral("&Высокочастотный мультивибратор"), QKeySequence(Qt::Key_F6),
              QStringLiteral("Высокочастотный мультивибратор"),
              QStringLiteral("menu_example_high"));

    QMenu* information = AddMenu(&window, QStringLiteral("Спр&авка"), QStringLiteral("Справка"),
                                 QStringLiteral("menu_information"));
    AddAction(information, QStringLiteral("Файл &справки"), QKeySequence(Qt::Key_F1),
              QStringLiteral("Открыть файл справки"), QStringLiteral("menu_help_file"));
    information->addSeparator();
    AddAction(information, QStringLiteral("Пос&етить сайт"), QKeySequence(Qt::Key_F2),
              QStringLiteral("Посетить сайт автора"), QStringLiteral("menu_site"));
    AddAction(information, QStringLiteral("Посетить &форум"), QKeySequence(Qt::Key_F3),
              QStringLiteral("Посетить форум (ответы на вопросы)"), QStringLiteral("menu_forum"));
    information->addSeparator();
    AddAction(information, QStringLiteral("&О программе..."), QKeySequence(Qt::CTRL | Qt::Key_F1),
              QStringLiteral("О программе"), QStringLiteral("menu_about"));

    bar->addMenu(calculation);
    bar->addMenu(options);
    bar->addMenu(information);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quellarin"));

    // Qt's own Russian texts, loaded as the program loads them.
    static QTranslator translator;
    if (translator.load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(&translator);
    }

    QMainWindow window;
    const QString caption = QStringLiteral("Расчёт симметричного мультивибратора");
    window.setWindowTitle(caption);
    window.setStatusTip(caption);
    window.setWindowIcon(quellarin::InkedIcon(QStringLiteral(":/pictures/window_icon.svg"),
                                              window.palette().color(QPalette::WindowText)));
    window.setFont(quellarin::WindowFont());
    quellarin::UseWindowFontEverywhere();

    BuildControls(window);
    BuildMenu(window);

    window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint);
    window.layout()->setSizeConstraint(QLayout::SetFixedSize);

    quellarin::CentreOnScreenWhenShown(&window);
    window.show();
    return QApplication::exec();
}
