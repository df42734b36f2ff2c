/*
 * Decides which scores of a mailed profile stay and which of them count as verified.
 * VerifySubmission drops impossible scores by arithmetic alone, then prices each remaining entry
 * and replays its record while the message's budget lasts. An entry whose record fails is dropped;
 * one without a record, or beyond the budget, stays unverified. The submission is changed in
 * place.
 */
#include "collector/Verification.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "game/Board.h"
#include "game/GameRecord.h"
#include "game/Replay.h"
#include "storage/ScoreBook.h"

namespace {

int64_t Cells(const Combination& combination) {
    return int64_t{combination.columns} * combination.rows;
}

// "Wynik_-1_4_10_8_0_1/Wynik_3=312", as the profile names the entry.
std::string EntryName(const SubmittedScore& entry) {
    return SectionOf(entry.combination) + "/" + EntryKey(entry.entry) + "=" +
           std::to_string(entry.score);
}

void AddLine(VerificationReport& report, std::size_t linesKept, std::string line) {
    if (report.lines.size() < linesKept) {
        report.lines.push_back(std::move(line));
    } else {
        ++report.linesLeftOut;
    }
}

}  // namespace

// The moves are estimated from the record's length, so the price is known before anything is
// decoded. An entry without a record costs 0, which VerifySubmission takes as nothing to replay.
int64_t ReplayCost(const SubmittedScore& entry) {
    if (entry.record.empty()) return 0;
    const Combination& combination = entry.combination;
    const std::size_t moves =
        std::min(entry.record.size() / DigitsPerMove(combination.columns, combination.rows),
                 kMaxRecordedMoves);
    return ReplayUnits(Cells(combination), static_cast<int64_t>(moves));
}

std::optional<std::string> ImpossibleScore(const Combination& combination, int32_t score) {
    if (score < 0) return "wynik ujemny";
    if (score % 2 != 0) return "wynik nieparzysty";
    const int64_t balls = Cells(combination);
    // The ceiling holds only without refill: 10 columns by 8 rows give 80 balls and at most 80 *
    // 79 = 6320, which itself still passes.
    if (combination.refill == 0 && score > balls * (balls - 1)) {
        return "wynik większy niż możliwy na tej planszy";
    }
    return std::nullopt;
}

std::optional<std::string> ReplayFailure(const SubmittedScore& entry, CBoard& board) {
    const Combination& combination = entry.combination;
    const std::optional<GameRecord> record =
        DecodeRecord(entry.record, combination.columns, combination.rows);
    if (!record) return "zapis gry nieczytelny";
    const ReplayVerdict verdict = Replay(board, RulesOf(combination), *record);
    switch (verdict.end) {
        case ReplayEnd::kClickAfterEnd:
            return "zapis gry ma ruchy po końcu gry";
        case ReplayEnd::kNoGroup:
            return "ruch z zapisu gry nie usuwa grupy";
        case ReplayEnd::kNotEnded:
            return "gra z zapisu się nie kończy";
        case ReplayEnd::kEnded:
            break;
    }
    // A game replayed to its end must also match the entry's score and tag, or a record could
    // vouch for another result.
    if (verdict.total != entry.score) return "wynik inny niż w zapisie gry";
    if (verdict.entryTag != entry.tag) return "liczba po przecinku inna niż w zapisie gry";
    return std::nullopt;
}

int64_t ReplayWork(const Submission& submission) {
    int64_t work = 0;
    for (const SubmittedScore& entry : submission.scores) {
        // Capped at each step, so the sum never passes the limit. Impossible scores are priced
        // here too, though VerifySubmission charges nothing for them.
        work = std::min(work + ReplayCost(entry), kReplayUnitsPerMessage);
    }
    return work;
}

VerificationReport VerifySubmission(Submission& submission, std::size_t linesKept) {
    VerificationReport report;
    std::vector<SubmittedScore> kept;
    CBoard board;
    for (SubmittedScore& entry : submission.scores) {
        std::optional<std::string> failure = ImpossibleScore(entry.combination, entry.score);
        const int64_t cost = failure ? 0 : ReplayCost(entry);
        // Compared with what is left, so replayUnits stays within the limit. Later, cheaper
        // entries may still fit: with 100 units, costs of 60, 50 and 30 replay the first and
        // third.
        if (cost > kReplayUnitsPerMessage - report.replayUnits) {
            AddLine(report, linesKept,
                    submission.player + ": " + EntryName(entry) +
                        ": niezweryfikowany, wiadomość przekracza limit odtwarzania");
        } else if (cost > 0) {
            report.replayUnits += cost;
            failure = ReplayFailure(entry, board);
            entry.verified = !failure;
        }
        if (failure) {
            AddLine(report, linesKept,
                    submission.player + ": " + EntryName(entry) + ": " + *failure);
        } else {
            kept.push_back(std::move(entry));
        }
    }
    // The kept entries were moved out of the old list, so it must be replaced whole; their order
    // stays the same.
    submission.scores = std::move(kept);
    return report;
}
