// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "report/report_file_reader.h"

#include "posix/file_messages.h"

namespace quellarin {
namespace {

std::string Quoted(std::string_view name) {
    return "«" + std::string(name) + "»";
}

}  // namespace

std::string ReportFileErrorMessage(const FileError& error, std::string_view shownName) {
    const std::string name = Quoted(shownName);
    switch (error.problem) {
        case FileProblem::Folder:
            return name + " — это папка, а не файл отчёта.";
        case FileProblem::NotRegular:
            return name +
                   " — не обычный файл (а, например, канал или устройство), а отчёт "
                   "Quellarin — обычный текстовый файл.";
        case FileProblem::TooLarge:
            return "Файл " + name + " слишком велик для отчёта Quellarin: в нём " +
                   std::to_string(error.size) +
                   " байт, а отчёт занимает около килобайта; читаются файлы не больше 1 МиБ.";
        case FileProblem::CannotOpen:
        case FileProblem::CannotRead:
            break;
    }
    return CannotReadMessage(error, shownName);
}

std::string ReportErrorMessage(const ReportReadError& error, std::string_view shownName) {
    const std::string name = Quoted(shownName);
    const std::string original =
        " Откройте отчёт в том виде, в каком его сохранила программа Quellarin.";
    switch (error.problem) {
        case ReportProblem::Empty:
            return "Файл " + name + " пуст: это не отчёт Quellarin.";
        case ReportProblem::Binary:
            return "Файл " + name + " — двоичный, а не текстовый: это не отчёт Quellarin.";
        case ReportProblem::Utf16:
            return "Файл " + name +
                   " записан в кодировке UTF-16, а Quellarin сохраняет отчёты в кодировке "
                   "Windows-1251." +
                   original;
        case ReportProblem::Utf8:
            return "Файл " + name +
                   " записан в кодировке UTF-8, а Quellarin сохраняет отчёты в кодировке "
                   "Windows-1251." +
                   original;
        case ReportProblem::OtherEncoding:
            return "Файл " + name +
                   " похож на отчёт Quellarin, но записан не в кодировке Windows-1251, в которой "
                   "программа сохраняет отчёты." +
                   original;
        case ReportProblem::NotAReport:
            return "Файл " + name +
                   " не является отчётом Quellarin: отчёт начинается со строки из 65 звёздочек.";
        case ReportProblem::CrLineEnds:
            return "Строки файла " + name +
                   " кончаются одним символом CR (так их кончали программы для старых Mac OS), "
                   "а строки отчёта Quellarin — парой символов CR LF." +
                   original;
        case ReportProblem::CrCrLfLineEnds:
            return "Строки файла " + name +
                   " кончаются символами CR CR LF (так бывает, когда концы строк переводят "
                   "дважды), а строки отчёта Quellarin — парой символов CR LF." +
                   original;
        case ReportProblem::TooFewLines:
            return "В файле " + name + " строк: " + std::to_string(error.line) +
                   ", а в отчёте Quellarin их 19: файл обрезан или это не отчёт.";
        case ReportProblem::LineDiffers:
            return "Строка " + std::to_string(error.line) + " файла " + name +
                   " не такая, как в отчёте Quellarin: файл изменён или это не отчёт.";
        case ReportProblem::TrailingText:
            break;
    }
    return "В файле " + name + " после 19-й строки отчёта есть текст (строка " +
           std::to_string(error.line) + "), которого в отчёте Quellarin не бывает.";
}

ReportFileResult ReadReportFile(const std::string& path, std::string_view shownName) {
    const FileReadResult file = ReadSmallFile(path, kReportFileSizeLimit);
    if (const auto* error = std::get_if<FileError>(&file))
        return ReportFileErrorMessage(*error, shownName);
    const ReportReadResult report = ParseReport(std::get<std::string>(file));
    if (const auto* error = std::get_if<ReportReadError>(&report))
        return ReportErrorMessage(*error, shownName);
    return std::get<ReportFields>(report);
}

}  // namespace quellarin
