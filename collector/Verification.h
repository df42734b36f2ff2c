// Whether a mailed score is one the game can have recorded: scores no game can reach are
// refused, and a score that comes with the record of its game is believed only when the rules
// engine, replaying the record, ends that game with that score.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "collector/Submission.h"

class CBoard;

// The replay work a message may cause, in ReplayUnits: 1.6–5 s of CPU here, as the board and the
// moves chosen make a unit cost 1.6–5 ns. Records past it are not replayed and their scores stay
// unverified. The ten best games of the largest preset, which last some 9,000 moves on average
// and rarely past 20,000, take 0.3–0.8 billion; the records of every other preset far less. Ten
// of the longest records the game keeps on 72 × 48 (50,000 moves, 1.83 billion) need two mails.
inline constexpr int64_t kReplayUnitsPerMessage = 1'000'000'000;

// The replay units a record of that length may cost at most, charged before it is replayed: its
// length bounds its moves without decoding. 0 for no record.
int64_t ReplayCost(const SubmittedScore& entry);

// What the replays of a message's records may cost, by the same count, before they are made.
int64_t ReplayWork(const Submission& submission);

// Why no game of the combination can end with this score (negative; odd, as every move scores
// n × (n − 1); above every ball in one group when nothing refills the board), or nothing.
std::optional<std::string> ImpossibleScore(const Combination& combination, int32_t score);

// Why the entry's record is not a game of its combination that ends with its score and number
// after the comma, or nothing when it is. Plays on `board` and the program's one generator and
// settings.
std::optional<std::string> ReplayFailure(const SubmittedScore& entry, CBoard& board);

struct VerificationReport {
    // One line for each entry taken out and each record left unreplayed, naming the player, the
    // entry and the reason: the first ones only, as many as asked for; the rest are counted.
    std::vector<std::string> lines;
    std::size_t linesLeftOut = 0;
    int64_t replayUnits = 0;  // charged to the message's budget
};

// Marks the scores whose records replay as verified, and takes out those that are impossible or
// whose records do not.
VerificationReport VerifySubmission(Submission& submission, std::size_t linesKept);
