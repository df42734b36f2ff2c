// What a mailed profile holds for the ranking: the player and every recorded score.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "collector/Combination.h"

// The game writes a line for every finished game, and a few for each combination played; a
// player who finished 20,000 games (some 300 hours of even the quickest preset) is far beyond
// what anyone sends. Counted before the file is parsed, the limit bounds the memory and work of
// reading a profile, the entries it may add and the lines its refused entries may print.
inline constexpr std::size_t kMaxProfileLines = 20'000;

struct SubmittedScore {
    Combination combination;
    int32_t entry;  // n of the key "Wynik_n"
    int32_t score;
    int64_t tag;            // the number after the comma, which tells two equal scores apart
    std::string record;     // the record of the game, empty when the profile holds none
    bool verified = false;  // the record replays to this score
};

struct Submission {
    std::string player;  // UTF-8, canonical
    std::vector<SubmittedScore> scores;
    // The player's key, by which the player's own mails are told from others'; "" for a profile
    // without one. A secret: held only while the mail is read, never stored, printed or logged.
    std::string key = {};
};

// Why a message is not taken, in the words printed for it.
struct Rejection {
    std::string reason;
};

// Reads a profile file (Windows-1250 bytes, or UTF-8 from an editor) the way the game reads it.
std::variant<Submission, Rejection> ReadSubmission(std::string profileText);

// Why a mail under the player's name (UTF-8, canonical) with the profile's key ("" for none) is
// refused whatever its scores, or "".
using PlayerRefusal = std::function<std::string(const std::string& player, const std::string& key)>;

// As above, but the player is asked about first: the scores of a refused profile are not read.
std::variant<Submission, Rejection> ReadSubmission(std::string profileText,
                                                   const PlayerRefusal& refusal);
