// A game whose record replayed to its score, as the collector keeps it: known by what was played,
// so that the same game counts once and stays with the player who first sent it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "collector/Submission.h"

struct VerifiedGame {
    // SHA-256, in hex, of the combination, the deal state and the clicks: the same for every
    // copy of the game, whichever entry, section spelling or mail it comes in.
    std::string id;
    uint32_t state;      // the generator's state at the deal
    std::string record;  // as the game writes it, so at most kMaxRecordedMoves moves long
};

// The game of a verified entry; nothing for an entry that is not verified or has no record.
std::optional<VerifiedGame> VerifiedGameOf(const SubmittedScore& entry);
