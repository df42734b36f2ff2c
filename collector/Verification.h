// Whether a mailed score is one the game can have recorded: scores no game can reach are
// refused, and a score that comes with the record of its game is believed only when the rules
// engine, replaying the record, ends that game with that score.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "collector/Submission.h"

class CBoard;

// Replaying costs about the same for every cell of the board at every move, so a message may
// replay this many moves × cells (about 13 s of work); records past it are not replayed and their
// scores stay unverified. A whole section of the longest records on the largest preset fits
// (1.7 billion), with every other preset's usual games.
inline constexpr int64_t kReplayCellMovesPerMessage = 4'000'000'000;

// What the replays of a message's records may cost, by the same count, before they are made.
int64_t ReplayWork(const Submission& submission);

// Why no game of the combination can end with this score (negative; odd, as every move scores
// n × (n − 1); above every ball in one group when nothing refills the board), or nothing.
std::optional<std::string> ImpossibleScore(const Combination& combination, int32_t score);

// Why the entry's record is not a game of its combination that ends with its score and number
// after the comma, or nothing when it is. Plays on `board` and the program's one generator and
// settings.
std::optional<std::string> ReplayFailure(const SubmittedScore& entry, CBoard& board);

// Marks the scores whose records replay as verified, and takes out those that are impossible or
// whose records do not; one line for each of those, and for each record left unreplayed, naming
// the player, the entry and the reason.
std::vector<std::string> VerifySubmission(Submission& submission);
