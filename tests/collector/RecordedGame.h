// Games played to their end by the game's own board and score book, so the profile holds their
// entries and records exactly as the game writes them.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "collector/Combination.h"
#include "game/Board.h"
#include "game/GameSettings.h"
#include "game/Random.h"
#include "game/Replay.h"
#include "storage/PlayerName.h"
#include "storage/Profile.h"
#include "tests/common/ScratchConfigHome.h"

namespace collector_test {

// A move of the last group in reading order: it empties the board's lower right, where columns
// close towards, and ends games quickly.
inline bool PlayLastGroup(CBoard& board) {
    for (int32_t row = g_settings.rows - 1; row >= 0; --row) {
        for (int32_t column = g_settings.columns - 1; column >= 0; --column) {
            if (board.HasSameNeighbour(column, row)) return board.PlayMove(column, row);
        }
    }
    return false;
}

// The profile after `games` games of the combination, each dealt from the generator as seeded
// and played to its end, with the player's name "Ala"; the games' scores go to `scores`.
inline std::string RecordedProfile(const Combination& combination, uint32_t seed, int games = 1,
                                   std::vector<int32_t>* scores = nullptr) {
    const ScratchConfigHome home("zambrola-recorded");
    const GameSettings saved = g_settings;
    g_settings.scheme = combination.scheme;
    UseRules(RulesOf(combination));
    SavePlayerName("Ala");
    SeedRandom(seed);
    CBoard board;
    for (int game = 0; game < games; ++game) {
        board.NewGame();
        while (board.active != 0 && PlayLastGroup(board)) {
        }
        board.scores.Add(board.total);
        if (scores != nullptr) scores->push_back(board.total);
    }
    g_settings = saved;
    std::ifstream in(profile::FilePath(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The profile as an older version of the game wrote it, or as one copied without its key.
inline std::string WithoutKey(std::string profile) {
    const std::size_t start = profile.find("\r\nKlucz=");
    if (start == std::string::npos) return profile;
    return profile.erase(start, profile.find("\r\n", start + 2) - start);
}

}  // namespace collector_test
