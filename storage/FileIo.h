// Reading a file without trusting what stands at its path, and replacing one so that a reader or
// a crash sees the old bytes or the new ones, never a part.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace file_io {

struct BoundedRead {
    enum class Status {
        kRead,             // `bytes` holds the whole file
        kMissing,          // nothing there, or a folder on the way is no folder
        kNotARegularFile,  // `type` says what is there instead
        kTooLarge,         // larger than the limit, or grew past it while read
        kFailed,           // `error` says why
    };
    Status status = Status::kFailed;
    mode_t type = 0;  // the S_IFMT bits of what is at the path, once looked at
    std::error_code error;
    std::string bytes;
};

enum class Links { kFollow, kRefuse };

// Reads the regular file at `path` whole, holding at most `limit` bytes. What is there is looked
// at before it is opened, so a device or a pipe is never opened and nothing waits; with
// Links::kRefuse a symbolic link is not followed, even one put there in between.
BoundedRead ReadBounded(const std::filesystem::path& path, std::size_t limit, Links links);

// Writes `bytes` to a new file beside `file`, named `temporaryPrefix` and a few letters or
// digits, puts it on disk, renames it over `file` and puts the directory on disk. `mode` is the
// file's mode; without one it gets what new files get under the umask. The temporary file is
// removed on failure.
std::error_code ReplaceAtomically(const std::filesystem::path& file, std::string_view bytes,
                                  std::optional<mode_t> mode, std::string_view temporaryPrefix);

// Replaces many files as ReplaceAtomically does each, with one flush to disk for all of them
// rather than two for each file: Add writes a file's new bytes beside it, Commit puts everything
// on disk at once, renames each over its file in the order they were added and puts their
// directories on disk. Temporary files left uncommitted are removed.
class BatchReplace {
  public:
    BatchReplace(std::optional<mode_t> mode, std::string_view temporaryPrefix);
    ~BatchReplace();
    BatchReplace(const BatchReplace&) = delete;
    BatchReplace& operator=(const BatchReplace&) = delete;

    std::error_code Add(const std::filesystem::path& file, std::string_view bytes);
    std::error_code Commit();

  private:
    std::optional<mode_t> fileMode;
    std::string prefix;
    std::vector<std::pair<std::string, std::filesystem::path>> pending;  // temporary, file
};

// Whether `name` is one ReplaceAtomically gives its temporary files for this prefix.
bool IsTemporaryName(std::string_view name, std::string_view temporaryPrefix);

}  // namespace file_io
