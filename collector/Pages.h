// The published ranking as web pages: an index, per combination of settings pages of at most
// kPlayersPerPage players, and a page per day's deal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "collector/ScoreStore.h"

inline constexpr std::size_t kPlayersPerPage = 500;

// After a best score whose game was not replayed, in the text and on the pages.
inline constexpr std::string_view kUnverified = "niezweryfikowany";

// Where a page says when it was published; the writer puts the time there, so a page whose
// content did not change can be left as it is.
inline constexpr std::string_view kPublishedMark = "\x1Bpublished\x1B";

struct SitePage {
    std::string file;  // its name in the web folder
    std::string html;  // with kPublishedMark in it once, but for the search's data
};

// The index first, then every combination's pages in ranking order, then each day's page (`days`
// newest first, as the index shows the first) and the list of days, then every ranked player's
// page, then the players' list and the search's data. A row of a player's best game, of the
// ranking or of a day, links its replay page when the game is among `games` (in WatchableGames'
// order).
std::vector<SitePage> RenderSite(const std::vector<CombinationRanking>& ranking,
                                 const std::vector<RankedDay>& days = {},
                                 const std::vector<WatchableGame>& games = {});
// RenderSite's pages one at a time, the last first, each made only when `visit` is to have it: a
// site of 100,000 players is hundreds of megabytes of pages.
void VisitSiteBackwards(const std::vector<CombinationRanking>& ranking,
                        const std::vector<RankedDay>& days, const std::vector<WatchableGame>& games,
                        const std::function<void(SitePage&&)>& visit);

// The replay page of the game of that id (see VerifiedGame).
std::string ReplayPageName(const std::string& gameId);
// Whether `name` is a file name ReplayPageName gives.
bool IsReplayPage(std::string_view name);

// The page of a day's deal and its ranking.
std::string DayPageName(const DealOfTheDay& day);
// The page of a player's games: named from a hash of the name's key (see NameKey), so any name,
// and every spelling that looks alike, gives one safe file name.
std::string PlayerPageName(const std::string& player);
// Whether `name` is a file name PlayerPageName gives.
bool IsPlayerPage(std::string_view name);

// The list of every player, by initial letter when long, with a search.
inline constexpr std::string_view kPlayersPageName = "gracze.html";
// Over this many players, the list has a page per initial letter.
inline constexpr std::size_t kPlayersOnOnePage = 500;
// The search's names and pages: a script that sets a global, since from file:// a browser
// fetches no data file.
inline constexpr std::string_view kPlayersData = "gracze.js";
// The search, copied with the replay page's files.
inline constexpr std::string_view kPlayersScript = "players.js";
// Whether `name` is a file name a page of the players' list gets (and so one to remove when no
// longer made).
bool IsPlayersListPage(std::string_view name);

// The page listing every day.
inline constexpr std::string_view kDaysPageName = "partie-dnia.html";

// The file of a combination's `page`th page (from 1): its section name, then "-page" from the
// second page on.
std::string PageName(const Combination& combination, std::size_t page = 1);

// Whether `name` is a file name this writer gives a combination's page (and so one to remove
// when no longer made).
bool IsCombinationPage(std::string_view name);

// The time shown for kPublishedMark: UTC, to the minute.
std::string PublishedTime(int64_t secondsSince1970);
