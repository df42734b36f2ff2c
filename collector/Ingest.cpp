#include "collector/Ingest.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "collector/MailReader.h"
#include "collector/MaildirEntry.h"
#include "collector/Submission.h"
#include "collector/Verification.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kSeenFlag = ":2,S";

struct MessageFile {
    fs::path path;
    std::string folder;  // "new" or "cur"
    std::string name;    // as it stands in its folder
    std::string unique;  // the name without the flags, the same in new/ and cur/
};

// Files whose name starts with a dot are not messages, by the Maildir convention. Entries of
// every kind are listed: what is no message is reported when it is read.
std::vector<MessageFile> ListMessages(const fs::path& maildir) {
    std::vector<MessageFile> files;
    for (const char* folder : {"new", "cur"}) {
        std::error_code error;
        fs::directory_iterator it(maildir / folder, error);
        if (error) {
            throw MaildirError("nie można odczytać katalogu " + (maildir / folder).string() + ": " +
                               error.message());
        }
        for (const fs::directory_entry& entry : it) {
            const std::string name = entry.path().filename().string();
            if (name.empty() || name.front() == '.') continue;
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

// The folder a failed move is blamed on: the one this process cannot write to, else the target.
std::string FolderToBlame(const fs::path& maildir) {
    if (access((maildir / "new").c_str(), W_OK | X_OK) != 0) return "new/";
    return "cur/";
}

// new/NAME becomes cur/NAME:2,S; gone already means another run has moved it. Returns why the
// move failed, or nothing.
std::string MarkSeen(const fs::path& maildir, const MessageFile& file) {
    if (file.folder != "new") return {};
    const fs::path target = maildir / "cur" / (file.unique + kSeenFlag);
    if (rename(file.path.c_str(), target.c_str()) == 0 || errno == ENOENT) return {};
    const int error = errno;
    return "nie można przenieść z new/ do cur/: katalog " + FolderToBlame(maildir) + ": " +
           std::strerror(error);
}

using Outcome = ScoreStore::Outcome;

// The lines about messages, up to kMaxReportLines; the rest are counted for one closing line.
class Report {
  public:
    explicit Report(std::ostream& stream) : out(stream) {}

    void Line(const MessageFile& file, const std::string& text) {
        if (printed == kMaxReportLines) {
            ++leftOut;
            return;
        }
        ++printed;
        out << file.folder << '/' << file.name << ": " << text << '\n';
    }

    void EntryLines(const MessageFile& file, const VerificationReport& entries) {
        for (const std::string& line : entries.lines) Line(file, line);
        if (entries.linesLeftOut > 0) {
            Line(file,
                 "pominięto dalsze wiersze o wpisach: " + std::to_string(entries.linesLeftOut));
        }
    }

    void Close() {
        if (leftOut > 0) out << "raport skrócony, pominięto dalsze wiersze: " << leftOut << '\n';
    }

  private:
    std::ostream& out;
    long printed = 0;
    long leftOut = 0;
};

// Reads, decides and records one message; the rejection, if any, goes to `reason`, and the
// verification's word on single entries to `entryLines`.
Outcome Handle(ScoreStore& store, const MaildirEntry& entry, const MessageFile& file,
               std::string& reason, VerificationReport& entryLines) {
    if (entry.kind == MaildirEntry::Kind::kTooLarge) {
        reason = kMessageTooLarge;
        return store.Reject(file.unique, reason);
    }
    std::variant<Mail, Rejection> mail = ReadMail(entry.bytes);
    if (auto* rejection = std::get_if<Rejection>(&mail)) {
        reason = rejection->reason;
        return store.Reject(file.unique, reason);
    }
    Mail& taken = std::get<Mail>(mail);
    // A mail refused for its sender or name is refused before its scores are read or replayed.
    const auto refusal = [&](const std::string& player) {
        return store.Refusal(taken.key, player, taken.sender);
    };
    std::variant<Submission, Rejection> submission =
        ReadSubmission(std::move(taken.attachment), refusal);
    if (auto* rejection = std::get_if<Rejection>(&submission)) {
        reason = rejection->reason;
        return store.Reject(file.unique, reason);
    }
    // The replay holds no lock on the database; the name's owner is asked again under it.
    entryLines = VerifySubmission(std::get<Submission>(submission), kMaxEntryLinesPerMessage);
    return store.Take(file.unique, taken.key, taken.sender, std::get<Submission>(submission),
                      DeliveryTime(file.path, file.unique), reason);
}

}  // namespace

IngestCounts Ingest(ScoreStore& store, const fs::path& maildir, std::ostream& out) {
    IngestCounts counts;
    Report report(out);
    const auto moveToCur = [&](const MessageFile& file) {
        if (const std::string failure = MarkSeen(maildir, file); !failure.empty()) {
            report.Line(file, failure);
        }
    };
    for (const MessageFile& file : ListMessages(maildir)) {
        if (store.KnowsFile(file.unique)) {
            ++counts.messages;
            ++counts.known;
            moveToCur(file);
            continue;
        }
        const MaildirEntry entry = ReadMaildirEntry(file.path);
        if (entry.kind == MaildirEntry::Kind::kGone) continue;
        if (entry.kind == MaildirEntry::Kind::kSkipped) {
            ++counts.skipped;
            report.Line(file, entry.reason + ", pominięte");
            continue;
        }
        ++counts.messages;
        std::string reason;
        VerificationReport entryLines;
        const Outcome outcome = Handle(store, entry, file, reason, entryLines);
        switch (outcome) {
            case Outcome::kKnown:
                ++counts.known;
                break;
            case Outcome::kRejected:
                ++counts.rejected;
                report.Line(file, reason);
                break;
            case Outcome::kTaken:
                ++counts.taken;
                report.EntryLines(file, entryLines);
                break;
        }
        moveToCur(file);
    }
    report.Close();
    return counts;
}
