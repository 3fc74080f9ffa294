// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "web_addresses.h"

namespace quellarin {

QUrl SiteAddress() {
    return QUrl(QStringLiteral(QUELLARIN_SITE_ADDRESS));
}

QUrl ForumAddress() {
    return QUrl(QStringLiteral(QUELLARIN_FORUM_ADDRESS));
}

}  // namespace quellarin
