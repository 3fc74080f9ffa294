// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The system's reason for a failure in Russian, whatever language the C library speaks.
//
//   errno value --SystemErrorText--> "на диске не осталось места"
//
// The common reasons have Russian names; any other is "ошибка системы N" with the C library's
// English text in brackets as a detail, so the message still says what happened.

#include <string>

namespace quellarin {

std::string SystemErrorText(int error);

}  // namespace quellarin
