/*
 * Turns one path in a Maildir folder into a MaildirEntry through a single size-limited read that
 * refuses links, mapping each read status to a kind, with a Polish reason where the entry is
 * skipped. Beside that, a file name is cut down to the part before its flags, and a delivery time
 * is taken from that part or, failing that, from the file itself.
 */
#include "collector/MaildirEntry.h"

#include <sys/stat.h>

#include <charconv>
#include <ctime>
#include <utility>

#include "collector/MailReader.h"
#include "storage/FileIo.h"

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

}  // namespace

std::string UniquePart(const std::string& name) { return name.substr(0, name.find(':')); }

int64_t DeliveryTime(const std::filesystem::path& path, const std::string& unique) {
    if (const std::size_t dot = unique.find('.'); dot != std::string::npos) {
        const char* digitsEnd = unique.data() + dot;
        int64_t seconds = -1;
        // The digits must run exactly up to the first dot: "1700000000.M1P2.host" gives
        // 1700000000, while "17x.host" stops at the x and ".host" has no digits, so both fall
        // through to the file's modification time.
        const auto [end, error] = std::from_chars(unique.data(), digitsEnd, seconds);
        if (error == std::errc() && end == digitsEnd && seconds >= 0) return seconds;
    }
    struct stat status {};
    if (lstat(path.c_str(), &status) == 0) return status.st_mtim.tv_sec;
    return std::time(nullptr);
}

MaildirEntry ReadMaildirEntry(const std::filesystem::path& path) {
    using Status = file_io::BoundedRead::Status;
    file_io::BoundedRead read =
        file_io::ReadBounded(path, kMaxMessageBytes, file_io::Links::kRefuse);
    switch (read.status) {
        case Status::kRead:
            return {MaildirEntry::Kind::kMessage, std::move(read.bytes), {}};
        case Status::kMissing:
            return {MaildirEntry::Kind::kGone, {}, {}};
        case Status::kNotARegularFile:
            return Skipped(KindOf(read.type));
        case Status::kTooLarge:
            return {MaildirEntry::Kind::kTooLarge, {}, {}};
        case Status::kFailed:
            break;
    }
    return Skipped("nie można odczytać: " + read.error.message());
}
