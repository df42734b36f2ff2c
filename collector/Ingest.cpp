#include "collector/Ingest.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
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

// The entries of one folder of the Maildir; `wanted`, when given, picks them by unique name.
// Files whose name starts with a dot are not messages, by the Maildir convention. Entries of
// every kind are listed: what is no message is reported when it is read.
void ListFolder(const fs::path& maildir, const char* folder, const std::set<std::string>* wanted,
                std::vector<MessageFile>& files) {
    std::error_code error;
    fs::directory_iterator it(maildir / folder, error);
    if (error) {
        throw MaildirError("nie można odczytać katalogu " + (maildir / folder).string() + ": " +
                           error.message());
    }
    for (const fs::directory_entry& entry : it) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.front() == '.') continue;
        std::string unique = UniquePart(name);
        if (wanted != nullptr && !wanted->contains(unique)) continue;
        files.push_back({entry.path(), folder, name, std::move(unique)});
    }
}

// new/ whole; of cur/, which holds the messages handled before, everything for a database that
// has not read it whole, else only the files the database asks for again.
std::vector<MessageFile> ListMessages(ScoreStore& store, const fs::path& maildir, bool wholeCur) {
    std::vector<MessageFile> files;
    ListFolder(maildir, "new", nullptr, files);
    if (wholeCur) {
        ListFolder(maildir, "cur", nullptr, files);
    } else if (const std::vector<std::string> again = store.FilesToReadAgain(); !again.empty()) {
        std::set<std::string> wanted(again.begin(), again.end());
        ListFolder(maildir, "cur", &wanted, files);
        // Those deleted from the Maildir meanwhile are not looked for again.
        for (const MessageFile& file : files) wanted.erase(file.unique);
        for (const std::string& gone : wanted) store.ForgetRefused(gone);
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

// Moves the file to MAILDIR/.Odlozone/new/NAME, its folders made private as the Maildir's are;
// returns why the move failed, or nothing.
std::string MoveAside(const fs::path& maildir, const MessageFile& file, const fs::path& target) {
    for (const char* sub : {"", "cur", "new", "tmp"}) {
        const fs::path folder = maildir / kSetAsideFolder / sub;
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
            const int error = errno;
            return "nie można utworzyć katalogu " + folder.string() + ": " + std::strerror(error);
        }
    }
    if (rename(file.path.c_str(), (maildir / target).c_str()) == 0) return {};
    const int error = errno;
    return "nie można odłożyć do " + target.string() + ": " + std::strerror(error);
}

using Outcome = ScoreStore::Outcome;

// Messages handled are moved to cur/ in groups of this many, each after one wait for the disk:
// one for every message would cost more than reading it.
constexpr std::size_t kMovesPerWaitForDisk = 64;

// The replay work each sender's messages have cost in this run; a sender that had one wait has
// all later ones wait, so that they come in order.
class SenderBudgets {
  public:
    // Whether the sender's message of `work` may go ahead; it is then counted.
    bool Charge(const std::string& sender, int64_t work) {
        int64_t& spent = spentBy[AddressKey(sender)];
        // The first message of a sender always goes: one message's work has its own bound.
        if (spent > 0 && spent + work > kReplayUnitsPerSender) {
            spent = kReplayUnitsPerSender + 1;
            return false;
        }
        spent += work;
        return true;
    }

  private:
    std::map<std::string, int64_t> spentBy;
};

// "Ala <ala@example.org>: reason": what `allow` needs, with the reason.
std::string RefusalOf(const std::string& player, const std::string& sender,
                      const std::string& reason) {
    if (sender.empty()) return player + ": " + reason;
    return player + " <" + sender + ">: " + reason;
}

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
// verification's word on single entries to `entryLines`. Nothing when it waits for the next run.
std::optional<Outcome> Handle(ScoreStore& store, MaildirEntry entry, const MessageFile& file,
                              SenderBudgets& budgets, std::string& reason,
                              VerificationReport& entryLines) {
    if (entry.kind == MaildirEntry::Kind::kTooLarge) {
        reason = kMessageTooLarge;
        return store.Reject(file.unique, reason);
    }
    std::variant<Mail, Rejection> mail = ReadMail(std::move(entry.bytes));
    if (auto* rejection = std::get_if<Rejection>(&mail)) {
        reason = rejection->reason;
        return store.Reject(file.unique, reason);
    }
    Mail& taken = std::get<Mail>(mail);
    // A mail refused for its sender or name is refused before its scores are read or replayed.
    std::string refusedPlayer;
    const auto refusal = [&](const std::string& player, const std::string& playerKey) {
        std::string why = store.Refusal(taken.key, player, taken.sender, playerKey);
        if (!why.empty()) refusedPlayer = player;
        return why;
    };
    std::variant<Submission, Rejection> read = ReadSubmission(std::move(taken.attachment), refusal);
    if (auto* rejection = std::get_if<Rejection>(&read)) {
        const Outcome outcome = store.Reject(file.unique, rejection->reason, refusedPlayer);
        reason = refusedPlayer.empty() ? rejection->reason
                                       : RefusalOf(refusedPlayer, taken.sender, rejection->reason);
        return outcome;
    }
    Submission& submission = std::get<Submission>(read);
    if (!budgets.Charge(taken.sender, ReplayWork(submission))) return std::nullopt;
    // The replay holds no lock on the database; the name's owner is asked again under it.
    entryLines = VerifySubmission(submission, kMaxEntryLinesPerMessage);
    const Outcome outcome = store.Take(file.unique, taken.key, taken.sender, submission,
                                       DeliveryTime(file.path, file.unique), reason);
    if (outcome == Outcome::kRejected) reason = RefusalOf(submission.player, taken.sender, reason);
    return outcome;
}

// One run's walk over its messages, with what it has counted.
class Run {
  public:
    Run(ScoreStore& scoreStore, const fs::path& maildirPath, std::ostream& out)
        : store(scoreStore), maildir(maildirPath), report(out) {}

    void File(const MessageFile& file) {
        if (store.KnowsFile(file.unique)) {
            ++counts.messages;
            ++counts.known;
            MoveToCur(file);
            return;
        }
        MaildirEntry entry = ReadMaildirEntry(file.path);
        if (entry.kind == MaildirEntry::Kind::kGone) return;
        if (entry.kind == MaildirEntry::Kind::kSkipped) {
            // Reported once: it stays where it is, and every later run passes it in silence.
            if (store.SkipOnce(file.unique, entry.reason)) {
                ++counts.skipped;
                report.Line(file, entry.reason + ", pominięte");
            }
            return;
        }
        if (store.Begin(file.unique) >= ScoreStore::kStartsBeforeSetAside) {
            SetAside(file);
            return;
        }
        std::string reason;
        VerificationReport entryLines;
        std::optional<Outcome> outcome;
        try {
            outcome = Handle(store, std::move(entry), file, budgets, reason, entryLines);
        } catch (const StoreError&) {
            // The database failed, not the message (a full disk, say): the start is not its.
            store.Postpone(file.unique);
            throw;
        }
        if (!outcome) {
            store.Postpone(file.unique);
            ++counts.waiting;
            curWaits = curWaits || file.folder == "cur";
            return;
        }
        ++counts.messages;
        switch (*outcome) {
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
        MoveToCur(file);
    }

    // The run ends before these files: they wait for the next.
    void Stop(long left) {
        counts.stopped = true;
        counts.waiting += left;
        curWaits = true;
    }

    // Whether every message of cur/ that the run listed was handled.
    bool HandledAllOfCur() const { return !curWaits; }

    IngestCounts Finish() {
        MoveHandled();
        report.Close();
        return counts;
    }

  private:
    void MoveToCur(const MessageFile& file) {
        handled.push_back(file);
        if (handled.size() == kMovesPerWaitForDisk) MoveHandled();
    }

    // cur/ is not read again: a message moves there only once its outcome is on disk.
    void MoveHandled() {
        if (!handled.empty()) {
            store.MakeDurable();
            for (const MessageFile& file : handled) {
                if (const std::string failure = MarkSeen(maildir, file); !failure.empty()) {
                    ++counts.unmoved;
                    report.Line(file, failure);
                }
            }
        }
        handled.clear();
    }

    void SetAside(const MessageFile& file) {
        const fs::path target = fs::path(kSetAsideFolder) / "new" / file.unique;
        if (const std::string failure = MoveAside(maildir, file, target); !failure.empty()) {
            ++counts.unmoved;
            report.Line(file, failure);
            return;
        }
        store.SetAside(file.unique);
        ++counts.setAside;
        report.Line(file, "nie dokończono dwa razy, odłożona do " + target.string());
    }

    ScoreStore& store;
    const fs::path& maildir;
    Report report;
    SenderBudgets budgets;
    std::vector<MessageFile> handled;  // committed, not yet moved to cur/
    IngestCounts counts;
    bool curWaits = false;
};

}  // namespace

IngestCounts Ingest(ScoreStore& store, const fs::path& maildir, std::ostream& out,
                    const StopRequest& stop) {
    const bool wholeCur = !store.HasReadCur();
    const std::vector<MessageFile> files = ListMessages(store, maildir, wholeCur);
    Run run(store, maildir, out);
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (stop && stop()) {
            run.Stop(static_cast<long>(files.size() - i));
            break;
        }
        run.File(files[i]);
    }
    // A new database has now read cur/ whole, unless the run ended before it did.
    if (wholeCur && run.HandledAllOfCur()) store.MarkCurRead();
    return run.Finish();
}
