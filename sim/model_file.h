// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A transistor's model read from a file, as the check window and the command line take it: at
// most kMaxModelTextBytes, a regular file, never blocking (posix/small_file's ReadSmallFile).
//
//   path --ReadModelFileText--> the file's text (the window shows it before it is parsed)
//   path --ReadTransistorModelFile--> the parsed model (transistor_model)
//
// Each gives instead the one message that says what is wrong, naming the file as `shownName`: a
// file in UTF-16 or with binary data is refused as such. A byte-order mark of UTF-8 is dropped.

#include "posix/small_file.h"
#include "sim/transistor_model.h"

#include <string>
#include <string_view>
#include <variant>

namespace quellarin::sim {

// The message for a model file that cannot be read.
std::string ModelFileErrorMessage(const FileError& error, std::string_view shownName);

struct ModelFileText {
    std::string text;
};
std::variant<ModelFileText, std::string> ReadModelFileText(const std::string& path,
                                                           std::string_view shownName);
std::variant<TransistorModel, std::string> ReadTransistorModelFile(const std::string& path,
                                                                   std::string_view shownName);

}  // namespace quellarin::sim
