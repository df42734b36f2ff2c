// The game window on a 1024 × 768 screen (offscreen, at device-pixel ratios 1 and 2): boards
// that fit are shown as they are, larger ones with their cells scaled down under a band of its
// own size, and the pointer follows the scale.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include "tests/ui/GameWindowFixture.h"
#include "tests/ui/PlayerActions.h"
#include "ui/SpriteSheets.h"
#include "ui/StatusBand.h"

namespace {

constexpr int kBandHeight = 40;

// 30 × 20 cells of 50 pixels: 1500 × 1040, too large for the screen either way.
const QByteArray kTooLargeProfile = CustomProfile(30, 20, 4);

// Colours 1 and 2 alternate, so no two neighbours match, except the vertical pairs of colour 3 at
// (12, 7–8) and (29, 18–19): removing one leaves a move.
void LayOnePair(CBoard& board) {
    for (int column = 0; column < g_settings.columns; ++column) {
        for (int row = 0; row < g_settings.rows; ++row) {
            board.SetCell(column, row, 1 + (column + row) % 2);
        }
    }
    board.SetCell(12, 7, 3);
    board.SetCell(12, 8, 3);
    board.SetCell(29, 18, 3);
    board.SetCell(29, 19, 3);
}

bool OnItsScreen(const QWidget& window) {
    return window.screen()->availableGeometry().contains(window.frameGeometry());
}

class ScaledBoardTest : public GameWindowTest {};

TEST_F(ScaledBoardTest, EveryPresetKeepsItsSizeAndLargerBoardsAreScaledToFit) {
    for (int scheme = 0; scheme < kSchemeCount; ++scheme) {
        SCOPED_TRACE(testing::Message() << "preset " << scheme);
        WriteProfile("[Ogolne]\r\nSchemat=" + QByteArray::number(scheme) + "\r\n");
        RunGame([&](CGameDlg& dialog) {
            const int cell = g_settings.cellSize;
            EXPECT_EQ(dialog.size(),
                      QSize(g_settings.columns * cell, g_settings.rows * cell + kBandHeight));
            EXPECT_TRUE(OnItsScreen(dialog));
        });
    }
    struct Case {
        int columns, rows, sizeIndex;
    };
    for (const Case& large : {Case{100, 100, 4}, Case{100, 100, 0}, Case{30, 20, 4},
                              Case{100, 10, 4}, Case{10, 100, 2}}) {
        SCOPED_TRACE(testing::Message()
                     << large.columns << "x" << large.rows << " of size " << large.sizeIndex);
        WriteProfile(CustomProfile(large.columns, large.rows, large.sizeIndex));
        RunGame([&](CGameDlg& dialog) {
            const int extent = CellExtent(dialog);
            ASSERT_GT(extent, 0);
            EXPECT_LT(extent, g_settings.cellSize);
            const int boardHeight = g_settings.rows * extent;
            EXPECT_EQ(dialog.height() - boardHeight, kBandHeight);
            EXPECT_TRUE(OnItsScreen(dialog));
            // Scaled no further than the screen needs: one pixel more per cell would not fit.
            const QRect area = dialog.screen()->availableGeometry();
            const QSize frame = dialog.frameGeometry().size() - dialog.size();
            const int larger = extent + 1;
            EXPECT_TRUE(g_settings.columns * larger + frame.width() > area.width() ||
                        g_settings.rows * larger + kBandHeight + frame.height() > area.height());
        });
    }
}

// Each cell shows its ball's sprite resized to the cell, where the pointer finds that cell: the
// first and last pixel of a cell hit it, the pixels just outside hit its neighbours.
TEST_F(ScaledBoardTest, HoverAndClicksReachTheCellDrawnUnderThePointer) {
    WriteProfile(kTooLargeProfile);
    RunGame([&](CGameDlg& dialog) {
        const int extent = CellExtent(dialog);
        ASSERT_GT(extent, 0);
        ASSERT_LT(extent, g_settings.cellSize);
        LayOnePair(dialog.board);
        dialog.repaint();

        const int ratio = qRound(dialog.devicePixelRatio());
        const int pixels = extent * ratio;
        const QImage* sheet = SpriteSheet(g_settings.sizeIndex, ratio);
        ASSERT_NE(sheet, nullptr);
        const int own = g_settings.cellSize * ratio;
        for (QPoint cell : {QPoint(12, 7), QPoint(12, 8), QPoint(11, 7), QPoint(29, 19)}) {
            const int colour = dialog.board.GetCell(cell.x(), cell.y());
            QImage sprite =
                sheet->copy((colour - 1) * own, 0, own, own)
                    .scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            sprite.setDevicePixelRatio(1);
            EXPECT_EQ(Shown(dialog).copy(cell.x() * pixels, cell.y() * pixels, pixels, pixels),
                      sprite)
                << cell.x() << "," << cell.y();
        }

        const QPoint pairTop(12 * extent, 7 * extent);
        const QPoint pairEnd(13 * extent - 1, 9 * extent - 1);
        struct Step {
            QPoint point;
            int points;
        };
        const std::vector<Step> steps = {
            {pairTop, 2},
            {pairEnd, 2},
            {pairTop + QPoint(-1, 0), 0},
            {pairTop + QPoint(0, -1), 0},
            {pairEnd + QPoint(1, 0), 0},
            {pairEnd + QPoint(0, 1), 0},
            {pairTop + QPoint(extent / 2, extent), 2},
        };
        QWindow* window = dialog.windowHandle();
        for (const Step& step : steps) {
            QTest::mouseMove(window, step.point);
            ProcessEvents();
            EXPECT_EQ(dialog.board.hoverPoints, step.points)
                << step.point.x() << "," << step.point.y();
        }
        // A click just outside the pair plays nothing; on the pair's last pixel it removes it.
        QTest::mouseClick(window, Qt::LeftButton, {}, pairEnd + QPoint(1, 0));
        ProcessEvents();
        EXPECT_EQ(dialog.board.total, 0);
        QTest::mouseClick(window, Qt::LeftButton, {}, pairEnd);
        ProcessEvents();
        EXPECT_EQ(dialog.board.total, 2);
        EXPECT_EQ(dialog.board.GetCell(12, 0), 0);
        EXPECT_EQ(dialog.board.GetCell(12, 1), 0);
        EXPECT_EQ(Shown(dialog), FullRender(dialog));
    });
    EXPECT_TRUE(boxes.seen.empty());
}

// A pointer movement repaints the scaled band, and the scaled cells of the group it outlines or
// leaves; a repaint of any part of the window paints all it reaches: the window always looks as
// after a full repaint.
TEST_F(ScaledBoardTest, PartialRepaintsLeaveThePictureOfAFullRepaint) {
    WriteProfile(kTooLargeProfile);
    RunGame([&](CGameDlg& dialog) {
        const int extent = CellExtent(dialog);
        ASSERT_GT(extent, 0);
        LayOnePair(dialog.board);
        dialog.repaint();
        PaintCounter paints(dialog);
        const int boardHeight = g_settings.rows * extent;
        const QRegion band(0, boardHeight, dialog.width(), dialog.height() - boardHeight);
        const QRegion pair(12 * extent, 7 * extent, extent, 2 * extent);
        struct Step {
            QPoint point;
            QRegion painted;
        };
        for (const Step& step :
             {Step{QPoint(12 * extent, 7 * extent), band + pair},
              Step{QPoint(12 * extent + 3, 9 * extent - 1), band}, Step{QPoint(1, 1), band + pair},
              Step{QPoint(dialog.width() / 2, boardHeight + 2), band},
              Step{QPoint(12 * extent + 3, 9 * extent - 1), band + pair}}) {
            SCOPED_TRACE(testing::Message() << step.point.x() << "," << step.point.y());
            paints.Reset();
            QTest::mouseMove(dialog.windowHandle(), step.point);
            ProcessEvents();
            EXPECT_GT(paints.count, 0);
            EXPECT_EQ(paints.painted, step.painted);
            EXPECT_EQ(Shown(dialog), FullRender(dialog));
        }

        const std::vector<QRect> parts = {
            {5, 5, 1, 1},
            {extent - 1, 3, 2, 4},                        // across two columns' edge
            {3, 2 * extent - 2, 4, 3},                    // across two rows' edge
            {23, 17, 3 * extent + 7, 2 * extent + 5},     // no cell whole
            {0, boardHeight - 3, dialog.width(), 6},      // last row and top of the band
            {dialog.width() - 2, 0, 2, dialog.height()},  // the right edge, band included
        };
        for (const QRect& part : parts) {
            SCOPED_TRACE(testing::Message() << part.x() << "," << part.y() << " " << part.width()
                                            << "x" << part.height());
            dialog.repaint();
            const QImage before = Shown(dialog);
            for (int column = 0; column < g_settings.columns; ++column) {
                for (int row = 0; row < g_settings.rows; ++row) {
                    dialog.board.SetCell(column, row, dialog.board.GetCell(column, row) % 3 + 1);
                }
            }
            ++dialog.board.total;
            dialog.update(part);
            ProcessEvents();
            const QImage after = FullRender(dialog);
            const int ratio = qRound(dialog.devicePixelRatio());
            const QRect devicePart(part.topLeft() * ratio, part.size() * ratio);
            QImage expected = before;
            QPainter(&expected).drawImage(devicePart.topLeft(), after, devicePart);
            EXPECT_EQ(Shown(dialog), expected);
        }
    });
}

// However small the cells, the band keeps its 40 pixels and its texts their usual size and
// places: the score line centred at its top, the points at its left over it, the key help 20
// pixels down; grey on black.
TEST_F(ScaledBoardTest, TheBandKeepsItsHeightAndTextSize) {
    for (const QByteArray& profile : {kTooLargeProfile, CustomProfile(100, 100, 4)}) {
        WriteProfile(profile);
        RunGame([&](CGameDlg& dialog) {
            const int extent = CellExtent(dialog);
            ASSERT_GT(extent, 0);
            ASSERT_LT(extent, g_settings.cellSize);
            SCOPED_TRACE(testing::Message() << g_settings.columns << " columns of " << extent);
            const int boardHeight = g_settings.rows * extent;
            ASSERT_EQ(dialog.height(), boardHeight + kBandHeight);
            LayOnePair(dialog.board);
            QTest::mouseMove(dialog.windowHandle(), QPoint(12 * extent, 7 * extent));
            ProcessEvents();
            ASSERT_EQ(dialog.board.hoverPoints, 2);
            const QImage window = dialog.grab().toImage().convertToFormat(QImage::Format_RGB32);
            const int ratio = qRound(dialog.devicePixelRatio());
            const QFontMetrics metrics(QApplication::font());
            std::vector<uint32_t> counts;
            dialog.board.CountColors(counts);
            // Antialiased text on a screen of ratio 2 reaches a pixel further on each side.
            const auto across = [&](int width) { return width * ratio + 2; };
            const int width = dialog.width() * ratio;
            const int scoreWidth = across(metrics.horizontalAdvance(ScoreLine(0, true, counts)));
            const int pointsWidth = across(metrics.horizontalAdvance(PointsText(2)));
            ASSERT_LT(pointsWidth, (width - scoreWidth) / 2);
            ExpectBandTextsInTheirPlaces(
                window, {.top = boardHeight * ratio,
                         .lineHeight = across(metrics.height()),
                         .helpTop = 20 * ratio - 1,
                         .helpBottom = across(20 + metrics.height()),
                         .width = width,
                         .scoreWidth = scoreWidth,
                         .pointsWidth = pointsWidth,
                         .helpWidth = across(metrics.horizontalAdvance(HelpLine()))});
        });
    }
}

// New settings grow the window from its top-left corner, which stays unless the window would
// reach off the screen; then it moves just enough to lie on it.
TEST_F(ScaledBoardTest, ALargerBoardKeepsTheWindowOnItsScreen) {
    struct Case {
        QPoint corner;  // the frame's top-left corner before
        bool stays;
    };
    for (const Case& testCase : {Case{{10, 10}, true}, Case{{600, 300}, false}, Case{{0, 0}, true},
                                 Case{{620, 20}, false}}) {
        SCOPED_TRACE(testing::Message() << testCase.corner.x() << "," << testCase.corner.y());
        g_settings = GameSettings{};
        WriteProfile("[Ogolne]\r\nSchemat=3\r\n");
        RunGame([&](CGameDlg& dialog) {
            const QRect area = dialog.screen()->availableGeometry();
            dialog.move(area.topLeft() + testCase.corner);
            ProcessEvents();
            ASSERT_EQ(dialog.frameGeometry().topLeft(), area.topLeft() + testCase.corner);
            for (int scheme : {9, -1}) {
                if (scheme >= 0) {
                    g_settings.ApplyScheme(scheme);
                } else {
                    g_settings.scheme = kCustomScheme;
                    g_settings.columns = 100;
                    g_settings.rows = 100;
                }
                // As the settings dialog's OK does: the new layout, then a deal for the new board.
                dialog.UpdateLayout();
                dialog.StartNewGame();
                ProcessEvents();
                EXPECT_TRUE(OnItsScreen(dialog)) << scheme;
            }
            if (testCase.stays) {
                EXPECT_EQ(dialog.frameGeometry().topLeft(), area.topLeft() + testCase.corner);
            }
        });
    }
}

}  // namespace

// The test screens: the primary one of 1024 × 768 and a smaller one of 640 × 480 to its right.
TEST_F(ScaledBoardTest, TheWindowFitsAnewOnTheScreenItMovesTo) {
    WriteProfile("[Ogolne]\r\nSchemat=9\r\n");
    RunGame([&](CGameDlg& dialog) {
        const QSize natural(720, 520);
        ASSERT_EQ(dialog.size(), natural);
        const QList<QScreen*> screens = QGuiApplication::screens();
        ASSERT_EQ(screens.size(), 2);
        for (QScreen* screen : {screens[1], screens[0]}) {
            SCOPED_TRACE(screen->name().toStdString());
            dialog.move(screen->availableGeometry().topLeft() + QPoint(10, 10));
            ProcessEvents();
            ASSERT_EQ(dialog.screen(), screen);
            ASSERT_EQ(dialog.windowHandle()->screen(), screen);
            EXPECT_TRUE(OnItsScreen(dialog));
            const bool fits = screen->availableGeometry().height() > natural.height();
            EXPECT_EQ(dialog.size() == natural, fits) << dialog.width() << "x" << dialog.height();
        }
    });
}

// On a screen of device-pixel ratio 2 the pointer can stand between two window pixels; it still
// finds the cell drawn under it, also in the last half pixel of a cell.
TEST_F(ScaledBoardTest, PositionsBetweenWindowPixelsFindTheCellDrawnThere) {
    WriteProfile(kTooLargeProfile);
    RunGame([&](CGameDlg& dialog) {
        const int extent = CellExtent(dialog);
        ASSERT_GT(extent, 0);
        LayOnePair(dialog.board);
        struct Step {
            QPointF position;
            int points;
        };
        const std::vector<Step> steps = {
            {{12 * extent - 0.5, 7 * extent + 1.0}, 0},  // the last half pixel left of the pair
            {{12 * extent + 0.5, 7 * extent - 0.5}, 0},  // and above it
            {{13 * extent - 0.5, 9 * extent - 0.5}, 2},  // the pair's last half pixel
            {{12 * extent + 0.5, 7 * extent + 0.5}, 2},
        };
        for (const Step& step : steps) {
            QMouseEvent move(QEvent::MouseMove, step.position, dialog.mapToGlobal(step.position),
                             Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(&dialog, &move);
            EXPECT_EQ(dialog.board.hoverPoints, step.points)
                << step.position.x() << "," << step.position.y();
        }
        QMouseEvent press(QEvent::MouseButtonPress, steps[0].position,
                          dialog.mapToGlobal(steps[0].position), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&dialog, &press);
        EXPECT_EQ(dialog.board.total, 0);
    });
}
