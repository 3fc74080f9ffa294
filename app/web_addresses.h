// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The two web addresses the program opens, fixed when it is built (CMake cache variables
// QUELLARIN_SITE_ADDRESS and QUELLARIN_FORUM_ADDRESS).

#include <QUrl>

namespace quellarin {

// The author's home page: a host name with no path.
QUrl SiteAddress();
// The author's page on a forum service: path "/userforum/", the one query key "owner".
QUrl ForumAddress();

}  // namespace quellarin
