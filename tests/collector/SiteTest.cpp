// The published pages: split into pages of players, linked to one another, dated, and written
// only when what they say changed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "collector/Pages.h"
#include "collector/Ranking.h"
#include "game/GameSettings.h"
#include "tests/collector/CollectorFixture.h"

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

class Site : public ::testing::Test {
  protected:
    fs::path Dir() const { return scratch.path() / "site"; }
    std::string Page(const std::string& name) const { return ReadFile(Dir() / name); }
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Dir())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    ScratchDirectory scratch{"zambrola-site"};
};

TEST_F(Site, ManyPlayersAreSplitIntoNumberedPagesLinkedFromEachOther) {
    WriteRankingSite({Players(kStandardPlus, 1200)}, Dir(), kPublished);
    EXPECT_EQ(Files(),
              (std::vector<std::string>{"Wynik_3_5_8_8_1_1-2.html", "Wynik_3_5_8_8_1_1-3.html",
                                        "Wynik_3_5_8_8_1_1.html", "index.html"}));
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
        EXPECT_EQ(Count(page, "<tr><td"), static_cast<std::size_t>(pages[i].rows));
        EXPECT_NE(page.find("<tr><td class=\"number\">" + std::to_string(pages[i].firstPlace) +
                            "</td><td class=\"name\">Gracz " + std::to_string(pages[i].firstPlace) +
                            "</td>"),
                  std::string::npos);
        for (const Expected& other : pages) {
            const std::string link = "<a href=\"" + other.file + "\"";
            EXPECT_NE(page.find(other.file == pages[i].file ? link + " aria-current=\"page\">"
                                                            : link + ">"),
                      std::string::npos)
                << other.file;
        }
        EXPECT_NE(page.find("<title>Zambrola \u2013 standard plus, strona " +
                            std::to_string(i + 1) + " z 3</title>"),
                  std::string::npos);
    }

    // Fewer players later: the pages no longer needed go.
    WriteRankingSite({Players(kStandardPlus, 600)}, Dir(), kPublished + kDay);
    EXPECT_EQ(Files(), (std::vector<std::string>{"Wynik_3_5_8_8_1_1-2.html",
                                                 "Wynik_3_5_8_8_1_1.html", "index.html"}));
}

TEST_F(Site, EveryPageNamesTheGameLinksEveryCombinationAndSaysWhenItWasPublished) {
    const std::vector<CombinationRanking> ranking = {
        Players(kFirstPreset, 2, 3), Players(kStandardPlus, 3, 5), Players(kCustom, 1, 7),
        Players(kCustomOtherRules, 4, 9)};
    WriteRankingSite(ranking, Dir(), kPublished);
    const std::string links =
        "<li><a href=\"index.html\">Wszystkie ustawienia</a></li>\n"
        "<li><a href=\"Wynik_0_3_10_10_0_0.html\">" +
        SchemeName(0) +
        "</a></li>\n"
        "<li><a href=\"Wynik_3_5_8_8_1_1.html\">standard plus</a></li>\n"
        "<li><a href=\"Wynik_-1_6_20_12_1_0.html\">20\u00d712, kolorów: 6 (przesuwanie: nie, "
        "dokładanie: tak)</a></li>\n"
        "<li><a href=\"Wynik_-1_6_20_12_0_1.html\">20\u00d712, kolorów: 6 (przesuwanie: tak, "
        "dokładanie: nie)</a></li>\n";
    struct Expected {
        std::string file, title, details;
    };
    const std::vector<Expected> pages = {
        {"Wynik_3_5_8_8_1_1.html", "Zambrola \u2013 standard plus", "plansza 8\u00d78, kolorów: 5"},
        {"Wynik_-1_6_20_12_1_0.html", "Zambrola \u2013 20\u00d712, kolorów: 6",
         "przesuwanie w prawo kulek: nie, dokładanie kulek gdy pusta kolumna: tak"},
    };
    for (const Expected& expected : pages) {
        SCOPED_TRACE(expected.file);
        const std::string page = Page(expected.file);
        EXPECT_NE(page.find("<title>" + expected.title + "</title>"), std::string::npos);
        EXPECT_NE(page.find("<h1>" + expected.title + "</h1>\n<p class=\"rules\">" +
                            expected.details + "</p>"),
                  std::string::npos);
        EXPECT_NE(page.find(links), std::string::npos);
        EXPECT_NE(page.find("Opublikowano <time datetime=\"2027-01-15T08:00Z\">15.01.2027, "
                            "08:00 UTC</time>."),
                  std::string::npos);
        EXPECT_NE(page.find("<main>"), std::string::npos);
        EXPECT_NE(page.find("<th scope=\"col\" class=\"name\">Gracz</th>"), std::string::npos);
    }
    // A player's row says when the best score arrived.
    EXPECT_NE(Page("Wynik_3_5_8_8_1_1.html")
                  .find("<td class=\"name\">Gracz 2</td><td class=\"number\">99998</td><td "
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
    EXPECT_EQ(Files(),
              (std::vector<std::string>{".zambrola-Xy34Zw", "Wynik_3_5_8_8_1_1.html",
                                        "Wynik_tygodnia.html", "favicon.ico", "index.html"}));
    EXPECT_EQ(Page("Wynik_3_5_8_8_1_1.html").find("20\u00d712"), std::string::npos);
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

}  // namespace
