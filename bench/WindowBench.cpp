// Speed of the game window's painting on the offscreen platform. A full repaint (board and band)
// is measured against the floor of one copy of a prepared client-sized picture, the least any
// repaint can cost; a pointer movement (hover and the repaint it causes, delivered and painted
// as the event loop does it) against one copy of a band-sized picture, and over the largest board
// against the same movement over a small board of the same cell size. The largest board with the
// largest balls does not fit the screen and is measured scaled down. A movement from one group
// to another repaints the cells of both, for their outline: measured on a dealt board, scaled and
// not, and on one of two halves, the worst case, against a full repaint.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWindow>

#include "bench/BenchSupport.h"
#include "game/CellReference.h"
#include "game/GameSettings.h"
#include "game/Random.h"
#include "tests/common/ScratchConfigHome.h"
#include "tests/ui/PaintCounter.h"
#include "ui/GameDlg.h"

namespace {

constexpr int kBandHeight = 40;

// Custom settings of columns × rows cells (of 10 pixels unless `sizeIndex` says otherwise) and no
// rules.
void UseCustomBoard(int columns, int rows, int colors, int sizeIndex = 0) {
    g_settings.scheme = kCustomScheme;
    g_settings.columns = columns;
    g_settings.rows = rows;
    g_settings.sizeIndex = sizeIndex;
    g_settings.cellSize = CellSizeOf(sizeIndex);
    g_settings.colors = colors;
    g_settings.refill = 0;
    g_settings.shiftRight = 0;
}

// A window dealt from a fixed seed and shown, so that its repaints go through the backing store
// as they do on screen.
class ShownWindow {
  public:
    ShownWindow() {
        SeedRandom(2024);
        window.board.NewGame();
        window.UpdateLayout();
        window.show();
        QCoreApplication::processEvents();
    }
    ~ShownWindow() { window.hide(); }

    CGameDlg window;
};

// Each iteration must have painted what it claims to: a cheap iteration that painted nothing
// would make a fine figure.
void CheckPainted(benchmark::State& state, const PaintCounter& paints, const QRegion& expected) {
    if (paints.count != int(state.iterations()) || paints.painted != expected) {
        state.SkipWithError("an iteration did not paint what it should");
    }
}

void FullRepaint(benchmark::State& state) {
    ShownWindow shown;
    PaintCounter paints(shown.window);
    for (auto _ : state) {
        shown.window.update();
        QCoreApplication::processEvents();
    }
    CheckPainted(state, paints, shown.window.rect());
}

// One copy of a prepared picture of `size` into another of that size.
void Copy(benchmark::State& state, QSize size) {
    QImage target(size, QImage::Format_RGB32);
    QImage prepared(size, QImage::Format_RGB32);
    prepared.fill(Qt::darkGray);
    for (auto _ : state) {
        QPainter painter(&target);
        painter.drawImage(0, 0, prepared);
        painter.end();
        benchmark::DoNotOptimize(target.constBits());
    }
}

// One colour: the whole board is one group, found again on every movement, the worst hover. The
// pointer goes back and forth between two points, since a movement to where the pointer already
// is never reaches the window.
void PointerMove(benchmark::State& state) {
    ShownWindow shown;
    QWindow* handle = shown.window.windowHandle();
    const QPoint points[] = {QPoint(5, 5), QPoint(15, 5)};
    int next = 0;
    // Both points, since the pointer may still stand on one of them from an earlier run; then
    // the outline that this puts on the board is painted before the count starts.
    QTest::mouseMove(handle, points[1]);
    QTest::mouseMove(handle, points[0]);
    shown.window.repaint();
    PaintCounter paints(shown.window);
    for (auto _ : state) {
        next ^= 1;
        QTest::mouseMove(handle, points[next]);
    }
    // The board spans the window's width in square cells, scaled or not.
    const int boardHeight = g_settings.rows * (shown.window.width() / g_settings.columns);
    CheckPainted(state, paints,
                 QRect(0, boardHeight, shown.window.width(), shown.window.height() - boardHeight));
    const int32_t balls = g_settings.columns * g_settings.rows;
    if (shown.window.board.hoverPoints != balls * (balls - 1)) {
        state.SkipWithError("no hover over the board");
    }
}

// The cells of the group through `cell`, in window pixels of cells `extent` wide.
QRegion GroupRegion(CBoard& board, QPoint cell, int extent) {
    GroupList group;
    board.FindGroup(cell.x(), cell.y(), group);
    QRegion region;
    for (const uint32_t reference : group) {
        region += QRect(ColumnOf(reference) * extent, RowOf(reference) * extent, extent, extent);
    }
    return region;
}

// Back and forth between cells `first` and `second` of two different groups: every movement
// takes the outline off one group and puts it on the other.
void GroupChange(benchmark::State& state, ShownWindow& shown, QPoint first, QPoint second) {
    CBoard& board = shown.window.board;
    // The board spans the window's width in square cells, scaled or not.
    const int cell = shown.window.width() / g_settings.columns;
    const QPoint points[] = {first * cell + QPoint(cell / 2, cell / 2),
                             second * cell + QPoint(cell / 2, cell / 2)};
    const int boardHeight = g_settings.rows * cell;
    const QRegion expected =
        GroupRegion(board, first, cell) + GroupRegion(board, second, cell) +
        QRect(0, boardHeight, shown.window.width(), shown.window.height() - boardHeight);
    QWindow* handle = shown.window.windowHandle();
    int next = 0;
    // Both points, since the pointer may still stand on one of them from an earlier run; then
    // the outline that this puts on the board is painted before the count starts.
    QTest::mouseMove(handle, points[1]);
    QTest::mouseMove(handle, points[0]);
    shown.window.repaint();
    PaintCounter paints(shown.window);
    for (auto _ : state) {
        next ^= 1;
        QTest::mouseMove(handle, points[next]);
    }
    CheckPainted(state, paints, expected);
}

void BM_FullRepaint_100x100(benchmark::State& state) {
    UseCustomBoard(100, 100, 5);
    FullRepaint(state);
}
BENCHMARK(BM_FullRepaint_100x100)->Unit(benchmark::kMicrosecond);

void BM_FullRepaint_100x100_Scaled(benchmark::State& state) {
    UseCustomBoard(100, 100, 5, 4);
    FullRepaint(state);
}
BENCHMARK(BM_FullRepaint_100x100_Scaled)->Unit(benchmark::kMicrosecond);

void BM_FullRepaint_Preset9(benchmark::State& state) {
    g_settings.ApplyScheme(9);
    FullRepaint(state);
}
BENCHMARK(BM_FullRepaint_Preset9)->Unit(benchmark::kMicrosecond);

void BM_PointerMove_100x100_OneColour(benchmark::State& state) {
    UseCustomBoard(100, 100, 1);
    PointerMove(state);
}
BENCHMARK(BM_PointerMove_100x100_OneColour)->Unit(benchmark::kMicrosecond);

void BM_PointerMove_100x100_Scaled_OneColour(benchmark::State& state) {
    UseCustomBoard(100, 100, 1, 4);
    PointerMove(state);
}
BENCHMARK(BM_PointerMove_100x100_Scaled_OneColour)->Unit(benchmark::kMicrosecond);

void BM_PointerMove_10x10_OneColour(benchmark::State& state) {
    UseCustomBoard(10, 10, 1);
    PointerMove(state);
}
BENCHMARK(BM_PointerMove_10x10_OneColour)->Unit(benchmark::kMicrosecond);

// Five colours as dealt: the first two neighbouring cells along a row that lie in two groups.
void GroupChangeDealt(benchmark::State& state) {
    ShownWindow shown;
    CBoard& board = shown.window.board;
    for (int row = 0; row < g_settings.rows; ++row) {
        for (int column = 0; column + 1 < g_settings.columns; ++column) {
            if (board.GetCell(column, row) != board.GetCell(column + 1, row) &&
                board.HasSameNeighbour(column, row) && board.HasSameNeighbour(column + 1, row)) {
                GroupChange(state, shown, QPoint(column, row), QPoint(column + 1, row));
                return;
            }
        }
    }
    state.SkipWithError("no two neighbouring groups");
}

void BM_GroupChange_100x100_Dealt(benchmark::State& state) {
    UseCustomBoard(100, 100, 5);
    GroupChangeDealt(state);
}
BENCHMARK(BM_GroupChange_100x100_Dealt)->Unit(benchmark::kMicrosecond);

void BM_GroupChange_100x100_Scaled_Dealt(benchmark::State& state) {
    UseCustomBoard(100, 100, 5, 4);
    GroupChangeDealt(state);
}
BENCHMARK(BM_GroupChange_100x100_Scaled_Dealt)->Unit(benchmark::kMicrosecond);

// Two colours, the left half of the board one group and the right half the other: every movement
// repaints the whole board.
void BM_GroupChange_100x100_Halves(benchmark::State& state) {
    UseCustomBoard(100, 100, 2);
    ShownWindow shown;
    for (int row = 0; row < g_settings.rows; ++row) {
        for (int column = 0; column < g_settings.columns; ++column) {
            shown.window.board.SetCell(column, row, column < 50 ? 1 : 2);
        }
    }
    GroupChange(state, shown, QPoint(49, 50), QPoint(50, 50));
}
BENCHMARK(BM_GroupChange_100x100_Halves)->Unit(benchmark::kMicrosecond);

void BM_ClientCopy_100x100(benchmark::State& state) {
    Copy(state, QSize(1000, 1000 + kBandHeight));
}
BENCHMARK(BM_ClientCopy_100x100)->Unit(benchmark::kMicrosecond);

// The scaled 100 × 100 board of 50-pixel balls on the benchmarks' screen: cells of 14 pixels.
void BM_ClientCopy_100x100_Scaled(benchmark::State& state) {
    Copy(state, QSize(1400, 1400 + kBandHeight));
}
BENCHMARK(BM_ClientCopy_100x100_Scaled)->Unit(benchmark::kMicrosecond);

void BM_ClientCopy_Preset9(benchmark::State& state) { Copy(state, QSize(720, 480 + kBandHeight)); }
BENCHMARK(BM_ClientCopy_Preset9)->Unit(benchmark::kMicrosecond);

void BM_BandCopy_100x100(benchmark::State& state) { Copy(state, QSize(1000, kBandHeight)); }
BENCHMARK(BM_BandCopy_100x100)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    // Painting is measured without a display.
    setenv("QT_QPA_PLATFORM", "offscreen:configfile=" ZAMBROLA_BENCH_SCREEN, 0);
    // Every deal reads the score book: the user's own profile stays out of it.
    const ScratchConfigHome profile("window_bench");

    {
        QApplication application(argc, argv);
        RecordingReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        PrintRatio(reporter, "BM_FullRepaint_100x100", "BM_ClientCopy_100x100");
        PrintRatio(reporter, "BM_FullRepaint_100x100_Scaled", "BM_ClientCopy_100x100_Scaled");
        PrintRatio(reporter, "BM_FullRepaint_Preset9", "BM_ClientCopy_Preset9");
        PrintRatio(reporter, "BM_PointerMove_100x100_OneColour", "BM_PointerMove_10x10_OneColour");
        PrintRatio(reporter, "BM_PointerMove_100x100_OneColour", "BM_BandCopy_100x100");
        PrintRatio(reporter, "BM_PointerMove_100x100_Scaled_OneColour",
                   "BM_PointerMove_100x100_OneColour");
        PrintRatio(reporter, "BM_GroupChange_100x100_Dealt", "BM_PointerMove_100x100_OneColour");
        PrintRatio(reporter, "BM_GroupChange_100x100_Scaled_Dealt", "BM_GroupChange_100x100_Dealt");
        PrintRatio(reporter, "BM_GroupChange_100x100_Halves", "BM_FullRepaint_100x100");
    }
    benchmark::Shutdown();
    return 0;
}
