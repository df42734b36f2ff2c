#include "mail/PrivateCopy.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <system_error>

namespace {

bool IsPlainCharacter(char character) {
    return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') ||
           (character >= '0' && character <= '9') || character == '/' || character == '.' ||
           character == '-' || character == '_';
}

bool IsPlainAbsolutePath(const std::string& path) {
    return path.starts_with('/') && std::ranges::all_of(path, IsPlainCharacter);
}

// A real folder (not a link to one) that only this user can enter, so nobody else can place or
// swap anything inside it.
bool IsPrivateFolder(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
           (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// "zambrola" in the user's runtime folder, made when missing.
std::optional<std::string> RuntimeFolder() {
    const std::string runtime = Environment("XDG_RUNTIME_DIR");
    if (!IsPlainAbsolutePath(runtime) || !IsPrivateFolder(runtime)) return std::nullopt;
    const std::string folder = (std::filesystem::path(runtime) / "zambrola").string();
    mkdir(folder.c_str(), S_IRWXU);
    if (!IsPrivateFolder(folder)) return std::nullopt;
    return folder;
}

// A folder with a name nobody can foresee, made once per run. It is left behind when the game
// ends, because a compose window still open may read the copy later.
std::optional<std::string> RunFolder() {
    static std::string made;
    if (!made.empty() && IsPrivateFolder(made)) return made;
    std::string base = Environment("TMPDIR");
    if (!IsPlainAbsolutePath(base)) base = "/tmp";
    std::string pattern = (std::filesystem::path(base) / "zambrola-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return std::nullopt;
    made = pattern;
    return made;
}

std::optional<std::filesystem::path> CopyInto(const std::optional<std::string>& folder,
                                              const std::filesystem::path& file) {
    if (!folder) return std::nullopt;
    const std::filesystem::path copy = std::filesystem::path(*folder) / file.filename();
    if (!IsPlainAbsolutePath(copy.string())) return std::nullopt;
    std::error_code error;
    std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing,
                               error);
    if (error) return std::nullopt;
    return copy;
}

}  // namespace

std::optional<std::filesystem::path> MakePrivateCopy(const std::filesystem::path& file) {
    if (auto copy = CopyInto(RuntimeFolder(), file)) return copy;
    return CopyInto(RunFolder(), file);
}
