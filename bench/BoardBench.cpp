// Speed of the board on the largest boards the settings allow (100×100): the hover follows every
// pointer movement, so its worst case (one group covering the board) is measured against one
// plain pass over the cells (CountColors).
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"
#include "game/Board.h"
#include "game/GameSettings.h"
#include "game/Random.h"
#include "tests/common/ScratchConfigHome.h"

namespace {

constexpr int32_t kSide = 100;

// Deals a 100×100 board; the score book it loads lives in the temporary profile of main().
void DealBoard(CBoard& board, int32_t colors, int32_t rules) {
    g_settings.columns = kSide;
    g_settings.rows = kSide;
    g_settings.colors = colors;
    g_settings.refill = rules;
    g_settings.shiftRight = rules;
    SeedRandom(2024);
    board.NewGame();
}

void BM_CountColors_OneColour(benchmark::State& state) {
    CBoard board;
    DealBoard(board, 1, 0);
    std::vector<uint32_t> counters;
    for (auto _ : state) {
        board.CountColors(counters);
        benchmark::DoNotOptimize(counters.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CountColors_OneColour)->Unit(benchmark::kMicrosecond);

void BM_CountColors_FiveColours(benchmark::State& state) {
    CBoard board;
    DealBoard(board, 5, 0);
    std::vector<uint32_t> counters;
    for (auto _ : state) {
        board.CountColors(counters);
        benchmark::DoNotOptimize(counters.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CountColors_FiveColours)->Unit(benchmark::kMicrosecond);

void BM_UpdateHover_OneColour(benchmark::State& state) {
    CBoard board;
    DealBoard(board, 1, 0);
    for (auto _ : state) {
        board.UpdateHover(kSide / 2, kSide / 2);
        benchmark::DoNotOptimize(board.hoverPoints);
    }
}
BENCHMARK(BM_UpdateHover_OneColour)->Unit(benchmark::kMicrosecond);

// The pointer wanders over the whole board, as a player's would.
void BM_UpdateHover_FiveColours(benchmark::State& state) {
    CBoard board;
    DealBoard(board, 5, 0);
    int32_t step = 0;
    for (auto _ : state) {
        const int32_t cell = (step++ * 7919) % (kSide * kSide);
        board.UpdateHover(cell % kSide, cell / kSide);
        benchmark::DoNotOptimize(board.hoverPoints);
    }
}
BENCHMARK(BM_UpdateHover_FiveColours)->Unit(benchmark::kMicrosecond);

// Each move starts from the same freshly dealt board with both rules on.
void PlayMoveOnFreshBoards(benchmark::State& state, int32_t colors) {
    CBoard dealt;
    DealBoard(dealt, colors, 1);
    int32_t column = 0;
    while (column + 1 < kSide && !dealt.HasSameNeighbour(column, kSide - 1)) ++column;
    CBoard board = dealt;
    for (auto _ : state) {
        state.PauseTiming();
        board = dealt;
        state.ResumeTiming();
        benchmark::DoNotOptimize(board.PlayMove(column, kSide - 1));
    }
}

void BM_PlayMove_BothRules_FiveColours(benchmark::State& state) { PlayMoveOnFreshBoards(state, 5); }
BENCHMARK(BM_PlayMove_BothRules_FiveColours)->Unit(benchmark::kMicrosecond);

// The whole board goes at once and every column is refilled.
void BM_PlayMove_BothRules_OneColour(benchmark::State& state) { PlayMoveOnFreshBoards(state, 1); }
BENCHMARK(BM_PlayMove_BothRules_OneColour)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    // Every deal reads the score book: the user's own profile stays out of it.
    const ScratchConfigHome profile("board_bench");

    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintRatio(reporter, "BM_UpdateHover_OneColour", "BM_CountColors_OneColour");
    PrintRatio(reporter, "BM_UpdateHover_OneColour", "BM_CountColors_FiveColours");
    benchmark::Shutdown();
    return 0;
}
