#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Our replacement for the Windows private-profile functions over "Kwiro.ini": every reader and
// writer of the file goes through here. Texts are the file's own bytes (Windows-1250).
namespace profile {

// $XDG_CONFIG_HOME/zambrola, or $HOME/.config/zambrola; looked up on every call.
std::filesystem::path Directory();
std::filesystem::path FilePath();

int32_t ReadInt(std::string_view section, std::string_view key, int32_t fallback);
// At most bufferSize - 1 bytes of the value, like a C buffer of that size.
std::string ReadString(std::string_view section, std::string_view key, std::string_view fallback,
                       std::size_t bufferSize);
// Creates file, section and key as needed; the file is replaced whole or not at all, and a
// failure is silent.
void WriteString(std::string_view section, std::string_view key, std::string_view value);
// Every earlier write is on disk when this returns.
void Flush();

// The file as it stood when constructed, for a caller that reads many keys at once: the same
// answers as the free functions, from one read of the file.
class Snapshot {
  public:
    Snapshot();

    int32_t ReadInt(std::string_view section, std::string_view key, int32_t fallback) const;
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view fallback, std::size_t bufferSize) const;
    // Key and value of every entry of the section, in file order, read as ReadString reads them
    // (uncut). A key written twice appears twice; the first one is the one that counts.
    std::vector<std::pair<std::string, std::string>> Entries(std::string_view section) const;

  private:
    std::string text;
};

// Holds the exclusive lock on the profile across a read-then-write sequence, so another running
// copy of the game cannot interleave. Reads and writes inside take no second lock.
class Lock {
  public:
    Lock();
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
};

}  // namespace profile
