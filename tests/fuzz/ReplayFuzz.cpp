// Feeds arbitrary bytes to the replay of records: once as a record of a small board that the
// first two bytes choose, once as a whole mailed profile. A record that reads must be the one
// text that writes it, and a game that replays to its end must verify with its own score.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "collector/Submission.h"
#include "collector/Verification.h"
#include "collector/VerifiedGame.h"
#include "game/Board.h"
#include "game/GameRecord.h"
#include "game/GameSettings.h"
#include "game/Replay.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

// Small boards keep every input quick; both rules and every colour count are reachable.
Combination SmallCombination(uint8_t shape, uint8_t rules) {
    return {kCustomScheme,     3 + rules % 8, 4 + shape % 9,
            5 + shape / 9 % 8, rules / 8 % 2, rules / 16 % 2};
}

void CheckRecord(const Combination& combination, std::string_view text) {
    const std::optional<GameRecord> record =
        DecodeRecord(text, combination.columns, combination.rows);
    if (!record) return;
    Require(EncodeRecord(*record, combination.columns, combination.rows) == text);

    CBoard board;
    const ReplayVerdict verdict = Replay(board, RulesOf(combination), *record);
    if (verdict.end != ReplayEnd::kEnded) return;
    const SubmittedScore entry{combination, 1, verdict.total, verdict.entryTag, std::string(text)};
    Require(!ImpossibleScore(combination, verdict.total));
    CBoard replay;
    Require(!ReplayFailure(entry, replay));
    SubmittedScore raised = entry;
    raised.score += 2;
    Require(ReplayFailure(raised, replay).has_value());
}

void CheckProfile(std::string_view bytes) {
    std::variant<Submission, Rejection> read = ReadSubmission(std::string(bytes));
    if (std::holds_alternative<Rejection>(read)) return;
    Submission& submission = std::get<Submission>(read);
    const std::size_t entries = submission.scores.size();
    const VerificationReport report = VerifySubmission(submission, entries);
    Require(submission.scores.size() + report.lines.size() >= entries);
    Require(report.linesLeftOut == 0);
    Require(report.replayUnits <= kReplayUnitsPerMessage);
    for (const SubmittedScore& score : submission.scores) {
        Require(!ImpossibleScore(score.combination, score.score));
        Require(!score.verified || !score.record.empty());
        // A verified game is kept by a fixed-size identity, with the record as it came.
        const std::optional<VerifiedGame> game = VerifiedGameOf(score);
        Require(game.has_value() == score.verified);
        Require(!game || (game->id.size() == 64 && game->record == score.record));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (size >= 2) CheckRecord(SmallCombination(data[0], data[1]), bytes.substr(2));
    CheckProfile(bytes);
    return 0;
}
