#include "Unit_Quellarin.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>

#include <algorithm>
#include <exception>

#include "Unit_About_program.h"
#include "dialogs.h"
#include "general_format.h"
#include "report.h"
#include "svg_picture.h"
#include "web_addresses.h"
#include "window_look.h"

namespace quellarin {

namespace {

const QString kWindowCaption = QStringLiteral("Расчёт симметричного мультивибратора");
const QString kClearQuestion = QStringLiteral("Все данные будут стёрты. Продолжить?");
const QString kExampleQuestion =
    QStringLiteral("Все данные будут стёрты и заменены на новые. Продолжить?");
const QString kCannotCreateMessage = QStringLiteral(
    "Невозможно создать файл. Возможно, Вы пытаетесь перезаписать файл, защищённый от записи.");
const QString kCannotWriteMessage = QStringLiteral(
    "Невозможно записать содержимое файла. Возможно, Вы пытаетесь записать файл на полностью "
    "заполненный носитель информации.");
const QString kHelpFileName = QStringLiteral("Help for Quellarin.chm");

constexpr int kClientWidth = 640;
constexpr int kClientHeight = 226;
constexpr int kStatusBarHeight = 19;
constexpr int kFieldColumn = 280;
constexpr int kRowHeight = 13;

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int left, int top) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setStatusTip(text);
    label->move(left, top);
    label->resize(label->sizeHint().width(), kRowHeight);
    return label;
}

QGroupBox* MakeGroupBox(QWidget* parent, const char* name, const QString& words, QRect geometry) {
    // The caption keeps two spaces on either side of its words.
    auto* box = new CaptionedGroupBox(QStringLiteral("  ") + words + QStringLiteral("  "), parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setStatusTip(words);
    box->setAccessibleName(words);
    box->setGeometry(geometry);
    return box;
}

QAction* MakeAction(QMenu* menu, const char* name, const QString& caption, const QKeySequence& key,
                    const QString& hint, const QString& picture) {
    QAction* action =
        menu->addAction(QIcon(QStringLiteral(":/pictures/") + picture + ".svg"), caption);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(key);
    action->setStatusTip(hint);
    return action;
}

QMenu* MakeMenu(QWidget* parent, const char* name, const QString& caption, const QString& hint,
                const QString& picture) {
    auto* menu = new QMenu(caption, parent);
    menu->setObjectName(QString::fromLatin1(name));
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    menu->menuAction()->setStatusTip(hint);
    menu->menuAction()->setIcon(QIcon(QStringLiteral(":/pictures/") + picture + ".svg"));
    return menu;
}

QAction* MakeSeparator(QMenu* menu, const char* name) {
    QAction* separator = menu->addSeparator();
    separator->setObjectName(QString::fromLatin1(name));
    return separator;
}

bool BelongsToMenus(const QObject* object) {
    return qobject_cast<const QMenu*>(object) != nullptr ||
           qobject_cast<const QMenuBar*>(object) != nullptr;
}

}  // namespace

template <typename Handler>
auto TQuellarin::Guarded(Handler handler) {
    return [this, handler] {
        try {
            (this->*handler)();
        } catch (...) {
            ReportException();
        }
    };
}

TQuellarin::TQuellarin(Dialogs& dialogs, QWidget* parent)
    : QMainWindow(parent), dialogs_(dialogs), startFolder_(QDir::currentPath()) {
    setObjectName(QStringLiteral("Quellarin"));
    setWindowTitle(kWindowCaption);
    setStatusTip(kWindowCaption);
    UpdateWindowIcon();
    setFont(WindowFont());
    UseWindowFontEverywhere();

    CreateControls();
    CreateMenu();

    // Fixed size, minimise but no maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    CentreOnScreenWhenShown(this);

    qApp->installEventFilter(this);
    Edit1->setFocus();
}

TQuellarin::~TQuellarin() {
    qApp->removeEventFilter(this);
}

void TQuellarin::CreateControls() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    client->setFixedSize(kClientWidth, kClientHeight - kStatusBarHeight);
    setCentralWidget(client);

    GroupBox1 =
        MakeGroupBox(client, "GroupBox1", QStringLiteral("Исходные данные"), QRect(8, 6, 409, 86));
    const std::array<QString, 4> inputCaptions = {
        QStringLiteral("Значения h21э транзисторов VT1 и VT2"),
        QStringLiteral("Токи коллекторов транзисторов VT1 и VT2, мА"),
        QStringLiteral("Выходное напряжение, В"),
        QStringLiteral("Частота генерируемых импульсов, кГц"),
    };
    Label1 = MakeLabel(GroupBox1, "Label1", inputCaptions[0], 8, 16);
    Label2 = MakeLabel(GroupBox1, "Label2", inputCaptions[1], 8, 32);
    Label3 = MakeLabel(GroupBox1, "Label3", inputCaptions[2], 8, 48);
    Label4 = MakeLabel(GroupBox1, "Label4", inputCaptions[3], 8, 64);

    const char* fieldNames[4] = {"Edit1", "Edit2", "Edit3", "Edit4"};
    std::array<InputField*, 4> fields{};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        auto* field = new InputField(QStringLiteral("0"), GroupBox1);
        field->setObjectName(QString::fromLatin1(fieldNames[i]));
        field->setGeometry(kFieldColumn, 14 + 16 * static_cast<int>(i), 121, 17);
        field->setToolTip(inputCaptions[i]);
        field->setStatusTip(inputCaptions[i]);
        // Without a name of its own a field would be announced by its group box's title.
        field->setAccessibleName(inputCaptions[i]);
        field->installEventFilter(this);
        connect(field, &QLineEdit::textChanged, this, Guarded(&TQuellarin::Edit1Change));
        fields[i] = field;
    }
    Edit1 = fields[0];
    Edit2 = fields[1];
    Edit3 = fields[2];
    Edit4 = fields[3];
    Label1->setBuddy(Edit1);
    Label2->setBuddy(Edit2);
    Label3->setBuddy(Edit3);
    Label4->setBuddy(Edit4);
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, Edit3);
    setTabOrder(Edit3, Edit4);

    GroupBox2 = MakeGroupBox(client, "GroupBox2", QStringLiteral("Результаты расчёта"),
                             QRect(8, 97, 409, 103));
    Label5 = MakeLabel(GroupBox2, "Label5",
                       QStringLiteral("Граничная частота транзисторов VT1 и VT2, кГц"), 8, 16);
    Label6 =
        MakeLabel(GroupBox2, "Label6", QStringLiteral("Ёмкости конденсаторов С1 и С2, нФ"), 8, 32);
    Label7 = MakeLabel(GroupBox2, "Label7", QStringLiteral("Напряжение источника питания Uип, В"),
                       8, 48);
    Label8 = MakeLabel(GroupBox2, "Label8", QStringLiteral("Сопротивления резисторов R1 и R4, Ом"),
                       8, 64);
    Label9 = MakeLabel(GroupBox2, "Label9", QStringLiteral("Сопротивления резисторов R2 и R3, кОм"),
                       8, 80);

    const std::array<QLabel*, 5> captions = {Label5, Label6, Label7, Label8, Label9};
    const char* resultNames[5] = {"Label10", "Label11", "Label12", "Label13", "Label14"};
    std::array<QLabel*, 5> results{};
    for (std::size_t i = 0; i < results.size(); ++i) {
        QLabel* label = MakeLabel(GroupBox2, resultNames[i], QStringLiteral("0"), kFieldColumn,
                                  16 + 16 * static_cast<int>(i));
        label->setStatusTip(captions[i]->text());
        label->setToolTip(captions[i]->text());
        // A screen reader reads the number as the label's name and finds it by its caption.
        label->setAccessibleDescription(captions[i]->text());
        captions[i]->setBuddy(label);
        label->hide();
        results[i] = label;
    }
    Label10 = results[0];
    Label11 = results[1];
    Label12 = results[2];
    Label13 = results[3];
    Label14 = results[4];

    Image1 = new SvgPicture(QStringLiteral(":/pictures/circuit.svg"), client, Ink::WindowText);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(424, 11, 209, 188);
    Image1->setStatusTip(QStringLiteral(
        "Принципиальная схема симметричного мультивибратора на биполярных транзисторах"));
    Image1->setAccessibleName(Image1->statusTip());

    StatusBar1 = statusBar();
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setFixedHeight(kStatusBarHeight);
}

void TQuellarin::CreateMenu() {
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    auto* menuBarStyle = new MenuBarStyle;
    menuBarStyle->setParent(MainMenu1);
    MainMenu1->setStyle(menuBarStyle);

    Menu_Calculation = MakeMenu(this, "Menu_Calculation", QStringLiteral("Расч&ёт"),
                                QStringLiteral("Расчёт"), QStringLiteral("menu_calculation"));
    Menu_To_calculate = MakeAction(Menu_Calculation, "Menu_To_calculate",
                                   QStringLiteral("&Рассчитать!"), QKeySequence(Qt::Key_F9),
                                   QStringLiteral("Рассчитать!"), QStringLiteral("menu_calculate"));
    Menu_N1 = MakeSeparator(Menu_Calculation, "Menu_N1");
    Menu_To_save = MakeAction(
        Menu_Calculation, "Menu_To_save", QStringLiteral("Со&хранить как..."),
        QKeySequence(Qt::CTRL | Qt::Key_S),
        QStringLiteral("Сохранить исходные данные и результаты расчёта в текстовый файл"),
        QStringLiteral("menu_save"));
    Menu_N2 = MakeSeparator(Menu_Calculation, "Menu_N2");
    Menu_Exit = MakeAction(Menu_Calculation, "Menu_Exit", QStringLiteral("В&ыход"),
                           QKeySequence(Qt::CTRL | Qt::Key_Q), QStringLiteral("Выход"),
                           QStringLiteral("menu_exit"));

    Menu_Options = MakeMenu(this, "Menu_Options", QStringLiteral("Оп&ции"), QStringLiteral("Опции"),
                            QStringLiteral("menu_options"));
    Menu_Clearing_of_data =
        MakeAction(Menu_Options, "Menu_Clearing_of_data", QStringLiteral("О&чистка данных"),
                   QKeySequence(Qt::Key_Delete), QStringLiteral("Очистка данных"),
                   QStringLiteral("menu_clear"));
    Menu_Examples = MakeMenu(Menu_Options, "Menu_Examples", QStringLiteral("Пр&имеры"),
                             QStringLiteral("Примеры"), QStringLiteral("menu_examples"));
    Menu_Options->addMenu(Menu_Examples);
    Menu_The_low_frequency_multivibrator = MakeAction(
        Menu_Examples, "Menu_The_low_frequency_multivibrator",
        QStringLiteral("&Низкочастотный мультивибратор"), QKeySequence(Qt::Key_F4),
        QStringLiteral("Низкочастотный мультивибратор"), QStringLiteral("menu_example_low"));
    Menu_The_mid_frequency_multivibrator = MakeAction(
        Menu_Examples, "Menu_The_mid_frequency_multivibrator",
        QStringLiteral("Среднечастотный мультиви&братор"), QKeySequence(Qt::Key_F5),
        QStringLiteral("Среднечастотный мультивибратор"), QStringLiteral("menu_example_mid"));
    Menu_The_high_frequency_multivibrator = MakeAction(
        Menu_Examples, "Menu_The_high_frequency_multivibrator",
        QStringLiteral("&Высокочастотный мультивибратор"), QKeySequence(Qt::Key_F6),
        QStringLiteral("Высокочастотный мультивибратор"), QStringLiteral("menu_example_high"));

    Menu_The_information = MakeMenu(this, "Menu_The_information", QStringLiteral("Спр&авка"),
                                    QStringLiteral("Справка"), QStringLiteral("menu_information"));
    Menu_File_of_the_information =
        MakeAction(Menu_The_information, "Menu_File_of_the_information",
                   QStringLiteral("Файл &справки"), QKeySequence(Qt::Key_F1),
                   QStringLiteral("Открыть файл справки"), QStringLiteral("menu_help_file"));
    Menu_N3 = MakeSeparator(Menu_The_information, "Menu_N3");
    Menu_To_visit_a_site =
        MakeAction(Menu_The_information, "Menu_To_visit_a_site", QStringLiteral("Пос&етить сайт"),
                   QKeySequence(Qt::Key_F2), QStringLiteral("Посетить сайт автора"),
                   QStringLiteral("menu_site"));
    Menu_To_visit_a_forum =
        MakeAction(Menu_The_information, "Menu_To_visit_a_forum", QStringLiteral("Посетить &форум"),
                   QKeySequence(Qt::Key_F3), QStringLiteral("Посетить форум (ответы на вопросы)"),
                   QStringLiteral("menu_forum"));
    Menu_N4 = MakeSeparator(Menu_The_information, "Menu_N4");
    Menu_About_the_program =
        MakeAction(Menu_The_information, "Menu_About_the_program",
                   QStringLiteral("&О программе..."), QKeySequence(Qt::CTRL | Qt::Key_F1),
                   QStringLiteral("О программе"), QStringLiteral("menu_about"));

    MainMenu1->addMenu(Menu_Calculation);
    MainMenu1->addMenu(Menu_Options);
    MainMenu1->addMenu(Menu_The_information);

    connect(Menu_To_calculate, &QAction::triggered, this,
            Guarded(&TQuellarin::Menu_To_calculateClick));
    connect(Menu_To_save, &QAction::triggered, this, Guarded(&TQuellarin::Menu_To_saveClick));
    connect(Menu_File_of_the_information, &QAction::triggered, this,
            Guarded(&TQuellarin::Menu_File_of_the_informationClick));
    connect(Menu_To_visit_a_site, &QAction::triggered, this,
            Guarded(&TQuellarin::Menu_To_visit_a_siteClick));
    connect(Menu_To_visit_a_forum, &QAction::triggered, this,
            Guarded(&TQuellarin::Menu_To_visit_a_forumClick));
    connect(Menu_About_the_program, &QAction::triggered, this,
            Guarded(&TQuellarin::Menu_About_the_programClick));
    connect(Menu_Exit, &QAction::triggered, this, Guarded(&TQuellarin::Menu_ExitClick));
    connect(Menu_Clearing_of_data, &QAction::triggered, this,
            Guarded(&TQuellarin::Menu_Clearing_of_dataClick));
    connect(Menu_The_low_frequency_multivibrator, &QAction::triggered, this,
            Guarded(&TQuellarin::Menu_The_low_frequency_multivibratorClick));
    connect(Menu_The_mid_frequency_multivibrator, &QAction::triggered, this,
            Guarded(&TQuellarin::Menu_The_mid_frequency_multivibratorClick));
    connect(Menu_The_high_frequency_multivibrator, &QAction::triggered, this,
            Guarded(&TQuellarin::Menu_The_high_frequency_multivibratorClick));
}

void TQuellarin::UpdateWindowIcon() {
    // The wave is drawn in the window's text colour, like the circuit.
    setWindowIcon(InkedIcon(QStringLiteral(":/pictures/window_icon.svg"),
                            palette().color(QPalette::WindowText)));
}

void TQuellarin::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        UpdateWindowIcon();
}

bool TQuellarin::PointerRestsOnClosedTitle(const QString& tip) const {
    if (QApplication::activePopupWidget() != nullptr ||
        QApplication::mouseButtons() != Qt::NoButton) {
        return false;
    }
    const QPoint at = MainMenu1->mapFromGlobal(QCursor::pos());
    const QAction* title = MainMenu1->rect().contains(at) ? MainMenu1->actionAt(at) : nullptr;
    return title != nullptr && title->statusTip() == tip;
}

bool TQuellarin::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::ShortcutOverride: {
            // A line edit claims Del for itself; give it to the clear command instead. Shift+Del
            // and Ctrl+Del keep their meaning in the field.
            const auto* key = static_cast<QKeyEvent*>(event);
            const std::array<InputField*, 4> fields = Fields();
            const bool isField = std::find(fields.begin(), fields.end(), watched) != fields.end();
            if (isField && key->key() == Qt::Key_Delete &&
                (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                event->ignore();
                return true;
            }
            break;
        }
        case QEvent::StatusTip: {
            // Qt shows only a widget's own hint and clears the bar on leaving it; the bar should
            // show the hint of the nearest enclosing control that has one.
            if (watched == MainMenu1 &&
                PointerRestsOnClosedTitle(static_cast<QStatusTipEvent*>(event)->tip())) {
                // A title that is only pointed at opens nothing: the bar keeps the hint of the
                // window that holds the menu bar. A title chosen from the keyboard, or clicked
                // open, shows its own.
                StatusBar1->showMessage(statusTip());
                return true;
            }
            if (BelongsToMenus(watched)) {
                menuHint_ = event;  // travels on from the menu bar to this window
                break;
            }
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget == nullptr || widget->window() != this)
                break;
            if (QApplication::activePopupWidget() != nullptr) {
                // While a menu is open only the menus speak. The controls left as the menu opened
                // (this window among them) would otherwise clear the highlighted item's hint.
                if (event != menuHint_)
                    return true;
                break;
            }
            if (!static_cast<QStatusTipEvent*>(event)->tip().isEmpty())
                break;
            const QWidget* under = QApplication::widgetAt(QCursor::pos());
            if (under == nullptr || under->window() != this || BelongsToMenus(under))
                break;
            while (under != nullptr && under->statusTip().isEmpty())
                under = under->parentWidget();
            if (under != nullptr) {
                StatusBar1->showMessage(under->statusTip());
                return true;
            }
            break;
        }
        case QEvent::Enter: {
            // Entering a control without a hint of its own sends nothing: show its enclosing one.
            // The menu bar counts as a control here: over its bare part the window's hint stands.
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget == nullptr || widget->window() != this ||
                qobject_cast<const QMenu*>(watched) != nullptr || !widget->statusTip().isEmpty() ||
                QApplication::activePopupWidget() != nullptr) {
                break;
            }
            const QWidget* from = widget;
            while (from != nullptr && from->statusTip().isEmpty())
                from = from->parentWidget();
            if (from != nullptr)
                StatusBar1->showMessage(from->statusTip());
            break;
        }
        default:
            break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TQuellarin::ResetResultLabels() {
    for (QLabel* label : ResultLabels())
        label->hide();
    for (QLabel* label : ResultLabels()) {
        label->setText(QStringLiteral("0"));
        label->resize(label->sizeHint().width(), kRowHeight);
    }
}

std::array<std::string, 4> TQuellarin::FieldTexts() {
    return {Edit1->text().toStdString(), Edit2->text().toStdString(), Edit3->text().toStdString(),
            Edit4->text().toStdString()};
}

std::string TQuellarin::DecimalSeparator() {
    return QLocale::system().decimalPoint().toStdString();
}

void TQuellarin::SetResultCaption(std::size_t index, const std::string& text) {
    QLabel* label = ResultLabels().at(index);
    label->setText(QString::fromStdString(text));
    label->resize(label->sizeHint().width(), kRowHeight);
}

void TQuellarin::ShowResultLabels() {
    for (QLabel* label : ResultLabels())
        label->show();
}

void TQuellarin::ShowMessage(const std::string& text) {
    dialogs_.ShowMessage(this, QString::fromStdString(text));
}

void TQuellarin::Menu_To_calculateClick() {
    RunCalculateCommand(*this);
}

void TQuellarin::Menu_ExitClick() {
    QApplication::quit();
}

SaveFileDialog& TQuellarin::SaveDialog() {
    if (SaveDialog1 == nullptr) {
        SaveDialog1 = new SaveFileDialog(this);
        SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
        SaveDialog1->setWindowTitle(
            QStringLiteral("Сохранение исходных данных и результатов расчёта"));
        SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
        SaveDialog1->setFileMode(QFileDialog::AnyFile);
        SaveDialog1->setNameFilters(
            {QStringLiteral("Текстовые документы (*.txt)"), QStringLiteral("Все файлы (*.*)")});
        SaveDialog1->selectNameFilter(SaveDialog1->nameFilters().constFirst());
        SaveDialog1->setDefaultSuffix(QStringLiteral("txt"));
        // The question before replacing a file is the command's own.
        SaveDialog1->setOption(QFileDialog::DontConfirmOverwrite);
        SaveDialog1->setDirectory(startFolder_);
        SaveDialog1->selectFile(QStringLiteral("Save Quellarin"));
    }
    return *SaveDialog1;
}

void TQuellarin::Menu_To_saveClick() {
    SaveFileDialog& dialog = SaveDialog();
    const std::optional<QString> chosen = dialogs_.ChooseSaveFile(dialog);
    if (!chosen)
        return;
    const QString path = QFileInfo(*chosen).absoluteFilePath();
    dialog.selectFile(path);

    // Only a file counts; a folder of that name is left to fail at creation.
    const QFileInfo existing(path);
    if (existing.exists() && !existing.isDir() &&
        !dialogs_.ConfirmWarning(this, QStringLiteral("Перезаписать существующий файл ") +
                                           QDir::toNativeSeparators(path) + QStringLiteral(" ?"))) {
        return;
    }

    std::array<std::string, kReportFieldCount> fields;
    const std::array<InputField*, 4> edits = Fields();
    for (std::size_t i = 0; i < fields.size(); ++i)
        fields[i] = edits[i]->text().toStdString();
    std::array<std::string, kReportLabelCount> labels;
    const std::array<QLabel*, 5> results = ResultLabels();
    for (std::size_t i = 0; i < labels.size(); ++i)
        labels[i] = results[i]->text().toStdString();

    switch (WriteReportFile(QFile::encodeName(path).toStdString(),
                            ReportBytes(ReportLines(fields, labels)))) {
        case ReportWriteResult::Written:
            break;
        case ReportWriteResult::CannotCreate:
            dialogs_.ShowMessage(this, kCannotCreateMessage);
            break;
        case ReportWriteResult::CannotWrite:
            dialogs_.ShowMessage(this, kCannotWriteMessage);
            break;
    }
}

void TQuellarin::Menu_File_of_the_informationClick() {
    // The help file lies beside the program; the program's folder stays the current directory.
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    const QFileInfo help(QDir::current().absoluteFilePath(kHelpFileName));
    if (help.exists() && !help.isDir()) {
        dialogs_.OpenDocument(this, QUrl::fromLocalFile(help.absoluteFilePath()));
        return;
    }
    const QString quoted = u'"' + kHelpFileName + u'"';
    dialogs_.ShowMessage(
        this, QStringLiteral("Файл справки ") + quoted +
                  QStringLiteral(" в папке с исполняемым файлом не найден. Для исправления "
                                 "данной ситуации либо переустановите программу, либо найдите "
                                 "файл ") +
                  quoted +
                  QStringLiteral(" и самостоятельно поместите его в папку с данной программой."));
}

void TQuellarin::Menu_To_visit_a_siteClick() {
    dialogs_.OpenDocument(this, SiteAddress());
}

void TQuellarin::Menu_To_visit_a_forumClick() {
    dialogs_.OpenDocument(this, ForumAddress());
}

void TQuellarin::Menu_About_the_programClick() {
    // A fresh window each time, so its clock starts again from "Время"; destroyed on closing.
    TAbout_program window(
        SiteAddress(),
        [this](QWidget* owner, const QUrl& address) { dialogs_.OpenDocument(owner, address); },
        this);
    About_program = &window;
    RunModal(window);
    About_program = nullptr;
}

void TQuellarin::FillFields(const std::array<QString, 4>& texts) {
    // Each field that really changes reports it (Edit1Change); the reset after covers the case
    // where none did.
    const std::array<InputField*, 4> fields = Fields();
    for (std::size_t i = 0; i < fields.size(); ++i)
        fields[i]->setText(texts[i]);
    ResetResultLabels();
}

void TQuellarin::Menu_Clearing_of_dataClick() {
    if (!dialogs_.ConfirmWarning(this, kClearQuestion))
        return;
    const QString zero = QStringLiteral("0");
    FillFields({zero, zero, zero, zero});
}

void TQuellarin::ApplyExample(double gain, double current, double voltage, double frequency) {
    if (!dialogs_.ConfirmWarning(this, kExampleQuestion))
        return;
    const std::string separator = DecimalSeparator();
    auto text = [&separator](double value) {
        return QString::fromStdString(FormatGeneral(value, separator));
    };
    FillFields({text(gain), text(current), text(voltage), text(frequency)});
}

void TQuellarin::Menu_The_low_frequency_multivibratorClick() {
    ApplyExample(40, 15, 4.5, 0.002);
}

void TQuellarin::Menu_The_mid_frequency_multivibratorClick() {
    ApplyExample(25, 8, 7, 10);
}

void TQuellarin::Menu_The_high_frequency_multivibratorClick() {
    ApplyExample(10, 1.2, 1.5, 490);
}

void TQuellarin::Edit1Change() {
    ResetResultLabels();
}

void TQuellarin::ReportException() {
    QString message;
    try {
        throw;
    } catch (const std::exception& error) {
        message = QString::fromUtf8(error.what());
    } catch (...) {
    }
    dialogs_.ShowError(this, ErrorBoxText(message));
}

}  // namespace quellarin
