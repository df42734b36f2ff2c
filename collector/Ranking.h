// The ranking per combination of settings, as text or as a static web site.
#pragma once

#include <filesystem>
#include <ostream>
#include <vector>

#include "collector/ScoreStore.h"

// A heading per combination, then "place. name: best score, gier: games" per player; a best
// score whose game was not replayed has " niezweryfikowany" after it.
void PrintRanking(const std::vector<CombinationRanking>& ranking, std::ostream& out);

// DIR/index.html links one page per combination; every file is replaced whole, so a web
// server never hands out half a page.
void WriteRankingSite(const std::vector<CombinationRanking>& ranking,
                      const std::filesystem::path& directory);

// The page of one combination, relative to the index.
std::string PageName(const Combination& combination);
