// Feeds arbitrary bytes to the collector as one mail from the mailbox: read, its records replayed,
// taken into an in-memory database, taken again (which must add nothing), and ranked with the
// unverified scores.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "collector/CanonicalName.h"
#include "collector/MailReader.h"
#include "collector/ScoreStore.h"
#include "collector/Submission.h"
#include "collector/Verification.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::variant<Mail, Rejection> mail = ReadMail(bytes);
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
    VerifySubmission(scores, 1);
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
    return 0;
}
