// The ranking per combination of settings, as text or as a static web site.
#pragma once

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

// A heading per combination, then "place. name: best score, gier: games" per player.
void PrintRanking(const std::vector<CombinationRanking>& ranking, std::ostream& out);

// DIR/index.html links one page per combination; every file is replaced whole, so a web
// server never hands out half a page.
void WriteRankingSite(const std::vector<CombinationRanking>& ranking,
                      const std::filesystem::path& directory);

// The page of one combination, relative to the index.
std::string PageName(const Combination& combination);
