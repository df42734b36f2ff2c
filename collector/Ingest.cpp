#include "collector/Ingest.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <system_error>
#include <tuple>
#include <vector>

#include "collector/MailReader.h"
#include "collector/Submission.h"
#include "collector/Verification.h"
#include "storage/FileDescriptor.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kSeenFlag = ":2,S";

struct MessageFile {
    fs::path path;
    std::string folder;  // "new" or "cur"
    std::string name;    // as it stands in its folder
    std::string unique;  // the name without the flags, the same in new/ and cur/
};

std::string UniquePart(const std::string& name) { return name.substr(0, name.find(':')); }

// Files whose name starts with a dot are not messages, by the Maildir convention.
std::vector<MessageFile> ListMessages(const fs::path& maildir) {
    std::vector<MessageFile> files;
    for (const char* folder : {"new", "cur"}) {
        std::error_code error;
        fs::directory_iterator it(maildir / folder, error);
        if (error) throw MaildirError((maildir / folder).string() + ": " + error.message());
        for (const fs::directory_entry& entry : it) {
            const std::string name = entry.path().filename().string();
            if (name.empty() || name.front() == '.') continue;
            if (!entry.is_regular_file(error)) continue;
            files.push_back({entry.path(), folder, name, UniquePart(name)});
        }
    }
    // Delivery order, roughly: Maildir names begin with the time of delivery. Sorting on the part
    // without flags keeps the two names of one message side by side.
    std::sort(files.begin(), files.end(), [](const MessageFile& a, const MessageFile& b) {
        return std::tie(a.unique, a.name) < std::tie(b.unique, b.name);
    });
    // Caught while another run moves it, a message may show in both folders: it counts once.
    const auto sameMessage = [](const MessageFile& a, const MessageFile& b) {
        return a.unique == b.unique;
    };
    files.erase(std::unique(files.begin(), files.end(), sameMessage), files.end());
    return files;
}

// The message's bytes, at most one more than the limit; nothing when it vanished meanwhile
// (another run moved it).
std::optional<std::string> ReadMessage(const fs::path& path) {
    const FileDescriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) {
        if (errno == ENOENT) return std::nullopt;
        throw MaildirError(path.string() + ": " + std::strerror(errno));
    }
    std::string bytes;
    char buffer[65536];
    while (bytes.size() <= kMaxMessageBytes) {
        const ssize_t count = read(fd.get(), buffer, sizeof buffer);
        if (count == 0) break;
        if (count < 0) {
            if (errno == EINTR) continue;
            throw MaildirError(path.string() + ": " + std::strerror(errno));
        }
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
    return bytes;
}

// new/NAME becomes cur/NAME:2,S; gone already means another run has moved it.
void MarkSeen(const fs::path& maildir, const MessageFile& file) {
    if (file.folder != "new") return;
    const fs::path target = maildir / "cur" / (file.unique + kSeenFlag);
    if (rename(file.path.c_str(), target.c_str()) != 0 && errno != ENOENT) {
        throw MaildirError(file.path.string() + ": " + std::strerror(errno));
    }
}

using Outcome = ScoreStore::Outcome;

// Reads, decides and records one message; the rejection, if any, goes to `reason`, and the
// verification's word on single entries to `entryLines`.
Outcome Handle(ScoreStore& store, const std::string& bytes, const MessageFile& file,
               std::string& reason, std::vector<std::string>& entryLines) {
    std::variant<Mail, Rejection> mail = ReadMail(bytes);
    if (auto* rejection = std::get_if<Rejection>(&mail)) {
        reason = rejection->reason;
        return store.Reject(file.unique, reason);
    }
    Mail& taken = std::get<Mail>(mail);
    std::variant<Submission, Rejection> submission = ReadSubmission(std::move(taken.attachment));
    if (auto* rejection = std::get_if<Rejection>(&submission)) {
        reason = rejection->reason;
        return store.Reject(file.unique, reason);
    }
    entryLines = VerifySubmission(std::get<Submission>(submission));
    return store.Take(file.unique, taken.key, taken.sender, std::get<Submission>(submission));
}

}  // namespace

IngestCounts Ingest(ScoreStore& store, const fs::path& maildir, std::ostream& report) {
    IngestCounts counts;
    for (const MessageFile& file : ListMessages(maildir)) {
        if (store.KnowsFile(file.unique)) {
            ++counts.messages;
            ++counts.known;
            MarkSeen(maildir, file);
            continue;
        }
        const std::optional<std::string> bytes = ReadMessage(file.path);
        if (!bytes) continue;
        ++counts.messages;
        std::string reason;
        std::vector<std::string> entryLines;
        const Outcome outcome = Handle(store, *bytes, file, reason, entryLines);
        if (outcome == Outcome::kKnown) {
            ++counts.known;
        } else if (!reason.empty()) {
            ++counts.rejected;
            report << file.folder << '/' << file.name << ": " << reason << '\n';
        } else {
            ++counts.taken;
            for (const std::string& line : entryLines) {
                report << file.folder << '/' << file.name << ": " << line << '\n';
            }
        }
        MarkSeen(maildir, file);
    }
    return counts;
}
