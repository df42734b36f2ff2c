#pragma once

#include <unistd.h>

#include <utility>

// Owns an open file descriptor and closes it when it goes, on every path out of a function.
class FileDescriptor {
  public:
    explicit FileDescriptor(int descriptor = -1) : fd(descriptor) {}
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);
    }
    FileDescriptor(FileDescriptor&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        std::swap(fd, other.fd);
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd; }
    explicit operator bool() const { return fd >= 0; }

    // Closes now, for a caller that must know whether the close succeeded.
    bool Close() { return ::close(std::exchange(fd, -1)) == 0; }

  private:
    int fd;
};
