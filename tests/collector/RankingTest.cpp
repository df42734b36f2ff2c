// The ranking from a real database file: places, ties, players known by name, headings.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sstream>
#include <string>

#include "collector/Ingest.h"
#include "collector/Pages.h"
#include "collector/Ranking.h"
#include "collector/ScoreStore.h"
#include "game/GameSettings.h"
#include "tests/collector/CollectorFixture.h"
#include "tests/collector/RecordedGame.h"

namespace {

using namespace collector_test;

const Combination kStandardPlus{3, 5, 8, 8, 1, 1};

class RankingFromStore : public ::testing::Test {
  protected:
    // One message per call; `scores` are (entry, score, tag) of one combination, all verified.
    ScoreStore::Outcome Send(const std::string& key, const std::string& sender,
                             const std::string& player, const Combination& combination,
                             std::initializer_list<std::tuple<int32_t, int32_t, int64_t>> scores) {
        Submission submission{player, {}};
        for (const auto& [entry, score, tag] : scores) {
            submission.scores.push_back({combination, entry, score, tag, "", true});
        }
        return Take(key, sender, submission);
    }

    ScoreStore::Outcome Take(const std::string& key, const std::string& sender,
                             const Submission& submission) {
        std::string rejection;
        return store.Take("file-" + key, key, sender, submission, 0, rejection);
    }

    std::string Text() {
        std::ostringstream out;
        PrintRanking(store.Ranking(), out);
        return out.str();
    }

    ScratchDirectory scratch{"zambrola-collector"};
    ScoreStore store{(scratch.path() / "wyniki.sqlite").string()};
};

TEST_F(RankingFromStore, TiesShareAPlaceAndTheNextPlaceSkips) {
    Send("a", "a@x", "Ola", kStandardPlus, {{1, 300, 1}});
    Send("b", "b@x", "Ala", kStandardPlus, {{1, 300, 2}, {2, 100, 3}});
    Send("c", "c@x", "Ela", kStandardPlus, {{1, 200, 4}});
    Send("d", "d@x", "Iza", kStandardPlus, {{1, 500, 5}});
    EXPECT_EQ(Text(),
              "Wyniki (standard plus): kolorów: 5, plansza: 8x8\n"
              "1. Iza: 500, gier: 1\n"
              "2. Ala: 300, gier: 2\n"
              "2. Ola: 300, gier: 1\n"
              "4. Ela: 200, gier: 1\n");
}

TEST_F(RankingFromStore, ResentProfilesAndEqualScoresOfDifferentGames) {
    Send("a", "a@x", "Ala", kStandardPlus, {{1, 300, 11}});
    Send("b", "a@x", "Ala", kStandardPlus, {{1, 300, 11}, {2, 300, 12}});  // one game more
    Send("c", "a@x", "Ala", kStandardPlus, {{1, 300, 11}, {2, 300, 12}});  // sent again
    EXPECT_EQ(Text(), "Wyniki (standard plus): kolorów: 5, plansza: 8x8\n1. Ala: 300, gier: 2\n");
}

// Unverified scores are counted per profile, a profile told by its first game: a later mail of it
// brings its games again and only the new ones count; another profile under the name adds its
// own. A profile's verified games are among its games.
TEST_F(RankingFromStore, UnverifiedGamesCountOncePerProfile) {
    // (entry, score, tag, verified) of one mail's entries of standard plus.
    using Entries = std::vector<std::tuple<int32_t, int32_t, int64_t, bool>>;
    const Entries first = {{1, 100, 1, false}, {2, 300, 2, true}, {3, 200, 3, false}};
    Entries grown = first;
    grown.push_back({4, 500, 4, false});
    struct Step {
        const char* what;
        Entries entries;
        const char* all;  // the line of the ranking with unverified scores
    };
    const std::vector<Step> steps = {
        {"a profile of three games, one verified", first, "1. Ala: 300, gier: 3\n"},
        {"the same profile, a game more", grown, "1. Ala: 500 niezweryfikowany, gier: 4\n"},
        {"an older copy of it", first, "1. Ala: 500 niezweryfikowany, gier: 4\n"},
        {"a second profile",
         {{1, 700, 9, false}, {2, 50, 10, false}},
         "1. Ala: 700 niezweryfikowany, gier: 6\n"},
    };
    int mail = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        Submission submission{"Ala", {}};
        for (const auto& [entry, score, tag, verified] : step.entries) {
            submission.scores.push_back({kStandardPlus, entry, score, tag, "", verified});
        }
        Take(std::to_string(++mail), "a@x", submission);
        std::ostringstream all;
        PrintRanking(store.Ranking(true), all);
        EXPECT_EQ(all.str(),
                  "Wyniki (standard plus): kolorów: 5, plansza: 8x8\n" + std::string(step.all));
        EXPECT_EQ(Text(),
                  "Wyniki (standard plus): kolorów: 5, plansza: 8x8\n1. Ala: 300, gier: 1\n");
    }
}

TEST_F(RankingFromStore, ANameFromItsSecondAllowedAddressIsOnePlayer) {
    using Outcome = ScoreStore::Outcome;
    EXPECT_EQ(Send("a", "ala@home.example", "Ala", kStandardPlus, {{1, 100, 1}}), Outcome::kTaken);
    EXPECT_EQ(Send("b", "ala@work.example", "Ala", kStandardPlus, {{1, 250, 2}}),
              Outcome::kRejected);
    store.Allow("Ala", "Ala@Work.example");
    EXPECT_EQ(Send("c", "ala@work.example", "Ala", kStandardPlus, {{1, 250, 2}}), Outcome::kTaken);
    const std::string text = Text();
    EXPECT_EQ(text, "Wyniki (standard plus): kolorów: 5, plansza: 8x8\n1. Ala: 250, gier: 2\n");
    EXPECT_EQ(text.find("example"), std::string::npos);  // addresses are never published
}

TEST_F(RankingFromStore, EveryPresetInTableOrderThenCustomBoards) {
    const Combination custom{-1, 6, 20, 12, 1, 0};
    Send("custom", "a@x", "Ala", custom, {{1, 42, 1}});
    for (int32_t scheme = kSchemeCount - 1; scheme >= 0; --scheme) {
        const GameScheme& preset = g_schemes[scheme];
        Send("p" + std::to_string(scheme), "a@x", "Ala",
             {scheme, preset.colors, preset.columns, preset.rows, preset.refill, preset.shiftRight},
             {{1, scheme + 1, 1}});
    }
    const std::vector<CombinationRanking> ranking = store.Ranking();
    ASSERT_EQ(ranking.size(), static_cast<std::size_t>(kSchemeCount + 1));
    std::ostringstream text;
    PrintRanking(ranking, text);
    std::size_t at = 0;
    for (int32_t scheme = 0; scheme < kSchemeCount; ++scheme) {
        const GameScheme& preset = g_schemes[scheme];
        const std::string heading =
            "Wyniki (" + std::string(preset.name) + "): kolorów: " + std::to_string(preset.colors) +
            ", plansza: " + std::to_string(preset.columns) + "x" + std::to_string(preset.rows) +
            "\n1. Ala: " + std::to_string(scheme + 1) + ", gier: 1\n";
        const std::size_t found = text.str().find(heading, at);
        ASSERT_NE(found, std::string::npos) << heading;
        at = found + heading.size();
    }
    EXPECT_EQ(text.str().substr(at),
              "\nWyniki (NIESTANDARDOWA): kolorów: 6, plansza: 20x12, przesuwanie w prawo kulek: "
              "nie, dokładanie kulek gdy pusta kolumna: tak\n1. Ala: 42, gier: 1\n");
}

TEST_F(RankingFromStore, SiteHasAnIndexAndOnePageAPerCombinationWithEscapedNames) {
    Send("a", "a@x", "<script>alert(1)</script> & \"Ola\"", kStandardPlus, {{1, 300, 1}});
    const std::filesystem::path site = scratch.path() / "site";
    WriteRankingSite(store.Ranking(), site, 1'800'000'000);
    const std::string index = ReadFile(site / "index.html");
    EXPECT_EQ(index.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(index.find("<a href=\"Wynik_3_5_8_8_1_1.html\">standard plus</a>"),
              std::string::npos);
    const std::string page = ReadFile(site / "Wynik_3_5_8_8_1_1.html");
    EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt; &amp; &quot;Ola&quot;"),
              std::string::npos);
    EXPECT_EQ(page.find("<script>"), std::string::npos);
    const std::string player =
        ReadFile(site / PlayerPageName("<script>alert(1)</script> & \"Ola\""));
    EXPECT_NE(player.find("<h1>Zambrola \u2013 gracz &lt;script&gt;alert(1)&lt;/script&gt; &amp; "
                          "&quot;Ola&quot;</h1>"),
              std::string::npos);
    EXPECT_EQ(player.find("<script>"), std::string::npos);
    // Nothing but the pages, the players' list and its search data: no temporary file is left
    // behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(site), {}), 5);
}

// Unverified scores count only when asked for, and then say so: a player whose best game was
// not replayed shows that best marked, and one with no verified game at all appears too.
TEST_F(RankingFromStore, UnverifiedScoresOnlyWithAllAndMarked) {
    Submission submission{"Ala", {}};
    submission.scores.push_back({kStandardPlus, 1, 300, 1, "", true});
    submission.scores.push_back({kStandardPlus, 2, 900, 2, "", false});
    Take("a", "a@x", submission);
    Take("b", "b@x", {"Ola", {{kStandardPlus, 1, 500, 3, "", false}}});

    EXPECT_EQ(Text(), "Wyniki (standard plus): kolorów: 5, plansza: 8x8\n1. Ala: 300, gier: 1\n");
    std::ostringstream all;
    PrintRanking(store.Ranking(true), all);
    EXPECT_EQ(all.str(),
              "Wyniki (standard plus): kolorów: 5, plansza: 8x8\n"
              "1. Ala: 900 niezweryfikowany, gier: 2\n"
              "2. Ola: 500 niezweryfikowany, gier: 1\n");

    const std::filesystem::path site = scratch.path() / "site";
    WriteRankingSite(store.Ranking(true), site, 1'800'000'000);
    const std::string page = ReadFile(site / "Wynik_3_5_8_8_1_1.html");
    EXPECT_NE(page.find("<td class=\"name\"><a href=\"" + PlayerPageName("Ola") +
                        "\">Ola</a></td><td class=\"number\">500<span "
                        "class=\"unverified\"> niezweryfikowany</span></td>"),
              std::string::npos);
    const std::string index = ReadFile(site / "index.html");
    EXPECT_NE(index.find("Wynik zweryfikowany to"), std::string::npos);
    EXPECT_NE(index.find("najlepszy wynik: 900<span class=\"unverified\"> niezweryfikowany"),
              std::string::npos);
    WriteRankingSite(store.Ranking(), site, 1'800'000'000);
    EXPECT_EQ(ReadFile(site / "Wynik_3_5_8_8_1_1.html").find("niezweryfikowany"),
              std::string::npos);
}

// An entry stored unverified (its record was past a message's replay budget) becomes verified
// when a later mail's record of it replays; a later unverified copy never undoes a verified one.
TEST_F(RankingFromStore, ALaterReplayVerifiesAStoredEntry) {
    Take("a", "a@x", {"Ala", {{kStandardPlus, 1, 300, 1, "", false}}});
    EXPECT_EQ(Text(), "");
    Take("b", "a@x", {"Ala", {{kStandardPlus, 1, 300, 1, "", true}}});
    Take("c", "a@x", {"Ala", {{kStandardPlus, 1, 300, 1, "", false}}});
    EXPECT_EQ(Text(), "Wyniki (standard plus): kolorów: 5, plansza: 8x8\n1. Ala: 300, gier: 1\n");
    std::ostringstream all;
    PrintRanking(store.Ranking(true), all);
    EXPECT_EQ(all.str(),
              "Wyniki (standard plus): kolorów: 5, plansza: 8x8\n1. Ala: 300, gier: 1\n");
}

// The day's ranking takes the verified games of the day's deal that arrive from its draw to 48
// hours after; every other verified game is in the free ranking only. No game of the deal can be
// watched until the window has closed, then every verified one can.
TEST_F(RankingFromStore, TheDaysRankingHoldsTheVerifiedGamesOfItsDealThatArriveInItsWindow) {
    constexpr int64_t kDrawn = 1'800'000'000;
    const DealOfTheDay day = store.DrawDealOfTheDay(kDrawn);
    const uint32_t otherDeal = day.deal == 1 ? 2 : day.deal - 1;
    struct Game {
        const char* player;
        int32_t score;
        uint32_t deal;
        bool verified;
        int64_t arrived;
    };
    const Game games[] = {
        {"Ala", 300, day.deal, true, kDrawn},                      // as the number is drawn
        {"Bob", 500, day.deal, true, kDrawn + kDayWindowSeconds},  // in the window's last second
        {"Cyd", 900, day.deal, true, kDrawn + kDayWindowSeconds + 1},  // too late
        {"Dan", 800, day.deal, true, kDrawn - 1},  // before anyone could know the number
        {"Ewa", 700, otherDeal, true, kDrawn + 60},
        {"Fil", 600, day.deal, false, kDrawn + 60},  // not replayed: its deal is not known
    };
    for (const Game& game : games) {
        // One move, on a cell named by the player's initial: each player's own game.
        const std::string record = std::to_string(game.deal) + ":A" + game.player[0];
        const Submission submission{game.player,
                                    {{kStandardPlus, 1, game.score, 7, record, game.verified}}};
        std::string rejection;
        ASSERT_EQ(store.Take(std::string("file-") + game.player, game.player,
                             std::string(game.player) + "@x", submission, game.arrived, rejection),
                  ScoreStore::Outcome::kTaken);
    }
    std::ostringstream ofTheDay;
    PrintRanking(store.DayRanking(day), ofTheDay);
    EXPECT_EQ(ofTheDay.str(),
              "Wyniki (standard plus): kolorów: 5, plansza: 8x8\n1. Bob: 500, gier: 1\n"
              "2. Ala: 300, gier: 1\n");
    EXPECT_EQ(Text(),
              "Wyniki (standard plus): kolorów: 5, plansza: 8x8\n1. Cyd: 900, gier: 1\n"
              "2. Dan: 800, gier: 1\n3. Ewa: 700, gier: 1\n4. Bob: 500, gier: 1\n"
              "5. Ala: 300, gier: 1\n");

    const auto watchable = [this](int64_t now) {
        std::string players;
        for (const WatchableGame& game : store.WatchableGames(now)) {
            players += game.player + " " + std::to_string(game.score) + " " + game.record + ", ";
        }
        return players;
    };
    const std::string other = std::to_string(otherDeal), deal = std::to_string(day.deal);
    EXPECT_EQ(watchable(DayClosesAt(day)), "Ewa 700 " + other + ":AE, ");
    EXPECT_EQ(watchable(DayClosesAt(day) + 1), "Cyd 900 " + deal + ":AC, Dan 800 " + deal +
                                                   ":AD, Ewa 700 " + other + ":AE, Bob 500 " +
                                                   deal + ":AB, Ala 300 " + deal + ":AA, ");
}

// Games the game played and recorded, mailed and ingested: the one dealt from the day's number is
// the day's, the one dealt from another number is not, though both are verified.
using DayFromMail = MaildirTest;

TEST_F(DayFromMail, AGameDealtFromTheDaysNumberIsRankedThatDay) {
    constexpr int64_t kDrawn = 1'800'000'000;
    ScoreStore store(Database().string());
    const DealOfTheDay day = store.DrawDealOfTheDay(kDrawn);
    const Combination small{kCustomScheme, 3, 8, 8, 0, 0};
    // Two profiles, each with a key of its own: without their keys, Ala's address owns the name.
    const uint32_t otherDeal = day.deal == 1 ? 2 : day.deal - 1;
    Deliver("1800000060.M1.a",
            ScoreMail("day@x", "ala@x", WithoutKey(RecordedProfile(small, day.deal))));
    Deliver("1800000120.M2.b",
            ScoreMail("other@x", "ala@x", WithoutKey(RecordedProfile(small, otherDeal))));
    std::ostringstream report;
    EXPECT_EQ(Ingest(store, Maildir(), report).taken, 2) << report.str();
    const std::vector<CombinationRanking> ofTheDay = store.DayRanking(day);
    ASSERT_EQ(ofTheDay.size(), 1U);
    EXPECT_TRUE(ofTheDay[0].combination == small);
    ASSERT_EQ(ofTheDay[0].players.size(), 1U);
    EXPECT_EQ(ofTheDay[0].players[0].player, "Ala");
    EXPECT_EQ(ofTheDay[0].players[0].games, 1);
    const std::vector<CombinationRanking> free = store.Ranking();
    ASSERT_EQ(free.size(), 1U);
    EXPECT_EQ(free[0].players[0].games, 2);
}

// A database from before verification has no such column: read as it is, and once the column is
// added, its scores, never replayed, are unverified.
TEST(RankingFromOldStore, ScoresOfAnOldDatabaseAreUnverified) {
    ScratchDirectory scratch{"zambrola-collector"};
    const std::string path = (scratch.path() / "old.sqlite").string();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(db,
                     (std::string(kScoresTableBeforeArrivalTimes) +
                      "INSERT INTO scores VALUES('Ala', 3, 5, 8, 8, 1, 1, 1, 312, 9, 'id:x');")
                         .c_str(),
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
    for (const ScoreStore::Access access :
         {ScoreStore::Access::kReadOnly, ScoreStore::Access::kWrite}) {
        ScoreStore store(path, access);
        EXPECT_TRUE(store.Ranking().empty());
        std::ostringstream all;
        PrintRanking(store.Ranking(true), all);
        EXPECT_EQ(all.str(),
                  "Wyniki (standard plus): kolorów: 5, plansza: 8x8\n"
                  "1. Ala: 312 niezweryfikowany, gier: 1\n");
    }
}

TEST_F(RankingFromStore, EmptyDatabaseGivesNothingToPrintAndAnIndexSayingSo) {
    EXPECT_EQ(Text(), "");
    WriteRankingSite(store.Ranking(), scratch.path() / "site", 1'800'000'000);
    EXPECT_NE(ReadFile(scratch.path() / "site" / "index.html").find("Brak wyników."),
              std::string::npos);
}

}  // namespace
