// Speed of the game window's painting on the offscreen platform. Every pointer movement repaints
// the whole window, so a full repaint (board and band) is measured against the floor: one copy
// of a prepared picture of the client area's size, the least any repaint can cost.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include "bench/BenchSupport.h"
#include "game/GameSettings.h"
#include "game/Random.h"
#include "ui/GameDlg.h"

namespace {

// Custom settings of columns × rows cells, or preset `scheme`.
void UseCustomBoard(int columns, int rows, int sizeIndex, int colors) {
    g_settings.scheme = kCustomScheme;
    g_settings.columns = columns;
    g_settings.rows = rows;
    g_settings.sizeIndex = sizeIndex;
    g_settings.cellSize = sizeIndex * 10 + 10;
    g_settings.colors = colors;
    g_settings.refill = 0;
    g_settings.shiftRight = 0;
}

void Deal(CGameDlg& window) {
    SeedRandom(2024);
    window.board.NewGame();
    window.UpdateLayout();
}

QImage ClientSizedImage(const CGameDlg& window) {
    return QImage(window.size(), QImage::Format_RGB32);
}

void FullRepaint(benchmark::State& state) {
    CGameDlg window;
    Deal(window);
    QImage target = ClientSizedImage(window);
    for (auto _ : state) {
        window.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}

void Floor(benchmark::State& state) {
    CGameDlg window;
    Deal(window);
    QImage target = ClientSizedImage(window);
    QImage prepared = ClientSizedImage(window);
    prepared.fill(Qt::darkGray);
    for (auto _ : state) {
        QPainter painter(&target);
        painter.drawImage(0, 0, prepared);
        painter.end();
        benchmark::DoNotOptimize(target.constBits());
    }
}

void BM_FullRepaint_100x100(benchmark::State& state) {
    UseCustomBoard(100, 100, 0, 5);
    FullRepaint(state);
}
BENCHMARK(BM_FullRepaint_100x100)->Unit(benchmark::kMicrosecond);

void BM_Floor_100x100(benchmark::State& state) {
    UseCustomBoard(100, 100, 0, 5);
    Floor(state);
}
BENCHMARK(BM_Floor_100x100)->Unit(benchmark::kMicrosecond);

void BM_FullRepaint_Preset9(benchmark::State& state) {
    g_settings.ApplyScheme(9);
    FullRepaint(state);
}
BENCHMARK(BM_FullRepaint_Preset9)->Unit(benchmark::kMicrosecond);

void BM_Floor_Preset9(benchmark::State& state) {
    g_settings.ApplyScheme(9);
    Floor(state);
}
BENCHMARK(BM_Floor_Preset9)->Unit(benchmark::kMicrosecond);

// The worst hover: one group covering the whole board, found again on every movement.
void BM_MouseMove_100x100_OneColour(benchmark::State& state) {
    UseCustomBoard(100, 100, 0, 1);
    CGameDlg window;
    Deal(window);
    QImage target = ClientSizedImage(window);
    const QPointF point(505, 505);
    for (auto _ : state) {
        QMouseEvent move(QEvent::MouseMove, point, window.mapToGlobal(point), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &move);
        window.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
    if (window.board.hoverPoints != 10000 * 9999) state.SkipWithError("no hover over the board");
}
BENCHMARK(BM_MouseMove_100x100_OneColour)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    // Painting is measured without a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const ScratchProfile profile("window_bench");
    if (!profile.ok()) return 1;

    {
        QApplication application(argc, argv);
        RecordingReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        PrintRatio(reporter, "BM_FullRepaint_100x100", "BM_Floor_100x100");
        PrintRatio(reporter, "BM_FullRepaint_Preset9", "BM_Floor_Preset9");
        PrintRatio(reporter, "BM_MouseMove_100x100_OneColour", "BM_Floor_100x100");
    }
    benchmark::Shutdown();
    return 0;
}
