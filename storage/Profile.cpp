#include "storage/Profile.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <system_error>

namespace profile {
namespace {

constexpr const char* kFileName = "Kwiro.ini";
constexpr const char* kLockFileName = "Kwiro.ini.lock";
constexpr const char* kTempFilePattern = "Kwiro.ini.XXXXXX";
constexpr std::string_view kLineEnd = "\r\n";
constexpr mode_t kNewFileMode = 0644;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsQuote(char c) { return c == '"' || c == '\''; }

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return true;
}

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

// Reads the way atoi does, except that overflow wraps modulo 2^32 instead of being undefined.
int32_t ParseInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    uint32_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = magnitude * 10u + static_cast<uint32_t>(text[i] - '0');
    }
    return static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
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
    explicit Document(std::string_view text) : text(text), lines(SplitLines(text)) {}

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

    std::optional<std::string_view> FindValue(std::string_view section,
                                              std::string_view key) const {
        const std::optional<Block> block = FindSection(section);
        if (!block) return std::nullopt;
        const std::optional<ParsedLine> entry = FindEntry(*block, key);
        if (!entry) return std::nullopt;
        return WithoutQuotes(entry->value);
    }

    std::vector<std::pair<std::string, std::string>> Entries(std::string_view section) const {
        std::vector<std::pair<std::string, std::string>> entries;
        const std::optional<Block> block = FindSection(section);
        if (!block) return entries;
        for (std::size_t i = block->header + 1; i < block->end; ++i) {
            const ParsedLine parsed = ParseLine(text, lines[i]);
            if (parsed.kind == LineKind::kEntry) {
                entries.emplace_back(parsed.name, WithoutQuotes(parsed.value));
            }
        }
        return entries;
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

// A line break would end the line and start a new key; a blank takes its place. Blanks at the
// ends and surrounding quotes would be lost on reading, so such a value goes inside quotes.
std::string EncodeValue(std::string_view value) {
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

enum class ReadResult { kRead, kMissing, kFailed };

ReadResult ReadWholeFile(const std::filesystem::path& path, std::string& text) {
    text.clear();
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? ReadResult::kMissing : ReadResult::kFailed;
    char buffer[65536];
    for (;;) {
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count == 0) break;
        if (count < 0) {
            if (errno == EINTR) continue;
            close(fd);
            text.clear();
            return ReadResult::kFailed;
        }
        text.append(buffer, static_cast<std::size_t>(count));
    }
    close(fd);
    return ReadResult::kRead;
}

std::string ReadFileOrNothing() {
    std::string text;
    if (ReadWholeFile(FilePath(), text) != ReadResult::kRead) text.clear();
    return text;
}

bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t count = write(fd, text.data(), text.size());
        if (count < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

void SyncDirectory(const std::filesystem::path& directory) {
    const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// Writes a temporary file beside the profile, puts it on disk and renames it over the profile,
// so a reader or a crash sees either the old file or the new one, never a part.
void ReplaceFile(const std::filesystem::path& file, std::string_view text) {
    const std::filesystem::path directory = file.parent_path();
    struct stat old {};
    const mode_t mode = stat(file.c_str(), &old) == 0 ? (old.st_mode & 07777) : kNewFileMode;

    std::string temporary = (directory / kTempFilePattern).string();
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return;
    bool written = WriteAll(fd, text) && fchmod(fd, mode) == 0 && fsync(fd) == 0;
    written = close(fd) == 0 && written;
    if (!written || rename(temporary.c_str(), file.c_str()) != 0) {
        unlink(temporary.c_str());
        return;
    }
    SyncDirectory(directory);
}

// A profile kept elsewhere behind a symbolic link is updated there, and the link stays.
std::filesystem::path FileToReplace() {
    const std::filesystem::path file = FilePath();
    std::error_code error;
    if (!std::filesystem::is_symlink(file, error)) return file;
    std::filesystem::path target = std::filesystem::weakly_canonical(file, error);
    return error ? file : target;
}

std::filesystem::path HomeDirectory() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
    if (const passwd* user = getpwuid(getuid()); user != nullptr && user->pw_dir != nullptr) {
        return user->pw_dir;
    }
    return {};
}

// The lock is taken once per process and counted, so nested sequences share it; the mutex keeps
// the count and the descriptor consistent should another thread ever write.
struct LockState {
    std::recursive_mutex mutex;
    int depth = 0;
    int fd = -1;
};

LockState& TheLock() {
    static LockState state;
    return state;
}

int AcquireFileLock() {
    const std::filesystem::path directory = Directory();
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    const int fd =
        open((directory / kLockFileName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, kNewFileMode);
    if (fd < 0) return -1;
    while (flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            close(fd);
            return -1;
        }
    }
    return fd;
}

}  // namespace

std::filesystem::path Directory() {
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && *config != '\0') {
        return std::filesystem::path(config) / "zambrola";
    }
    return HomeDirectory() / ".config" / "zambrola";
}

std::filesystem::path FilePath() { return Directory() / kFileName; }

Snapshot::Snapshot() : text(ReadFileOrNothing()) {}

int32_t Snapshot::ReadInt(std::string_view section, std::string_view key, int32_t fallback) const {
    const std::optional<std::string_view> value = Document(text).FindValue(section, key);
    if (!value || value->empty()) return fallback;
    return ParseInt(*value);
}

std::string Snapshot::ReadString(std::string_view section, std::string_view key,
                                 std::string_view fallback, std::size_t bufferSize) const {
    const std::optional<std::string_view> value = Document(text).FindValue(section, key);
    return CutToBuffer(value ? *value : fallback, bufferSize);
}

std::vector<std::pair<std::string, std::string>> Snapshot::Entries(std::string_view section) const {
    return Document(text).Entries(section);
}

int32_t ReadInt(std::string_view section, std::string_view key, int32_t fallback) {
    return Snapshot().ReadInt(section, key, fallback);
}

std::string ReadString(std::string_view section, std::string_view key, std::string_view fallback,
                       std::size_t bufferSize) {
    return Snapshot().ReadString(section, key, fallback, bufferSize);
}

void WriteString(std::string_view section, std::string_view key, std::string_view value) {
    const Lock lock;
    if (TheLock().fd < 0) return;
    const std::filesystem::path file = FileToReplace();
    std::string text;
    // A file we cannot read must not be replaced by one holding only the new key.
    if (ReadWholeFile(file, text) == ReadResult::kFailed) return;
    const std::string updated = WithValue(text, section, key, EncodeValue(value));
    if (updated != text) ReplaceFile(file, updated);
}

// WriteString puts every change on disk before it returns, so nothing is left to flush.
void Flush() {}

Lock::Lock() {
    LockState& state = TheLock();
    state.mutex.lock();
    if (state.depth++ == 0) state.fd = AcquireFileLock();
}

Lock::~Lock() {
    LockState& state = TheLock();
    if (--state.depth == 0 && state.fd >= 0) {
        close(state.fd);
        state.fd = -1;
    }
    state.mutex.unlock();
}

}  // namespace profile
