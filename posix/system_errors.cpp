// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "posix/system_errors.h"

#include <string.h>

#include <cerrno>
#include <string_view>

namespace quellarin {
namespace {

std::string_view RussianName(int error) {
    switch (error) {
        case ENOENT:
            return "нет такого файла или папки";
        case EACCES:
            return "нет прав доступа";
        case EPERM:
            return "действие не разрешено";
        case ENOSPC:
            return "на диске не осталось места";
        case EDQUOT:
            return "исчерпана дисковая квота";
        case EROFS:
            return "файловая система доступна только для чтения";
        case EISDIR:
            return "это папка";
        case ENOTDIR:
            return "часть пути не является папкой";
        case EEXIST:
            return "файл уже существует";
        case EMFILE:
            return "у программы открыто слишком много файлов";
        case ENFILE:
            return "в системе открыто слишком много файлов";
        case ENAMETOOLONG:
            return "слишком длинное имя";
        case ELOOP:
            return "слишком много символических ссылок";
        case EIO:
            return "ошибка ввода-вывода";
        case ENOMEM:
            return "не хватает памяти";
        case EAGAIN:
            return "ресурс временно недоступен";
        case EFBIG:
            return "файл больше допустимого размера";
        case ENOEXEC:
            return "файл не является программой";
        case ETXTBSY:
            return "файл программы занят";
        case EBADF:
            return "файл не открыт";
        case EPIPE:
            return "канал закрыт с другого конца";
        case EINVAL:
            return "недопустимый аргумент";
        case EBUSY:
            return "устройство или ресурс занят";
        case ENXIO:
        case ENODEV:
            return "нет такого устройства";
        default:
            return {};
    }
}

}  // namespace

std::string SystemErrorText(int error) {
    if (const std::string_view name = RussianName(error); !name.empty())
        return std::string(name);
    // strerrordesc_np does not follow the locale, so the detail reads the same everywhere.
    const char* english = ::strerrordesc_np(error);
    return "ошибка системы " + std::to_string(error) +
           (english != nullptr ? " (" + std::string(english) + ")" : std::string());
}

}  // namespace quellarin
