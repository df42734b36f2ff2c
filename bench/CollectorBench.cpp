// The collector on a busy mailbox: 10,000 score mails ingested into a fresh database file, then
// the ranking printed, with profiles from before records and with recorded games. The figure that
// matters is messages per second. Then the replay of a finished game on the largest board against
// the same moves played by the engine alone, and the CPU a replayed move costs on every size of
// board, which the replay budget's units are fitted to. Last, the published pages of 100,000
// players: written into an empty folder, then again with nothing changed, which must rewrite
// nothing.
#include <benchmark/benchmark.h>
#include <glib.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iomanip>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/CostlyMoves.h"
#include "collector/Ingest.h"
#include "collector/Pages.h"
#include "collector/Ranking.h"
#include "collector/ScoreStore.h"
#include "collector/Verification.h"
#include "game/CellReference.h"
#include "game/GameRecord.h"
#include "game/Replay.h"
#include "tests/collector/RecordedGame.h"
#include "tests/common/ScratchDirectory.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMessages = 10'000;
constexpr int kPlayers = 500;
// Distinct recorded profiles the mails take turns with: ten finished games of "standard plus"
// each, the game's own entries and records.
constexpr int kRecordedProfiles = 20;
constexpr int kGamesPerProfile = 10;

std::string Attached(const std::string& profile, int index, int player) {
    gchar* encoded =
        g_base64_encode(reinterpret_cast<const guchar*>(profile.data()), profile.size());
    std::string mail = "From: Gracz <gracz" + std::to_string(player) +
                       "@example.net>\nTo: zambrola-wyniki@example.org\nSubject: Zambrola-wyniki\n"
                       "Message-ID: <" +
                       std::to_string(index) +
                       "@example.net>\nMIME-Version: 1.0\n"
                       "Content-Type: multipart/mixed; boundary=\"b\"\n\n--b\n"
                       "Content-Type: text/plain; charset=UTF-8\n\nProszę nie zmieniać niczego.\n"
                       "--b\nContent-Type: text/plain; charset=windows-1250; name=\"WDW.txt\"\n"
                       "Content-Disposition: attachment; filename=\"WDW.txt\"\n"
                       "Content-Transfer-Encoding: base64\n\n" +
                       std::string(encoded) + "\n--b--\n";
    g_free(encoded);
    return mail;
}

// Player p's k-th mail: a profile with k games of "standard plus" and one custom board, as the
// game writes it, attached in base64 the way a mail client sends it.
std::string Mail(int index) {
    const int player = index % kPlayers, games = index / kPlayers + 1;
    std::string profile =
        "[Ogolne]\r\nSchemat=3\r\nUstawienia_C=5\r\nUstawienia_X=8\r\n"
        "Ustawienia_Y=8\r\nUstawienia_A=1\r\nUstawienia_S=1\r\nUstawienia_R=4\r\n"
        "Gracz=Gracz \xb3" +
        std::to_string(player) + "\r\n";
    for (const char* section : {"Wynik_3_5_8_8_1_1", "Wynik_-1_6_20_12_1_0"}) {
        profile += "[" + std::string(section) + "]\r\nLiczba=" + std::to_string(games) + "\r\n";
        for (int n = 1; n <= games; ++n) {
            profile += "Wynik_" + std::to_string(n) + "=" +
                       std::to_string((player * 7 + n * 13) % 900) + "," +
                       std::to_string(player * 1000 + n) + "\r\n";
        }
    }
    return Attached(profile, index, player);
}

// Player p's mail carrying one of the recorded profiles under the player's own name.
std::string RecordedMail(int index) {
    static const std::vector<std::string> profiles = [] {
        std::vector<std::string> made;
        made.reserve(kRecordedProfiles);
        for (int i = 0; i < kRecordedProfiles; ++i) {
            made.push_back(collector_test::RecordedProfile(
                {3, 5, 8, 8, 1, 1}, static_cast<uint32_t>(i + 1), kGamesPerProfile));
        }
        return made;
    }();
    const int player = index % kPlayers;
    std::string profile = profiles[static_cast<std::size_t>(index % kRecordedProfiles)];
    profile.replace(profile.find("Gracz=Ala"), 9, "Gracz=Gracz \xb3" + std::to_string(player));
    return Attached(profile, index, player);
}

void IngestThenRank(benchmark::State& state, std::string (*mail)(int)) {
    const ScratchDirectory scratch("zambrola-collector-bench");
    const fs::path& root = scratch.path();
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(root / "Maildir");
        fs::remove(root / "wyniki.sqlite");
        fs::remove(root / "wyniki.sqlite-wal");
        fs::remove(root / "wyniki.sqlite-shm");
        for (const char* folder : {"new", "cur", "tmp"})
            fs::create_directories(root / "Maildir" / folder);
        for (int i = 0; i < kMessages; ++i) {
            std::ofstream(root / "Maildir" / "new" / (std::to_string(1'000'000 + i) + ".bench"))
                << mail(i);
        }
        state.ResumeTiming();

        ScoreStore store((root / "wyniki.sqlite").string());
        std::ostringstream report, ranking;
        const IngestCounts counts = Ingest(store, root / "Maildir", report);
        PrintRanking(store.Ranking(), ranking);
        if (counts.taken != kMessages) state.SkipWithError("not every mail was taken");
        benchmark::DoNotOptimize(ranking.str());
    }
    state.counters["messages/s"] =
        benchmark::Counter(static_cast<double>(kMessages) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(IngestThenRank, WithoutRecords, Mail)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK_CAPTURE(IngestThenRank, TenRecordedGamesEach, RecordedMail)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

// A game on the largest board with both rules, played to its end by always taking the last
// group: with five colours it ends after thousands of moves, each with its refill.
SubmittedScore LargestFinishedGame() {
    const Combination largest{-1, 5, 100, 100, 1, 1};
    const std::string profile = collector_test::RecordedProfile(largest, 1);
    auto read = ReadSubmission(profile);
    return std::get<Submission>(read).scores.at(0);
}

const SubmittedScore& LargestGame() {
    static const SubmittedScore game = LargestFinishedGame();
    return game;
}

void SetMoveCounter(benchmark::State& state, std::size_t moves) {
    state.counters["moves"] = static_cast<double>(moves);
    state.counters["per move"] = benchmark::Counter(
        static_cast<double>(moves),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Verify_Largest_BothRules(benchmark::State& state) {
    const SubmittedScore& game = LargestGame();
    CBoard board;
    for (auto _ : state) {
        if (ReplayFailure(game, board)) state.SkipWithError("the game does not verify");
    }
    SetMoveCounter(state, game.record.size() / 3);
}
BENCHMARK(BM_Verify_Largest_BothRules)->Unit(benchmark::kMillisecond);

// The same moves, dealt and played by the board with nothing read or checked.
void BM_EngineMoves_Largest_BothRules(benchmark::State& state) {
    const SubmittedScore& game = LargestGame();
    const GameRecord record = *DecodeRecord(game.record, 100, 100);
    const PlayRules rules = RulesOf(game.combination);
    CBoard board;
    for (auto _ : state) {
        DealFromState(board, rules, record.dealState);
        for (const uint32_t cell : record.moves) board.PlayMove(ColumnOf(cell), RowOf(cell));
        benchmark::DoNotOptimize(board.total);
    }
    SetMoveCounter(state, record.moves.size());
}
BENCHMARK(BM_EngineMoves_Largest_BothRules)->Unit(benchmark::kMillisecond);

// Records as an attacker would send them for a board of columns × rows with both rules, which
// cost the most a move (the rows shift right twice): games of the costliest moves, each to its
// end or to the longest record, until `moves` moves in all.
std::vector<SubmittedScore> LongRecords(int32_t columns, int32_t rows, std::size_t moves) {
    const Combination combination{-1, 4, columns, rows, 1, 1};
    const PlayRules rules = RulesOf(combination);
    std::vector<SubmittedScore> records;
    CBoard board;
    std::size_t played = 0;
    for (uint32_t deal = 1; played < moves; ++deal) {
        GameRecord record;
        record.Start(deal);
        DealFromState(board, rules, deal);
        while (board.active != 0 && record.moves.size() < kMaxRecordedMoves && played < moves) {
            const uint32_t cell = SmallestGroup(board, columns, rows);
            board.PlayMove(ColumnOf(cell), RowOf(cell));
            record.moves.push_back(cell);
            ++played;
        }
        records.push_back({combination, 1, 0, 0, EncodeRecord(record, columns, rows)});
    }
    return records;
}

// CPU per move of verifying records on one board size, deal and decoding included: the figures
// the replay budget's cost per move is fitted to.
void BM_ReplayCost(benchmark::State& state) {
    const auto columns = static_cast<int32_t>(state.range(0));
    const auto rows = static_cast<int32_t>(state.range(1));
    constexpr std::size_t kMoves = 20'000;
    const std::vector<SubmittedScore> records = LongRecords(columns, rows, kMoves);
    CBoard board;
    for (auto _ : state) {
        for (const SubmittedScore& record : records) {
            benchmark::DoNotOptimize(ReplayFailure(record, board));
        }
    }
    state.counters["cells"] = static_cast<double>(columns * rows);
    state.counters["games"] = static_cast<double>(records.size());
    SetMoveCounter(state, kMoves);
    // CPU for each unit the budget charges these records: the same on every board when the
    // cost model fits.
    int64_t charged = 0;
    for (const SubmittedScore& record : records) charged += ReplayCost(record);
    state.counters["per unit"] = benchmark::Counter(
        static_cast<double>(charged),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReplayCost)
    ->ArgNames({"columns", "rows"})
    ->Args({4, 5})
    ->Args({6, 6})
    ->Args({8, 8})
    ->Args({10, 10})
    ->Args({22, 22})
    ->Args({25, 16})
    ->Args({36, 24})
    ->Args({50, 50})
    ->Args({72, 48})
    ->Args({100, 100})
    ->Unit(benchmark::kMillisecond);

constexpr int kPublishedPlayers = 100'000;

// 100,000 players of "standard plus", their names from first names of every initial letter and a
// number, the best scores falling; a tenth of them also on a custom board.
std::vector<CombinationRanking> LargeRanking() {
    const std::vector<std::string> firstNames = {
        "Adam",  "Ąrek",   "Bartek", "Cezary", "Ćwirek", "Dorota", "Ewa",   "Franek",
        "Gosia", "Hania",  "Iza",    "Jan",    "Kasia",  "Lucja",  "Łucja", "Marek",
        "Nina",  "Ola",    "Óskar",  "Piotr",  "Rafał",  "Sara",   "Ślęża", "Tomek",
        "Ula",   "Wiktor", "Zenon",  "Źdźbło", "Żaneta", "Иван",   "42"};
    std::vector<CombinationRanking> ranking = {{{3, 5, 8, 8, 1, 1}, {}, 1'800'000'000},
                                               {{-1, 6, 20, 12, 1, 0}, {}, 1'800'000'000}};
    for (int i = 0; i < kPublishedPlayers; ++i) {
        const std::string name =
            firstNames[static_cast<std::size_t>(i) % firstNames.size()] + " " + std::to_string(i);
        ranking[0].players.push_back({i + 1, name, 1'000'000 - i, 3, 1'800'000'000, true});
        if (i % 10 == 0) {
            const int place = static_cast<int>(ranking[1].players.size()) + 1;
            ranking[1].players.push_back({place, name, 500'000 - i, 1, 1'800'000'000, true});
        }
    }
    return ranking;
}

// A game to watch for every tenth player of the custom board, a deal without moves: what makes
// a replay page costs the same whatever the game.
std::vector<WatchableGame> WatchableGames(const CombinationRanking& custom) {
    std::vector<WatchableGame> games;
    for (std::size_t i = 0; i < custom.players.size(); i += 10) {
        const Combination& c = custom.combination;
        GameRecord record;
        record.Start(static_cast<uint32_t>(i + 1));
        std::ostringstream id;
        // The page is named by the id's first digits.
        id << std::hex << std::setw(16) << std::setfill('0') << i << std::string(48, '0');
        games.push_back({id.str(), custom.players[i].player, c, custom.players[i].best,
                         static_cast<uint32_t>(i + 1), EncodeRecord(record, c.columns, c.rows),
                         1'800'000'000});
    }
    return games;
}

// The process's peak resident memory so far: run one benchmark alone for its own.
double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Each file's inode: the writer replaces a page it rewrites with a new file.
std::map<std::string, ino_t> Inodes(const fs::path& directory) {
    std::map<std::string, ino_t> inodes;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
        struct stat status {};
        if (::stat(entry.path().c_str(), &status) == 0)
            inodes[entry.path().filename()] = status.st_ino;
    }
    return inodes;
}

void BM_Publish_100000Players(benchmark::State& state) {
    const ScratchDirectory scratch("zambrola-publish-bench");
    const std::vector<CombinationRanking> ranking = LargeRanking();
    const std::vector<WatchableGame> games = WatchableGames(ranking[1]);
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(scratch.path() / "web");
        state.ResumeTiming();
        WriteRankingSite(ranking, scratch.path() / "web", 1'800'000'000, {}, games);
    }
    state.counters["peak MB"] = PeakMegabytes();
    state.counters["files"] = static_cast<double>(Inodes(scratch.path() / "web").size());
    state.counters["replay pages"] = static_cast<double>(games.size());
    state.counters["search data MB"] =
        static_cast<double>(fs::file_size(scratch.path() / "web" / kPlayersData)) / 1e6;
}
BENCHMARK(BM_Publish_100000Players)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_Republish_100000Players_Unchanged(benchmark::State& state) {
    const ScratchDirectory scratch("zambrola-publish-bench");
    const std::vector<CombinationRanking> ranking = LargeRanking();
    const std::vector<WatchableGame> games = WatchableGames(ranking[1]);
    WriteRankingSite(ranking, scratch.path() / "web", 1'800'000'000, {}, games);
    const std::map<std::string, ino_t> before = Inodes(scratch.path() / "web");
    for (auto _ : state)
        WriteRankingSite(ranking, scratch.path() / "web", 1'800'086'400, {}, games);
    state.counters["peak MB"] = PeakMegabytes();
    const std::map<std::string, ino_t> after = Inodes(scratch.path() / "web");
    std::size_t rewritten = 0;
    for (const auto& [file, inode] : after)
        rewritten += before.contains(file) && before.at(file) == inode ? 0 : 1;
    state.counters["rewritten"] = static_cast<double>(rewritten);
    if (rewritten != 0) state.SkipWithError("an unchanged republish rewrote files");
}
BENCHMARK(BM_Republish_100000Players_Unchanged)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintRatio(reporter, "BM_Verify_Largest_BothRules", "BM_EngineMoves_Largest_BothRules");
    benchmark::Shutdown();
    return 0;
}
