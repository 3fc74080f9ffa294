// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Saving one of the check window's exports: the host's save dialog, then the crash-safe writer
// that replaces the chosen file whole or leaves it as it was, and a message naming the file when
// it cannot be written.

#include <QByteArray>
#include <QString>

class QWidget;

namespace quellarin {

class CheckHost;

void SaveExport(CheckHost& host, QWidget* parent, const QString& title, const QString& name,
                const QString& filter, const QByteArray& bytes);

}  // namespace quellarin
