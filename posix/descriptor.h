// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A file descriptor that is closed when it goes out of scope. Close() is there for the one place
// where a descriptor's closing matters: after writes, it says whether they reached the file.

#include <unistd.h>

#include <utility>

namespace quellarin {

class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            Reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { Reset(); }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    explicit operator bool() const { return valid(); }

    // Gives up the descriptor without closing it.
    int Release() { return std::exchange(fd_, -1); }
    // Closes now; the result of close(2), 0 when there was nothing to close.
    int Close() {
        const int result = fd_ >= 0 ? ::close(fd_) : 0;
        fd_ = -1;
        return result;
    }
    void Reset() { static_cast<void>(Close()); }

private:
    int fd_ = -1;
};

}  // namespace quellarin
