// The ranking per combination of settings, as text or as a static web site.
#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "collector/ScoreStore.h"

// The web folder or a page in it cannot be written.
class SiteError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A heading per combination, then "place. name: best score, gier: games" per player; a best
// score whose game was not replayed has " niezweryfikowany" after it.
void PrintRanking(const std::vector<CombinationRanking>& ranking, std::ostream& out);

// DIR/index.html links the pages of every combination and of the days' deals (`days` newest
// first); each ranked player has a page, and each of `games` (see WatchableGames) a replay page.
// Only pages whose content changed are written, each replaced whole, so a web server never hands
// out half a page; `now` is their publication time. Pages of combinations, players and games that
// are gone are removed.
void WriteRankingSite(const std::vector<CombinationRanking>& ranking,
                      const std::filesystem::path& directory, int64_t now,
                      const std::vector<RankedDay>& days = {},
                      const std::vector<WatchableGame>& games = {});
