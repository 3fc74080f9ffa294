// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "posix/file_messages.h"

#include "posix/system_errors.h"

#include <cerrno>

namespace quellarin {
namespace {

std::string Reason(int error) {
    switch (error) {
        case ENOENT:
            return "такого файла нет";
        case EACCES:
        case EPERM:
            return "нет прав на чтение";
        default:
            // The rest reads as well for a file being read as anywhere.
            return SystemErrorText(error);
    }
}

}  // namespace

std::string CannotReadMessage(const FileError& error, std::string_view shownName) {
    const std::string_view verb =
        error.problem == FileProblem::CannotOpen ? "открыть" : "прочитать";
    return "Не удалось " + std::string(verb) + " файл «" + std::string(shownName) +
           "»: " + Reason(error.error) + ".";
}

}  // namespace quellarin
