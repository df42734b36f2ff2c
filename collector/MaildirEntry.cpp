#include "collector/MaildirEntry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "collector/MailReader.h"
#include "storage/FileDescriptor.h"

namespace {

std::string KindOf(mode_t mode) {
    if (S_ISLNK(mode)) return "dowiązanie symboliczne";
    if (S_ISDIR(mode)) return "katalog";
    if (S_ISFIFO(mode)) return "potok";
    if (S_ISSOCK(mode)) return "gniazdo";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "urządzenie";
    return "nie zwykły plik";
}

MaildirEntry Skipped(const std::string& reason) {
    return {MaildirEntry::Kind::kSkipped, {}, reason};
}

MaildirEntry SkippedForError(int error) {
    return Skipped(std::string("nie można odczytać: ") + std::strerror(error));
}

}  // namespace

// Only a regular file is read. The kind is looked at before opening, so nothing else is ever
// opened; the open itself neither follows a link nor waits on a pipe, and what was opened is
// checked again, since the entry may have been replaced in between.
MaildirEntry ReadMaildirEntry(const std::filesystem::path& path) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) {
        return errno == ENOENT ? MaildirEntry{MaildirEntry::Kind::kGone, {}, {}}
                               : SkippedForError(errno);
    }
    if (!S_ISREG(status.st_mode)) return Skipped(KindOf(status.st_mode));
    const FileDescriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (!fd) {
        if (errno == ENOENT) return {MaildirEntry::Kind::kGone, {}, {}};
        if (errno == ELOOP) return Skipped(KindOf(S_IFLNK));
        return SkippedForError(errno);
    }
    if (fstat(fd.get(), &status) != 0) return SkippedForError(errno);
    if (!S_ISREG(status.st_mode)) return Skipped(KindOf(status.st_mode));

    std::string bytes;
    char buffer[65536];
    while (bytes.size() <= kMaxMessageBytes) {
        const ssize_t count = read(fd.get(), buffer, sizeof buffer);
        if (count == 0) break;
        if (count < 0) {
            if (errno == EINTR) continue;
            return SkippedForError(errno);
        }
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
    return {MaildirEntry::Kind::kMessage, std::move(bytes), {}};
}
