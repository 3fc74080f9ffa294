// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sim/model_file.h"

#include "posix/file_messages.h"

#include <optional>
#include <utility>

namespace quellarin::sim {

// Three problems get wording about transistor models; both read failures leave the switch and
// share the general message below, and so does any value the switch does not list.
std::string ModelFileErrorMessage(const FileError& error, std::string_view shownName) {
    const std::string name = "«" + std::string(shownName) + "»";
    switch (error.problem) {
        case FileProblem::Folder:
            return name + " — это папка, а не файл модели транзистора.";
        case FileProblem::NotRegular:
            return name +
                   " — не обычный файл (а, например, канал или устройство); модель транзистора "
                   "читается из обычного текстового файла.";
        case FileProblem::TooLarge:
            // The limit is shown in whole KB by integer division, so it is rounded down, while the
            // file's own size is shown in bytes.
            return "Файл " + name + " слишком велик для модели транзистора: в нём " +
                   std::to_string(error.size) + " байт, а читаются файлы не больше " +
                   std::to_string(kMaxModelTextBytes / 1024) +
                   " КБ (модель одного транзистора занимает несколько строк).";
        case FileProblem::CannotOpen:
        case FileProblem::CannotRead:
            break;
    }
    return CannotReadMessage(error, shownName);
}

std::variant<ModelFileText, std::string> ReadModelFileText(const std::string& path,
                                                           std::string_view shownName) {
    // A missing, unreadable, non-regular or oversized file comes back as a FileError.
    FileReadResult read = ReadSmallFile(path, kMaxModelTextBytes);
    if (const auto* error = std::get_if<FileError>(&read))
        return ModelFileErrorMessage(*error, shownName);
    std::string text = std::get<std::string>(std::move(read));
    // The encoding is checked on the raw text, before the byte-order mark is dropped; any foreign
    // encoding other than UTF-16 is reported as binary data.
    if (const std::optional<TextEncoding> encoding = ForeignEncoding(text)) {
        const std::string name = "«" + std::string(shownName) + "»";
        if (*encoding == TextEncoding::Utf16)
            return "Файл " + name +
                   " записан в кодировке UTF-16, а модель транзистора читается из текста в "
                   "UTF-8 (или ASCII): сохраните файл в кодировке UTF-8.";
        return "Файл " + name + " — двоичный, а не текстовый: в нём нет модели транзистора.";
    }
    // A file saved "in UTF-8 with BOM": the mark says nothing the text needs.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.erase(0, 3);
    return ModelFileText{std::move(text)};
}

std::variant<TransistorModel, std::string> ReadTransistorModelFile(const std::string& path,
                                                                   std::string_view shownName) {
    auto read = ReadModelFileText(path, shownName);
    // A reading message already names the file, so it is passed on unchanged.
    if (auto* message = std::get_if<std::string>(&read))
        return std::move(*message);
    // The parser gets the text without the byte-order mark.
    auto parsed = ParseTransistorModel(std::get<ModelFileText>(read).text);
    // Parser messages do not name the file, so the shown name is put in front of them.
    if (auto* message = std::get_if<std::string>(&parsed))
        return "Файл «" + std::string(shownName) + "»: " + *message;
    return std::get<TransistorModel>(std::move(parsed));
}

}  // namespace quellarin::sim
