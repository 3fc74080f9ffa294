// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "check_app/check_window.h"

#include "calc/field_captions.h"
#include "check/check_request.h"
#include "check/check_simulation.h"
#include "check/protection_diode.h"
#include "check/separator.h"
#include "check/transistor_choice.h"
#include "check_app/bom_panel.h"
#include "check_app/check_host.h"
#include "check_app/check_settings.h"
#include "check_app/monte_carlo_panel.h"
#include "check_app/simulation_panel.h"
#include "check_app/value_labels.h"
#include "report/report_file_reader.h"
#include "text/number_text.h"
#include "text/quantity_format.h"
#include "text/units.h"
#include "widgets/announcement.h"
#include "widgets/help_file.h"
#include "widgets/input_field.h"
#include "widgets/scroll_area_accessible.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace quellarin {
namespace {

const QString kPrompt =
    QStringLiteral("Введите исходные данные или откройте отчёт, сохранённый Quellarin (Ctrl+O).");

// The help page of the check (help/check.html), which F1 opens.
const QString kCheckHelpTopic = QStringLiteral("check.html");

QString Q(std::string_view text) {
    return FromUtf8(text);
}

// The caption with a mnemonic before the first `letters`: "З&апас насыщения".
QString Marked(std::string_view caption, std::u16string_view letters) {
    QString text = Q(caption);
    const qsizetype at = text.indexOf(QStringView(letters));
    Q_ASSERT(at >= 0);
    return text.insert(at, u'&');
}

// Mnemonics: the first letter of each field; for the options the letters that no other control
// of the window takes (the buttons take О and К, the menus Ф and С).
const std::array<std::u16string_view, 4> kFieldMnemonics = {u"Значения", u"Токи", u"Выходное",
                                                            u"Частота"};
const std::array<std::u16string_view, kNumericOptionCount> kOptionMnemonics = {
    u"апас", u"Допуск", u"енсаторов", u"устимое"};

std::string RegionalSeparator() {
    return QLocale::system().decimalPoint().toStdString();
}

// The single local file of a drag, if that is what it carries.
QString DraggedFile(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls() || data->urls().size() != 1)
        return {};
    const QUrl url = data->urls().constFirst();
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

}  // namespace

CheckWindow::CheckWindow(CheckHost& host, QWidget* parent) : QMainWindow(parent), host_(host) {
    setObjectName(QStringLiteral("QuellarinCheck"));
    setWindowTitle(FromUtf8(kCheckTitle));
    setWindowIcon(QIcon(QStringLiteral(":/check/quellarin-check.svg")));
    setAcceptDrops(true);
    // The pages scroll; a screen reader must be able to walk them while a scroll bar comes or
    // goes (a window resized, a longer list of warnings).
    InstallScrollAreaAccessibility();

    auto* content = new QWidget;
    auto* columns = new QHBoxLayout(content);
    const std::vector<QWidget*> results = BuildResults();
    auto* left = new QVBoxLayout;
    left->addWidget(BuildInputs());
    left->addWidget(results.front());  // the ideal values, as the main window shows them
    left->addWidget(BuildOptions());

    // The commands beside the fields.
    auto* commands = new QHBoxLayout;
    auto* open = new QPushButton(QStringLiteral("&Открыть отчёт…"));
    open->setObjectName(QStringLiteral("openButton"));
    connect(open, &QPushButton::clicked, this, &CheckWindow::OpenCommand);
    copyButton_ = new QPushButton(QStringLiteral("&Копировать"));
    copyButton_->setObjectName(QStringLiteral("copyButton"));
    copyButton_->setToolTip(QStringLiteral("Копировать всю проверку в буфер обмена"));
    connect(copyButton_, &QPushButton::clicked, this, &CheckWindow::CopyCommand);
    commands->addWidget(open);
    commands->addWidget(copyButton_);
    commands->addStretch();
    left->addLayout(commands);
    left->addStretch();

    // The right column holds the results or, while the inputs are refused, the one message in
    // their place: two pages of one stack, as tall as the taller, so that nothing below or beside
    // them moves and the page's scroll bar neither comes nor goes as the user types. The
    // warnings come first, where a small screen shows them without scrolling.
    auto* resultsPage = new QWidget;
    resultsPage->setObjectName(QStringLiteral("resultsPage"));
    auto* resultsColumn = new QVBoxLayout(resultsPage);
    resultsColumn->setContentsMargins(0, 0, 0, 0);
    resultsColumn->addWidget(results.back());
    for (std::size_t i = 1; i + 1 < results.size(); ++i)
        resultsColumn->addWidget(results[i]);
    resultsColumn->addStretch();
    auto* messagePage = new QWidget;
    auto* messageColumn = new QVBoxLayout(messagePage);
    messageColumn->setContentsMargins(0, 0, 0, 0);
    messageColumn->addWidget(message_);
    messageColumn->addStretch();
    right_ = new QStackedWidget;
    right_->setObjectName(QStringLiteral("rightColumn"));
    right_->addWidget(resultsPage);
    right_->addWidget(messagePage);
    columns->addLayout(left, 2);
    columns->addWidget(right_, 3);
    refusalNotice_ = new Announcement(this);

    // The check in a scroll area of its own and the simulation beside it in a second tab: each
    // gets the whole window, which then fits a 1366 × 768 screen.
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("checkPage"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    simulation_ = new SimulationPanel(host_);
    tabs_ = new QTabWidget;
    tabs_->setObjectName(QStringLiteral("tabs"));
    tabs_->setDocumentMode(true);
    tabs_->addTab(scroll, QStringLiteral("Проверка"));
    // The other tabs scroll too, so that no page holds the window wider or taller than a small
    // screen (1280 × 1024 at twice the scale is 640 × 512 points).
    // The areas take no keyboard focus, where each would be a Tab stop that shows nothing.
    const auto scrolled = [](QWidget* page) {
        auto* area = new QScrollArea;
        area->setWidgetResizable(true);
        area->setFrameShape(QFrame::NoFrame);
        area->setFocusPolicy(Qt::NoFocus);
        area->setWidget(page);
        return area;
    };
    tabs_->addTab(scrolled(simulation_), QStringLiteral("Моделирование"));
    monteCarlo_ = new MonteCarloPanel(host_, [this] { return simulation_->CurrentChoice(); });
    tabs_->addTab(scrolled(monteCarlo_), QStringLiteral("Разброс (Монте-Карло)"));
    bom_ = new BomPanel(host_);
    bom_->setObjectName(QStringLiteral("bomPage"));
    tabs_->addTab(scrolled(bom_), QStringLiteral("Перечень элементов"));
    setCentralWidget(tabs_);
    BuildMenus();
    connect(simulation_, &SimulationPanel::Requested, this, &CheckWindow::ShowSimulationTab);
    connect(monteCarlo_, &MonteCarloPanel::Started, this, [this] { tabs_->setCurrentIndex(2); });
    connect(simulation_, &SimulationPanel::ResultsChanged, this,
            [this] { copyAction_->setEnabled(!checkText_.isEmpty()); });

    for (InputField* field : fields_) {
        connect(field, &QLineEdit::textChanged, this, [this] {
            if (!loading_)
                loaded_.reset();
            Recompute();
        });
    }
    for (InputField* option : options_)
        connect(option, &QLineEdit::textChanged, this, &CheckWindow::Recompute);
    Restore();
    limitFromChoice_ = ChosenTransistorLimit();
    for (InputField* option : options_)
        connect(option, &QLineEdit::textChanged, this, &CheckWindow::Remember);
    // Before the check is made again for the new transistor, so that it is made with its limit.
    connect(transistor_, &QComboBox::currentIndexChanged, this,
            &CheckWindow::FollowTransistorLimit);
    for (QComboBox* combo : {resistors_, capacitors_, transistor_, diode_}) {
        connect(combo, &QComboBox::currentIndexChanged, this, &CheckWindow::Recompute);
        connect(combo, &QComboBox::currentIndexChanged, this, &CheckWindow::Remember);
    }
    Recompute();
    // Typing starts in the first field, not on the tab bar.
    fields_.front()->setFocus();
}

CheckWindow::~CheckWindow() = default;

QWidget* CheckWindow::BuildInputs() {
    auto* box = new QGroupBox(Q(kInputsTitle));
    auto* form = new QFormLayout(box);
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        auto* field = new InputField(QString());
        field->setObjectName(QStringLiteral("field%1").arg(i + 1));
        field->setAccessibleName(Q(kFieldCaptions[i]));
        auto* caption = new QLabel(Marked(kFieldCaptions[i], kFieldMnemonics[i]));
        caption->setBuddy(field);
        form->addRow(caption, field);
        fields_[i] = field;
    }
    source_ = new QLabel;
    source_->setObjectName(QStringLiteral("source"));
    source_->setWordWrap(true);
    form->addRow(source_);
    return box;
}

QWidget* CheckWindow::BuildOptions() {
    auto* box = new QGroupBox(Q(kOptionsTitle));
    auto* form = new QFormLayout(box);
    const auto addSeries = [form](QComboBox*& combo, const char* name, std::string_view caption,
                                  std::u16string_view mnemonic, std::span<const Series> list,
                                  Series chosen) {
        combo = new QComboBox;
        combo->setObjectName(QString::fromLatin1(name));
        combo->setAccessibleName(Q(caption));
        for (const Series series : list)
            combo->addItem(Q(SeriesName(series)), static_cast<int>(series));
        combo->setCurrentIndex(combo->findData(static_cast<int>(chosen)));
        auto* label = new QLabel(Marked(caption, mnemonic));
        label->setBuddy(combo);
        form->addRow(label, combo);
    };
    addSeries(resistors_, "resistors", kResistorSeriesCaption, u"резисторов",
              kResistorSeriesChoices, CheckOptions{}.resistors);
    addSeries(capacitors_, "capacitors", kCapacitorSeriesCaption, u"нденсаторов",
              kCapacitorSeriesChoices, CheckOptions{}.capacitors);

    // The transistor: the generic one of h21э, or a library part (their gain and fT at the
    // design's current are filled in by Recompute); and the protection diode.
    transistor_ = new QComboBox;
    transistor_->setObjectName(QStringLiteral("transistor"));
    transistor_->setAccessibleName(QStringLiteral("Транзистор"));
    transistor_->addItem(QStringLiteral("обобщённый, усиление h21э"), QString());
    for (const LibraryTransistor& part : LibraryTransistors())
        transistor_->addItem(Q(part.part->name), Q(part.part->name));
    auto* transistorLabel = new QLabel(QStringLiteral("Транз&истор"));
    transistorLabel->setBuddy(transistor_);
    form->addRow(transistorLabel, transistor_);
    diode_ = new QComboBox;
    diode_->setObjectName(QStringLiteral("diode"));
    diode_->setAccessibleName(QStringLiteral("Защитный диод"));
    const std::string diodeName = parts::ProtectionDiodePart().name;
    diode_->addItem(QStringLiteral("нет"), static_cast<int>(sim::ProtectionDiode::None));
    diode_->addItem(QStringLiteral("%1 последовательно с эмиттером").arg(Q(diodeName)),
                    static_cast<int>(sim::ProtectionDiode::Emitter));
    diode_->addItem(QStringLiteral("%1 последовательно с базой").arg(Q(diodeName)),
                    static_cast<int>(sim::ProtectionDiode::Base));
    auto* diodeLabel = new QLabel(QStringLiteral("За&щитный диод"));
    diodeLabel->setBuddy(diode_);
    form->addRow(diodeLabel, diode_);

    const std::array<std::string, kNumericOptionCount> defaults =
        DefaultOptionTexts(RegionalSeparator());
    for (std::size_t i = 0; i < options_.size(); ++i) {
        const NumericOption option = kNumericOptions[i];
        auto* field = new InputField(Q(defaults[i]));
        field->setObjectName(Q(NumericOptionName(option)));
        field->setAccessibleName(Q(NumericOptionCaption(option)));
        auto* label = new QLabel(Marked(NumericOptionCaption(option), kOptionMnemonics[i]));
        label->setBuddy(field);
        form->addRow(label, field);
        options_[i] = field;
    }
    return box;
}

std::vector<QWidget*> CheckWindow::BuildResults() {
    // The one message of a refused input stands where the results would be.
    message_ = new QLabel;
    message_->setObjectName(QStringLiteral("message"));
    message_->setWordWrap(true);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    message_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont bold = message_->font();
    bold.setBold(true);
    message_->setFont(bold);

    // The values of the sections in the right-hand column start in one column, whichever box
    // they are in; the first section stands on the left.
    int captionWidth = 0;
    for (const CheckSection& section : CheckSections().subspan(1)) {
        for (const CheckRow& row : section.rows)
            captionWidth = std::max(captionWidth, fontMetrics().horizontalAdvance(Q(row.caption)));
    }

    std::vector<QWidget*> boxes;
    const std::span<const CheckSection> sections = CheckSections();
    for (std::size_t s = 0; s < sections.size(); ++s) {
        auto* box = new QGroupBox(Q(sections[s].title));
        auto* grid = new QGridLayout(box);
        grid->setColumnStretch(1, 1);
        if (s > 0)
            grid->setColumnMinimumWidth(0, captionWidth);
        std::vector<ResultRow> rows;
        for (std::size_t r = 0; r < sections[s].rows.size(); ++r) {
            auto* caption = new QLabel(Q(sections[s].rows[r].caption));
            QLabel* value = ValueLabel(QStringLiteral("value_%1_%2").arg(s).arg(r));
            const int row = static_cast<int>(r);
            grid->addWidget(caption, row, 0, Qt::AlignLeft | Qt::AlignTop);
            grid->addWidget(value, row, 1, Qt::AlignTop);
            rows.push_back({caption, value});
        }
        rows_.push_back(std::move(rows));
        boxes.push_back(box);
    }

    auto* box = new QGroupBox(Q(kWarningsTitle));
    auto* warnings = new QVBoxLayout(box);
    warnings_ = ValueLabel(QStringLiteral("warnings"));
    warnings->addWidget(warnings_);
    boxes.push_back(box);
    return boxes;
}

void CheckWindow::BuildMenus() {
    struct Command {
        QMenu* menu;
        QString caption;
        QKeySequence key;
        QString tip;
        void (CheckWindow::*handler)();
        const char* name;
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&Файл"));
    QMenu* simulation = menuBar()->addMenu(QStringLiteral("&Моделирование"));
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Справка"));
    // The simulation's commands are its tab's own; the menu shows them, the commands and the
    // exports apart.
    const QList<QAction*> simulationActions = simulation_->Actions();
    simulation->addActions(simulationActions.mid(0, 2));
    simulation->addSeparator();
    simulation->addActions(simulationActions.mid(2));
    const Command commands[] = {
        {file, QStringLiteral("&Открыть отчёт…"), QKeySequence(Qt::CTRL | Qt::Key_O),
         QStringLiteral("Прочитать исходные данные из отчёта, сохранённого Quellarin"),
         &CheckWindow::OpenCommand, "openAction"},
        {file, QStringLiteral("&Копировать проверку"),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C),
         QStringLiteral("Копировать всю проверку в буфер обмена как текст"),
         &CheckWindow::CopyCommand, "copyAction"},
        {file, QStringLiteral("В&ыход"), QKeySequence(Qt::CTRL | Qt::Key_Q),
         QStringLiteral("Выход"), nullptr, "quitAction"},
        {help, QStringLiteral("Файл &справки"), QKeySequence(Qt::Key_F1),
         QStringLiteral("Открыть файл справки"), &CheckWindow::HelpCommand, "helpAction"},
    };
    for (const Command& command : commands) {
        if (command.handler == nullptr)
            command.menu->addSeparator();
        QAction* action = command.menu->addAction(command.caption);
        action->setObjectName(QString::fromLatin1(command.name));
        action->setShortcut(command.key);
        action->setStatusTip(command.tip);
        if (command.handler != nullptr)
            connect(action, &QAction::triggered, this, command.handler);
        else
            connect(action, &QAction::triggered, this, &QWidget::close);
        if (command.handler == &CheckWindow::CopyCommand)
            copyAction_ = action;
    }
}

void CheckWindow::Apply(const CommandLine& line) {
    const std::string regional = RegionalSeparator();
    // The options first; without operands nothing is read, so there is no message to give.
    CommandLine options = line;
    options.operands.clear();
    // What it does not give stays as the user left it last time.
    const CheckRequest given = std::get<CheckRequest>(RequestFromCommandLine(options, regional));
    if (line.resistors)
        resistors_->setCurrentIndex(resistors_->findData(static_cast<int>(given.resistors)));
    if (line.capacitors)
        capacitors_->setCurrentIndex(capacitors_->findData(static_cast<int>(given.capacitors)));
    const std::size_t reverse = static_cast<std::size_t>(NumericOption::ReverseLimit);
    for (std::size_t i = 0; i < options_.size(); ++i) {
        if (line.optionTexts[i] || (i == reverse && line.transistor))
            options_[i]->setText(Q(given.optionTexts[i]));
    }
    if (line.transistor) {
        const int index =
            transistor_->findData(Q(given.transistorPart), Qt::UserRole, Qt::MatchFixedString);
        if (index >= 0)
            transistor_->setCurrentIndex(index);
    }
    if (line.diode)
        diode_->setCurrentIndex(diode_->findData(static_cast<int>(*line.diode)));

    if (line.operands.size() == 1) {
        OpenReport(QFile::decodeName(QByteArray::fromStdString(line.operands.front())));
    } else if (line.operands.size() == 4) {
        Load(std::get<CheckRequest>(RequestFromCommandLine(line, regional)).source);
    }
    simulation_->Apply(line);
    monteCarlo_->Apply(line);
    if (line.simulate)
        simulation_->Simulate();
    if (line.monteCarloRuns)
        monteCarlo_->Start();
}

void CheckWindow::OpenReport(const QString& path) {
    const std::string shown = QDir::toNativeSeparators(path).toStdString();
    const ReportFileResult report = ReadReportFile(QFile::encodeName(path).toStdString(), shown);
    if (const auto* message = std::get_if<std::string>(&report)) {
        // The fields keep what they hold, and so does the check made from them.
        TellAboutOpening(Q(*message));
        return;
    }
    CheckSource source;
    source.origin = InputOrigin::Report;
    source.reportPath = shown;
    source.fieldTexts = std::get<ReportFields>(report);
    const auto& texts = source.fieldTexts;
    const std::array<std::string_view, 4> views = {texts[0], texts[1], texts[2], texts[3]};
    source.readSeparator = ChooseSeparator(views, RegionalSeparator());
    Load(source);
}

void CheckWindow::Load(const CheckSource& source) {
    // The fields read with the regional separator: a report written with the other one is
    // shown with it replaced, which reads as the same numbers.
    const std::string regional = RegionalSeparator();
    loading_ = true;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        fields_[i]->setText(
            Q(ReplaceSeparator(source.fieldTexts[i], source.readSeparator, regional)));
    }
    loading_ = false;
    loaded_ = source;
    Recompute();
}

void CheckWindow::Recompute() {
    const std::string regional = RegionalSeparator();
    CheckRequest request;
    request.source.origin = InputOrigin::Typed;
    for (std::size_t i = 0; i < fields_.size(); ++i)
        request.source.fieldTexts[i] = fields_[i]->text().toStdString();
    request.source.readSeparator = regional;
    request.resistors = static_cast<Series>(resistors_->currentData().toInt());
    request.capacitors = static_cast<Series>(capacitors_->currentData().toInt());
    for (std::size_t i = 0; i < options_.size(); ++i)
        request.optionTexts[i] = options_[i]->text().toStdString();
    request.optionSeparator = regional;
    request.transistorPart = transistor_->currentData().toString().toStdString();
    request.diode = static_cast<sim::ProtectionDiode>(diode_->currentData().toInt());

    const CheckSource& shownSource = loaded_ ? *loaded_ : request.source;
    QString described = Q(DescribeSource(shownSource));
    if (loaded_ && loaded_->readSeparator != regional)
        described += QStringLiteral("; в полях он заменён на «%1»").arg(Q(regional));
    source_->setText(QStringLiteral("Исходные данные ") + described + u'.');

    // Empty fields are a check not yet begun rather than a mistake.
    if (std::all_of(fields_.begin(), fields_.end(),
                    [](const InputField* field) { return field->text().isEmpty(); })) {
        ShowRefusal(kPrompt);
        return;
    }
    const CheckOutcome outcome = RunCheckRequest(request, regional);
    if (const auto* message = std::get_if<std::string>(&outcome)) {
        ShowRefusal(Q(*message));
        return;
    }
    const DesignCheck& check = std::get<DesignCheck>(outcome);
    simulation_->SetCheck(check);
    bom_->SetCheck(check, regional);
    DescribeTransistors(DesignCollectorA(check), DesignCollectorV(check));
    monteCarlo_->SetCheck(check);
    right_->setCurrentIndex(0);
    refusalNotice_->Withdraw();
    announced_.clear();
    const std::span<const CheckSection> sections = CheckSections();
    for (std::size_t s = 0; s < sections.size(); ++s) {
        for (std::size_t r = 0; r < sections[s].rows.size(); ++r)
            SetValue(rows_[s][r], Q(sections[s].rows[r].value(check, regional)));
    }
    QStringList warnings;
    for (const Warning& warning : check.warnings)
        warnings << QStringLiteral("• ") + Q(warning.text);
    warnings_->setText(warnings.join(u'\n'));
    warnings_->setAccessibleName(Q(kWarningsTitle) + QStringLiteral(": ") + warnings.join(u' '));
    checkText_ = Q(CheckText(shownSource, check, regional));
    copyAction_->setEnabled(true);
    copyButton_->setEnabled(true);
}

void CheckWindow::ShowRefusal(const QString& message) {
    simulation_->SetCheck(std::nullopt);
    bom_->SetCheck(std::nullopt, RegionalSeparator());
    monteCarlo_->SetCheck(std::nullopt);
    message_->setText(message);
    message_->setAccessibleName(message);
    right_->setCurrentIndex(1);
    // A screen reader hears a refusal as it comes, once; the prompt is no refusal, and nor is
    // what the fields go through while a report or the command line fills them.
    if (message != kPrompt && message != announced_ && !loading_ && isVisible())
        refusalNotice_->Announce(message);
    announced_ = message;
    // The ideal values beside the fields go blank; the results page, out of sight, keeps its
    // size until the next check.
    for (ResultRow& row : rows_.front())
        SetValue(row, kNoValue);
    checkText_.clear();
    copyAction_->setEnabled(false);
    copyButton_->setEnabled(false);
}

void CheckWindow::DescribeTransistors(double collectorA, double collectorEmitterV) {
    const std::string regional = RegionalSeparator();
    const std::vector<LibraryTransistor> parts = LibraryTransistors();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const TransistorFigures figures = FiguresAt(parts[i].model, collectorA, collectorEmitterV);
        QString text = QStringLiteral("%1 — h21э %2")
                           .arg(Q(parts[i].part->name), Q(FormatNumber(figures.gain, 3, regional)));
        if (figures.cutoffHz)
            text += QStringLiteral(", fгр ") +
                    Q(FormatQuantity(*figures.cutoffHz, Unit::Hertz, regional));
        transistor_->setItemText(static_cast<int>(i) + 1, text);
    }
    transistor_->setToolTip(QStringLiteral("Усиление и граничная частота при токе коллектора ") +
                            Q(MessageNumber(collectorA * 1e3, regional)) + QStringLiteral(" мА"));
}

QString CheckWindow::ChosenTransistorLimit() const {
    return Q(FormatShortest(ReverseLimitFor(transistor_->currentData().toString().toStdString()),
                            RegionalSeparator()));
}

void CheckWindow::FollowTransistorLimit() {
    InputField* limit = options_[static_cast<std::size_t>(NumericOption::ReverseLimit)];
    const QString chosen = ChosenTransistorLimit();
    // An empty field holds no limit of the user's either.
    if (limit->text().isEmpty() || limit->text() == limitFromChoice_)
        limit->setText(chosen);
    limitFromChoice_ = chosen;
}

void CheckWindow::Restore() {
    const RememberedOptions remembered = LoadCheckSettings();
    const std::string regional = RegionalSeparator();
    restoring_ = true;
    if (remembered.resistors) {
        if (const int index = resistors_->findData(static_cast<int>(*remembered.resistors));
            index >= 0)
            resistors_->setCurrentIndex(index);
    }
    if (remembered.capacitors) {
        if (const int index = capacitors_->findData(static_cast<int>(*remembered.capacitors));
            index >= 0)
            capacitors_->setCurrentIndex(index);
    }
    for (std::size_t i = 0; i < options_.size(); ++i) {
        if (!remembered.optionTexts[i])
            continue;
        // Kept as typed; under another regional separator it reads with this one.
        const std::string& text = *remembered.optionTexts[i];
        const std::array<std::string_view, 1> one = {text};
        options_[i]->setText(Q(ReplaceSeparator(text, ChooseSeparator(one, regional), regional)));
    }
    if (remembered.transistorPart) {
        const int index = transistor_->findData(Q(*remembered.transistorPart));
        if (index >= 0)
            transistor_->setCurrentIndex(index);
    }
    if (remembered.diode)
        diode_->setCurrentIndex(diode_->findData(static_cast<int>(*remembered.diode)));
    restoring_ = false;
}

void CheckWindow::Remember() {
    if (restoring_)
        return;
    RememberedOptions options;
    options.resistors = static_cast<Series>(resistors_->currentData().toInt());
    options.capacitors = static_cast<Series>(capacitors_->currentData().toInt());
    for (std::size_t i = 0; i < options_.size(); ++i)
        options.optionTexts[i] = options_[i]->text().toStdString();
    options.transistorPart = transistor_->currentData().toString().toStdString();
    options.diode = static_cast<sim::ProtectionDiode>(diode_->currentData().toInt());
    SaveCheckSettings(options);
}

void CheckWindow::SetValue(ResultRow& row, const QString& value) {
    quellarin::SetValue(row.value, row.caption->text(), value);
}

QString CheckWindow::CheckAsText() const {
    if (checkText_.isEmpty())
        return {};
    return checkText_ + simulation_->SimulationAsText();
}

void CheckWindow::ShowSimulationTab() {
    tabs_->setCurrentIndex(1);
}

void CheckWindow::OpenCommand() {
    if (const std::optional<QString> path = host_.ChooseReportFile(this))
        OpenReport(*path);
}

void CheckWindow::CopyCommand() {
    if (!checkText_.isEmpty())
        QGuiApplication::clipboard()->setText(CheckAsText());
}

void CheckWindow::HelpCommand() {
    if (const std::optional<QUrl> help = LocateHelpFile()) {
        host_.OpenHelp(this, *help, kCheckHelpTopic);
        return;
    }
    host_.ShowMessage(this, HelpFileMissingMessage());
}

void CheckWindow::TellAboutOpening(const QString& message) {
    // Before the window is on screen (a report named on the command line), the box waits for it.
    if (!isVisible()) {
        pendingMessage_ = message;
        return;
    }
    host_.ShowMessage(this, message);
}

void CheckWindow::showEvent(QShowEvent* event) {
    // As large as the check needs, within the screen, the first time it is shown, once the
    // command line has filled it; the scroll area takes over below that.
    if (!sized_) {
        sized_ = true;
        QWidget* content = static_cast<QScrollArea*>(tabs_->widget(0))->widget();
        // The check's page is measured on show; --simulate may have turned to the other one.
        QWidget* current = tabs_->currentWidget();
        tabs_->setCurrentIndex(0);
        const int width = content->sizeHint().width();
        const int height = std::max(content->heightForWidth(width), content->sizeHint().height());
        const QSize wanted(
            width + 2 * style()->pixelMetric(QStyle::PM_ScrollBarExtent),
            height + menuBar()->sizeHint().height() + tabs_->tabBar()->sizeHint().height());
        // A tenth of the screen's height is left free; its width goes to the check where it
        // needs it (a dark theme's larger font on a 1280-point-wide screen), but for the frame,
        // so that the columns do not scroll sideways.
        QSize room = wanted;
        if (screen() != nullptr) {
            const QSize available = screen()->availableSize();
            room = QSize(available.width() * 49 / 50, available.height() * 9 / 10);
        }
        resize(wanted.boundedTo(room));
        tabs_->setCurrentWidget(current);
    }
    QMainWindow::showEvent(event);
    if (!pendingMessage_.isEmpty()) {
        QTimer::singleShot(0, this,
                           [this, message = pendingMessage_] { host_.ShowMessage(this, message); });
        pendingMessage_.clear();
    }
}

void CheckWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!DraggedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void CheckWindow::dropEvent(QDropEvent* event) {
    const QString path = DraggedFile(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    OpenReport(path);
}

}  // namespace quellarin
