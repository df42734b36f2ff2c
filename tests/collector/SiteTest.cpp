// The published pages: split into pages of players, linked to one another, dated, and written
// only when what they say changed.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "collector/Pages.h"
#include "collector/Ranking.h"
#include "collector/ReplayPage.h"
#include "game/GameSettings.h"
#include "tests/collector/CollectorFixture.h"
#include "tests/collector/RecordedGame.h"

namespace {

using namespace collector_test;
namespace fs = std::filesystem;

const Combination kStandardPlus{3, 5, 8, 8, 1, 1};
const Combination kFirstPreset{0, 3, 10, 10, 0, 0};
const Combination kCustom{-1, 6, 20, 12, 1, 0};
const Combination kCustomOtherRules{-1, 6, 20, 12, 0, 1};

constexpr int64_t kDay = int64_t{24} * 60 * 60;
constexpr int64_t kPublished = 1'800'000'000;  // 15.01.2027, 08:00 UTC

// `count` players with falling scores, "Gracz 1" first, all verified; every best score arrived on
// day `day`.
CombinationRanking Players(const Combination& combination, int count, int64_t day = 1) {
    CombinationRanking entry{combination, {}, kPublished - kDay * (20 - day)};
    for (int i = 1; i <= count; ++i) {
        entry.players.push_back(
            {i, "Gracz " + std::to_string(i), 100'000 - i, 3, entry.changed, true});
    }
    return entry;
}

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++count;
    }
    return count;
}

// 300 custom boards of 3 to 5 colours, 10 to 109 columns and 10 rows, in the ranking's order,
// two players each.
std::vector<CombinationRanking> ManyCustomBoards() {
    std::vector<CombinationRanking> ranking;
    for (int32_t colors = 3; colors <= 5; ++colors) {
        for (int32_t columns = 10; columns < 110; ++columns) {
            ranking.push_back(Players({kCustomScheme, colors, columns, 10, 0, 0}, 2));
        }
    }
    return ranking;
}

// A Maildir, a database and a web folder, and the real program.
class MaildirSite : public MaildirTest {
  protected:
    fs::path Web() const { return scratch.path() / "web"; }
    CollectorRun Collector(const std::vector<std::string>& args) {
        return RunCollector(args, scratch.path());
    }
};

class Site : public ::testing::Test {
  protected:
    fs::path Dir() const { return scratch.path() / "site"; }
    std::string Page(const std::string& name) const { return ReadFile(Dir() / name); }
    // Every file but the players' pages, which PlayerPages counts.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Dir())) {
            const std::string name = entry.path().filename().string();
            if (!IsPlayerPage(name)) names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    std::size_t PlayerPages() const {
        const fs::directory_iterator files(Dir());
        return static_cast<std::size_t>(
            std::count_if(begin(files), end(files), [](const fs::directory_entry& entry) {
                return IsPlayerPage(entry.path().filename().string());
            }));
    }

    ScratchDirectory scratch{"zambrola-site"};
};

TEST_F(Site, ManyPlayersAreSplitIntoNumberedPagesLinkedFromEachOther) {
    WriteRankingSite({Players(kStandardPlus, 1200)}, Dir(), kPublished);
    EXPECT_EQ(Files(),
              (std::vector<std::string>{"Wynik_3_5_8_8_1_1-2.html", "Wynik_3_5_8_8_1_1-3.html",
                                        "Wynik_3_5_8_8_1_1.html", "gracze-g.html", "gracze.html",
                                        "gracze.js", "index.html"}));
    EXPECT_EQ(PlayerPages(), 1200U);
    struct Expected {
        std::string file;
        std::string caption;
        int firstPlace, rows;
    };
    const std::vector<Expected> pages = {
        {"Wynik_3_5_8_8_1_1.html", "Gracze: 1200, miejsca od 1. do 500.", 1, 500},
        {"Wynik_3_5_8_8_1_1-2.html", "Gracze: 1200, miejsca od 501. do 1000.", 501, 500},
        {"Wynik_3_5_8_8_1_1-3.html", "Gracze: 1200, miejsca od 1001. do 1200.", 1001, 200},
    };
    for (std::size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(pages[i].file);
        const std::string page = Page(pages[i].file);
        EXPECT_NE(page.find("<caption>" + pages[i].caption + "</caption>"), std::string::npos);
        EXPECT_EQ(Count(page, "<tr id=\"miejsce-"), static_cast<std::size_t>(pages[i].rows));
        const std::string first = "Gracz " + std::to_string(pages[i].firstPlace);
        EXPECT_NE(page.find("<tr id=\"miejsce-" + std::to_string(pages[i].firstPlace) +
                            "\"><td class=\"number\">" + std::to_string(pages[i].firstPlace) +
                            "</td><td class=\"name\"><a href=\"" + PlayerPageName(first) + "\">" +
                            first + "</a></td>"),
                  std::string::npos);
        for (const Expected& other : pages) {
            const std::string link = "<a href=\"" + other.file + "\"";
            EXPECT_NE(page.find(other.file == pages[i].file ? link + " aria-current=\"page\">strona"
                                                            : link + ">strona"),
                      std::string::npos)
                << other.file;
        }
        EXPECT_NE(page.find("<title>Zambrola \u2013 standard plus, strona " +
                            std::to_string(i + 1) + " z 3</title>"),
                  std::string::npos);
    }

    // A player's page links the page the player is on.
    EXPECT_NE(Page(PlayerPageName("Gracz 1001")).find("<a href=\"Wynik_3_5_8_8_1_1-3.html\">"),
              std::string::npos);

    // Fewer players later: the pages no longer needed go, those of players gone too.
    WriteRankingSite({Players(kStandardPlus, 600)}, Dir(), kPublished + kDay);
    EXPECT_EQ(Files(), (std::vector<std::string>{"Wynik_3_5_8_8_1_1-2.html",
                                                 "Wynik_3_5_8_8_1_1.html", "gracze-g.html",
                                                 "gracze.html", "gracze.js", "index.html"}));
    EXPECT_EQ(PlayerPages(), 600U);
}

// Twenty pages: each links the first, the last, two either side of itself, its previous and
// next, each link with the scores of its page; the rest are left out.
TEST_F(Site, ALongRankingListsAFewPagesWithTheirScoresAndThePreviousAndNext) {
    WriteRankingSite({Players(kStandardPlus, 20 * 500 - 10)}, Dir(), kPublished);
    const auto link = [](int page) {
        return "<a href=\"Wynik_3_5_8_8_1_1" + (page > 1 ? "-" + std::to_string(page) : "") +
               ".html\"";
    };
    // Gracz n scores 100000 - n; the last page holds 490.
    const auto scores = [](int page) {
        const int last = std::min(page * 500, 20 * 500 - 10);
        return std::to_string(100'000 - (page - 1) * 500 - 1) + "\u2013" +
               std::to_string(100'000 - last);
    };
    struct Case {
        int page;
        std::set<int> listed;
    };
    for (const Case& c : std::vector<Case>{{1, {1, 2, 3, 20}},
                                           {10, {1, 8, 9, 10, 11, 12, 20}},
                                           {19, {1, 17, 18, 19, 20}},
                                           {20, {1, 18, 19, 20}}}) {
        SCOPED_TRACE(c.page);
        const std::string page =
            Page(c.page == 1 ? "Wynik_3_5_8_8_1_1.html"
                             : "Wynik_3_5_8_8_1_1-" + std::to_string(c.page) + ".html");
        for (int other = 1; other <= 20; ++other) {
            const std::string listed =
                link(other) + (other == c.page ? " aria-current=\"page\"" : "") + ">strona " +
                std::to_string(other) + ": " + scores(other) + "</a>";
            EXPECT_EQ(page.find(listed) != std::string::npos, c.listed.contains(other)) << other;
        }
        EXPECT_EQ(Count(page, "aria-current=\"page\""), 1U);
        EXPECT_EQ(page.find(link(c.page - 1) + " rel=\"prev\">poprzednia strona</a>") !=
                      std::string::npos,
                  c.page > 1);
        EXPECT_EQ(
            page.find(link(c.page + 1) + " rel=\"next\">następna strona</a>") != std::string::npos,
            c.page < 20);
        // Every row can be linked by its position, ties or not.
        const int first = (c.page - 1) * 500 + 1;
        EXPECT_NE(page.find("<tr id=\"miejsce-" + std::to_string(first) + "\">"),
                  std::string::npos);
        EXPECT_EQ(Count(page, "<tr id=\"miejsce-"), c.page == 20 ? 490U : 500U);
    }
}

TEST_F(Site, EveryPageNamesTheGameLinksTheIndexAndItsNeighboursAndSaysWhenItWasPublished) {
    const std::vector<CombinationRanking> ranking = {
        Players(kFirstPreset, 2, 3), Players(kStandardPlus, 3, 5), Players(kCustom, 1, 7),
        Players(kCustomOtherRules, 4, 9)};
    WriteRankingSite(ranking, Dir(), kPublished);
    const std::string firstPreset =
        "<a href=\"Wynik_0_3_10_10_0_0.html\">" + SchemeName(0) + "</a>";
    const std::string standardPlus = "<a href=\"Wynik_3_5_8_8_1_1.html\">standard plus</a>";
    const std::string custom =
        "<a href=\"Wynik_-1_6_20_12_1_0.html\">20\u00d712, kolorów: 6 (przesuwanie: nie, "
        "dokładanie: tak)</a>";
    const std::string customOtherRules =
        "<a href=\"Wynik_-1_6_20_12_0_1.html\">20\u00d712, kolorów: 6 (przesuwanie: tak, "
        "dokładanie: nie)</a>";
    struct Expected {
        std::string file, title, details, neighbours;
    };
    // The first and the last combination have one neighbour each.
    const std::vector<Expected> pages = {
        {"Wynik_0_3_10_10_0_0.html", "Zambrola \u2013 " + SchemeName(0),
         "plansza 10\u00d710, kolorów: 3", "<li>następne: " + standardPlus + "</li>\n"},
        {"Wynik_3_5_8_8_1_1.html", "Zambrola \u2013 standard plus", "plansza 8\u00d78, kolorów: 5",
         "<li>poprzednie: " + firstPreset + "</li>\n<li>następne: " + custom + "</li>\n"},
        {"Wynik_-1_6_20_12_1_0.html", "Zambrola \u2013 20\u00d712, kolorów: 6",
         "przesuwanie w prawo kulek: nie, dokładanie kulek gdy pusta kolumna: tak",
         "<li>poprzednie: " + standardPlus + "</li>\n<li>następne: " + customOtherRules +
             "</li>\n"},
        {"Wynik_-1_6_20_12_0_1.html", "Zambrola \u2013 20\u00d712, kolorów: 6",
         "przesuwanie w prawo kulek: tak, dokładanie kulek gdy pusta kolumna: nie",
         "<li>poprzednie: " + custom + "</li>\n"},
    };
    for (const Expected& expected : pages) {
        SCOPED_TRACE(expected.file);
        const std::string page = Page(expected.file);
        EXPECT_NE(page.find("<title>" + expected.title + "</title>"), std::string::npos);
        EXPECT_NE(page.find("<h1>" + expected.title + "</h1>\n<p class=\"rules\">" +
                            expected.details + "</p>"),
                  std::string::npos);
        EXPECT_NE(page.find("<nav aria-label=\"Inne ustawienia\">\n<ul>\n"
                            "<li><a href=\"index.html\">Wszystkie ustawienia</a></li>\n" +
                            expected.neighbours + "</ul>\n</nav>\n"),
                  std::string::npos);
        EXPECT_NE(page.find("Opublikowano <time datetime=\"2027-01-15T08:00Z\">15.01.2027, "
                            "08:00 UTC</time>."),
                  std::string::npos);
        EXPECT_NE(page.find("<main>"), std::string::npos);
        EXPECT_NE(page.find("<th scope=\"col\" class=\"name\">Gracz</th>"), std::string::npos);
    }
    // A player's row says when the best score arrived.
    EXPECT_NE(Page("Wynik_3_5_8_8_1_1.html")
                  .find("<td class=\"name\"><a href=\"" + PlayerPageName("Gracz 2") +
                        "\">Gracz 2</a></td><td class=\"number\">99998</td><td "
                        "class=\"number\">3"
                        "</td><td><time datetime=\"2026-12-31\">31.12.<wbr>2026</time>"),
              std::string::npos);

    const std::string index = Page("index.html");
    EXPECT_NE(index.find("<title>Zambrola \u2013 wyniki</title>"), std::string::npos);
    EXPECT_NE(index.find("<a href=\"Wynik_3_5_8_8_1_1.html\">standard plus</a><br>graczy: 3, "
                         "najlepszy wynik: 99999 (Gracz 1), zmiana: <time "
                         "datetime=\"2026-12-31\">31.12.<wbr>2026</time>"),
              std::string::npos);
    EXPECT_NE(index.find("Opublikowano <time"), std::string::npos);
    for (const std::string& link : {firstPreset, standardPlus, custom, customOtherRules}) {
        EXPECT_NE(index.find("<li>" + link + "<br>graczy: "), std::string::npos) << link;
    }
}

TEST_F(Site, ARunRewritesOnlyChangedPagesAndClearsWhatIsGone) {
    WriteRankingSite({Players(kStandardPlus, 3), Players(kCustom, 2)}, Dir(), kPublished);
    const std::string customPage = Page("Wynik_-1_6_20_12_1_0.html");
    const std::string plusPage = Page("Wynik_3_5_8_8_1_1.html");
    const auto customWritten = fs::last_write_time(Dir() / "Wynik_-1_6_20_12_1_0.html");

    // Nothing changed: nothing is written, and the pages keep their publication time.
    WriteRankingSite({Players(kStandardPlus, 3), Players(kCustom, 2)}, Dir(), kPublished + kDay);
    EXPECT_EQ(Page("Wynik_3_5_8_8_1_1.html"), plusPage);
    EXPECT_EQ(Page("Wynik_-1_6_20_12_1_0.html"), customPage);

    // One more player for standard plus: its page and the index change, the other page not.
    WriteRankingSite({Players(kStandardPlus, 4), Players(kCustom, 2)}, Dir(), kPublished + kDay);
    EXPECT_NE(Page("Wynik_3_5_8_8_1_1.html").find("16.01.2027"), std::string::npos);
    EXPECT_NE(Page("index.html").find("graczy: 4"), std::string::npos);
    EXPECT_EQ(Page("Wynik_-1_6_20_12_1_0.html"), customPage);
    EXPECT_EQ(fs::last_write_time(Dir() / "Wynik_-1_6_20_12_1_0.html"), customWritten);

    // A killed run's temporary file and a combination that is gone; the operator's own files
    // and a temporary file of a run in progress stay.
    WriteFile(Dir() / ".zambrola-Ab12Cd", "half a page");
    fs::last_write_time(Dir() / ".zambrola-Ab12Cd",
                        fs::file_time_type::clock::now() - std::chrono::hours(2));
    WriteFile(Dir() / ".zambrola-Xy34Zw", "being written");
    WriteFile(Dir() / "favicon.ico", "icon");
    WriteFile(Dir() / "Wynik_tygodnia.html", "the operator's own page");
    WriteRankingSite({Players(kStandardPlus, 4)}, Dir(), kPublished + 2 * kDay);
    EXPECT_EQ(Files(), (std::vector<std::string>{".zambrola-Xy34Zw", "Wynik_3_5_8_8_1_1.html",
                                                 "Wynik_tygodnia.html", "favicon.ico",
                                                 "gracze.html", "gracze.js", "index.html"}));
    EXPECT_EQ(Page("Wynik_3_5_8_8_1_1.html").find("20\u00d712"), std::string::npos);
}

TEST_F(Site, WithManyCombinationsAPageLinksOnlyTheIndexItsNeighboursAndItsOwnPages) {
    std::vector<CombinationRanking> ranking = ManyCustomBoards();
    ranking[150] = Players(ranking[150].combination, 1200);
    WriteRankingSite(ranking, Dir(), kPublished);
    struct Expected {
        std::string file;
        std::size_t links;
        bool twoPlayers;
    };
    // The index and two neighbours; the first and the last have one; three numbered pages, the
    // previous and the next above the table and below it.
    const std::vector<Expected> pages = {
        {PageName(ranking[0].combination), 2, true},
        {PageName(ranking[151].combination), 3, true},
        {PageName(ranking[299].combination), 2, true},
        {PageName(ranking[150].combination, 2), 10, false},
    };
    for (const Expected& expected : pages) {
        SCOPED_TRACE(expected.file);
        const std::string page = Page(expected.file);
        EXPECT_EQ(Count(page, "<a href") - Count(page, "<a href=\"gracz-"), expected.links);
        if (expected.twoPlayers) {
            EXPECT_LT(page.size(), std::size_t{6000});
        }
    }
    // Every combination, and the players' list.
    EXPECT_EQ(Count(Page("index.html"), "<a href"), ranking.size() + 1);
}

// A page's inode changes when it is replaced, and its content when it says something new.
TEST_F(Site, ANewCombinationRewritesOnlyTheIndexItsOwnPageAndItsNeighbours) {
    std::vector<CombinationRanking> ranking = ManyCustomBoards();
    ranking[100] = Players(ranking[100].combination, 600);  // two pages, both linking it
    WriteRankingSite(ranking, Dir(), kPublished);
    struct Written {
        ino_t inode;
        std::string content;
    };
    const auto written = [this] {
        std::map<std::string, Written> files;
        for (const auto& entry : fs::directory_iterator(Dir())) {
            const std::string name = entry.path().filename().string();
            struct stat status {};
            EXPECT_EQ(stat((Dir() / name).c_str(), &status), 0) << name;
            files[name] = {status.st_ino, Page(name)};
        }
        return files;
    };
    const std::map<std::string, Written> before = written();

    // Between 4 colours, 10 columns, 10 rows and 4 colours, 11 columns.
    const Combination added{kCustomScheme, 4, 10, 11, 0, 0};
    ranking.insert(ranking.begin() + 101, Players(added, 2));
    WriteRankingSite(ranking, Dir(), kPublished + kDay);
    const std::map<std::string, Written> after = written();

    std::set<std::string> rewritten, made;
    for (const auto& [name, now] : after) {
        const auto was = before.find(name);
        if (was == before.end()) {
            made.insert(name);
        } else if (was->second.inode != now.inode || was->second.content != now.content) {
            rewritten.insert(name);
        }
    }
    EXPECT_EQ(made, std::set<std::string>{PageName(added)});
    // The new combination's two players have it on their pages; the others' pages stay.
    EXPECT_EQ(rewritten,
              (std::set<std::string>{"index.html", PageName(ranking[100].combination),
                                     PageName(ranking[100].combination, 2),
                                     PageName(ranking[102].combination), PlayerPageName("Gracz 1"),
                                     PlayerPageName("Gracz 2")}));
    EXPECT_EQ(after.size(), before.size() + 1);
}

// What stands where a page goes is looked at before it is read: a pipe, which a reader would
// wait on for ever, or a folder is no page as it stands, and a page replaces the pipe.
TEST_F(Site, APipeOrAFolderWhereAPageGoesIsNeverWaitedOn) {
    fs::create_directories(Dir());
    ASSERT_EQ(mkfifo((Dir() / "index.html").c_str(), 0600), 0);
    WriteRankingSite({Players(kStandardPlus, 1)}, Dir(), kPublished);
    EXPECT_TRUE(fs::is_regular_file(Dir() / "index.html"));
    EXPECT_NE(Page("index.html").find("graczy: 1"), std::string::npos);

    fs::create_directory(Dir() / "Wynik_-1_6_20_12_1_0.html");
    EXPECT_THROW(WriteRankingSite({Players(kCustom, 1)}, Dir(), kPublished), SiteError);
    EXPECT_TRUE(fs::is_directory(Dir() / "Wynik_-1_6_20_12_1_0.html"));
}

// A kept game of a deal of `state`; its id's first hex digits are all `digit`.
WatchableGame Game(char digit, const std::string& player, const Combination& combination,
                   int32_t score, int64_t arrived, uint32_t state = 4242) {
    return {std::string(64, digit),
            player,
            combination,
            score,
            state,
            EncodeRecord({state, {0, 1}, true}, combination.columns, combination.rows),
            arrived};
}

std::string WatchCell(char digit) {
    return "<td><a href=\"gra-" + std::string(16, digit) + ".html\">Obejrzyj</a></td>";
}

// A ranking's link to the game, after its score.
std::string WatchMark(char digit) {
    return "<span class=\"watch\"> <a href=\"gra-" + std::string(16, digit) +
           ".html\">Obejrzyj</a></span>";
}

// The row of the player's name, from the end of the name's link.
std::string Row(const std::string& page, const std::string& player) {
    const std::size_t at = page.find(">" + player + "</a></td>");
    if (at == std::string::npos) return {};
    return page.substr(at, page.find("</tr>", at) + 5 - at);
}

ino_t Inode(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    return status.st_ino;
}

// Gracz 1 has three games of standard plus and one of the custom board, Gracz 3 one, Gracz 2 none
// (a best score whose game has no record); in WatchableGames' order.
std::vector<WatchableGame> WatchedGames() {
    return {Game('a', "Gracz 1", kStandardPlus, 99'999, kPublished - 3 * kDay),
            Game('b', "Gracz 1", kStandardPlus, 700, kPublished - 5 * kDay),
            Game('c', "Gracz 1", kStandardPlus, 500, kPublished - kDay),
            Game('d', "Gracz 3", kStandardPlus, 99'997, kPublished - kDay, 77),
            Game('e', "Gracz 1", kCustom, 99'999, kPublished - 2 * kDay)};
}

TEST_F(Site, EachGameHasAReplayPageLinkedFromTheBestGamesRowAndThePlayersPage) {
    const std::vector<CombinationRanking> ranking = {Players(kStandardPlus, 3),
                                                     Players(kCustom, 1)};
    const std::vector<WatchableGame> games = WatchedGames();
    WriteRankingSite(ranking, Dir(), kPublished, {}, games);
    for (const WatchableGame& game : games) {
        const std::optional<GameRecord> record =
            DecodeRecord(game.record, game.combination.columns, game.combination.rows);
        ASSERT_TRUE(record);
        EXPECT_EQ(Page(ReplayPageName(game.id)), ReplayPage(game.combination, *record)) << game.id;
    }

    // The best game only, on the row of its player; none for a player without a kept game.
    const std::string plus = Page("Wynik_3_5_8_8_1_1.html");
    EXPECT_EQ(Count(plus, ">Obejrzyj</a>"), 2U);
    EXPECT_NE(Row(plus, "Gracz 1").find(">99999" + WatchMark('a') + "</td>"), std::string::npos);
    EXPECT_EQ(Row(plus, "Gracz 2").find("Obejrzyj"), std::string::npos);
    EXPECT_NE(Page("Wynik_-1_6_20_12_1_0.html").find(">99999" + WatchMark('e') + "</td>"),
              std::string::npos);

    // Every game of the player, by combination in the ranking's order, the best first, each
    // dated; the place the player has in it.
    const std::string first = Page(PlayerPageName("Gracz 1"));
    EXPECT_NE(first.find("<title>Zambrola \u2013 gracz Gracz 1</title>"), std::string::npos);
    EXPECT_EQ(Count(first, ">Obejrzyj</a>"), 4U);
    std::size_t at = 0;
    for (const std::string& next :
         {std::string("<h2><a href=\"Wynik_3_5_8_8_1_1.html\">standard plus</a></h2>\n"
                      "<p>Miejsce 1., najlepszy wynik: 99999, gier: 3.</p>"),
          "<tr><td class=\"number\">99999</td><td><time datetime=\"2027-01-12\">" +
              std::string("12.01.<wbr>2027</time></td>") + WatchCell('a'),
          ">700</td><td><time datetime=\"2027-01-10\">10.01.<wbr>2027</time></td>" + WatchCell('b'),
          ">500</td><td><time datetime=\"2027-01-14\">14.01.<wbr>2027</time></td>" + WatchCell('c'),
          std::string("<h2><a href=\"Wynik_-1_6_20_12_1_0.html\">"), WatchCell('e')}) {
        const std::size_t found = first.find(next, at);
        ASSERT_NE(found, std::string::npos) << next;
        at = found + next.size();
    }
    const std::string second = Page(PlayerPageName("Gracz 2"));
    EXPECT_NE(second.find("<p>Miejsce 2., najlepszy wynik: 99998, gier: 3.</p>\n"
                          "<p>Brak gier do obejrzenia.</p>"),
              std::string::npos);

    // Nothing changed: no page is replaced. A game gone takes its page along; only the pages
    // that named it change.
    std::map<std::string, ino_t> inodes;
    for (const auto& entry : fs::directory_iterator(Dir())) {
        inodes[entry.path().filename().string()] = Inode(entry.path());
    }
    WriteRankingSite(ranking, Dir(), kPublished + kDay, {}, games);
    for (const auto& [name, inode] : inodes) EXPECT_EQ(Inode(Dir() / name), inode) << name;
    std::vector<WatchableGame> fewer = games;
    fewer.erase(fewer.begin() + 1);
    WriteRankingSite(ranking, Dir(), kPublished + kDay, {}, fewer);
    EXPECT_FALSE(fs::exists(Dir() / ReplayPageName(games[1].id)));
    EXPECT_EQ(Page(PlayerPageName("Gracz 1")).find(WatchCell('b')), std::string::npos);
    for (const std::string& same :
         {PlayerPageName("Gracz 2"), PlayerPageName("Gracz 3"),
          std::string("Wynik_3_5_8_8_1_1.html"), ReplayPageName(games[0].id)}) {
        EXPECT_EQ(Inode(Dir() / same), inodes[same]) << same;
    }
}

// A combination of the named players, the first best.
CombinationRanking Named(const std::vector<std::string>& names) {
    CombinationRanking entry{kStandardPlus, {}, kPublished - kDay};
    for (const std::string& name : names) {
        const int place = static_cast<int>(entry.players.size()) + 1;
        entry.players.push_back({place, name, 1000 - place, 1, entry.changed, true});
    }
    return entry;
}

// Where each name stands in the text, failing for one not there.
std::vector<std::size_t> Positions(const std::string& text, const std::vector<std::string>& names) {
    std::vector<std::size_t> positions;
    for (const std::string& name : names) {
        positions.push_back(text.find(">" + name + "<"));
        EXPECT_NE(positions.back(), std::string::npos) << name;
    }
    return positions;
}

TEST_F(Site, ThePlayersListFollowsThePolishAlphabetAndLinksEachPlayersPage) {
    // In the Polish alphabet's order, which is not the order of the names' bytes.
    const std::vector<std::string> ordered = {"adam",  "Adam",   "Ala",     "Ąkacja", "Cezary",
                                              "Ćma",   "Lucja",  "Lwowiak", "Łucja",  "Óla",
                                              "Zenon", "Źdźbło", "Żaneta"};
    std::vector<std::string> shuffled = ordered;
    std::reverse(shuffled.begin(), shuffled.end());
    WriteRankingSite({Named(shuffled)}, Dir(), kPublished);

    const std::string page = Page("gracze.html");
    const std::vector<std::size_t> positions = Positions(page, ordered);
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    for (const std::string& name : ordered) {
        EXPECT_NE(page.find("<li><a href=\"" + PlayerPageName(name) + "\">" + name + "</a></li>"),
                  std::string::npos)
            << name;
    }
    const std::string data = Page("gracze.js");
    std::vector<std::size_t> dataPositions;
    for (const std::string& name : ordered) {
        dataPositions.push_back(data.find("[\"" + name + "\",\"" + PlayerPageName(name) + "\"]"));
        EXPECT_NE(dataPositions.back(), std::string::npos) << name;
    }
    EXPECT_TRUE(std::is_sorted(dataPositions.begin(), dataPositions.end()));
    // Without scripts the search stays hidden and the list is all there is.
    EXPECT_NE(page.find("<form id=\"szukaj\" role=\"search\" data-names=\"gracze.js\" hidden>"),
              std::string::npos);
    EXPECT_NE(page.find("<label for=\"nazwa\">"), std::string::npos);
    EXPECT_NE(page.find("aria-live=\"polite\""), std::string::npos);
    EXPECT_NE(Page("index.html").find("<a href=\"gracze.html\">Gracze</a>"), std::string::npos);
}

// Over 500 players: a page per initial letter, named in ASCII whatever the letter; names that
// start with no Polish letter go together, last. A new name rewrites its letter's page, the
// first page and the search's data, no other.
TEST_F(Site, ALongListOfPlayersHasAPagePerLetterAndANewNameRewritesOnlyItsLetter) {
    std::vector<std::string> names;
    names.reserve(610);
    for (int i = 0; i < 600; ++i) names.push_back("Gracz " + std::to_string(i));
    for (const char* name :
         {"Łucja", "Lucja", "Żaneta", "Źdźbło", "Zenon", "Иван", "42", "ßtraße"}) {
        names.emplace_back(name);
    }
    WriteRankingSite({Named(names)}, Dir(), kPublished);
    const std::vector<std::string> letters = {
        "gracze-g.html", "gracze-l.html",     "gracze-u0141.html", "gracze-s.html",
        "gracze-z.html", "gracze-u0179.html", "gracze-u017b.html", "gracze-inne.html"};
    const std::string first = Page("gracze.html");
    const std::vector<std::size_t> positions = [&] {
        std::vector<std::size_t> at;
        for (const std::string& file : letters) {
            at.push_back(first.find("<a href=\"" + file + "\">"));
            EXPECT_NE(at.back(), std::string::npos) << file;
        }
        return at;
    }();
    // S comes between Ł and Z; the rest as listed.
    EXPECT_LT(positions[2], positions[3]);
    EXPECT_LT(positions[3], positions[4]);
    EXPECT_LT(positions[4], positions[5]);
    EXPECT_LT(positions[5], positions[6]);
    EXPECT_LT(positions[6], positions[7]);
    EXPECT_NE(first.find("<a href=\"gracze-g.html\">G</a> (600)"), std::string::npos);
    EXPECT_NE(first.find("<a href=\"gracze-u0141.html\">Ł</a> (1)"), std::string::npos);
    EXPECT_EQ(Count(first, "<li><a href=\"gracz-"), 0U);

    struct Case {
        std::string file;
        std::vector<std::string> names;
    };
    for (const Case& c : std::vector<Case>{{"gracze-l.html", {"Lucja"}},
                                           {"gracze-u0141.html", {"Łucja"}},
                                           {"gracze-z.html", {"Zenon"}},
                                           {"gracze-u0179.html", {"Źdźbło"}},
                                           {"gracze-u017b.html", {"Żaneta"}},
                                           {"gracze-inne.html", {"42", "Иван"}}}) {
        SCOPED_TRACE(c.file);
        const std::string page = Page(c.file);
        EXPECT_NE(page.find("<a href=\"" + c.file + "\" aria-current=\"page\">"),
                  std::string::npos);
        EXPECT_EQ(Count(page, "<li><a href=\"gracz-"), c.names.size());
        const std::vector<std::size_t> at = Positions(page, c.names);
        EXPECT_TRUE(std::is_sorted(at.begin(), at.end()));
    }

    const auto written = [&] {
        std::map<std::string, fs::file_time_type> times;
        for (const std::string& file : Files()) times[file] = fs::last_write_time(Dir() / file);
        return times;
    };
    const auto before = written();
    WriteRankingSite({Named(names)}, Dir(), kPublished + kDay);
    EXPECT_EQ(written(), before);

    names.emplace_back("Gracz nowy");
    WriteRankingSite({Named(names)}, Dir(), kPublished + kDay);
    const auto after = written();
    for (const char* file : {"gracze.html", "gracze.js", "gracze-g.html"}) {
        EXPECT_NE(after.at(file), before.at(file)) << file;
    }
    for (const char* file : {"gracze-l.html", "gracze-u0141.html", "gracze-inne.html"}) {
        EXPECT_EQ(after.at(file), before.at(file)) << file;
    }

    // Back to a short list: one page, and the letters' pages go.
    WriteRankingSite({Named({"Łucja", "Lucja"})}, Dir(), kPublished + 2 * kDay);
    EXPECT_EQ(Files(), (std::vector<std::string>{"Wynik_3_5_8_8_1_1.html", "gracze.html",
                                                 "gracze.js", "index.html"}));
}

TEST_F(Site, AHostileNameIsEscapedInThePlayersListAndTheSearchData) {
    const std::string hostile = "</script><img src=x onerror=\"alert('&')\">\\ \u2028\u2029";
    WriteRankingSite({Named({hostile})}, Dir(), kPublished);
    EXPECT_NE(Page("gracze.html")
                  .find(">&lt;/script&gt;&lt;img src=x onerror=&quot;alert(&#39;&amp;&#39;)&quot;"
                        "&gt;\\ \u2028\u2029</a>"),
              std::string::npos);
    EXPECT_EQ(Page("gracze.js"),
              "window.zambrolaGracze = [\n"
              "[\"\\u003c/script\\u003e\\u003cimg src=x onerror=\\\"alert('\\u0026')\\\"\\u003e"
              "\\\\ \\u2028\\u2029\",\"" +
                  PlayerPageName(hostile) + "\"]\n];\n");
}

// Three days, the newest first: one with two combinations' games, one with none, one with a game.
std::vector<RankedDay> ThreeDays() {
    const auto day = [](const char* date, uint32_t deal, int64_t drawnAt) {
        return DealOfTheDay{date, deal, drawnAt};
    };
    return {
        {day("2027-01-15", 1'234'567'890, kPublished),
         {Players(kStandardPlus, 3), Players(kCustom, 1)}},
        {day("2027-01-14", 77, kPublished - kDay + 600), {}},
        {day("2027-01-13", 2'147'483'646, kPublished - 2 * kDay), {Players(kFirstPreset, 1)}},
    };
}

TEST_F(Site, TheIndexShowsTheNewestDayAndEachDayHasAPageLinkedToTheOthers) {
    const std::vector<RankedDay> days = ThreeDays();
    WriteRankingSite({Players(kStandardPlus, 5)}, Dir(), kPublished, days);
    EXPECT_EQ(Files(), (std::vector<std::string>{
                           "Wynik_3_5_8_8_1_1.html", "gracze.html", "gracze.js", "index.html",
                           "partia-dnia-2027-01-13.html", "partia-dnia-2027-01-14.html",
                           "partia-dnia-2027-01-15.html", "partie-dnia.html"}));
    const std::string newest = "<data class=\"partia-dnia\" value=\"1234567890\">1234567890</data>";
    const std::string index = Page("index.html");
    EXPECT_NE(index.find("<h2 id=\"partia-dnia\">Partia dnia</h2>"), std::string::npos);
    EXPECT_NE(index.find("<time datetime=\"2027-01-15\">15.01.2027</time>: rozdanie numer " +
                         newest + ". Aby ją zagrać, naciśnij w grze klawisz N, wpisz ten numer"),
              std::string::npos);
    EXPECT_EQ(Count(index, "partia-dnia\" value="), 1U);
    EXPECT_NE(index.find("<a href=\"partia-dnia-2027-01-15.html\">"), std::string::npos);
    EXPECT_NE(index.find("<a href=\"partie-dnia.html\">"), std::string::npos);

    struct Expected {
        std::string file;
        std::string number;
        std::string closes;  // 48 hours after the draw
        std::vector<std::string> headings;
        std::size_t rows;
        std::vector<std::string> links;  // besides the index and the list of days
    };
    const std::vector<Expected> pages = {
        {"partia-dnia-2027-01-15.html",
         newest,
         "17.01.2027, 08:00 UTC",
         {"standard plus", "20\u00d712, kolorów: 6 (przesuwanie: nie, dokładanie: tak)"},
         4,
         {"poprzedni dzień: <a href=\"partia-dnia-2027-01-14.html\">"}},
        {"partia-dnia-2027-01-14.html",
         "<data class=\"partia-dnia\" value=\"77\">77</data>",
         "16.01.2027, 08:10 UTC",
         {},
         0,
         {"poprzedni dzień: <a href=\"partia-dnia-2027-01-13.html\">",
          "następny dzień: <a href=\"partia-dnia-2027-01-15.html\">"}},
        {"partia-dnia-2027-01-13.html",
         "<data class=\"partia-dnia\" value=\"2147483646\">2147483646</data>",
         "15.01.2027, 08:00 UTC",
         {SchemeName(0)},
         1,
         {"następny dzień: <a href=\"partia-dnia-2027-01-14.html\">"}},
    };
    for (const Expected& expected : pages) {
        SCOPED_TRACE(expected.file);
        const std::string page = Page(expected.file);
        EXPECT_NE(page.find("Rozdanie numer " + expected.number), std::string::npos);
        EXPECT_NE(page.find(expected.closes + "</time>; późniejsze są tylko w rankingu ogólnym"),
                  std::string::npos);
        EXPECT_EQ(Count(page, "<h2>"), expected.headings.size());
        for (const std::string& heading : expected.headings) {
            EXPECT_NE(page.find("<h2>" + heading + "</h2>"), std::string::npos) << heading;
        }
        EXPECT_EQ(Count(page, "<tr><td"), expected.rows);
        EXPECT_EQ(page.find("Brak gier tego dnia.") == std::string::npos, expected.rows > 0);
        EXPECT_EQ(Count(page, "<a href") - Count(page, "<a href=\"gracz-"),
                  2 + expected.links.size());
        EXPECT_EQ(Count(page, "<a href=\"gracz-"), expected.rows);
        for (const std::string& link : expected.links) {
            EXPECT_NE(page.find(link), std::string::npos) << link;
        }
    }

    // The list of days, the newest first, each with its number and how many played it.
    const std::string list = Page("partie-dnia.html");
    const std::size_t first = list.find("partia-dnia-2027-01-15.html");
    const std::size_t second = list.find("partia-dnia-2027-01-14.html");
    const std::size_t third = list.find("partia-dnia-2027-01-13.html");
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    EXPECT_NE(third, std::string::npos);
    EXPECT_NE(list.find(newest + ", graczy: 3</li>"), std::string::npos);
    EXPECT_NE(list.find("value=\"77\">77</data>, graczy: 0</li>"), std::string::npos);
}

// A day's row links the game that counted for the day: of its deal, arrived in its window.
TEST_F(Site, ADaysRowLinksThePlayersGameOfTheDay) {
    const DealOfTheDay day{"2027-01-14", 77, kPublished - 2 * kDay};
    const RankedDay ranked{day, {Players(kStandardPlus, 3)}};
    std::vector<WatchableGame> games = WatchedGames();
    // A better game of the deal that came too late, and Gracz 2's game of another deal.
    games.insert(games.begin() + 3, Game('f', "Gracz 3", kStandardPlus, 99'997, kPublished + 1));
    games[3].state = 77;
    games.push_back(Game('g', "Gracz 2", kStandardPlus, 99'998, kPublished - kDay, 78));
    WriteRankingSite({Players(kStandardPlus, 3)}, Dir(), kPublished, {ranked}, games);
    const std::string page = Page(DayPageName(day));
    EXPECT_EQ(Count(page, ">Obejrzyj</a>"), 1U);
    EXPECT_EQ(Row(page, "Gracz 3"), ">Gracz 3</a></td><td class=\"number\">99997" + WatchMark('d') +
                                        "</td><td class=\"number\">3</td></tr>");
}

// The real program: the day's number read from the published index, a game of that deal played
// and mailed. It is ranked on the day's page; while the day is open, its record is on no page,
// and once the day has closed, the day's page and the player's link its replay.
TEST_F(MaildirSite, AGameOfTheDayIsOnItsPageAndItsRecordIsNotPublished) {
    ASSERT_EQ(Collector({"ingest", Database().string(), Maildir().string()}).status, 0);
    ASSERT_EQ(Collector({"ranking", Database().string(), "--html", Web().string()}).status, 0);
    const std::string index = ReadFile(Web() / "index.html");
    const std::string mark = "<data class=\"partia-dnia\" value=\"";
    const std::size_t at = index.find(mark);
    ASSERT_NE(at, std::string::npos);
    const std::string deal =
        index.substr(at + mark.size(), index.find('"', at + mark.size()) - at - mark.size());
    const std::size_t link = index.find("<a href=\"partia-dnia-");
    ASSERT_NE(link, std::string::npos);
    const std::string dayPage = index.substr(link + 9, index.find('"', link + 9) - link - 9);

    const std::string profile =
        RecordedProfile({kCustomScheme, 3, 8, 8, 0, 0}, static_cast<uint32_t>(std::stoul(deal)));
    const std::size_t record = profile.find(deal + ":");
    ASSERT_NE(record, std::string::npos);
    const std::string moves = profile.substr(record, profile.find('\r', record) - record);
    // No leading time in the name: it arrived when the file was last written, a moment from now.
    Deliver("gra-dnia.host", ScoreMail("dzien@x", "ala@x", profile));
    fs::last_write_time(Maildir() / "new" / "gra-dnia.host",
                        fs::file_time_type::clock::now() + std::chrono::minutes(1));
    ASSERT_EQ(Collector({"ingest", Database().string(), Maildir().string()}).status, 0);
    ASSERT_EQ(Collector({"ranking", Database().string(), "--html", Web().string()}).status, 0);

    EXPECT_NE(
        ReadFile(Web() / dayPage)
            .find("<td class=\"name\"><a href=\"" + PlayerPageName("Ala") + "\">Ala</a></td>"),
        std::string::npos);
    for (const auto& entry : fs::directory_iterator(Web())) {
        EXPECT_EQ(ReadFile(entry.path()).find(moves), std::string::npos) << entry.path();
        EXPECT_EQ(ReadFile(entry.path()).find("Obejrzyj"), std::string::npos) << entry.path();
    }

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(Database().c_str(), &db), SQLITE_OK);
    // 49 hours later, as the database sees it: everything drawn and arrived that much earlier.
    const int closed = sqlite3_exec(db,
                                    "UPDATE days SET drawn_at = drawn_at - 176400;"
                                    "UPDATE games SET first_seen = first_seen - 176400;"
                                    "UPDATE scores SET first_seen = first_seen - 176400",
                                    nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ASSERT_EQ(closed, SQLITE_OK);
    ASSERT_EQ(Collector({"ranking", Database().string(), "--html", Web().string()}).status, 0);
    const std::string day = ReadFile(Web() / dayPage);
    const std::size_t watch = day.find("<a href=\"gra-");
    ASSERT_NE(watch, std::string::npos);
    const std::string replay = day.substr(watch + 9, day.find('"', watch + 9) - watch - 9);
    EXPECT_NE(ReadFile(Web() / replay).find(moves), std::string::npos);
    EXPECT_NE(ReadFile(Web() / PlayerPageName("Ala")).find("<a href=\"" + replay + "\">Obejrzyj"),
              std::string::npos);
    EXPECT_NE(ReadFile(Web() / "Wynik_-1_3_8_8_0_0.html").find("<a href=\"" + replay + "\">"),
              std::string::npos);
}

}  // namespace
