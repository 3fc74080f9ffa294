// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Reading a small file whole, safely whatever the path names: only a regular file is read, and
// only up to a limit, so a huge file is refused before it is read; a FIFO or a device is refused
// without waiting for it (opened with O_NONBLOCK, then fstat on what was opened).
//
//   path --open, fstat--> regular file of at most `limit` bytes --read--> bytes, or FileError

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

namespace quellarin {

enum class FileProblem { NotRegular, Folder, TooLarge, CannotOpen, CannotRead };

struct FileError {
    FileProblem problem;
    int error = 0;           // errno for CannotOpen and CannotRead
    std::uint64_t size = 0;  // for TooLarge: the size seen
};

using FileReadResult = std::variant<std::string, FileError>;

enum class FinalLink {
    Follow,  // a symbolic link at the end of the path leads to its target
    Refuse,  // it is not opened (CannotOpen with ELOOP)
};

// The whole file, when it is a regular file of at most `limit` bytes.
FileReadResult ReadSmallFile(const std::string& path, std::size_t limit,
                             FinalLink finalLink = FinalLink::Follow);

}  // namespace quellarin
