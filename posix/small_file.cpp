// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "posix/small_file.h"

#include "posix/descriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace quellarin {

FileReadResult ReadSmallFile(const std::string& path, std::size_t limit, FinalLink finalLink) {
    // O_NONBLOCK: opening a FIFO does not wait for a writer; O_NOCTTY: a terminal does not
    // become ours. Neither changes how a regular file reads.
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY |
                      (finalLink == FinalLink::Refuse ? O_NOFOLLOW : 0);
    const Descriptor fd(::open(path.c_str(), flags));
    if (!fd)
        return FileError{FileProblem::CannotOpen, errno};
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0)
        return FileError{FileProblem::CannotRead, errno};
    if (S_ISDIR(status.st_mode))
        return FileError{FileProblem::Folder};
    if (!S_ISREG(status.st_mode))
        return FileError{FileProblem::NotRegular};
    if (status.st_size < 0 || static_cast<std::uint64_t>(status.st_size) > limit)
        return FileError{FileProblem::TooLarge, 0, static_cast<std::uint64_t>(status.st_size)};

    // The size may have changed since fstat, and files under /proc show none: read until the
    // end, but never more than one byte past the limit.
    std::string bytes(static_cast<std::size_t>(status.st_size) + 1, '\0');
    std::size_t total = 0;
    for (;;) {
        if (total == bytes.size()) {
            if (total > limit)
                return FileError{FileProblem::TooLarge, 0, total};
            bytes.resize(std::min(limit + 1, std::max<std::size_t>(2 * total, 4096)));
        }
        const ssize_t got = ::read(fd.get(), bytes.data() + total, bytes.size() - total);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return FileError{FileProblem::CannotRead, errno};
        }
        if (got == 0)
            break;
        total += static_cast<std::size_t>(got);
    }
    if (total > limit)
        return FileError{FileProblem::TooLarge, 0, total};
    bytes.resize(total);
    return bytes;
}

}  // namespace quellarin
