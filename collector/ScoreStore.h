// The collector's database: the messages seen, the Maildir files handled and every score taken.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "collector/Combination.h"
#include "collector/Submission.h"

// The database cannot be opened or written.
class StoreError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct RankedPlayer {
    int place;  // players with equal best scores share a place
    std::string player;
    int32_t best;
    int64_t games;
    int64_t bestSeen;  // when the best score first arrived, in seconds since 1970; 0 unknown
    bool verified;     // the best score's game was replayed
};

struct CombinationRanking {
    Combination combination;
    std::vector<RankedPlayer> players;
    int64_t changed;  // when its newest score arrived, in seconds since 1970; 0 unknown
};

class ScoreStore {
  public:
    enum class Access {
        kCreate,    // as kWrite, first creating the file, private to its user, when missing
        kWrite,     // the file must be there; first checks that this user may write it and that
                    // it is sound, and makes it and the files beside it private to its owner
        kReadOnly,  // never creates nor writes the file
    };

    // Opens the database file; ":memory:" keeps it in memory. For writing, first brings a file
    // of an earlier version up to date; for reading, reads it as it is. Throws StoreError when
    // the file cannot be opened, was written by a newer version, or, for writing, is damaged or
    // not writable by this user.
    explicit ScoreStore(const std::string& path, Access access = Access::kCreate);
    ~ScoreStore();
    ScoreStore(const ScoreStore&) = delete;
    ScoreStore& operator=(const ScoreStore&) = delete;

    enum class Outcome { kTaken, kKnown, kRejected };

    // Whether the Maildir file (its name without the flags) has been handled.
    bool KnowsFile(const std::string& file);
    // Whether any Maildir file has been handled: none in a database just made.
    bool KnowsAnyFile();
    // One transaction: the file, the message and its scores, or nothing. A message or file seen
    // before adds nothing and is kKnown. Names that look alike (see NameKey) are one player,
    // whose scores go under the first spelling taken. A player name belongs to the address that
    // first sent it: from another address, or for a removed player, the file is remembered as
    // rejected, kRejected, with the reason in `rejection`. A score stored unverified becomes
    // verified when it comes again verified. New scores arrived at `arrived`, in seconds since
    // 1970.
    Outcome Take(const std::string& file, const std::string& messageKey, const std::string& sender,
                 const Submission& submission, int64_t arrived, std::string& rejection);
    // Why a mail from `sender` under the name would be rejected now, or "" (also when the
    // message is known): asked before the mail's scores are read and replayed, which a mail
    // refused anyway need not cost. Take decides again, under the write lock.
    std::string Refusal(const std::string& messageKey, const std::string& name,
                        const std::string& sender);
    // Remembers a rejected file so later runs pass over it; kKnown when it already was. A file
    // refused because the `player`'s name belongs to another address is read again by the run
    // after an `allow` for the name.
    Outcome Reject(const std::string& file, const std::string& reason,
                   const std::string& player = {});

    // Puts every commit so far on disk; commits alone return before the disk has them.
    void MakeDurable();

    // Whether a run has read cur/ whole into this database; into a new one, a run reads it.
    bool HasReadCur();
    void MarkCurRead();
    // The files refused for a name of another address that an `allow` has since opened.
    std::vector<std::string> FilesToReadAgain();
    // Stops looking for such a file: it is gone from the Maildir.
    void ForgetRefused(const std::string& file);
    // Remembers an entry that is no readable message; false when it was remembered already.
    bool SkipOnce(const std::string& file, const std::string& reason);

    // A file begun this many times without being finished is set aside instead.
    static constexpr int64_t kStartsBeforeSetAside = 2;
    // Counts, committed, a start of the work on a file; returns the starts before this one that
    // never finished, and counts none when there are kStartsBeforeSetAside. Remembering the
    // file's outcome clears them.
    int64_t Begin(const std::string& file);
    // Takes back a start: the file waits for a later run.
    void Postpone(const std::string& file);
    // Forgets the starts of a file set aside: put back, it is begun afresh.
    void SetAside(const std::string& file);

    // Lets `address` send under the player's name (or one that looks alike) too, even when the
    // player was removed. Allowed before any mail under the name came, it shares the name with
    // the first sender.
    void Allow(const std::string& name, const std::string& address);
    // Forgets the scores and addresses of the player of that name (or one that looks alike);
    // later mails under it are rejected, but for those from an address allowed afterwards.
    // Returns how many scores went.
    int64_t Remove(const std::string& name);

    // The spelling the name, or one that looks alike, is published under; the name itself when
    // it is new.
    std::string PublishedName(const std::string& name);

    // Every combination with scores: presets in table order, then custom ones; players from the
    // best score down, equal ones by name. Only verified scores count, unless `withUnverified`.
    std::vector<CombinationRanking> Ranking(bool withUnverified = false);

    // The database as one consistent snapshot, even while another run writes: what a copy of the
    // file would hold once that run's commits are in it, ready to be written out as a file.
    std::string Snapshot();

  private:
    class Statement;

    // Inside a transaction: the Maildir file as handled, rejected when `rejection` is given for
    // the `player` (published name), if any.
    void RememberFile(const std::string& file, const std::string* rejection,
                      const std::string& player = {});
    // Why `sender` may not send under `player`, or "".
    std::string ClaimRefusal(const std::string& player, const std::string& sender);
    // Inside a transaction: why `sender` may not send under `player`, or "" (the first sender
    // becomes its owner).
    std::string Claim(const std::string& player, const std::string& sender);
    // Inside a transaction: the player's spelling becomes the published one of every name that
    // looks alike, unless one is already.
    void KeepSpelling(const std::string& player);

    sqlite3* db = nullptr;
};
