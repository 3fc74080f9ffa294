// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The bill of materials tab: a table of the checked design's parts with their ratings, the
// supply current under it, and the commands to copy the table and save it as CSV (the regional
// form of the waveform's export).

#include "check/bill_of_materials.h"
#include "check/design_check.h"

#include <QWidget>

#include <optional>
#include <string>

class QAction;
class QLabel;
class QPushButton;
class QTableWidget;

namespace quellarin {

class CheckHost;

class BomPanel : public QWidget {
public:
    explicit BomPanel(CheckHost& host, QWidget* parent = nullptr);

    // The check to list; nothing while the inputs are refused.
    void SetCheck(const std::optional<DesignCheck>& check, const std::string& separator);

    void CopyCommand();
    void SaveCsvCommand();

    // The table as the clipboard gets it; empty without a check.
    QString TableText() const;
    QAction* SaveAction() const { return saveAction_; }

private:
    CheckHost& host_;
    QTableWidget* table_ = nullptr;
    QLabel* supply_ = nullptr;
    QPushButton* copyButton_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QAction* saveAction_ = nullptr;
    std::optional<BillOfMaterials> bom_;
    std::string separator_;
};

}  // namespace quellarin
