#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

// Our replacement for the Windows private-profile functions over "Kwiro.ini": every reader and
// writer of the file goes through here. Texts are the file's own bytes (Windows-1250).
namespace profile {

// $XDG_CONFIG_HOME/zambrola when that is an absolute path, else $HOME/.config/zambrola; looked
// up on every call.
std::filesystem::path Directory();
std::filesystem::path FilePath();

// Far beyond any profile the game writes: a larger one is not ours to rewrite, and reading it
// must not take all memory. The game keeps records only while the file stays below it.
inline constexpr std::size_t kMaxFileSize = std::size_t{16} * 1024 * 1024;

int32_t ReadInt(std::string_view section, std::string_view key, int32_t fallback);
// At most bufferSize - 1 bytes of the value, like a C buffer of that size.
std::string ReadString(std::string_view section, std::string_view key, std::string_view fallback,
                       std::size_t bufferSize);
// Why a write was refused where the system itself reported nothing: the profile is something other
// than an ordinary file, it is far larger than any profile the game writes, or another program
// has held its lock for seconds.
enum class WriteFailure { kNotARegularFile = 1, kTooLarge, kLockBusy };
const std::error_category& WriteFailureCategory();
std::error_code make_error_code(WriteFailure failure);

using KeyValues = std::vector<std::pair<std::string, std::string>>;

// Sets the keys of the section in the order given, creating file, section and keys as needed,
// then removes every entry of the section named in `removedKeys` (any letter case), in one
// replacement of the file: on disk it changes whole or not at all. Returns why it did not (empty
// on success); a profile that is not a regular file, or is too large, is never replaced.
std::error_code WriteStrings(std::string_view section, const KeyValues& values,
                             const std::vector<std::string>& removedKeys = {});
// What WriteStrings does to one section.
struct SectionChange {
    std::string section;
    KeyValues values;
    std::vector<std::string> removedKeys;
};
// The changes to several sections, in the order given, in one replacement of the file.
std::error_code WriteSections(const std::vector<SectionChange>& changes);
std::error_code WriteString(std::string_view section, std::string_view key, std::string_view value);
// Every earlier write is on disk when this returns.
void Flush();

// Puts the profile's bytes at `target` by replacing the directory entry there: a symbolic link in
// its place is replaced, never what it points to. Returns why not (empty on success).
std::error_code CopyTo(const std::filesystem::path& target);

// The file as it stood when constructed, for a caller that reads many keys at once: the same
// answers as the free functions, from one read and one parse of the file.
class Snapshot {
  public:
    Snapshot();
    // A profile that did not come from the file, such as one received by mail.
    explicit Snapshot(std::string_view content);

    int32_t ReadInt(std::string_view section, std::string_view key, int32_t fallback) const;
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view fallback, std::size_t bufferSize) const;
    // Key and value of every entry of the section, in file order, read as ReadString reads them
    // (uncut). A key written twice appears twice; the first one is the one that counts.
    std::vector<std::pair<std::string, std::string>> Entries(std::string_view section) const;
    // The name of every section, in file order; a name met again (in any letter case) is left
    // out, as only its first block is ever searched.
    std::vector<std::string> Sections() const;
    // The file's length in bytes.
    std::size_t Size() const { return size; }

  private:
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, std::string>> entries;  // as Entries gives them
    };
    const Section* Find(std::string_view section) const;
    std::optional<std::string_view> Value(std::string_view section, std::string_view key) const;

    std::size_t size = 0;
    std::vector<Section> sections;                 // the first block of each name, in file order
    std::map<std::string, std::size_t> positions;  // lower-case name: its place in `sections`
};

// Holds the exclusive lock on the profile across a read-then-write sequence, so another running
// copy of the game cannot interleave. Reads and writes inside take no second lock. Waiting for
// another holder gives up after a few seconds; every write inside then fails with the reason.
class Lock {
  public:
    Lock();
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

    // Empty when the lock is held.
    std::error_code Status() const;
};

}  // namespace profile

template <>
struct std::is_error_code_enum<profile::WriteFailure> : std::true_type {};
