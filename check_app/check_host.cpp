// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "check_app/check_host.h"

#include "widgets/file_icons.h"
#include "widgets/start_up.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QMessageBox>

namespace quellarin {

std::optional<QString> QtCheckHost::ChooseReportFile(QWidget* parent) {
    if (openDialog_ == nullptr) {
        openDialog_ = new QFileDialog(parent, QStringLiteral("Открытие отчёта Quellarin"),
                                      QDir::currentPath());
        openDialog_->setIconProvider(&NameOnlyIconProvider());
        openDialog_->setAcceptMode(QFileDialog::AcceptOpen);
        openDialog_->setFileMode(QFileDialog::ExistingFile);
        openDialog_->setNameFilters(
            {QStringLiteral("Текстовые документы (*.txt)"), QStringLiteral("Все файлы (*)")});
    }
    if (openDialog_->exec() != QDialog::Accepted || openDialog_->selectedFiles().isEmpty())
        return std::nullopt;
    return openDialog_->selectedFiles().constFirst();
}

void QtCheckHost::OpenDocument(QWidget* /*parent*/, const QUrl& url) {
    // The viewer starts in the environment the program was started with.
    WithStartingEnvironment([&url] { QDesktopServices::openUrl(url); });
}

void QtCheckHost::ShowMessage(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Quellarin: проверка схемы"), text,
                    QMessageBox::Ok, parent);
    box.exec();
}

}  // namespace quellarin
