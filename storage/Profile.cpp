#include "storage/Profile.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "storage/AsciiText.h"
#include "storage/FileDescriptor.h"
#include "storage/FileIo.h"

namespace profile {
namespace {

constexpr const char* kFileName = "Kwiro.ini";
constexpr const char* kLockFileName = "Kwiro.ini.lock";
// A temporary file is the target's name, a dot and a few letters or digits.
constexpr std::string_view kTemporaryPrefix = "Kwiro.ini.";
constexpr std::string_view kLineEnd = "\r\n";
// The lock file holds nothing: narrowed by the umask, as for any file the player's programs create.
constexpr mode_t kNewFileMode = 0666;
// The profile and its copies hold the player's key, a secret: a new one is the player's alone.
constexpr mode_t kNewProfileMode = 0600;
constexpr int kMaxLinkHops = 40;
constexpr auto kLockPatience = std::chrono::seconds(5);
constexpr auto kLockRetryDelay = std::chrono::milliseconds(20);

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsQuote(char c) { return c == '"' || c == '\''; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// One pair of matching quotes around a value is the file's way of keeping blanks and quotes.
std::string_view WithoutQuotes(std::string_view value) {
    if (value.size() >= 2 && IsQuote(value.front()) && value.front() == value.back()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

std::string CutToBuffer(std::string_view text, std::size_t bufferSize) {
    if (bufferSize == 0) return {};
    return std::string(text.substr(0, bufferSize - 1));
}

// One line of the file: [begin, end) is its text without the line end, next is where the
// following line starts (equal to end for a last line without a line end).
struct Line {
    std::size_t begin;
    std::size_t end;
    std::size_t next;
};

std::vector<Line> SplitLines(std::string_view text) {
    std::vector<Line> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", begin);
        if (end == std::string_view::npos) {
            lines.push_back({begin, text.size(), text.size()});
            break;
        }
        std::size_t next = end + 1;
        if (text[end] == '\r' && next < text.size() && text[next] == '\n') ++next;
        lines.push_back({begin, end, next});
        begin = next;
    }
    return lines;
}

enum class LineKind { kBlank, kComment, kSection, kEntry, kOther };

struct ParsedLine {
    LineKind kind = LineKind::kOther;
    std::string_view name;       // section name or key, trimmed
    std::string_view value;      // trimmed, quotes still on
    std::size_t valueBegin = 0;  // offset in the text just after the '=' of an entry
};

ParsedLine ParseLine(std::string_view text, const Line& line) {
    ParsedLine parsed;
    const std::string_view content = Trim(text.substr(line.begin, line.end - line.begin));
    if (content.empty()) {
        parsed.kind = LineKind::kBlank;
    } else if (content.front() == ';') {
        parsed.kind = LineKind::kComment;
    } else if (content.front() == '[') {
        parsed.kind = LineKind::kSection;
        const std::string_view inside = content.substr(1);
        parsed.name = Trim(inside.substr(0, inside.find(']')));
    } else if (const std::size_t equals = content.find('='); equals != std::string_view::npos) {
        parsed.kind = LineKind::kEntry;
        parsed.name = Trim(content.substr(0, equals));
        parsed.value = Trim(content.substr(equals + 1));
        parsed.valueBegin = static_cast<std::size_t>(content.data() - text.data()) + equals + 1;
    }
    return parsed;
}

// The file split into lines, searched the way the Windows functions search it: the first block
// of a section, and inside it the first entry of a key.
class Document {
  public:
    explicit Document(std::string_view content) : text(content), lines(SplitLines(content)) {}

    struct Block {
        std::size_t header;  // index of the [section] line
        std::size_t end;     // index one past the block's last line
    };

    std::optional<Block> FindSection(std::string_view section) const {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const ParsedLine parsed = ParseLine(text, lines[i]);
            if (parsed.kind != LineKind::kSection || !EqualsIgnoringCase(parsed.name, section)) {
                continue;
            }
            std::size_t end = i + 1;
            while (end < lines.size() && ParseLine(text, lines[end]).kind != LineKind::kSection) {
                ++end;
            }
            return Block{i, end};
        }
        return std::nullopt;
    }

    std::optional<ParsedLine> FindEntry(const Block& block, std::string_view key) const {
        for (std::size_t i = block.header + 1; i < block.end; ++i) {
            const ParsedLine parsed = ParseLine(text, lines[i]);
            if (parsed.kind == LineKind::kEntry && EqualsIgnoringCase(parsed.name, key)) {
                return parsed;
            }
        }
        return std::nullopt;
    }

    // The whole lines, line ends included, of the block's entries of `key`, last first.
    std::vector<Line> EntryLines(const Block& block, std::string_view key) const {
        std::vector<Line> found;
        for (std::size_t i = block.end; i-- > block.header + 1;) {
            const ParsedLine parsed = ParseLine(text, lines[i]);
            if (parsed.kind == LineKind::kEntry && EqualsIgnoringCase(parsed.name, key)) {
                found.push_back(lines[i]);
            }
        }
        return found;
    }

    // Where a new key of the block goes: after its last line that is not blank.
    const Line& LastNonBlankLine(const Block& block) const {
        std::size_t last = block.end - 1;
        while (last > block.header && ParseLine(text, lines[last]).kind == LineKind::kBlank) {
            --last;
        }
        return lines[last];
    }

  private:
    std::string_view text;
    std::vector<Line> lines;
};

// A line break would end the line and start a new key; a blank takes its place. A NUL would end
// the value for any reader in C, so it is dropped. Blanks at the ends and surrounding quotes
// would be lost on reading, so such a value goes inside quotes.
std::string EncodeValue(std::string_view raw) {
    std::string value(raw);
    std::erase(value, '\0');
    std::string encoded;
    encoded.reserve(value.size() + 2);
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '\r' || c == '\n') {
            encoded += ' ';
            if (c == '\r' && i + 1 < value.size() && value[i + 1] == '\n') ++i;
        } else {
            encoded += c;
        }
    }
    const bool needsQuotes =
        !encoded.empty() && (IsBlank(encoded.front()) || IsBlank(encoded.back()) ||
                             WithoutQuotes(encoded).size() != encoded.size());
    if (needsQuotes) return '"' + encoded + '"';
    return encoded;
}

std::string WithValue(std::string text, std::string_view section, std::string_view key,
                      std::string_view encodedValue) {
    const Document document(text);
    const std::string entryLine = std::string(key) + "=" + std::string(encodedValue);
    const std::optional<Document::Block> block = document.FindSection(section);
    if (!block) {
        if (!text.empty() && text.back() != '\n' && text.back() != '\r') text += kLineEnd;
        text += "[" + std::string(section) + "]" + std::string(kLineEnd);
        text += entryLine + std::string(kLineEnd);
        return text;
    }
    if (const std::optional<ParsedLine> entry = document.FindEntry(*block, key)) {
        const std::size_t valueEnd =
            static_cast<std::size_t>(entry->value.data() - text.data()) + entry->value.size();
        text.replace(entry->valueBegin, valueEnd - entry->valueBegin, encodedValue);
        return text;
    }
    const Line& last = document.LastNonBlankLine(*block);
    std::string inserted = entryLine + std::string(kLineEnd);
    if (last.next == last.end) inserted.insert(0, kLineEnd);
    text.insert(last.next, inserted);
    return text;
}

// Every entry of the key goes, not only the first that readers see: a copy left behind would
// take its place.
std::string WithoutKey(std::string text, std::string_view section, std::string_view key) {
    const Document document(text);
    const std::optional<Document::Block> block = document.FindSection(section);
    if (!block) return text;
    for (const Line& line : document.EntryLines(*block, key)) {
        text.erase(line.begin, line.next - line.begin);
    }
    return text;
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), LowerAscii);
    return lower;
}

std::error_code LastError() { return {errno, std::system_category()}; }

bool IsMissing(std::error_code error) { return error == std::errc::no_such_file_or_directory; }

std::string TemporaryPrefix(const std::filesystem::path& file) {
    return file.filename().string() + ".";
}

// The whole of a regular file, and never more than a profile can be. A missing file gives
// no_such_file_or_directory.
std::error_code ReadWholeFile(const std::filesystem::path& path, std::string& text) {
    using Status = file_io::BoundedRead::Status;
    file_io::BoundedRead read = file_io::ReadBounded(path, kMaxFileSize, file_io::Links::kFollow);
    text = std::move(read.bytes);
    switch (read.status) {
        case Status::kRead:
            return {};
        case Status::kMissing:
            return std::make_error_code(std::errc::no_such_file_or_directory);
        case Status::kNotARegularFile:
            return WriteFailure::kNotARegularFile;
        case Status::kTooLarge:
            return WriteFailure::kTooLarge;
        case Status::kFailed:
            break;
    }
    return read.error;
}

std::string ReadFileOrNothing() {
    std::string text;
    if (ReadWholeFile(FilePath(), text)) text.clear();
    return text;
}

// The mode a replacement keeps: that of the regular file at `file`, if there is one; a new file
// is private.
mode_t ModeToKeep(const std::filesystem::path& file) {
    struct stat status {};
    if (lstat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return kNewProfileMode;
    return status.st_mode & 07777;
}

// What a write of the profile replaces: the file at the end of its chain of symbolic links, so
// that a profile kept elsewhere is updated there and the link stays. A link to nothing names the
// file to create.
std::error_code FileToReplace(std::filesystem::path& file) {
    file = FilePath();
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat status {};
        if (lstat(file.c_str(), &status) != 0)
            return errno == ENOENT ? std::error_code() : LastError();
        if (!S_ISLNK(status.st_mode)) return {};
        std::error_code error;
        const std::filesystem::path target = std::filesystem::read_symlink(file, error);
        if (error) return error;
        file = file.parent_path() / target;  // an absolute target replaces the whole path
    }
    return std::make_error_code(std::errc::too_many_symbolic_link_levels);
}

// Temporary files a write that never finished left beside the profile. Only names of our own
// pattern in the profile's own directory go, and only under the lock, so no other copy of the
// game is writing one of them.
void RemoveStaleTemporaries() {
    const std::filesystem::path directory = Directory();
    std::error_code error;
    for (std::filesystem::directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error)) {
        const std::filesystem::path& path = it->path();
        if (!file_io::IsTemporaryName(path.filename().string(), kTemporaryPrefix)) continue;
        std::error_code ignored;
        if (it->is_regular_file(ignored) && !it->is_symlink(ignored)) {
            std::filesystem::remove(path, ignored);
        }
    }
}

std::filesystem::path HomeDirectory() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
    if (const passwd* user = getpwuid(getuid()); user != nullptr && user->pw_dir != nullptr) {
        return user->pw_dir;
    }
    return {};
}

// The lock is taken once per process and counted, so nested sequences share it (and share a
// failure to get it); the mutex keeps the count and the descriptor consistent should another
// thread ever write.
struct LockState {
    std::recursive_mutex mutex;
    int depth = 0;
    FileDescriptor fd;
    std::error_code error;
};

LockState& TheLock() {
    static LockState state;
    return state;
}

std::error_code AcquireFileLock(FileDescriptor& lock) {
    const std::filesystem::path directory = Directory();
    std::error_code ignored;
    std::filesystem::create_directories(directory, ignored);
    FileDescriptor fd(
        open((directory / kLockFileName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, kNewFileMode));
    if (!fd) return LastError();
    const auto deadline = std::chrono::steady_clock::now() + kLockPatience;
    while (flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return LastError();
        if (std::chrono::steady_clock::now() >= deadline) return WriteFailure::kLockBusy;
        std::this_thread::sleep_for(kLockRetryDelay);
    }
    lock = std::move(fd);
    return {};
}

class WriteFailureCategoryImpl : public std::error_category {
  public:
    const char* name() const noexcept override { return "profile"; }
    std::string message(int condition) const override {
        switch (static_cast<WriteFailure>(condition)) {
            case WriteFailure::kNotARegularFile:
                return "not a regular file";
            case WriteFailure::kTooLarge:
                return "file too large";
            case WriteFailure::kLockBusy:
                return "locked by another program";
        }
        return "unknown failure";
    }
};

}  // namespace

const std::error_category& WriteFailureCategory() {
    static const WriteFailureCategoryImpl category;
    return category;
}

std::error_code make_error_code(WriteFailure failure) {
    return {static_cast<int>(failure), WriteFailureCategory()};
}

std::filesystem::path Directory() {
    // A relative path would depend on the current directory; the base-directory rules say to
    // ignore it.
    if (const char* config = std::getenv("XDG_CONFIG_HOME");
        config != nullptr && std::filesystem::path(config).is_absolute()) {
        return std::filesystem::path(config) / "zambrola";
    }
    return HomeDirectory() / ".config" / "zambrola";
}

std::filesystem::path FilePath() { return Directory() / kFileName; }

Snapshot::Snapshot() : Snapshot(ReadFileOrNothing()) {}

// One pass over the lines: only the first block of a name is ever searched, so a later block
// of the same name is passed over.
Snapshot::Snapshot(std::string_view text) : size(text.size()) {
    // Where the entries go: nowhere before the first block, nor in a later block of a name.
    constexpr std::size_t kPassedOver = std::string::npos;
    std::size_t current = kPassedOver;
    for (const Line& line : SplitLines(text)) {
        const ParsedLine parsed = ParseLine(text, line);
        if (parsed.kind == LineKind::kSection) {
            const bool first = positions.try_emplace(Lower(parsed.name), sections.size()).second;
            current = first ? sections.size() : kPassedOver;
            if (first) sections.push_back({std::string(parsed.name), {}});
        } else if (parsed.kind == LineKind::kEntry && current != kPassedOver) {
            sections[current].entries.emplace_back(parsed.name, WithoutQuotes(parsed.value));
        }
    }
}

const Snapshot::Section* Snapshot::Find(std::string_view section) const {
    const auto found = positions.find(Lower(section));
    return found == positions.end() ? nullptr : &sections[found->second];
}

std::optional<std::string_view> Snapshot::Value(std::string_view section,
                                                std::string_view key) const {
    const Section* block = Find(section);
    if (block == nullptr) return std::nullopt;
    for (const auto& [name, value] : block->entries) {
        if (EqualsIgnoringCase(name, key)) return value;
    }
    return std::nullopt;
}

int32_t Snapshot::ReadInt(std::string_view section, std::string_view key, int32_t fallback) const {
    const std::optional<std::string_view> value = Value(section, key);
    if (!value || value->empty()) return fallback;
    return ParseLeadingInt(*value);
}

std::string Snapshot::ReadString(std::string_view section, std::string_view key,
                                 std::string_view fallback, std::size_t bufferSize) const {
    const std::optional<std::string_view> value = Value(section, key);
    return CutToBuffer(value ? *value : fallback, bufferSize);
}

std::vector<std::pair<std::string, std::string>> Snapshot::Entries(std::string_view section) const {
    const Section* block = Find(section);
    if (block == nullptr) return {};
    return block->entries;
}

std::vector<std::string> Snapshot::Sections() const {
    std::vector<std::string> names;
    names.reserve(sections.size());
    for (const Section& section : sections) names.push_back(section.name);
    return names;
}

int32_t ReadInt(std::string_view section, std::string_view key, int32_t fallback) {
    return Snapshot().ReadInt(section, key, fallback);
}

std::string ReadString(std::string_view section, std::string_view key, std::string_view fallback,
                       std::size_t bufferSize) {
    return Snapshot().ReadString(section, key, fallback, bufferSize);
}

std::error_code WriteStrings(std::string_view section, const KeyValues& values,
                             const std::vector<std::string>& removedKeys) {
    return WriteSections({{std::string(section), values, removedKeys}});
}

std::error_code WriteSections(const std::vector<SectionChange>& changes) {
    const Lock lock;
    if (const std::error_code error = lock.Status()) return error;
    RemoveStaleTemporaries();
    std::filesystem::path file;
    if (const std::error_code error = FileToReplace(file)) return error;
    std::string text;
    // A file we cannot read must not be replaced by one holding only the new keys.
    if (const std::error_code error = ReadWholeFile(file, text); error && !IsMissing(error)) {
        return error;
    }
    std::string updated = text;
    for (const SectionChange& change : changes) {
        for (const auto& [key, value] : change.values) {
            updated = WithValue(std::move(updated), change.section, key, EncodeValue(value));
        }
        for (const std::string& key : change.removedKeys) {
            updated = WithoutKey(std::move(updated), change.section, key);
        }
    }
    if (updated == text) return {};
    return file_io::ReplaceAtomically(file, updated, ModeToKeep(file), TemporaryPrefix(file));
}

std::error_code WriteString(std::string_view section, std::string_view key,
                            std::string_view value) {
    return WriteStrings(section, {{std::string(key), std::string(value)}});
}

// Every write puts its change on disk before it returns, so nothing is left to flush.
void Flush() {}

std::error_code CopyTo(const std::filesystem::path& target) {
    std::string text;
    if (const std::error_code error = ReadWholeFile(FilePath(), text)) return error;
    return file_io::ReplaceAtomically(target, text, ModeToKeep(target), TemporaryPrefix(target));
}

Lock::Lock() {
    LockState& state = TheLock();
    state.mutex.lock();
    if (state.depth++ == 0) state.error = AcquireFileLock(state.fd);
}

Lock::~Lock() {
    LockState& state = TheLock();
    if (--state.depth == 0) {
        state.fd = FileDescriptor();
        state.error.clear();
    }
    state.mutex.unlock();
}

std::error_code Lock::Status() const { return TheLock().error; }

}  // namespace profile
