// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "check_app/bom_panel.h"

#include "check_app/check_host.h"
#include "check_app/export_file.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <array>

namespace quellarin {
namespace {

// Converts UTF-8 std::string text from the check into a QString for the table and the label.
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Column headers in the order SetCheck fills each row: designator, kind, value, series, tolerance,
// rating, note. Reordering one list without the other puts values under the wrong headers.
const std::array<QString, 7> kColumns = {
    QStringLiteral("Обозначение"), QStringLiteral("Наименование"),
    QStringLiteral("Номинал"),     QStringLiteral("Ряд"),
    QStringLiteral("Допуск"),      QStringLiteral("Мощность или напряжение"),
    QStringLiteral("Примечание")};

}  // namespace

BomPanel::BomPanel(CheckHost& host, QWidget* parent) : QWidget(parent), host_(host) {
    auto* layout = new QVBoxLayout(this);
    // The column count comes from kColumns, so adding a header widens the table. The table has no
    // parent until the layout adopts it.
    table_ = new QTableWidget(0, static_cast<int>(kColumns.size()));
    table_->setObjectName(QStringLiteral("bomTable"));
    table_->setAccessibleName(QStringLiteral("Перечень элементов"));
    // The table is read-only; the bill of materials is regenerated on every SetCheck rather than
    // edited in place.
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    for (std::size_t i = 0; i < kColumns.size(); ++i)
        table_->setHorizontalHeaderItem(static_cast<int>(i), new QTableWidgetItem(kColumns[i]));
    table_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(table_, 1);
    supply_ = new QLabel;
    supply_->setObjectName(QStringLiteral("bomSupply"));
    supply_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(supply_);

    auto* commands = new QHBoxLayout;
    copyButton_ = new QPushButton(QStringLiteral("Копировать &перечень"));
    copyButton_->setObjectName(QStringLiteral("bomCopyButton"));
    copyButton_->setToolTip(
        QStringLiteral("Копировать перечень в буфер обмена (столбцы через табуляцию)"));
    connect(copyButton_, &QPushButton::clicked, this, &BomPanel::CopyCommand);
    saveButton_ = new QPushButton(QStringLiteral("Сохранить перечень &CSV…"));
    saveButton_->setObjectName(QStringLiteral("bomSaveButton"));
    connect(saveButton_, &QPushButton::clicked, this, &BomPanel::SaveCsvCommand);
    commands->addWidget(copyButton_);
    commands->addWidget(saveButton_);
    commands->addStretch();
    layout->addLayout(commands);

    // The action is owned by the panel but not placed in it. It is exposed through SaveAction()
    // and shares SaveCsvCommand with the button.
    saveAction_ = new QAction(QStringLiteral("Сохранить &перечень элементов (CSV)…"), this);
    saveAction_->setObjectName(QStringLiteral("saveBomAction"));
    saveAction_->setStatusTip(QStringLiteral("Сохранить перечень элементов таблицей CSV"));
    connect(saveAction_, &QAction::triggered, this, &BomPanel::SaveCsvCommand);
    // Starts in the no-check state: an empty table, an empty supply line and all three commands
    // disabled. The separator stays "," until the first real SetCheck.
    SetCheck(std::nullopt, ",");
}

void BomPanel::SetCheck(const std::optional<DesignCheck>& check, const std::string& separator) {
    // The separator is kept so that a later CSV save uses the one the list was built with.
    separator_ = separator;
    bom_.reset();
    if (check)
        bom_ = MakeBillOfMaterials(BomInputsOf(*check), separator);
    // With no check there are 0 rows, so setRowCount clears the previous design's rows.
    const int rows = bom_ ? static_cast<int>(bom_->rows.size()) : 0;
    table_->setRowCount(rows);
    for (int r = 0; r < rows; ++r) {
        const BomRow& row = bom_->rows[static_cast<std::size_t>(r)];
        // Pointers in column order, so each row fills in one loop; this must match kColumns.
        const std::array<const std::string*, 7> fields = {
            &row.designator, &row.kind,   &row.value, &row.series,
            &row.tolerance,  &row.rating, &row.note};
        for (std::size_t c = 0; c < fields.size(); ++c)
            table_->setItem(r, static_cast<int>(c), new QTableWidgetItem(Q(*fields[c])));
    }
    table_->resizeColumnsToContents();
    supply_->setText(bom_ ? Q(bom_->supplyCurrentText) : QString());
    // The copy button, the save button and the save action are enabled exactly while a bill of
    // materials exists.
    copyButton_->setEnabled(bom_.has_value());
    saveButton_->setEnabled(bom_.has_value());
    saveAction_->setEnabled(bom_.has_value());
}

QString BomPanel::TableText() const {
    return bom_ ? Q(BomTabText(*bom_)) : QString();
}

void BomPanel::CopyCommand() {
    // Guarded again because CopyCommand is public and can be called while the buttons are
    // disabled.
    if (bom_)
        QGuiApplication::clipboard()->setText(TableText());
}

void BomPanel::SaveCsvCommand() {
    if (!bom_)
        return;
    // The CSV bytes use the stored separator, and SaveExport gets the dialog title, the suggested
    // file name and the filter.
    SaveExport(host_, this, QStringLiteral("Сохранение перечня элементов"),
               QStringLiteral("multivibrator-bom.csv"), QStringLiteral("Таблицы CSV (*.csv)"),
               QByteArray::fromStdString(BomCsv(*bom_, separator_)));
}

}  // namespace quellarin
