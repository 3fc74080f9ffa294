// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "check_app/monte_carlo_panel.h"

#include "check/check_options.h"
#include "check/monte_carlo_text.h"
#include "check_app/check_host.h"
#include "check_app/monte_carlo_chart.h"
#include "check_app/value_labels.h"
#include "check_cli/command_line.h"
#include "text/quantity_format.h"
#include "widgets/input_field.h"

#include <QFont>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>

namespace quellarin {
namespace {

// The status shown while the panel has no check to run.
const QString kNoCheck = QStringLiteral(
    "Разброс можно оценить, когда исходные данные и параметры проверки приняты (вкладка "
    "«Проверка»).");
const QString kReady = QStringLiteral("Нажмите «Запустить».");

// How often the counter's elapsed time is refreshed while runs go on.
constexpr std::chrono::milliseconds kTickInterval{100};

}  // namespace

// The separator is the system locale's decimal point; it is used both to read the gain spread and
// to format every number the panel shows.
MonteCarloPanel::MonteCarloPanel(CheckHost& host, ChoiceSource choice, QWidget* parent)
    : QWidget(parent),
      host_(host),
      choice_(std::move(choice)),
      separator_(QLocale::system().decimalPoint().toStdString()) {
    setObjectName(QStringLiteral("monteCarloPanel"));

    // What to run: the number of runs, the gain spread and the seed.
    auto* settings = new QGroupBox(FromUtf8(kMonteCarloTitle));
    auto* form = new QFormLayout;
    runs_ = new QSpinBox;
    runs_->setObjectName(QStringLiteral("monteCarloRuns"));
    // At least one run, and at most kMostMonteCarloRuns.
    runs_->setRange(1, kMostMonteCarloRuns);
    runs_->setValue(kDefaultMonteCarloRuns);
    runs_->setAccessibleName(QStringLiteral("Число прогонов"));
    gainSpread_ = new InputField(QString());
    gainSpread_->setObjectName(QStringLiteral("gainSpread"));
    gainSpread_->setPlaceholderText(QStringLiteral("без разброса"));
    gainSpread_->setAccessibleName(FromUtf8(kGainSpreadCaption));
    seed_ = new InputField(QString());
    seed_->setObjectName(QStringLiteral("seed"));
    seed_->setPlaceholderText(QStringLiteral("случайное"));
    seed_->setAccessibleName(FromUtf8(kSeedCaption));
    // Each caption is its field's buddy, so the caption's & mnemonic moves focus to the field.
    const auto add = [form](QWidget* field, const QString& caption) {
        auto* label = new QLabel(caption);
        label->setBuddy(field);
        form->addRow(label, field);
    };
    add(runs_, QStringLiteral("&Число прогонов"));
    add(gainSpread_, QStringLiteral("&Разброс h21э транзисторов, ±%"));
    add(seed_, QStringLiteral("&Начальное число генератора"));
    setup_ = new QLabel;
    setup_->setObjectName(QStringLiteral("monteCarloSetup"));
    setup_->setWordWrap(true);
    setup_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The form and the setup text side by side, in a ratio of 2 to 3.
    auto* settingsColumns = new QHBoxLayout(settings);
    settingsColumns->addLayout(form, 2);
    settingsColumns->addWidget(setup_, 3);

    auto* commands = new QHBoxLayout;
    startButton_ = new QPushButton(QStringLiteral("&Запустить"));
    startButton_->setObjectName(QStringLiteral("monteCarloStart"));
    startButton_->setToolTip(
        QStringLiteral("Прогнать схему в ngspice с деталями в пределах допусков"));
    connect(startButton_, &QPushButton::clicked, this, &MonteCarloPanel::Start);
    cancelButton_ = new QPushButton(QStringLiteral("Отм&енить"));
    cancelButton_->setObjectName(QStringLiteral("monteCarloCancel"));
    connect(cancelButton_, &QPushButton::clicked, this, &MonteCarloPanel::Cancel);
    progress_ = new QProgressBar;
    progress_->setObjectName(QStringLiteral("monteCarloProgress"));
    progress_->setAccessibleName(QStringLiteral("Ход прогонов"));
    // A range of 0..1 at 0 shows an empty bar; a range of 0..0 would show Qt's busy indicator
    // instead.
    progress_->setRange(0, 1);
    progress_->setValue(0);
    counter_ = new QLabel;
    counter_->setObjectName(QStringLiteral("monteCarloCounter"));
    // Width for the longest counter text expected, so that growing numbers do not shift the bar.
    counter_->setMinimumWidth(
        fontMetrics().horizontalAdvance(QStringLiteral("10000 из 10000, прошло 000,0 с")));
    commands->addWidget(startButton_);
    commands->addWidget(cancelButton_);
    commands->addWidget(progress_, 1);
    commands->addWidget(counter_);

    // The numbers beside the histogram.
    auto* numbers = new QWidget;
    auto* column = new QVBoxLayout(numbers);
    status_ = new QLabel;
    status_->setObjectName(QStringLiteral("monteCarloStatus"));
    status_->setWordWrap(true);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(status_);
    auto* grid = new QGridLayout;
    // rows_[r] is made for table row r; ShowReport relies on the two staying in the same order.
    const std::span<const MonteCarloRow> rows = MonteCarloRows();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        auto* caption = new QLabel(FromUtf8(rows[r].caption));
        caption->setWordWrap(true);
        QLabel* value = ValueLabel(QStringLiteral("monteCarlo_%1").arg(r), 14);
        grid->addWidget(caption, static_cast<int>(r), 0, Qt::AlignTop);
        grid->addWidget(value, static_cast<int>(r), 1, Qt::AlignTop);
        rows_.push_back({caption, value});
    }
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    column->addLayout(grid);
    column->addStretch();
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(numbers);
    chart_ = new MonteCarloChart;
    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->setObjectName(QStringLiteral("monteCarloSplitter"));
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(scroll);
    splitter->addWidget(chart_);
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(settings);
    layout->addLayout(commands);
    layout->addWidget(splitter, 1);

    ticker_.setInterval(kTickInterval);
    connect(&ticker_, &QTimer::timeout, this, &MonteCarloPanel::Tick);
    // Progress and the end of a run arrive from the runner as signals; the ticker only refreshes
    // the elapsed time between them.
    connect(&runner_, &MonteCarloRunner::Progressed, this, &MonteCarloPanel::Progressed);
    connect(&runner_, &MonteCarloRunner::Finished, this, &MonteCarloPanel::Finished);
    // Editing the gain spread drops any run and redescribes the setup. The number of runs and the
    // seed are read only when Start is pressed.
    connect(gainSpread_, &QLineEdit::textChanged, this, &MonteCarloPanel::Reset);
    // Puts the panel into its no-check state before any check arrives.
    Reset();
}

MonteCarloPanel::~MonteCarloPanel() = default;

// A new check, or none, makes any runs or report of the previous one stale.
void MonteCarloPanel::SetCheck(const std::optional<DesignCheck>& check) {
    check_ = check;
    Reset();
}

void MonteCarloPanel::Apply(const CommandLine& line) {
    if (line.monteCarloRuns)
        runs_->setValue(*line.monteCarloRuns);
    if (line.gainSpreadText)
        gainSpread_->setText(QString::fromStdString(*line.gainSpreadText));
    if (line.seed)
        seed_->setText(QString::number(*line.seed));
}

void MonteCarloPanel::Reset() {
    // Runs of another check are no longer wanted.
    runner_.Drop();
    // The runner is dropped, the ticker stopped and the report cleared before anything is redrawn,
    // so no old result remains on screen.
    ticker_.stop();
    report_.reset();
    progress_->setRange(0, 1);
    progress_->setValue(0);
    counter_->clear();
    if (!check_) {
        setup_->clear();
        ShowStatus(kNoCheck, false);
    } else {
        MonteCarloSettings settings;
        // The text gives either a percentage or a message. An unreadable spread leaves the default
        // in the settings for the setup text, and its message is shown in bold instead of "Нажмите
        // «Запустить»".
        const auto spread = ReadGainSpread(gainSpread_->text().toStdString(), separator_);
        if (const auto* percent = std::get_if<double>(&spread))
            settings.gainSpreadPercent = *percent;
        setup_->setText(FromUtf8(DescribeMonteCarloSetup(*check_, settings, separator_)));
        if (const auto* message = std::get_if<std::string>(&spread))
            ShowStatus(FromUtf8(*message), true);
        else
            ShowStatus(kReady, false);
    }
    // With report_ cleared, every value shows kNoValue and the chart is empty.
    ShowReport();
    UpdateState();
}

void MonteCarloPanel::Start() {
    // Ignored while runs go on or when there is no check; the button's state follows the same
    // rule.
    if (runner_.IsRunning() || !check_)
        return;
    // Clears the previous report first; the status it sets is then replaced by a message or by the
    // running text.
    Reset();
    MonteCarloSettings settings;
    settings.runs = runs_->value();
    const auto spread = ReadGainSpread(gainSpread_->text().toStdString(), separator_);
    const auto seed = ReadSeed(seed_->text().toStdString());
    const auto choice = choice_();
    // The first message among the spread, the seed and the choice, in that order, is shown in
    // bold, and nothing runs.
    for (const std::string* message :
         {std::get_if<std::string>(&spread), std::get_if<std::string>(&seed),
          std::get_if<std::string>(&choice)}) {
        if (message != nullptr) {
            ShowStatus(FromUtf8(*message), true);
            return;
        }
    }
    // These reads cannot throw, because all three variants were checked for messages above.
    settings.gainSpreadPercent = std::get<double>(spread);
    const std::optional<std::uint64_t> given = std::get<std::optional<std::uint64_t>>(seed);
    // An empty seed field gives no value, so a random seed is drawn; the seed used is kept in the
    // settings and in the report.
    settings.seed = given ? *given : RandomSeed();

    MonteCarloRunner::Job job;
    job.prepared = PrepareSimulation(*check_, std::get<SimulationChoice>(choice));
    job.check = *check_;
    job.settings = settings;
    job.separator = separator_;
    job.threads = threads_;
    const std::optional<std::string> ngspice = host_.Ngspice();
    // Without ngspice, or with a prepared circuit that is refused, RunMonteCarlo is called on the
    // spot with a single thread. Finished then shows its outcome as it would after real runs, and
    // emits Ended; Started is not emitted on this path.
    if (!ngspice || !job.prepared.refusal.empty()) {
        // Nothing to run: the outcome says why at once.
        MonteCarloReport report;
        report.settings = settings;
        report.outcome = RunMonteCarlo(job.prepared, {}, ngspice, {}, separator_, 1);
        report.statistics = SummarizeMonteCarlo(report.outcome, *check_);
        Finished(report);
        return;
    }
    job.ngspice = *ngspice;
    // The counts are set before the first Tick, so the counter reads "0 из N".
    done_ = 0;
    total_ = settings.runs;
    runner_.Start(std::move(job));
    clock_.start();
    ticker_.start();
    progress_->setRange(0, total_);
    progress_->setValue(0);
    ShowStatus(QStringLiteral("Идут прогоны в ngspice…"), false);
    // Shows the counter at once, without waiting for the first tick 100 ms later.
    Tick();
    UpdateState();
    Q_EMIT Started();
}

// Only asks the runner to stop; the cancelled report arrives later through Finished.
void MonteCarloPanel::Cancel() {
    if (!runner_.IsRunning())
        return;
    runner_.Cancel();
    ShowStatus(QStringLiteral("Прогоны останавливаются…"), false);
    UpdateState();
}

// The range is taken from each report of progress, so the bar follows the runner's total.
void MonteCarloPanel::Progressed(int done, int total) {
    done_ = done;
    total_ = total;
    progress_->setRange(0, total);
    progress_->setValue(done);
    Tick();
}

void MonteCarloPanel::Finished(const MonteCarloReport& report) {
    ticker_.stop();
    report_ = report;
    counter_->clear();
    const MonteCarloOutcome& outcome = report.outcome;
    // The outcome text is set in bold when ngspice is missing, the circuit was refused or the runs
    // were cancelled.
    ShowStatus(FromUtf8(DescribeMonteCarloOutcome(report, separator_)),
               outcome.simulatorMissing || !outcome.refusal.empty() || outcome.cancelled);
    ShowReport();
    UpdateState();
    Q_EMIT Ended();
}

void MonteCarloPanel::Tick() {
    // Elapsed milliseconds over 1000.0 give seconds, formatted with the panel's separator.
    counter_->setText(QStringLiteral("%1 из %2, прошло ").arg(done_).arg(total_) +
                      FromUtf8(MessageTime(clock_.elapsed() / 1000.0, separator_)));
}

void MonteCarloPanel::ShowStatus(const QString& text, bool problem) {
    status_->setText(text);
    // The accessible name follows the text, so a screen reader hears the current status.
    status_->setAccessibleName(text);
    QFont font = status_->font();
    font.setBold(problem);
    status_->setFont(font);
}

void MonteCarloPanel::ShowReport() {
    const std::span<const MonteCarloRow> rows = MonteCarloRows();
    // Values appear only for a report whose circuit was accepted and run by a simulator that was
    // found; a cancelled report still shows what it holds.
    const bool shown =
        report_ && report_->outcome.refusal.empty() && !report_->outcome.simulatorMissing;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        SetValue(rows_[r].value, FromUtf8(rows[r].caption),
                 shown ? FromUtf8(rows[r].value(*report_, separator_)) : kNoValue);
    }
    chart_->Show(shown ? std::optional(report_->statistics) : std::nullopt, separator_);
}

void MonteCarloPanel::UpdateState() {
    // Start is enabled only when a check exists and nothing is running, and Cancel only while
    // something is running.
    startButton_->setEnabled(check_.has_value() && !runner_.IsRunning());
    cancelButton_->setEnabled(runner_.IsRunning());
}

bool MonteCarloPanel::IsRunning() const {
    return runner_.IsRunning();
}

bool MonteCarloPanel::IsBusy() const {
    return runner_.IsBusy();
}

}  // namespace quellarin
