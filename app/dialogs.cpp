#include "dialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace quellarin {

namespace {

// The box belongs to the program's active window, as a modal box should.
QWidget* Owner(QWidget* parent) {
    QWidget* active = QApplication::activeWindow();
    return active != nullptr ? active : parent;
}

}  // namespace

std::unique_ptr<QMessageBox> MakeConfirmWarningBox(QWidget* parent, const QString& question) {
    auto box = std::make_unique<QMessageBox>(QMessageBox::Question, QStringLiteral("Внимание!"),
                                             question, QMessageBox::Yes | QMessageBox::No, parent);
    box->setDefaultButton(QMessageBox::Yes);
    box->setEscapeButton(QMessageBox::No);
    return box;
}

std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, const QString& text) {
    return std::make_unique<QMessageBox>(QMessageBox::NoIcon, kApplicationTitle, text,
                                         QMessageBox::Ok, parent);
}

std::unique_ptr<QMessageBox> MakeErrorBox(QWidget* parent, const QString& text) {
    return std::make_unique<QMessageBox>(QMessageBox::Critical, kApplicationTitle, text,
                                         QMessageBox::Ok, parent);
}

QString ErrorBoxText(const QString& message) {
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

bool QtDialogs::ConfirmWarning(QWidget* parent, const QString& question) {
    const auto box = MakeConfirmWarningBox(Owner(parent), question);
    return box->exec() == QMessageBox::Yes;
}

void QtDialogs::ShowMessage(QWidget* parent, const QString& text) {
    MakeMessageBox(Owner(parent), text)->exec();
}

void QtDialogs::ShowError(QWidget* parent, const QString& text) {
    MakeErrorBox(Owner(parent), text)->exec();
}

std::optional<QString> QtDialogs::ChooseSaveFile(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst();
}

void QtDialogs::OpenDocument(QWidget* /*parent*/, const QUrl& url) {
    QDesktopServices::openUrl(url);
}

}  // namespace quellarin
