// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "check_app/simulation_panel.h"

#include "check_app/check_host.h"
#include "check_app/field_edges.h"
#include "check_app/value_labels.h"
#include "check_app/waveform_view.h"
#include "posix/file_writer.h"
#include "sim/model_file.h"
#include "sim/waveform.h"
#include "text/quantity_format.h"
#include "widgets/bounded_text_edit.h"

#include <QAction>
#include <QBuffer>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace quellarin {
namespace {

// Shown by Reset as plain text when there is no accepted check, and in bold by Simulate when F9 is
// pressed without one.
const QString kNoCheck = QStringLiteral(
    "Моделировать можно, когда исходные данные и параметры проверки приняты (вкладка "
    "«Проверка»).");
const QString kReady = QStringLiteral("Нажмите «Моделировать» (F9).");
const QString kCannotCreate = QStringLiteral(
    "Не удалось создать файл «%1»: возможно, папка или файл защищены от записи, или на этом "
    "месте папка.");
const QString kCannotWrite = QStringLiteral(
    "Не удалось записать файл «%1»: возможно, носитель заполнен. Прежний файл, если он был, не "
    "изменён.");

// The bar counts in thousandths, so a reported fraction of 0.4567 sets it to 456.
constexpr int kProgressSteps = 1000;
// Tick refreshes the elapsed time at this interval while a run goes.
constexpr std::chrono::milliseconds kTickInterval{100};

// Turns the UTF-8 captions shared with the text output into Qt strings.
QString Caption(std::string_view caption) {
    return FromUtf8(caption);
}

}  // namespace

// separator_ comes from the system locale's decimal point and is used for every number the panel
// reads or writes; timeLimit_ starts at the default run limit until SetTimeLimit changes it for
// later runs.
SimulationPanel::SimulationPanel(CheckHost& host, QWidget* parent)
    : QWidget(parent),
      host_(host),
      separator_(QLocale::system().decimalPoint().toStdString()),
      timeLimit_(sim::RunLimits{}.timeLimit) {
    setObjectName(QStringLiteral("simulationPanel"));
    // The actions must exist before the buttons, whose tooltips read the actions' status tips and
    // whose save menu holds four of them.
    BuildActions();

    // What to simulate, the commands and the values in a column on the left; the waveforms, what
    // a designer reads off, take the whole height beside them, as wide as the user drags the
    // splitter.
    auto* commands = new QHBoxLayout;
    simulateButton_ = new QPushButton(QStringLiteral("Мо&делировать"));
    simulateButton_->setObjectName(QStringLiteral("simulateButton"));
    simulateButton_->setToolTip(simulateAction_->statusTip() + QStringLiteral(" (F9)"));
    connect(simulateButton_, &QPushButton::clicked, this, &SimulationPanel::Simulate);
    cancelButton_ = new QPushButton(QStringLiteral("Отм&енить"));
    cancelButton_->setObjectName(QStringLiteral("cancelButton"));
    cancelButton_->setToolTip(cancelAction_->statusTip() + QStringLiteral(" (Esc)"));
    connect(cancelButton_, &QPushButton::clicked, this, &SimulationPanel::Cancel);
    saveButton_ = new QPushButton(QStringLiteral("Со&хранить"));
    saveButton_->setObjectName(QStringLiteral("saveButton"));
    auto* saveMenu = new QMenu(saveButton_);
    saveMenu->addActions({netlistAction_, pngAction_, svgAction_, csvAction_});
    saveButton_->setMenu(saveMenu);
    progress_ = new QProgressBar;
    progress_->setObjectName(QStringLiteral("progress"));
    progress_->setAccessibleName(QStringLiteral("Ход моделирования"));
    progress_->setRange(0, kProgressSteps);
    progress_->setValue(0);
    elapsed_ = new QLabel;
    elapsed_->setObjectName(QStringLiteral("elapsed"));
    // Wide enough for the longest text Tick writes, so the bar does not shift each time the time
    // grows a digit.
    elapsed_->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("прошло 00,0 с")));
    commands->addWidget(simulateButton_);
    commands->addWidget(cancelButton_);
    commands->addWidget(saveButton_);
    commands->addStretch();
    auto* running = new QHBoxLayout;
    running->addWidget(progress_, 1);
    running->addWidget(elapsed_);

    // The values scroll when the tab is short; the area itself takes no keyboard focus, where it
    // would be a Tab stop that shows nothing.
    auto* results = new QScrollArea;
    results->setObjectName(QStringLiteral("simulationResults"));
    results->setWidgetResizable(true);
    results->setFrameShape(QFrame::NoFrame);
    results->setFocusPolicy(Qt::NoFocus);
    // The results widget must be in place before the minimum width is taken from its size hint.
    results->setWidget(BuildResults());
    // Never narrower than its values need: no sideways scrolling, the chart takes the rest.
    results->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll bar's width is added so that a vertical bar appearing on a short tab does not
    // clip the values.
    results->setMinimumWidth(results->widget()->minimumSizeHint().width() +
                             style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    auto* controls = new QWidget;
    controls->setObjectName(QStringLiteral("simulationControls"));
    auto* column = new QVBoxLayout(controls);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(BuildChoice());
    column->addLayout(commands);
    column->addLayout(running);
    column->addWidget(results, 1);

    view_ = new WaveformView;
    splitter_ = new QSplitter(Qt::Horizontal);
    splitter_->setObjectName(QStringLiteral("simulationSplitter"));
    // Neither the column nor the chart can be dragged down to nothing.
    splitter_->setChildrenCollapsible(false);
    splitter_->addWidget(controls);
    splitter_->addWidget(view_);
    // The chart takes what the column leaves.
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter_, 1);

    ticker_.setInterval(kTickInterval);
    connect(&ticker_, &QTimer::timeout, this, &SimulationPanel::Tick);
    connect(&runner_, &SimulationRunner::Progressed, this, &SimulationPanel::Progressed);
    connect(&runner_, &SimulationRunner::Finished, this, &SimulationPanel::Finished);
    // Reset runs last, once every widget exists: with no check yet it shows kNoCheck and sets the
    // enabled states.
    Reset();
}

SimulationPanel::~SimulationPanel() = default;

// Runs once, on the first show with a real width, so later drags of the splitter are kept; for a
// splitter 900 wide and a column hint of 320 the sizes become 320 and 580, and max keeps the chart
// at least 1 wide when the column needs more than the splitter has.
void SimulationPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The first time the tab has its width: the column as narrow as its content allows, the
    // chart the rest.
    if (!sized_ && splitter_->width() > 0) {
        sized_ = true;
        const int column = splitter_->widget(0)->minimumSizeHint().width();
        splitter_->setSizes({column, std::max(1, splitter_->width() - column)});
    }
}

// The action field is a reference to the member pointer, so the loop below fills simulateAction_
// and the others.
void SimulationPanel::BuildActions() {
    struct Command {
        QAction*& action;
        QString caption;
        QKeySequence key;
        QString tip;
        void (SimulationPanel::*handler)();
        const char* name;
    };
    // F9 as in the main window, where it calculates: the one key that makes the program compute.
    // Esc ends what is running, as in a dialog.
    const Command commands[] = {
        {simulateAction_, QStringLiteral("&Моделировать"), QKeySequence(Qt::Key_F9),
         QStringLiteral("Смоделировать схему с выбранными деталями в ngspice"),
         &SimulationPanel::Simulate, "simulateAction"},
        {cancelAction_, QStringLiteral("&Отменить моделирование"), QKeySequence(Qt::Key_Escape),
         QStringLiteral("Остановить идущее моделирование"), &SimulationPanel::Cancel,
         "cancelAction"},
        {netlistAction_, QStringLiteral("Сохранить &схему (.cir)…"), QKeySequence(),
         QStringLiteral("Сохранить схему для ngspice или своего симулятора: её можно сохранить "
                        "и без моделирования"),
         &SimulationPanel::SaveNetlist, "saveNetlistAction"},
        {pngAction_, QStringLiteral("Сохранить &график (.png)…"), QKeySequence(),
         QStringLiteral("Сохранить график, как он показан, рисунком PNG с подписью схемы"),
         &SimulationPanel::SavePng, "savePngAction"},
        {svgAction_, QStringLiteral("Сохранить график (.s&vg)…"), QKeySequence(),
         QStringLiteral("Сохранить график, как он показан, векторным рисунком SVG с подписью "
                        "схемы"),
         &SimulationPanel::SaveSvg, "saveSvgAction"},
        {csvAction_, QStringLiteral("Сохранить &данные (.csv)…"), QKeySequence(),
         QStringLiteral("Сохранить все точки всех напряжений и токов таблицей CSV"),
         &SimulationPanel::SaveCsv, "saveCsvAction"},
    };
    // Each action is owned by the panel, named for lookup, and calls its handler when triggered by
    // its key, a menu or a button.
    for (const Command& command : commands) {
        command.action = new QAction(command.caption, this);
        command.action->setObjectName(QString::fromLatin1(command.name));
        command.action->setShortcut(command.key);
        command.action->setStatusTip(command.tip);
        connect(command.action, &QAction::triggered, this, command.handler);
    }
}

// The six actions in the order they were built.
QList<QAction*> SimulationPanel::Actions() const {
    return {simulateAction_, cancelAction_, netlistAction_, pngAction_, svgAction_, csvAction_};
}

QWidget* SimulationPanel::BuildChoice() {
    auto* box = new QGroupBox(QStringLiteral("Что моделировать"));
    // The generic transistor above the user's own, in the column beside the chart.
    auto* columns = new QVBoxLayout(box);
    const int indent = fontMetrics().horizontalAdvance(QStringLiteral("MM"));

    // The parts and the generic transistor.
    auto* left = new QGridLayout;
    idealParts_ = new QCheckBox(QStringLiteral("&Идеальные значения вместо стандартных номиналов"));
    idealParts_->setObjectName(QStringLiteral("idealParts"));
    left->addWidget(idealParts_, 0, 0, 1, 2);
    generic_ = new QRadioButton(QStringLiteral("&Обобщённый p-n-p транзистор: усиление h21э"));
    generic_->setObjectName(QStringLiteral("genericTransistor"));
    // The generic transistor is chosen at start; the button group below keeps the two choices
    // exclusive.
    generic_->setChecked(true);
    left->addWidget(generic_, 1, 0, 1, 2);
    auto* cutoffCaption = new QLabel(u'&' + Caption(kCutoffFrequencyCaption));
    cutoffCaption->setIndent(indent);
    cutoff_ = new QLineEdit;
    cutoff_->setObjectName(QStringLiteral("cutoff"));
    cutoff_->setAccessibleName(Caption(kCutoffFrequencyCaption));
    cutoffCaption->setBuddy(cutoff_);
    // The field under its caption, wide enough for the needed frequency it offers.
    left->addWidget(cutoffCaption, 2, 0, 1, 2);
    auto* cutoffRow = new QHBoxLayout;
    cutoffRow->addSpacing(indent);
    cutoffRow->addWidget(cutoff_);
    left->addLayout(cutoffRow, 3, 0, 1, 2);
    left->setColumnStretch(1, 1);

    // The user's own transistor.
    auto* right = new QGridLayout;
    own_ = new QRadioButton(QStringLiteral("Сво&й транзистор: модель .model … PNP"));
    own_->setObjectName(QStringLiteral("ownTransistor"));
    right->addWidget(own_, 0, 0, 1, 2);
    auto* group = new QButtonGroup(box);
    group->addButton(generic_);
    group->addButton(own_);
    auto* modelCaption = new QLabel(QStringLiteral("&Текст модели"));
    modelCaption->setIndent(indent);
    // A pasted text over the bound of a model text is refused before the box lays it out.
    auto* model = new BoundedTextEdit(static_cast<qsizetype>(sim::kMaxModelTextBytes));
    model_ = model;
    model_->setObjectName(QStringLiteral("model"));
    model_->setAccessibleName(QStringLiteral("Текст модели"));
    model_->setPlaceholderText(QStringLiteral(".model 2N3906 PNP(IS=1.41f BF=180 …)"));
    model_->setTabChangesFocus(true);
    model_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Three lines of text plus both frame edges and 8 pixels of padding.
    model_->setFixedHeight(model_->fontMetrics().lineSpacing() * 3 + 2 * model_->frameWidth() + 8);
    modelCaption->setBuddy(model_);
    right->addWidget(modelCaption, 1, 0, Qt::AlignTop);
    right->addWidget(model_, 1, 1);
    loadModel_ = new QPushButton(QStringLiteral("&Загрузить из файла…"));
    loadModel_->setObjectName(QStringLiteral("loadModelButton"));
    loadModel_->setToolTip(QStringLiteral("Прочитать модель транзистора из файла производителя"));
    connect(loadModel_, &QPushButton::clicked, this, &SimulationPanel::LoadModelCommand);
    modelStatus_ = new QLabel;
    modelStatus_->setObjectName(QStringLiteral("modelStatus"));
    modelStatus_->setWordWrap(true);
    modelStatus_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* modelCommands = new QHBoxLayout;
    modelCommands->addWidget(loadModel_, 0, Qt::AlignTop);
    modelCommands->addWidget(modelStatus_, 1);
    right->addLayout(modelCommands, 2, 1);
    right->setColumnStretch(1, 1);

    columns->addLayout(left);
    columns->addLayout(right);

    // Every edit of the choice leads to ChoiceChanged and so to Reset, which drops a simulation in
    // progress and clears the result.
    MarkFieldEdges({cutoff_, model_});
    connect(idealParts_, &QCheckBox::toggled, this, &SimulationPanel::ChoiceChanged);
    connect(generic_, &QRadioButton::toggled, this, &SimulationPanel::ChoiceChanged);
    connect(cutoff_, &QLineEdit::textChanged, this, &SimulationPanel::ChoiceChanged);
    // The model text goes through ModelTextChanged first, so typing a model also selects the
    // user's own transistor.
    connect(model_, &QPlainTextEdit::textChanged, this, &SimulationPanel::ModelTextChanged);
    connect(model, &BoundedTextEdit::Refused, this, [this] {
        modelStatus_->setText(QStringLiteral(
            "Вставляемый текст длиннее 64 КБ и не вставлен: модель одного транзистора занимает "
            "несколько строк."));
    });
    return box;
}

// Row 0 holds the column headers and row r+1 the r-th comparison row; rows_ keeps the same order
// as ComparisonRows, which ShowResult indexes by.
QWidget* SimulationPanel::BuildResults() {
    auto* box = new QGroupBox(Caption(kSimulationTitle));
    auto* layout = new QVBoxLayout(box);
    circuit_ = new QLabel;
    circuit_->setObjectName(QStringLiteral("simulatedCircuit"));
    circuit_->setWordWrap(true);
    circuit_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    status_ = new QLabel;
    status_->setObjectName(QStringLiteral("simulationStatus"));
    status_->setWordWrap(true);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(circuit_);
    layout->addWidget(status_);

    auto* grid = new QGridLayout;
    QFont bold = font();
    bold.setBold(true);
    const auto header = [&bold](std::string_view text) {
        auto* label = new QLabel(FromUtf8(text));
        label->setFont(bold);
        return label;
    };
    grid->addWidget(header(kPredictedTitle), 0, 1);
    grid->addWidget(header(kSimulatedTitle), 0, 2);
    const std::span<const ComparisonRow> rows = ComparisonRows();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        auto* caption = new QLabel(Caption(rows[r].caption));
        caption->setWordWrap(true);
        QLabel* predicted = ValueLabel(QStringLiteral("predicted_%1").arg(r), 9);
        QLabel* simulated = ValueLabel(QStringLiteral("simulated_%1").arg(r), 12);
        const int row = static_cast<int>(r) + 1;
        grid->addWidget(caption, row, 0, Qt::AlignTop);
        grid->addWidget(predicted, row, 1, Qt::AlignTop);
        grid->addWidget(simulated, row, 2, Qt::AlignTop);
        rows_.push_back({caption, predicted, simulated});
    }
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 3);
    layout->addLayout(grid);
    layout->addStretch();
    return box;
}

// The cutoff is set only when given; a model file is loaded last and selects the user's own
// transistor.
void SimulationPanel::Apply(const CommandLine& line) {
    idealParts_->setChecked(line.idealParts);
    if (line.cutoffText)
        cutoff_->setText(QString::fromStdString(*line.cutoffText));
    if (line.modelFile)
        LoadModel(*line.modelFile, QString::fromStdString(*line.modelFile));
}

void SimulationPanel::LoadModelCommand() {
    // The file system gets the path in its local encoding, while the user is shown it with the
    // platform's separators.
    if (const std::optional<QString> path = host_.ChooseModelFile(this))
        LoadModel(QFile::encodeName(*path).toStdString(), QDir::toNativeSeparators(*path));
}

void SimulationPanel::LoadModel(const std::string& path, const QString& shownName) {
    // The text goes into the field, where the user sees what runs and the parser's verdict on it.
    own_->setChecked(true);
    // Own is checked before the read, so a failed read still leaves the user's transistor chosen
    // with the reason shown.
    const auto read = sim::ReadModelFileText(path, shownName.toStdString());
    if (const auto* message = std::get_if<std::string>(&read)) {
        // Clearing fires textChanged, and ChoiceChanged then empties the status, so the message
        // must be set after the clear, not before.
        model_->clear();
        modelStatus_->setText(FromUtf8(*message));
        return;
    }
    // The new text fires ChoiceChanged, which shows the parser's verdict and rebuilds the prepared
    // circuit.
    model_->setPlainText(QString::fromStdString(std::get<sim::ModelFileText>(read).text));
}

// Either the choice or the first refusal message: a model that does not parse when the user's
// transistor is chosen, or an unreadable cutoff otherwise; the cutoff field is not read when the
// user's transistor is chosen.
std::variant<SimulationChoice, std::string> SimulationPanel::Choice() const {
    SimulationChoice choice;
    choice.parts = idealParts_->isChecked() ? SimulatedParts::Ideal : SimulatedParts::Standard;
    if (own_->isChecked()) {
        auto parsed = sim::ParseTransistorModel(model_->toPlainText().toStdString());
        if (auto* message = std::get_if<std::string>(&parsed))
            return std::move(*message);
        choice.transistor = std::get<sim::TransistorModel>(std::move(parsed));
        return choice;
    }
    auto cutoff = ReadCutoffFrequency(cutoff_->text().toStdString(), separator_);
    if (auto* message = std::get_if<std::string>(&cutoff))
        return std::move(*message);
    choice.cutoffHz = std::get<std::optional<double>>(cutoff);
    return choice;
}

void SimulationPanel::ModelTextChanged() {
    // Typing a model chooses it.
    if (!model_->toPlainText().isEmpty() && !own_->isChecked())
        own_->setChecked(true);
    ChoiceChanged();
}

void SimulationPanel::ChoiceChanged() {
    const QString model = model_->toPlainText();
    // Whitespace alone counts as no model and clears the verdict.
    if (model.trimmed().isEmpty()) {
        modelStatus_->clear();
    } else {
        const auto parsed = sim::ParseTransistorModel(model.toStdString());
        const auto* message = std::get_if<std::string>(&parsed);
        modelStatus_->setText(FromUtf8(
            message != nullptr ? *message
                               : sim::DescribeModelChoice(std::get<sim::TransistorModel>(parsed))));
    }
    Reset();
}

void SimulationPanel::SetCheck(const std::optional<DesignCheck>& check) {
    check_ = check;
    if (check_) {
        // The placeholder offers the check's first ideal text; with no check it is emptied.
        cutoff_->setPlaceholderText(QStringLiteral("нужная по расчёту: ") +
                                    FromUtf8(check_->idealTexts[0]));
    } else {
        cutoff_->setPlaceholderText(QString());
    }
    Reset();
}

// Reset rebuilds everything shown from the current check and choice, so it runs after every change
// of either and before each new run.
void SimulationPanel::Reset() {
    // A run of something else is no longer wanted: stop it, and its result never shows.
    runner_.Drop();
    ticker_.stop();
    hasResult_ = false;
    shown_.reset();
    netlist_.clear();
    // Passing nothing empties the chart, so png and svg saves stay off until a new waveform is
    // shown.
    view_->Show(nullptr, separator_);
    progress_->setRange(0, kProgressSteps);
    progress_->setValue(0);
    elapsed_->clear();
    circuit_->clear();

    const auto choice = Choice();
    // With no check, the no-check message wins over any refusal of the choice.
    if (!check_) {
        ShowStatus(kNoCheck, false);
    } else if (const auto* message = std::get_if<std::string>(&choice)) {
        ShowStatus(FromUtf8(*message), true);
    } else {
        // A prepared circuit may carry a refusal; its netlist is still built, so the circuit can
        // be saved without a run.
        shown_ = PrepareSimulation(*check_, std::get<SimulationChoice>(choice));
        netlist_ = PreparedNetlist(*shown_);
        circuit_->setText(FromUtf8(DescribeSimulatedCircuit(*check_, *shown_, separator_)));
        ShowStatus(shown_->refusal.empty() ? kReady : FromUtf8(shown_->refusal),
                   !shown_->refusal.empty());
    }
    // With hasResult_ false, the simulated column shows kNoValue and the status set above is kept.
    ShowResult();
    UpdateState();
    Q_EMIT ResultsChanged();
}

void SimulationPanel::Simulate() {
    // Ignored while runs whose result is wanted are going, so F9 pressed twice starts one run.
    if (runner_.IsRunning())
        return;
    if (!check_) {
        ShowStatus(kNoCheck, true);
        return;
    }
    // Reset drops a thread that is still stopping and rebuilds shown_ from the inputs as they are
    // now.
    Reset();
    // Whatever comes of it, the progress or why nothing runs, shows in this tab.
    Q_EMIT Requested();
    if (!shown_)
        return;  // Reset has shown why
    const std::optional<std::string> ngspice = host_.Ngspice();
    // With no ngspice or a refused circuit, nothing goes to the runner: RunCheckSimulation is
    // called on the window's thread and its outcome is shown from shown_ at once.
    if (!ngspice || !shown_->refusal.empty()) {
        RunCheckSimulation(*shown_, ngspice, {}, separator_);
        hasResult_ = true;
        ShowResult();
        UpdateState();
        Q_EMIT ResultsChanged();
        return;
    }
    Start(*shown_, *ngspice);
}

void SimulationPanel::Start(CheckSimulation simulation, const std::string& ngspice) {
    sim::RunLimits limits;
    limits.timeLimit = timeLimit_;
    // The prepared circuit is moved into the job, so shown_ keeps its own copy until Finished
    // replaces it.
    runner_.Start({std::move(simulation), ngspice, limits, separator_});
    clock_.start();
    ticker_.start();
    // A range of 0 to 0 makes the bar show that it is busy with no amount.
    progress_->setRange(0, 0);  // busy until ngspice says how far it is
    ShowStatus(QStringLiteral("Идёт моделирование в ngspice…"), false);
    // Called once at start so the elapsed time shows at once, not after the first interval.
    Tick();
    UpdateState();
}

void SimulationPanel::Progressed(const sim::SimulationProgress& progress) {
    // Progress without a fraction leaves the bar as it is, busy or at its last value.
    if (!progress.fraction)
        return;
    progress_->setRange(0, kProgressSteps);
    // A fraction of 0.25 sets the bar to 250 of 1000.
    progress_->setValue(static_cast<int>(*progress.fraction * kProgressSteps));
}

void SimulationPanel::Finished(const CheckSimulation& simulation) {
    ticker_.stop();
    // The runner's copy, carrying the result, replaces the prepared circuit.
    shown_ = simulation;
    hasResult_ = true;
    progress_->setRange(0, kProgressSteps);
    // Full only when the status says the simulation ran; otherwise the bar is left empty.
    progress_->setValue(SimulationRan(shown_->result.status) ? kProgressSteps : 0);
    elapsed_->clear();
    ShowResult();
    Q_EMIT ResultsChanged();
    UpdateState();
}

void SimulationPanel::Cancel() {
    // Nothing to cancel when no wanted run is going, which also covers a run already stopping.
    if (!runner_.IsRunning())
        return;
    runner_.Cancel();
    ShowStatus(QStringLiteral("Моделирование останавливается…"), false);
    UpdateState();
}

// The milliseconds since Start, in seconds, e.g. 12345 ms gives 12.345 for MessageTime to format.
void SimulationPanel::Tick() {
    elapsed_->setText(QStringLiteral("прошло ") +
                      FromUtf8(MessageTime(clock_.elapsed() / 1000.0, separator_)));
}

// The predicted column needs only a prepared circuit and the simulated column also needs a result;
// each value label gets its row caption and column title as its accessible name.
void SimulationPanel::ShowResult() {
    const std::span<const ComparisonRow> rows = ComparisonRows();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const QString caption = Caption(rows[r].caption);
        const QString predicted =
            shown_ ? FromUtf8(rows[r].predicted(*shown_, separator_)) : kNoValue;
        const QString simulated =
            shown_ && hasResult_ ? FromUtf8(rows[r].simulated(*shown_, separator_)) : kNoValue;
        SetValue(rows_[r].predicted, caption + QStringLiteral(", ") + Caption(kPredictedTitle),
                 predicted);
        SetValue(rows_[r].simulated, caption + QStringLiteral(", ") + Caption(kSimulatedTitle),
                 simulated);
    }
    if (!shown_ || !hasResult_)
        return;
    const sim::SimulationResult& result = shown_->result;
    // The status is bold for every outcome but a measured one.
    ShowStatus(FromUtf8(DescribeSimulationOutcome(*shown_, separator_)),
               result.status != sim::SimulationStatus::Measured);
    // The whole run from its start, also when it does not oscillate or was cut short.
    if (result.waveform.size() >= 2)
        view_->Show(std::make_shared<const sim::Waveform>(result.waveform), separator_);
}

void SimulationPanel::ShowStatus(const QString& text, bool problem) {
    status_->setText(text);
    status_->setAccessibleName(text);
    QFont font = status_->font();
    font.setBold(problem);
    status_->setFont(font);
}

void SimulationPanel::UpdateState() {
    // Saves wait until no thread is going at all, while Simulate and Cancel follow IsRunning, so a
    // stopping run keeps saves off but lets a new run start.
    const bool idle = !runner_.IsBusy();
    const bool result = idle && hasResult_ && shown_;
    simulateAction_->setEnabled(!runner_.IsRunning() && check_.has_value());
    simulateButton_->setEnabled(simulateAction_->isEnabled());
    cancelAction_->setEnabled(runner_.IsRunning());
    cancelButton_->setEnabled(cancelAction_->isEnabled());
    // The netlist needs no run: it is there as soon as the circuit can be simulated.
    netlistAction_->setEnabled(!netlist_.empty());
    pngAction_->setEnabled(idle && view_->Chart().HasTraces());
    svgAction_->setEnabled(pngAction_->isEnabled());
    csvAction_->setEnabled(result && shown_->result.waveform.size() > 0);
    // The svg action is left out because it always follows the png one.
    saveButton_->setEnabled(netlistAction_->isEnabled() || pngAction_->isEnabled() ||
                            csvAction_->isEnabled());
}

// True while any thread is still going, including one that is only stopping.
bool SimulationPanel::IsRunning() const {
    return runner_.IsBusy();
}

// Empty until a result exists for the current check.
QString SimulationPanel::SimulationAsText() const {
    if (!check_ || !shown_ || !hasResult_)
        return {};
    return FromUtf8(SimulationText(*check_, *shown_, separator_));
}

void SimulationPanel::SetTimeLimit(std::chrono::milliseconds limit) {
    timeLimit_ = limit;
}

void SimulationPanel::Save(const QString& title, const QString& name, const QString& filter,
                           const QByteArray& bytes) {
    // A closed dialog saves nothing; a chosen path is made absolute before writing.
    const std::optional<QString> chosen = host_.ChooseSaveFile(this, title, name, filter);
    if (!chosen)
        return;
    const QString path = QFileInfo(*chosen).absoluteFilePath();
    // The same writer as the calculator's report: a failed save leaves an existing file as it was.
    switch (WriteWholeFile(QFile::encodeName(path).toStdString(),
                           std::string_view(bytes.constData(), std::size_t(bytes.size())))) {
        case FileWriteResult::Written:
            return;
        case FileWriteResult::CannotCreate:
            host_.ShowMessage(this, kCannotCreate.arg(QDir::toNativeSeparators(path)));
            return;
        case FileWriteResult::CannotWrite:
            host_.ShowMessage(this, kCannotWrite.arg(QDir::toNativeSeparators(path)));
            return;
    }
}

void SimulationPanel::SaveNetlist() {
    // Checks the enabled state that UpdateState keeps, so a call with no netlist does nothing; the
    // other saves check theirs the same way.
    if (!netlistAction_->isEnabled())
        return;
    // The bytes are the netlist prepared by Reset.
    Save(QStringLiteral("Сохранение схемы для ngspice"), QStringLiteral("multivibrator.cir"),
         QStringLiteral("Схемы SPICE (*.cir)"), QByteArray::fromStdString(netlist_));
}

QString SimulationPanel::ChartCaption() const {
    if (!check_ || !shown_)
        return {};
    return FromUtf8(SimulationCaption(*check_, *shown_, separator_));
}

void SimulationPanel::SavePng() {
    if (!pngAction_->isEnabled())
        return;
    // Twice the logical size: sharp on a dense screen and in print.
    const QImage image = view_->Chart().RenderImage(WaveformChart::kSavedSize, 2, ChartCaption());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The PNG is encoded into memory so that Save writes it through the same writer as the other
    // formats.
    image.save(&buffer, "PNG");
    Save(QStringLiteral("Сохранение графика"), QStringLiteral("multivibrator.png"),
         QStringLiteral("Рисунки PNG (*.png)"), bytes);
}

void SimulationPanel::SaveSvg() {
    if (!svgAction_->isEnabled())
        return;
    Save(QStringLiteral("Сохранение графика"), QStringLiteral("multivibrator.svg"),
         QStringLiteral("Рисунки SVG (*.svg)"),
         view_->Chart().RenderSvg(WaveformChart::kSavedSize, ChartCaption(), ChartCaption()));
}

void SimulationPanel::SaveCsv() {
    if (!csvAction_->isEnabled())
        return;
    // Every point of the last result's waveform, with numbers written with the locale's decimal
    // separator.
    Save(QStringLiteral("Сохранение данных"), QStringLiteral("multivibrator.csv"),
         QStringLiteral("Таблицы CSV (*.csv)"),
         QByteArray::fromStdString(sim::WaveformCsv(shown_->result.waveform, separator_)));
}

}  // namespace quellarin
