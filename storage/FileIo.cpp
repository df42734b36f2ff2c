/*
 * Reads regular files under a size limit, and replaces files by writing a temporary beside the
 * target and renaming it over. ReplaceAtomically and BatchReplace share WriteTemporary: the first
 * syncs its file there, while a batch leaves that to one syncfs in Commit, so Add alone changes no
 * target. Failures are taken from errno before any cleanup call can overwrite it.
 */
#include "storage/FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <random>
#include <set>

#include "storage/FileDescriptor.h"

namespace file_io {
namespace {

using Status = BoundedRead::Status;

// Narrowed by the umask, as for any file the user's programs create.
constexpr mode_t kNewFileMode = 0666;
// IsTemporaryName uses this length too: after a change, leftovers with the old length are no
// longer recognised.
constexpr std::size_t kTemporarySuffixLength = 6;
constexpr std::string_view kTemporarySuffixCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::error_code LastError() { return {errno, std::system_category()}; }

BoundedRead Failed(std::error_code error) {
    if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory) {
        // A missing file carries no error code, so callers must go by the status.
        return {Status::kMissing, 0, {}, {}};
    }
    return {Status::kFailed, 0, error, {}};
}

BoundedRead NotRegular(mode_t type) { return {Status::kNotARegularFile, type, {}, {}}; }

// The open file's bytes, stopping as soon as there are more than `limit`. Room for `size` of
// them is made at once: a large file is then held once, not copied as the string grows.
BoundedRead ReadOpenFile(int fd, std::size_t size, std::size_t limit) {
    BoundedRead result{Status::kRead, S_IFREG, {}, {}};
    result.bytes.reserve(std::min(size, limit));
    char buffer[65536];
    for (;;) {
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count == 0) return result;
        if (count < 0) {
            // The interrupted call transferred nothing, so asking again loses no bytes.
            if (errno == EINTR) continue;
            return Failed(LastError());
        }
        result.bytes.append(buffer, static_cast<std::size_t>(count));
        // Exactly `limit` bytes still pass: with a limit of 10, an eleventh byte discards
        // everything read.
        if (result.bytes.size() > limit) return {Status::kTooLarge, S_IFREG, {}, {}};
    }
}

std::string TemporarySuffix() {
    // Seeded once per process. The names need not be unique, since CreateTemporary tries another
    // when one is taken.
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, kTemporarySuffixCharacters.size() - 1);
    std::string suffix(kTemporarySuffixLength, ' ');
    for (char& c : suffix) c = kTemporarySuffixCharacters[pick(generator)];
    return suffix;
}

FileDescriptor CreateTemporary(const std::filesystem::path& file, std::string_view prefix,
                               std::string& temporary) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The target's own folder, because rename cannot move a file to another file system.
        temporary = (file.parent_path() / (std::string(prefix) + TemporarySuffix())).string();
        // O_EXCL makes the open fail on an existing entry, a symbolic link included, instead of
        // writing into it.
        FileDescriptor fd(
            open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode));
        // Only a taken name is worth another try; any other failure goes back at once with errno
        // still set for WriteTemporary.
        if (fd || errno != EEXIST) return fd;
    }
    return FileDescriptor();
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t count = write(fd, bytes.data(), bytes.size());
        if (count < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A write may accept only part: if 60 of 100 bytes went, the loop goes on with the other
        // 40.
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

// The bytes in a new temporary file beside `file`, named in `temporary`, with the mode given and,
// when `sync`, on disk; on failure the temporary is gone again.
std::error_code WriteTemporary(const std::filesystem::path& file, std::string_view bytes,
                               std::optional<mode_t> mode, std::string_view prefix, bool sync,
                               std::string& temporary) {
    FileDescriptor fd = CreateTemporary(file, prefix, temporary);
    if (!fd) return LastError();
    std::error_code error;
    // The order matters: the sync comes last so that it covers both the bytes and the mode. fchmod
    // sets the mode exactly, where the mode given to open is narrowed by the umask.
    if (!WriteAll(fd.get(), bytes) || (mode && fchmod(fd.get(), *mode) != 0) ||
        (sync && fsync(fd.get()) != 0)) {
        error = LastError();
    }
    // Some write errors show only at close. One is reported unless an earlier step already failed,
    // whose error is the one to keep.
    if (!fd.Close() && !error) error = LastError();
    if (error) unlink(temporary.c_str());
    return error;
}

// Puts renames in the directory on disk. A failure is not reported: the files have already been
// replaced by then.
void SyncDirectory(const std::filesystem::path& directory) {
    const FileDescriptor fd(open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd) fsync(fd.get());
}

}  // namespace

BoundedRead ReadBounded(const std::filesystem::path& path, std::size_t limit, Links links) {
    struct stat status {};
    const int looked =
        links == Links::kFollow ? stat(path.c_str(), &status) : lstat(path.c_str(), &status);
    if (looked != 0) return Failed(LastError());
    if (!S_ISREG(status.st_mode)) return NotRegular(status.st_mode & S_IFMT);
    if (static_cast<uint64_t>(status.st_size) > limit) return {Status::kTooLarge, S_IFREG, {}, {}};
    const int noFollow = links == Links::kRefuse ? O_NOFOLLOW : 0;
    // The entry may have been replaced since it was looked at: the open neither waits on a pipe
    // nor makes a terminal ours, and what was opened is looked at again.
    const FileDescriptor fd(
        open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | noFollow));
    if (!fd) {
        // With O_NOFOLLOW, open fails with ELOOP on a final symbolic link, which is reported just
        // as the lstat above would have reported it.
        if (errno == ELOOP && links == Links::kRefuse) return NotRegular(S_IFLNK);
        return Failed(LastError());
    }
    if (fstat(fd.get(), &status) != 0) return Failed(LastError());
    if (!S_ISREG(status.st_mode)) return NotRegular(status.st_mode & S_IFMT);
    return ReadOpenFile(fd.get(), static_cast<std::size_t>(status.st_size), limit);
}

std::error_code ReplaceAtomically(const std::filesystem::path& file, std::string_view bytes,
                                  std::optional<mode_t> mode, std::string_view temporaryPrefix) {
    std::string temporary;
    // Synced before the rename; otherwise a crash could leave the new name on incomplete contents.
    std::error_code error = WriteTemporary(file, bytes, mode, temporaryPrefix, true, temporary);
    if (error) return error;
    if (rename(temporary.c_str(), file.c_str()) != 0) {
        error = LastError();
        unlink(temporary.c_str());
        return error;
    }
    const std::filesystem::path directory = file.parent_path();
    // A bare file name has an empty parent path, which open would refuse.
    SyncDirectory(directory.empty() ? std::filesystem::path(".") : directory);
    return {};
}

BatchReplace::BatchReplace(std::optional<mode_t> mode, std::string_view temporaryPrefix)
    : fileMode(mode), prefix(temporaryPrefix) {}

BatchReplace::~BatchReplace() {
    // Renamed files have left `pending`, so this removes only temporaries that were never put in
    // place.
    for (const auto& [temporary, file] : pending) unlink(temporary.c_str());
}

std::error_code BatchReplace::Add(const std::filesystem::path& file, std::string_view bytes) {
    std::string temporary;
    // On failure WriteTemporary has removed its own file, so `pending` holds only completely
    // written ones.
    if (const std::error_code error =
            WriteTemporary(file, bytes, fileMode, prefix, false, temporary)) {
        return error;
    }
    pending.emplace_back(std::move(temporary), file);
    return {};
}

// One syncfs is one commit of the file system's journal, where a sync per file is one each.
std::error_code BatchReplace::Commit() {
    if (pending.empty()) return {};
    const std::filesystem::path first = pending.front().second.parent_path();
    const FileDescriptor folder(
        open(first.empty() ? "." : first.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // syncfs flushes the file system of the first file's folder, so the batch relies on all its
    // files being on that one. A failure here comes before any rename: the targets are untouched
    // and the temporaries stay pending.
    if (!folder || syncfs(folder.get()) != 0) return LastError();
    std::error_code error;
    std::set<std::filesystem::path> directories;
    std::size_t renamed = 0;
    for (; renamed < pending.size(); ++renamed) {
        const auto& [temporary, file] = pending[renamed];
        if (rename(temporary.c_str(), file.c_str()) != 0) {
            error = LastError();
            break;
        }
        directories.insert(file.parent_path());
    }
    // If the third of five renames fails, two files stay replaced and three stay pending, the
    // failed one first. Another Commit would retry them; the destructor removes them.
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(renamed));
    // Runs after a failed rename too, for the files already replaced; the set syncs a shared
    // folder once.
    for (const std::filesystem::path& directory : directories) {
        SyncDirectory(directory.empty() ? std::filesystem::path(".") : directory);
    }
    return error;
}

bool IsTemporaryName(std::string_view name, std::string_view temporaryPrefix) {
    // With the prefix "Kwiro.ini." of 10 characters a name must have 16, so the lock file
    // "Kwiro.ini.lock" with its 14 is not taken for a temporary.
    if (name.size() != temporaryPrefix.size() + kTemporarySuffixLength) return false;
    if (!name.starts_with(temporaryPrefix)) return false;
    return name.substr(temporaryPrefix.size()).find_first_not_of(kTemporarySuffixCharacters) ==
           std::string_view::npos;
}

}  // namespace file_io
