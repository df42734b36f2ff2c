// Replaying a record: a game the board played and the score book wrote ends with that entry's
// score and number after the comma; a record changed in any way does not.
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "game/GameRecord.h"
#include "game/Random.h"
#include "game/Replay.h"
#include "storage/Profile.h"
#include "storage/ScoreBook.h"

namespace {

// The last group in reading order: it empties the lower right, where columns close towards,
// and ends games quickly.
bool PlayLastGroup(CBoard& board) {
    for (int32_t row = g_settings.rows - 1; row >= 0; --row) {
        for (int32_t column = g_settings.columns - 1; column >= 0; --column) {
            if (board.HasSameNeighbour(column, row)) return board.PlayMove(column, row);
        }
    }
    return false;
}

// A game as the program keeps it: its record and the entry the score book wrote for it.
struct FinishedGame {
    GameRecord record;
    int32_t score;
    int64_t tag;
};

class Replaying : public BoardFixture {
  protected:
    // Deals with the rules from the generator as seeded, plays to the end and has the score
    // book write the entry, as the game does when a game ends.
    FinishedGame PlayToTheEnd(const PlayRules& rules, uint32_t seed) {
        UseRules(rules);
        SeedRandom(seed);
        board.NewGame();
        while (board.active != 0 && PlayLastGroup(board)) {
        }
        EXPECT_EQ(board.active, 0);
        const GameRecord record = board.scores.record;
        EXPECT_FALSE(board.scores.Add(board.total));
        const std::vector<ScoreEntry> entries =
            ReadScoreEntries(profile::Snapshot(), board.scores.SectionName());
        const ScoreEntry& entry = entries.back();
        const std::size_t comma = entry.text.find(',');
        return {record, entry.score, std::strtoll(entry.text.c_str() + comma + 1, nullptr, 10)};
    }
};

TEST_F(Replaying, AFinishedGameEndsWithItsEntrysScoreAndNumberAfterTheComma) {
    const std::vector<PlayRules> rules = {
        {3, 10, 8, 0, 0}, {4, 10, 8, 1, 0}, {5, 12, 9, 0, 1}, {5, 20, 12, 1, 1}, {10, 4, 5, 1, 1}};
    for (const PlayRules& played : rules) {
        SCOPED_TRACE(::testing::Message()
                     << played.colors << " colours, " << played.columns << "x" << played.rows
                     << ", rules " << played.refill << played.shiftRight);
        const FinishedGame game = PlayToTheEnd(played, 4242);
        // The replay owes nothing to the settings or the generator it finds.
        g_settings = GameSettings{};
        NextRandom();
        CBoard replay;
        const ReplayVerdict verdict = Replay(replay, played, game.record);
        EXPECT_EQ(verdict.end, ReplayEnd::kEnded);
        EXPECT_EQ(verdict.total, game.score);
        EXPECT_EQ(verdict.entryTag, game.tag);
        EXPECT_EQ(replay.active, 0);
    }
}

// The first cell, in reading order, that the predicate picks.
std::optional<uint32_t> FirstCell(const std::function<bool(int32_t, int32_t)>& picks) {
    for (int32_t row = 0; row < g_settings.rows; ++row) {
        for (int32_t column = 0; column < g_settings.columns; ++column) {
            if (picks(column, row)) return CellReference(column, row);
        }
    }
    return std::nullopt;
}

TEST_F(Replaying, AChangedRecordIsNotTheGame) {
    const PlayRules rules{4, 10, 8, 0, 1};
    const FinishedGame game = PlayToTheEnd(rules, 77);
    ASSERT_GE(game.record.moves.size(), 2u);

    // The board as dealt, and as it stands after the record's first move.
    CBoard dealt;
    DealFromState(dealt, rules, game.record.dealState);
    const std::optional<uint32_t> single = FirstCell(
        [&](int32_t column, int32_t row) { return !dealt.HasSameNeighbour(column, row); });
    ASSERT_TRUE(single);
    CBoard moved;
    DealFromState(moved, rules, game.record.dealState);
    ASSERT_TRUE(moved.PlayMove(ColumnOf(game.record.moves[0]), RowOf(game.record.moves[0])));
    const int32_t firstMoveTotal = moved.total;
    const std::optional<uint32_t> empty =
        FirstCell([&](int32_t column, int32_t row) { return moved.GetCell(column, row) == 0; });
    ASSERT_TRUE(empty);

    struct Forgery {
        const char* name;
        std::function<void(GameRecord&)> forge;
        ReplayEnd end;
        int32_t total;  // where the replay stops
    };
    const auto insertAt = [](std::size_t at, uint32_t cell) {
        return [at, cell](GameRecord& record) {
            record.moves.insert(record.moves.begin() + static_cast<std::ptrdiff_t>(at), cell);
        };
    };
    const std::vector<Forgery> forgeries = {
        {"a click on a single ball", insertAt(0, *single), ReplayEnd::kNoGroup, 0},
        {"a click on an empty cell", insertAt(1, *empty), ReplayEnd::kNoGroup, firstMoveTotal},
        {"a click right of the board", insertAt(0, CellReference(rules.columns, 0)),
         ReplayEnd::kNoGroup, 0},
        {"a click below the board", insertAt(0, CellReference(0, rules.rows)), ReplayEnd::kNoGroup,
         0},
        {"a click after the end", [](GameRecord& r) { r.moves.push_back(r.moves.front()); },
         ReplayEnd::kClickAfterEnd, game.score},
        {"a game that stops before its end", [](GameRecord& r) { r.moves.pop_back(); },
         ReplayEnd::kNotEnded, -1},
        {"no clicks at all", [](GameRecord& r) { r.moves.clear(); }, ReplayEnd::kNotEnded, 0},
    };
    for (const Forgery& forgery : forgeries) {
        SCOPED_TRACE(forgery.name);
        GameRecord record = game.record;
        forgery.forge(record);
        CBoard replay;
        const ReplayVerdict verdict = Replay(replay, rules, record);
        EXPECT_EQ(verdict.end, forgery.end);
        if (forgery.total >= 0) {
            EXPECT_EQ(verdict.total, forgery.total);
        }
        EXPECT_EQ(verdict.entryTag, 0);
    }
}

// The same clicks from another deal, or under other rules, are another game: at best it ends
// with another score or another number after the comma.
TEST_F(Replaying, TheSameClicksFromAnotherDealOrUnderOtherRulesAreAnotherGame) {
    const PlayRules rules{4, 10, 8, 1, 1};
    const FinishedGame game = PlayToTheEnd(rules, 91);
    struct Change {
        const char* name;
        uint32_t state;
        PlayRules rules;
    };
    const std::vector<Change> changes = {
        {"the next state", game.record.dealState + 1, rules},
        {"the state before", game.record.dealState - 1, rules},
        {"one colour more", game.record.dealState, {5, 10, 8, 1, 1}},
        {"without refill", game.record.dealState, {4, 10, 8, 0, 1}},
        {"without the shift", game.record.dealState, {4, 10, 8, 1, 0}},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        GameRecord record = game.record;
        record.dealState = change.state;
        CBoard replay;
        const ReplayVerdict verdict = Replay(replay, change.rules, record);
        EXPECT_FALSE(verdict.end == ReplayEnd::kEnded && verdict.total == game.score &&
                     verdict.entryTag == game.tag);
    }
}

}  // namespace
