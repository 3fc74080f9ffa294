// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the report suite and the window suites both need: the saved report spelled out byte for
// byte, and a lower file-size limit for as long as a test needs one. Plain C++, no Qt.

#include "generated/build_config.h"

#include <sys/resource.h>

#include <array>
#include <string>

namespace quellarin::testing {

// "Quellarin <version>" centred in the 65-character banner between two stars.
inline std::string BannerLine() {
    const std::string title = std::string("Quellarin ") + kVersion;
    const std::size_t spaces = 63 - title.size();
    return "*" + std::string(spaces / 2, ' ') + title + std::string(spaces - spaces / 2, ' ') + "*";
}

// The whole report file, spelled out in Windows-1251 (А–я are 0xC0–0xFF, Ё 0xA8, ё 0xB8) with
// CR LF after every line, around the inserted texts, which are given already encoded: the texts
// of Edit1 to Edit4 and of Label10 to Label14.
inline std::string ExpectedReport(const std::array<std::string, 4>& f,
                                  const std::array<std::string, 5>& l) {
    return "*****************************************************************\r\n" + BannerLine() +
           "\r\n"
           "*****************************************************************\r\n"
           "-----------------------------------------------------------------\r\n"
           "\r\n"
           // Исходные данные
           "************************"
           "\xC8\xF1\xF5\xEE\xE4\xED\xFB\xE5 \xE4\xE0\xED\xED\xFB\xE5"
           "*************************\r\n"
           // Значения h21э транзисторов VT1 и VT2:
           "\xC7\xED\xE0\xF7\xE5\xED\xE8\xFF h21\xFD \xF2\xF0\xE0\xED\xE7\xE8\xF1\xF2\xEE\xF0\xEE"
           "\xE2 VT1 \xE8 VT2: " +
           f[0] +
           "\r\n"
           // Токи коллекторов транзисторов VT1 и VT2: … мА
           "\xD2\xEE\xEA\xE8 \xEA\xEE\xEB\xEB\xE5\xEA\xF2\xEE\xF0\xEE\xE2 \xF2\xF0\xE0\xED\xE7\xE8"
           "\xF1\xF2\xEE\xF0\xEE\xE2 VT1 \xE8 VT2: " +
           f[1] +
           " \xEC\xC0\r\n"
           // Выходное напряжение: … В
           "\xC2\xFB\xF5\xEE\xE4\xED\xEE\xE5 \xED\xE0\xEF\xF0\xFF\xE6\xE5\xED\xE8\xE5: " +
           f[2] +
           " \xC2\r\n"
           // Частота генерируемых импульсов: … кГц
           "\xD7\xE0\xF1\xF2\xEE\xF2\xE0 \xE3\xE5\xED\xE5\xF0\xE8\xF0\xF3\xE5\xEC\xFB\xF5 \xE8\xEC"
           "\xEF\xF3\xEB\xFC\xF1\xEE\xE2: " +
           f[3] +
           " \xEA\xC3\xF6\r\n"
           "----------------------------------------------------------------\r\n"
           "\r\n"
           // Результаты расчёта
           "***********************"
           "\xD0\xE5\xE7\xF3\xEB\xFC\xF2\xE0\xF2\xFB \xF0\xE0\xF1\xF7\xB8\xF2\xE0"
           "***********************\r\n"
           // Граничная частота транзисторов VT1 и VT2: … кГц
           "\xC3\xF0\xE0\xED\xE8\xF7\xED\xE0\xFF \xF7\xE0\xF1\xF2\xEE\xF2\xE0 \xF2\xF0\xE0\xED\xE7"
           "\xE8\xF1\xF2\xEE\xF0\xEE\xE2 VT1 \xE8 VT2: " +
           l[0] +
           " \xEA\xC3\xF6\r\n"
           // Ёмкости конденсаторов С1 и С2: … нФ (Cyrillic Es, 0xD1)
           "\xA8\xEC\xEA\xEE\xF1\xF2\xE8 \xEA\xEE\xED\xE4\xE5\xED\xF1\xE0\xF2\xEE\xF0\xEE\xE2 \xD1"
           "1 \xE8 \xD1"
           "2: " +
           l[1] +
           " \xED\xD4\r\n"
           // Напряжение источника питания Uип: … В
           "\xCD\xE0\xEF\xF0\xFF\xE6\xE5\xED\xE8\xE5 \xE8\xF1\xF2\xEE\xF7\xED\xE8\xEA\xE0 \xEF\xE8"
           "\xF2\xE0\xED\xE8\xFF U\xE8\xEF: " +
           l[2] +
           " \xC2\r\n"
           // Сопротивления резисторов R1 и R4: … Ом
           "\xD1\xEE\xEF\xF0\xEE\xF2\xE8\xE2\xEB\xE5\xED\xE8\xFF \xF0\xE5\xE7\xE8\xF1\xF2\xEE\xF0"
           "\xEE\xE2 R1 \xE8 R4: " +
           l[3] +
           " \xCE\xEC\r\n"
           // Сопротивления резисторов R2 и R3: … кОм
           "\xD1\xEE\xEF\xF0\xEE\xF2\xE8\xE2\xEB\xE5\xED\xE8\xFF \xF0\xE5\xE7\xE8\xF1\xF2\xEE\xF0"
           "\xEE\xE2 R2 \xE8 R3: " +
           l[4] +
           " \xEA\xCE\xEC\r\n"
           "----------------------------------------------------------------\r\n";
}

// Lowers the file-size limit of the process for as long as it lives: a write past it fails with
// EFBIG, as on a full medium, or ends the process with SIGXFSZ where that signal is not ignored.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &previous_); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
};

}  // namespace quellarin::testing
