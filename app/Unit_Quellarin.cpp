// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/Unit_Quellarin.h"

#include "about/Unit_About_program.h"
#include "app/dialogs.h"
#include "app/status_hints.h"
#include "calc/general_format.h"
#include "generated/build_config.h"
#include "posix/file_writer.h"
#include "report/report.h"
#include "widgets/announcement.h"
#include "widgets/file_dialog.h"
#include "widgets/help_file.h"
#include "widgets/input_field.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QUrl>

#include <sys/stat.h>

#include <exception>

namespace quellarin {

namespace {

const QString kClearQuestion = QStringLiteral("Все данные будут стёрты. Продолжить?");
const QString kExampleQuestion =
    QStringLiteral("Все данные будут стёрты и заменены на новые. Продолжить?");
const QString kCannotCreateMessage = QStringLiteral(
    "Невозможно создать файл. Возможно, Вы пытаетесь перезаписать файл, защищённый от записи.");
const QString kCannotWriteMessage = QStringLiteral(
    "Невозможно записать содержимое файла. Возможно, Вы пытаетесь записать файл на полностью "
    "заполненный носитель информации.");

QUrl SiteAddress() {
    return QUrl(QString::fromUtf8(kSiteAddress));
}

// The current folder, where its name leads back to it; else the home folder. A folder whose path
// is longer than PATH_MAX has no name at all, and one whose name is not UTF-8 gets a name that
// leads elsewhere or nowhere: a dialog opened there would save somewhere the user never saw.
QString StartFolder() {
    const QString current = QDir::currentPath();
    struct stat here {};
    struct stat named {};
    if (!current.isEmpty() && ::stat(".", &here) == 0 &&
        ::stat(QFile::encodeName(current).constData(), &named) == 0 &&
        here.st_dev == named.st_dev && here.st_ino == named.st_ino)
        return current;
    return QDir::homePath();
}

}  // namespace

TQuellarin::TQuellarin(Dialogs& dialogs, QWidget* parent)
    : QMainWindow(parent), dialogs_(dialogs), startFolder_(StartFolder()) {
    setObjectName(QStringLiteral("Quellarin"));
    static_cast<MainWindowControls&>(*this) = BuildMainWindow(*this, this);

    // F10 opens the first menu, as it does in the desktop's own programs; Qt's menu bar answers
    // only Alt.
    auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(menuKey, &QShortcut::activated, this,
            [this] { MainMenu1->setActiveAction(Menu_Calculation->menuAction()); });

    statusHints_ = std::make_unique<StatusHints>(*this, *StatusBar1);
    resultsNotice_ = new Announcement(GroupBox2);
    resultsNotice_->setObjectName(QStringLiteral("ResultsNotice"));
}

TQuellarin::~TQuellarin() = default;

void TQuellarin::ResetResultLabels() {
    for (QLabel* label : ResultLabels())
        label->hide();
    resultsNotice_->Withdraw();
    for (QLabel* label : ResultLabels())
        SetResultText(*label, QStringLiteral("0"));
}

std::array<std::string, 4> TQuellarin::FieldTexts() {
    return {Edit1->text().toStdString(), Edit2->text().toStdString(), Edit3->text().toStdString(),
            Edit4->text().toStdString()};
}

std::array<std::string, 5> TQuellarin::ResultTexts() const {
    std::array<std::string, 5> texts;
    const std::array<QLabel*, 5> labels = ResultLabels();
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i] = labels[i]->text().toStdString();
    return texts;
}

std::string TQuellarin::DecimalSeparator() {
    return QLocale::system().decimalPoint().toStdString();
}

void TQuellarin::SetResultCaption(std::size_t index, const std::string& text) {
    SetResultText(*ResultLabels().at(index), QString::fromStdString(text));
}

void TQuellarin::ShowResultLabels() {
    QStringList readings{GroupBox2->accessibleName()};
    for (QLabel* label : ResultLabels()) {
        label->show();
        readings << label->accessibleName();
    }
    // The results appear without a word and out of the Tab order: a screen reader is told.
    resultsNotice_->Announce(readings.join(QStringLiteral(". ")));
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

FileDialog& TQuellarin::SaveDialog() {
    if (SaveDialog1 == nullptr) {
        SaveDialog1 = new FileDialog(this);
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
    FileDialog& dialog = SaveDialog();
    const std::optional<QString> chosen = dialogs_.ChooseSaveFile(dialog);
    if (!chosen)
        return;
    const QString path = QFileInfo(*chosen).absoluteFilePath();
    dialog.selectFile(path);

    const std::string pathBytes = QFile::encodeName(path).toStdString();
    const SaveTarget target = ResolveSaveTarget(pathBytes);
    if (target.kind == SaveTarget::Kind::Refused) {
        dialogs_.ShowMessage(this, kCannotCreateMessage);
        return;
    }
    // Only a file counts; a folder of that name, or a link to one, is left to fail at creation.
    // A link of the user's own that leads nowhere yet counts too, since the report goes where it
    // leads; the question names the file that is replaced.
    const bool replacing =
        target.kind == SaveTarget::Kind::File || target.kind == SaveTarget::Kind::Special;
    if (replacing || (target.throughLink && target.kind == SaveTarget::Kind::None)) {
        const QString named = replacing && target.throughLink
                                  ? QFile::decodeName(QByteArray::fromStdString(target.path))
                                  : path;
        if (!dialogs_.ConfirmWarning(this, QStringLiteral("Перезаписать существующий файл ") +
                                               QDir::toNativeSeparators(named) +
                                               QStringLiteral(" ?")))
            return;
    }

    const std::string bytes =
        ReportBytes(ReportLines(FieldTexts(), ResultTexts(), DecimalSeparator()));
    switch (WriteWholeFile(pathBytes, bytes)) {
        case FileWriteResult::Written:
            break;
        case FileWriteResult::CannotCreate:
            dialogs_.ShowMessage(this, kCannotCreateMessage);
            break;
        case FileWriteResult::CannotWrite:
            dialogs_.ShowMessage(this, kCannotWriteMessage);
            break;
    }
}

void TQuellarin::Menu_File_of_the_informationClick() {
    // The help file lies beside the program; the program's folder stays the current directory.
    if (const std::optional<QUrl> help = LocateHelpFile()) {
        dialogs_.OpenDocument(this, *help);
        return;
    }
    dialogs_.ShowMessage(this, HelpFileMissingMessage());
}

void TQuellarin::Menu_To_visit_a_siteClick() {
    dialogs_.OpenDocument(this, SiteAddress());
}

void TQuellarin::Menu_To_visit_a_forumClick() {
    dialogs_.OpenDocument(this, QUrl(QString::fromUtf8(kForumAddress)));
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

void TQuellarin::CommandFailed() {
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
