// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "posix/file_writer.h"

#include "posix/descriptor.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <random>
#include <thread>
#include <utility>
#include <vector>

namespace quellarin {
namespace {

using Kind = SaveTarget::Kind;

// The kernel gives up after as many links in one path.
constexpr int kMaxLinks = 40;

std::vector<std::string> Components(std::string_view path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        if (slash > start) {
            parts.emplace_back(path.substr(start, slash - start));
        }
        start = slash + 1;
    }
    return parts;
}

std::string Join(const std::string& folder, std::string_view name) {
    if (folder.empty()) {
        return std::string(name);
    }
    return folder + (folder.back() == '/' ? "" : "/") + std::string(name);
}

// The folder above `resolved`, which holds no links, so that ".." needs no look at the disk.
std::string Parent(const std::string& resolved) {
    if (resolved.empty() || resolved == ".." || resolved.ends_with("/..")) {
        return Join(resolved, "..");
    }
    const std::size_t slash = resolved.rfind('/');
    if (slash == std::string::npos) {
        return "";
    }
    return slash == 0 ? "/" : resolved.substr(0, slash);
}

// The kernel's protected_symlinks rule, applied whether or not the kernel applies it: in a sticky
// folder that everybody may write to, only a link owned by the follower or by the folder's owner
// is followed.
bool MayFollow(const std::string& folder, const struct stat& link) {
    struct stat status {};
    if (::stat(folder.empty() ? "." : folder.c_str(), &status) != 0) {
        return false;
    }
    const bool shared = (status.st_mode & S_ISVTX) != 0 && (status.st_mode & S_IWOTH) != 0;
    return !shared || link.st_uid == ::geteuid() || link.st_uid == status.st_uid;
}

bool ReadLink(const std::string& path, std::string& target) {
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t size = ::readlink(path.c_str(), buffer.data(), buffer.size());
        if (size < 0) {
            return false;
        }
        if (static_cast<std::size_t>(size) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(size));
            target = std::move(buffer);
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// write() until everything is out: a write may take only part of the block or be interrupted.
bool WriteAll(FileCalls& calls, int fd, std::string_view bytes) {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = calls.Write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (written == 0) {
            return false;  // no progress and no error: give up rather than spin
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

bool FlushToDisk(FileCalls& calls, int fd) {
    while (calls.Sync(fd) != 0) {
        if (errno == EINTR) {
            continue;
        }
        // A file system that cannot synchronise has still taken the writes.
        return errno == EINVAL || errno == EROFS;
    }
    return true;
}

bool ReadAll(int fd, std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got =
            ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(got);
    }
    return true;
}

// Several saves of this program may write one file in place at the same moment; each waits for
// the other. Another program that keeps the file locked makes the save fail instead of hang.
bool TakeTurn(int fd) {
    using namespace std::chrono_literals;
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            return true;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            return true;  // a file system without locks: write as the program always did
        }
        std::this_thread::sleep_for(40ms);
    }
    return false;
}

// Overwrites the file with `bytes`, keeping what they cover so that a failure can put it back.
FileWriteResult WriteInPlace(FileCalls& calls, int folder, const char* name,
                             std::string_view bytes) {
    Descriptor file(
        ::openat(folder, name, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    // The size is taken once it is this save's turn: another save may have just changed it.
    struct stat status {};
    if (!file || !TakeTurn(file.get()) || ::fstat(file.get(), &status) != 0 ||
        !S_ISREG(status.st_mode)) {
        return FileWriteResult::CannotCreate;
    }
    const auto oldSize = static_cast<std::size_t>(status.st_size);
    std::string covered(std::min(oldSize, bytes.size()), '\0');
    if (!ReadAll(file.get(), covered)) {
        return FileWriteResult::CannotWrite;
    }
    // The file grows only past its old end, so writing the covered bytes back needs no room
    // that the file did not already have; what lies past the new contents is cut off only once
    // they are on the disk.
    const auto putBack = [&] {
        if (::lseek(file.get(), 0, SEEK_SET) == 0 && WriteAll(calls, file.get(), covered)) {
            // Best effort: the write that failed is what the caller is told of.
            static_cast<void>(!::ftruncate(file.get(), static_cast<off_t>(oldSize)));
            (void)FlushToDisk(calls, file.get());
        }
    };
    if (::lseek(file.get(), 0, SEEK_SET) != 0 || !WriteAll(calls, file.get(), bytes) ||
        !FlushToDisk(calls, file.get())) {
        putBack();
        return FileWriteResult::CannotWrite;
    }
    if (oldSize > bytes.size()) {
        if (::ftruncate(file.get(), static_cast<off_t>(bytes.size())) != 0) {
            putBack();
            return FileWriteResult::CannotWrite;
        }
        // Past this point the old end is gone; should this flush fail, the new contents stay.
        if (!FlushToDisk(calls, file.get())) {
            return FileWriteResult::CannotWrite;
        }
    }
    return calls.Close(file.Release()) == 0 ? FileWriteResult::Written
                                            : FileWriteResult::CannotWrite;
}

// A hidden name beside `name` that says which file it was meant for, should the program be
// stopped before the rename: ".name.XXXXXX", shortened to fit a file name's 255 bytes.
std::string TemporaryName(std::string_view name) {
    static constexpr std::string_view kLetters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937_64 random{std::random_device{}()};
    std::string temporary = "." + std::string(name.substr(0, 255 - 8)) + ".";
    for (int i = 0; i < 6; ++i) {
        temporary += kLetters[random() % kLetters.size()];
    }
    return temporary;
}

// The new file and its name until it has been renamed over the target; removed if it never is.
class Temporary {
public:
    Temporary(FileCalls& calls, int folder, std::string_view target, mode_t mode)
        : folder_(folder) {
        for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
            name_ = TemporaryName(target);
            fd_ = calls.CreateNew(folder, name_.c_str(), mode);
            if (fd_ < 0 && errno != EEXIST) {
                break;
            }
        }
        created_ = fd_ >= 0;
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;
    ~Temporary() {
        if (fd_ >= 0) {
            (void)::close(fd_);
        }
        if (created_) {
            (void)::unlinkat(folder_, name_.c_str(), 0);
        }
    }

    explicit operator bool() const { return fd_ >= 0; }
    int Fd() const { return fd_; }
    const char* Name() const { return name_.c_str(); }
    // Closed through `calls`: the close is where some file systems report a failed write.
    bool Close(FileCalls& calls) { return calls.Close(std::exchange(fd_, -1)) == 0; }
    // Renamed over the target: nothing left to remove.
    void Keep() { created_ = false; }

private:
    int folder_;
    std::string name_;
    int fd_ = -1;
    bool created_ = false;
};

}  // namespace

SaveTarget ResolveSaveTarget(const std::string& chosen) {
    // The parts still to walk, the next one last.
    std::vector<std::string> pending = Components(chosen);
    std::reverse(pending.begin(), pending.end());
    std::string resolved = chosen.starts_with('/') ? "/" : "";
    int links = 0;
    bool throughLink = false;
    while (!pending.empty()) {
        const std::string part = std::move(pending.back());
        pending.pop_back();
        if (part == ".") {
            continue;
        }
        if (part == "..") {
            resolved = Parent(resolved);
            continue;
        }
        const std::string candidate = Join(resolved, part);
        struct stat status {};
        if (::lstat(candidate.c_str(), &status) != 0) {
            // Nothing there, or nothing this user may look at: the rest of the path stands as it
            // is, and creating the file tells whether it can be.
            std::string path = candidate;
            for (auto next = pending.rbegin(); next != pending.rend(); ++next) {
                path = Join(path, *next);
            }
            return {Kind::None, path, throughLink};
        }
        if (!S_ISLNK(status.st_mode)) {
            resolved = candidate;
            continue;
        }
        std::string target;
        if (++links > kMaxLinks || !MayFollow(resolved, status) || !ReadLink(candidate, target)) {
            return {Kind::Refused, chosen, false};
        }
        throughLink = throughLink || pending.empty();
        if (target.starts_with('/')) {
            resolved = "/";
        }
        const std::vector<std::string> parts = Components(target);
        pending.insert(pending.end(), parts.rbegin(), parts.rend());
    }
    if (resolved.empty()) {
        resolved = ".";
    }
    struct stat status {};
    if (::stat(resolved.c_str(), &status) != 0) {
        return {Kind::None, resolved, throughLink};
    }
    const Kind kind = S_ISREG(status.st_mode)   ? Kind::File
                      : S_ISDIR(status.st_mode) ? Kind::Folder
                                                : Kind::Special;
    return {kind, resolved, throughLink};
}

int FileCalls::CreateNew(int folder, const char* name, mode_t mode) {
    return ::openat(folder, name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                    mode);
}

ssize_t FileCalls::Write(int fd, const void* data, std::size_t size) {
    return ::write(fd, data, size);
}

int FileCalls::Sync(int fd) {
    return ::fsync(fd);
}

int FileCalls::Close(int fd) {
    return ::close(fd);
}

int FileCalls::Rename(int folder, const char* from, const char* to) {
    return ::renameat(folder, from, folder, to);
}

FileWriteResult WriteWholeFile(const std::string& path, std::string_view bytes) {
    FileCalls calls;
    return WriteWholeFile(path, bytes, calls);
}

FileWriteResult WriteWholeFile(const std::string& path, std::string_view bytes, FileCalls& calls) {
    // Only a regular file keeps what is saved: a pipe would block the program until someone reads
    // it, or swallow the bytes when nobody does, and a device keeps nothing.
    const SaveTarget target = ResolveSaveTarget(path);
    if (target.kind != Kind::None && target.kind != Kind::File) {
        return FileWriteResult::CannotCreate;
    }
    const std::size_t slash = target.path.rfind('/');
    const std::string folderPath = slash == std::string::npos ? "."
                                   : slash == 0               ? "/"
                                                              : target.path.substr(0, slash);
    const std::string name = target.path.substr(slash == std::string::npos ? 0 : slash + 1);
    const Descriptor folder(::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (name.empty() || !folder) {
        return FileWriteResult::CannotCreate;
    }

    // What is there now, looked at again through the folder: the path may have changed since it
    // was resolved. A file that this user may not write to is refused before anything is
    // written, since a rename would replace even a write-protected file; O_NONBLOCK keeps the
    // open from waiting for a reader should a pipe have taken the file's place.
    struct stat old {};
    Descriptor existing;
    if (::fstatat(folder.get(), name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0) {
        existing = Descriptor(::openat(folder.get(), name.c_str(),
                                       O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (!S_ISREG(old.st_mode) || !existing || ::fstat(existing.get(), &old) != 0 ||
            !S_ISREG(old.st_mode)) {
            return FileWriteResult::CannotCreate;
        }
    } else if (errno != ENOENT) {
        return FileWriteResult::CannotCreate;
    }

    // A rename would leave the file's other names with the old contents.
    if (existing && old.st_nlink > 1) {
        return WriteInPlace(calls, folder.get(), name.c_str(), bytes);
    }
    // A new file gets the permissions that creating it directly would have given it; a
    // replacement is kept private until it has the target's.
    Temporary temporary(calls, folder.get(), name, existing ? 0600 : 0666);
    if (!temporary) {
        if (existing && (errno == EACCES || errno == EPERM)) {
            return WriteInPlace(calls, folder.get(), name.c_str(), bytes);  // a closed folder
        }
        return errno == ENOSPC || errno == EDQUOT ? FileWriteResult::CannotWrite
                                                  : FileWriteResult::CannotCreate;
    }
    if (existing) {
        struct stat created {};
        if (::fstat(temporary.Fd(), &created) != 0) {
            return FileWriteResult::CannotWrite;
        }
        if ((created.st_uid != old.st_uid || created.st_gid != old.st_gid) &&
            ::fchown(temporary.Fd(), old.st_uid, old.st_gid) != 0) {
            // Only the file itself keeps an owner or group that this user cannot give.
            return WriteInPlace(calls, folder.get(), name.c_str(), bytes);
        }
        if (::fchmod(temporary.Fd(), old.st_mode & 0777) != 0) {
            return FileWriteResult::CannotCreate;
        }
    }
    if (!WriteAll(calls, temporary.Fd(), bytes) || !FlushToDisk(calls, temporary.Fd()) ||
        !temporary.Close(calls) ||
        calls.Rename(folder.get(), temporary.Name(), name.c_str()) != 0) {
        return FileWriteResult::CannotWrite;
    }
    temporary.Keep();
    // The rename itself reaches the disk with the folder.
    return FlushToDisk(calls, folder.get()) ? FileWriteResult::Written
                                            : FileWriteResult::CannotWrite;
}

}  // namespace quellarin
