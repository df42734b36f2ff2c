// Feeds arbitrary bytes to the collector as one mail from the mailbox: read, its records replayed,
// taken into an in-memory database, taken again (which must add nothing), and ranked with the
// unverified scores. No input may cost more than the bounds a message is given: the entries it
// adds, the lines it keeps and the replay units charged, each record charged for no less than
// the moves its replay can play.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "collector/CanonicalName.h"
#include "collector/MailReader.h"
#include "collector/ScoreStore.h"
#include "collector/Submission.h"
#include "collector/Verification.h"
#include "game/GameRecord.h"
#include "game/Replay.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

constexpr std::size_t kLinesKept = 20;

// A record is charged before it is replayed, from its length; the replay plays at most the moves
// it decodes to.
void CheckCharges(const Submission& submission) {
    for (const SubmittedScore& entry : submission.scores) {
        const Combination& c = entry.combination;
        const std::optional<GameRecord> record = DecodeRecord(entry.record, c.columns, c.rows);
        if (!record) continue;
        const int64_t moves = static_cast<int64_t>(record->moves.size());
        Require(ReplayCost(entry) >= ReplayUnits(int64_t{c.columns} * c.rows, moves));
    }
}

void CheckRanking(ScoreStore& store) {
    for (const CombinationRanking& combination : store.Ranking(true)) {
        Require(!combination.players.empty());
        for (std::size_t i = 1; i < combination.players.size(); ++i) {
            const RankedPlayer& before = combination.players[i - 1];
            const RankedPlayer& after = combination.players[i];
            Require(before.best >= after.best);
            Require(after.place ==
                    (before.best == after.best ? before.place : static_cast<int>(i) + 1));
        }
    }
}

int64_t Games(ScoreStore& store) {
    int64_t games = 0;
    for (const CombinationRanking& combination : store.Ranking(true)) {
        for (const RankedPlayer& player : combination.players) games += player.games;
    }
    return games;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::variant<Mail, Rejection> mail = ReadMail(std::string(bytes));
    if (std::holds_alternative<Rejection>(mail)) {
        Require(!std::get<Rejection>(mail).reason.empty());
        return 0;
    }
    const Mail& taken = std::get<Mail>(mail);
    Require(taken.attachment.size() <= kMaxAttachmentBytes);
    std::variant<Submission, Rejection> submission = ReadSubmission(taken.attachment);
    if (std::holds_alternative<Rejection>(submission)) return 0;

    ScoreStore store(":memory:");
    Submission& scores = std::get<Submission>(submission);
    Require(scores.scores.size() < kMaxProfileLines);
    CheckCharges(scores);
    const VerificationReport report = VerifySubmission(scores, kLinesKept);
    Require(report.replayUnits <= kReplayUnitsPerMessage);
    Require(report.lines.size() <= kLinesKept);
    for (const SubmittedScore& kept : scores.scores) {
        Require(!ImpossibleScore(kept.combination, kept.score));
    }
    Require(!scores.player.empty());
    Require(CanonicalName(scores.player) == scores.player);
    // A mail without a sender address cannot claim a name.
    using Outcome = ScoreStore::Outcome;
    const bool claims = !taken.sender.empty();
    std::string rejection;
    Require(store.Take("1", taken.key, taken.sender, scores, 0, rejection) ==
            (claims ? Outcome::kTaken : Outcome::kRejected));
    Require(store.Take("2", taken.key, taken.sender, scores, 0, rejection) ==
            (claims ? Outcome::kKnown : Outcome::kRejected));
    CheckRanking(store);
    // The same profile in another mail is the same player's, and its games count once.
    const int64_t games = Games(store);
    Require(store.Take("3", "another", taken.sender, scores, 0, rejection) ==
            (claims ? Outcome::kTaken : Outcome::kRejected));
    Require(Games(store) == games);
    // The key is a secret: well formed or none, and never stored. The same text may still be
    // stored as something the player chose to show, such as the name; then the database of the
    // same mail without its key holds it too.
    const std::string key = scores.key;
    Require(key.empty() ||
            (key.size() == 32 && key.find_first_not_of("0123456789abcdef") == std::string::npos));
    if (key.empty() || store.Snapshot().find(key) == std::string::npos) return 0;
    scores.key.clear();
    ScoreStore keyless(":memory:");
    keyless.Take("1", taken.key, taken.sender, scores, 0, rejection);
    Require(keyless.Snapshot().find(key) != std::string::npos);
    return 0;
}
