// A game's replay page: it carries the game as the collector verified it and loads nothing but
// the files copied beside it; those files are copied by the ranking and kept when unchanged.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "collector/Ranking.h"
#include "collector/ReplayPage.h"
#include "game/CellReference.h"
#include "game/Random.h"
#include "tests/collector/CollectorFixture.h"

namespace {

using namespace collector_test;
namespace fs = std::filesystem;

// What the page's script reads: the text of its element #game.
std::string GameData(const std::string& html) {
    const std::string open = "<script type=\"application/json\" id=\"game\">";
    const std::size_t start = html.find(open) + open.size();
    return html.substr(start, html.find("</script>", start) - start);
}

std::string JsonValue(const std::string& json, const std::string& key) {
    const std::regex pattern("\"" + key + "\":\"?([^,\"}]*)");
    std::smatch match;
    return std::regex_search(json, match, pattern) ? match[1].str() : "";
}

TEST(ReplayPage, CarriesTheRulesAndTheRecordOfTheGame) {
    struct Case {
        Combination combination;
        std::vector<uint32_t> moves;
    };
    const std::vector<Case> cases = {
        {{3, 5, 8, 8, 1, 1}, {CellReference(0, 7), CellReference(7, 0)}},
        {{-1, 10, 100, 100, 0, 1}, {CellReference(99, 99), CellReference(0, 0)}},
        {{-1, 3, 4, 5, 1, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SectionOf(c.combination));
        GameRecord record;
        record.Start(kMaxRandomState);
        for (const uint32_t move : c.moves) record.AddMove(move);
        const std::string data = GameData(ReplayPage(c.combination, record));
        EXPECT_EQ(JsonValue(data, "colors"), std::to_string(c.combination.colors));
        EXPECT_EQ(JsonValue(data, "columns"), std::to_string(c.combination.columns));
        EXPECT_EQ(JsonValue(data, "rows"), std::to_string(c.combination.rows));
        EXPECT_EQ(JsonValue(data, "refill"), std::to_string(c.combination.refill));
        EXPECT_EQ(JsonValue(data, "shiftRight"), std::to_string(c.combination.shiftRight));
        const std::optional<GameRecord> carried =
            DecodeRecord(JsonValue(data, "record"), c.combination.columns, c.combination.rows);
        ASSERT_TRUE(carried);
        EXPECT_EQ(carried->dealState, record.dealState);
        EXPECT_EQ(carried->moves, record.moves);
    }
}

// Every address in the page is a file beside it: nothing from another folder or another host.
TEST(ReplayPage, LoadsOnlyTheFilesBesideIt) {
    GameRecord record;
    record.Start(1);
    const std::string html = ReplayPage({0, 4, 6, 6, 1, 0}, record);
    const std::regex address(R"((?:src|href)\s*=\s*"([^"]*)\")");
    std::set<std::string> loaded;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), address);
         it != std::sregex_iterator(); ++it) {
        loaded.insert((*it)[1].str());
    }
    EXPECT_EQ(loaded,
              (std::set<std::string>{std::string(kReplayModule), std::string(kReplayScript)}));
    EXPECT_EQ(html.find("url("), std::string::npos);
    EXPECT_EQ(html.find("@import"), std::string::npos);
}

class ReplayFiles : public ::testing::Test {
  protected:
    fs::path Assets() const { return scratch.path() / "assets"; }
    fs::path Web() const { return scratch.path() / "web"; }

    ScratchDirectory scratch{"zambrola-replay"};
};

TEST_F(ReplayFiles, APageIsWrittenWholeForEveryoneToRead) {
    fs::create_directory(Web());
    GameRecord record;
    record.Start(12345);
    record.AddMove(CellReference(1, 2));
    const Combination combination{2, 5, 8, 8, 1, 0};
    WriteReplayPage(Web(), "gra-7.html", combination, record);
    EXPECT_EQ(ReadFile(Web() / "gra-7.html"), ReplayPage(combination, record));
    EXPECT_EQ(fs::status(Web() / "gra-7.html").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::others_read);
    EXPECT_THROW(WriteReplayPage(scratch.path() / "missing", "gra-7.html", combination, record),
                 SiteError);
}

// A file left as it is keeps its inode: a web server in the middle of sending it is not
// disturbed, and a published folder's copy is not rewritten on every run.
TEST_F(ReplayFiles, AssetsAreCopiedAndReplacedOnlyWhenChanged) {
    fs::create_directory(Assets());
    fs::create_directory(Web());
    WriteFile(Assets() / "replay.js", "first");
    WriteFile(Assets() / "balls-10.png", "png");
    CopyReplayAssets(Assets(), Web());
    EXPECT_EQ(ReadFile(Web() / "replay.js"), "first");
    EXPECT_EQ(ReadFile(Web() / "balls-10.png"), "png");
    const auto inode = [](const fs::path& file) {
        struct stat status {};
        return stat(file.c_str(), &status) == 0 ? status.st_ino : 0;
    };
    const ino_t keptPng = inode(Web() / "balls-10.png");
    const ino_t oldScript = inode(Web() / "replay.js");

    WriteFile(Assets() / "replay.js", "second");
    CopyReplayAssets(Assets(), Web());
    EXPECT_EQ(ReadFile(Web() / "replay.js"), "second");
    EXPECT_NE(inode(Web() / "replay.js"), oldScript);
    EXPECT_EQ(inode(Web() / "balls-10.png"), keptPng);

    // A collector built without the replay page has no assets and copies nothing.
    CopyReplayAssets(scratch.path() / "none", Web());
    EXPECT_EQ(std::distance(fs::directory_iterator(Web()), fs::directory_iterator()), 2);
}

}  // namespace
