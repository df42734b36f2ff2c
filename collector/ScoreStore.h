// The collector's database: the messages seen, the Maildir files handled and the scores taken.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "collector/Combination.h"
#include "collector/DealOfTheDay.h"
#include "collector/Submission.h"
#include "collector/VerifiedGame.h"

// The address as senders are told apart: without regard to ASCII letter case, as mail servers
// deliver them.
std::string AddressKey(std::string address);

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

// A day's deal and the ranking of its games.
struct RankedDay {
    DealOfTheDay day;
    std::vector<CombinationRanking> ranking;
};

// A verified game as the collector kept it, which a reader may watch.
struct WatchableGame {
    std::string id;  // VerifiedGame's
    std::string player;
    Combination combination;
    int32_t score;
    uint32_t state;
    std::string record;
    int64_t arrived;  // in seconds since 1970; 0 unknown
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
    // whose scores go under the first spelling taken. A player name belongs to the key of the
    // first mail that brought it with one, from any address; until then, to the address that
    // first sent it. Without that key, from another address, or for a removed player, the file
    // is remembered as rejected, kRejected, with the reason in `rejection`; so is a mail with a
    // verified game (see VerifiedGame) kept as another player's. A verified game the player
    // sent before counts once, whatever entry it comes as. Unverified scores are tallied per
    // combination and profile, not kept one by one; a score tallied unverified counts as verified
    // once it comes again verified. New scores arrived at `arrived`, in seconds since 1970.
    Outcome Take(const std::string& file, const std::string& messageKey, const std::string& sender,
                 const Submission& submission, int64_t arrived, std::string& rejection);
    // Why a mail from `sender` under the name would be rejected now, or "" (also when the
    // message is known): asked before the mail's scores are read and replayed, which a mail
    // refused anyway need not cost. Take decides again, under the write lock.
    std::string Refusal(const std::string& messageKey, const std::string& name,
                        const std::string& sender, const std::string& playerKey);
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
    // player was removed or the address banned, as long as no key owns the name. Allowed before
    // any mail under the name came, it shares the name with the first sender.
    void Allow(const std::string& name, const std::string& address);
    // Forgets the scores, addresses and key of the player of that name (or one that looks
    // alike); later mails under it, with that key or from those addresses are rejected, but for
    // those from an address allowed afterwards. Returns how many scores went.
    int64_t Remove(const std::string& name);

    // The spelling the name, or one that looks alike, is published under; the name itself when
    // it is new.
    std::string PublishedName(const std::string& name);

    // Every combination with scores: presets in table order, then custom ones; players from the
    // best score down, equal ones by name. Only verified scores count, unless `withUnverified`.
    std::vector<CombinationRanking> Ranking(bool withUnverified = false);

    // The deal of the UTC day of `now`: the one stored, else one drawn now and stored. Two runs at
    // once agree on it.
    DealOfTheDay DrawDealOfTheDay(int64_t now);
    // Every day's deal drawn, the newest first.
    std::vector<DealOfTheDay> DaysOfDeal();
    // As Ranking, of the verified games dealt from the day's number that arrived in its window.
    std::vector<CombinationRanking> DayRanking(const DealOfTheDay& day);

    // Every verified game kept but those of a day's deal whose window has not closed by `now`:
    // by combination as Ranking orders them, then from the best score down, the earlier first.
    std::vector<WatchableGame> WatchableGames(int64_t now);

    // The database as one consistent snapshot, even while another run writes: what a copy of the
    // file would hold once that run's commits are in it, ready to be written out as a file.
    std::string Snapshot();

  private:
    class Statement;

    // What one mail brings of a combination: its first game (entry, score, tag), which tells
    // its profile, its games, a verified game counted once, and its best unverified score.
    struct MailTally {
        std::tuple<int32_t, int32_t, int64_t> opening{INT32_MAX, 0, 0};
        int64_t games = 0;
        std::optional<int32_t> best;
        std::set<std::string> verifiedGames;
    };

    // The ranking of the scores for which `counted` holds, its parameters bound to `values`, and
    // with the tallies of unverified scores when `withTallies`.
    std::vector<CombinationRanking> RankingOf(const std::string& counted,
                                              const std::vector<int64_t>& values, bool withTallies);

    // Inside a transaction: the Maildir file as handled, rejected when `rejection` is given for
    // the `player` (published name), if any.
    void RememberFile(const std::string& file, const std::string* rejection,
                      const std::string& player = {});
    // Why `sender`, with the key of that hash ("" for none), may not send under `player`, or "".
    std::string ClaimRefusal(const std::string& player, const std::string& sender,
                             const std::string& keyHash);
    // Inside a transaction, once ClaimRefusal found nothing: the sender becomes an owner of the
    // name, and the key, if the name has none yet, its owner.
    void Own(const std::string& player, const std::string& sender, const std::string& keyHash);
    // Why the submission's games (those of its verified entries, in order) are not the player's:
    // one of them is already kept as another's. "" when none is.
    std::string CopyRefusal(const std::string& player, const Submission& submission,
                            const std::vector<std::optional<VerifiedGame>>& games);
    bool KnowsGame(const std::string& id);
    // Inside a transaction: adds what the mail brought to the tallies of the player's profiles,
    // combination by combination.
    void AddTallies(const std::string& player, const std::map<Combination, MailTally>& tallies,
                    int64_t arrived);
    // Inside a transaction: the game, with its deal state and record, as the player's.
    void KeepGame(const std::string& player, const SubmittedScore& entry, const VerifiedGame& game,
                  int64_t arrived);
    // The salted hash the database keeps of a player's key or an address ("" for "").
    std::string KeyHash(const std::string& playerKey);
    std::string AddressHash(const std::string& address);
    std::string SaltedHash(std::string_view kind, const std::string& text);
    // Inside a transaction: the player's spelling becomes the published one of every name that
    // looks alike, unless one is already.
    void KeepSpelling(const std::string& player);
    // Inside a transaction: bans the player's key and every address the player's mail came from.
    void BanKeyAndAddresses(const std::string& player);

    sqlite3* db = nullptr;
    std::string salt;  // read once it is needed
};
