// What the game window draws over the balls and how it plays without a mouse: the outline of the
// group under the pointer or the cursor, the cursor with the arrows and Space, the marks that K
// puts on the balls and the palette that P switches to.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWindow>
#include <functional>
#include <vector>

#include "tests/ui/GameWindowFixture.h"
#include "tests/ui/PaintCounter.h"
#include "tests/ui/PlayerActions.h"
#include "ui/BallSymbols.h"
#include "ui/BoardMarks.h"
#include "ui/SpriteSheets.h"

namespace {

using CellList = std::vector<QPoint>;

// 13 balls of colour 3 in a ring around the lone ball at (7, 6), along the right and bottom edges,
// with an arm going up from (6, 5): outer and inner corners, a hole, and the board's edge.
const CellList kRingGroup = {{6, 3}, {6, 4}, {6, 5}, {7, 5}, {8, 5}, {9, 5}, {6, 6},
                             {8, 6}, {9, 6}, {6, 7}, {7, 7}, {8, 7}, {9, 7}};
const CellList kPair = {{1, 2}, {1, 3}};

// Colours 1 and 2 alternate so that no two neighbours match, then the ring group and the pair;
// the top-left cell is empty.
void LayRingAndPair(CBoard& board) {
    for (int column = 0; column < g_settings.columns; ++column) {
        for (int row = 0; row < g_settings.rows; ++row) {
            board.SetCell(column, row, 1 + (column + row) % 2);
        }
    }
    for (const CellList* group : {&kRingGroup, &kPair}) {
        for (QPoint cell : *group) board.SetCell(cell.x(), cell.y(), 3);
    }
    board.SetCell(0, 0, 0);
}

QRegion CellsRegion(const CellList& cells, int extent = g_settings.cellSize) {
    QRegion region;
    for (QPoint cell : cells) region += CellRect(cell.x(), cell.y(), extent);
    return region;
}

void Press(CGameDlg& dialog, Qt::Key key, int repeats = 0,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWindow* window = dialog.windowHandle();
    QTest::simulateEvent(window, true, key, modifiers, QString(), false);
    for (int repeat = 0; repeat < repeats; ++repeat) {
        QTest::simulateEvent(window, true, key, modifiers, QString(), true);
    }
    QTest::simulateEvent(window, false, key, modifiers, QString(), false);
    ProcessEvents();
}

void MovePointer(CGameDlg& dialog, QPoint point) {
    QTest::mouseMove(dialog.windowHandle(), point);
    ProcessEvents();
}

// Compares the board part of two pictures of the window in device pixels, its cells as wide as
// the board spans the window, scaled down or not: every pixel inside the group and no further
// than the outline's width from a pixel outside it (another cell, or off the board) has the
// outline's colour; every other pixel is as in `plain`. Pixels in `skip` are left out.
void ExpectOutlineOf(const CellList& group, const QImage& plain, const QImage& shown, int ratio,
                     const QRect& skip = QRect()) {
    const int cell = shown.width() / g_settings.columns;
    const int width = OutlineWidth(cell / ratio) * ratio;
    const int boardWidth = g_settings.columns * cell;
    const int boardHeight = g_settings.rows * cell;
    std::vector<bool> groupCells(static_cast<std::size_t>(g_settings.columns) * g_settings.rows,
                                 false);
    for (QPoint member : group) groupCells[member.y() * g_settings.columns + member.x()] = true;
    auto inGroup = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= boardWidth || y >= boardHeight) return false;
        return bool(groupCells[(y / cell) * g_settings.columns + x / cell]);
    };
    auto nearOutside = [&](int x, int y) {
        for (int dy = -width; dy <= width; ++dy) {
            for (int dx = -width; dx <= width; ++dx) {
                if (!inGroup(x + dx, y + dy)) return true;
            }
        }
        return false;
    };
    int wrong = 0;
    QPoint firstWrong;
    for (int y = 0; y < boardHeight; ++y) {
        for (int x = 0; x < boardWidth; ++x) {
            if (skip.contains(x, y)) continue;
            const bool outlined = inGroup(x, y) && nearOutside(x, y);
            const QRgb expected = outlined ? kOutlineColour : plain.pixel(x, y);
            if (shown.pixel(x, y) == expected) continue;
            if (wrong++ == 0) firstWrong = QPoint(x, y);
        }
    }
    EXPECT_EQ(wrong, 0) << "pixels off the outline, the first at " << firstWrong.x() << ","
                        << firstWrong.y();
}

// Where the picture has the cursor's colour, in device pixels.
QRect CursorColourBounds(const QImage& picture) {
    QRect bounds;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.pixel(x, y) == kCursorColour) bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// The pictures run again on a screen of device-pixel ratio 2.
class MarksPictureTest : public GameWindowTest {};

TEST_F(MarksPictureTest, TheOutlineRunsAlongTheBorderOfTheGroupUnderThePointer) {
    WriteProfile(kSmallCustomProfile);
    RunGame([&](CGameDlg& dialog) {
        LayRingAndPair(dialog.board);
        MovePointer(dialog, QPoint(250, 420));
        dialog.repaint();
        const int ratio = qRound(dialog.devicePixelRatio());
        const QImage plain = FullRender(dialog);
        PaintCounter paints(dialog);
        const QRegion band(0, 400, 500, 40);
        const QRegion ring = CellsRegion(kRingGroup);
        const QRegion pair = CellsRegion(kPair);
        struct Step {
            const char* what;
            QPoint point;
            CellList outlined;
            int points;
            QRegion painted;
        };
        const std::vector<Step> steps = {
            {"onto the ring", Centre(7, 7), kRingGroup, 156, band + ring},
            {"along the ring", Centre(6, 3) + QPoint(-20, 20), kRingGroup, 156, band},
            {"onto the pair", Centre(1, 3), kPair, 2, band + ring + pair},
            {"onto the lone ball in the ring", Centre(7, 6), {}, 0, band + pair},
            {"into the empty cell", Centre(0, 0), {}, 0, band},
            {"back onto the ring", Centre(9, 5), kRingGroup, 156, band + ring},
            {"over the band", QPoint(250, 420), {}, 0, band + ring},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(testing::Message() << step.what << " at ratio " << ratio);
            paints.Reset();
            MovePointer(dialog, step.point);
            EXPECT_EQ(dialog.board.hoverPoints, step.points);
            EXPECT_EQ(paints.painted, step.painted);
            const QImage shown = Shown(dialog);
            EXPECT_EQ(shown, FullRender(dialog));
            ExpectOutlineOf(step.outlined, plain, shown, ratio);
        }
    });
}

// The pointer's outline goes when the pointer leaves the window, and only the group's cells are
// repainted: the band keeps the points. The cursor's outline stays, as the cursor does.
TEST_F(MarksPictureTest, LeavingTheWindowTakesThePointersOutlineAndLeavesThePoints) {
    WriteProfile(kSmallCustomProfile);
    RunGame([&](CGameDlg& dialog) {
        LayRingAndPair(dialog.board);
        MovePointer(dialog, QPoint(250, 420));
        dialog.repaint();
        const QImage plain = FullRender(dialog);
        const int ratio = qRound(dialog.devicePixelRatio());
        const auto leave = [&] {
            QEvent event(QEvent::Leave);
            QApplication::sendEvent(&dialog, &event);
            ProcessEvents();
        };
        MovePointer(dialog, Centre(7, 7));
        ExpectOutlineOf(kRingGroup, plain, Shown(dialog), ratio);
        PaintCounter paints(dialog);
        leave();
        EXPECT_EQ(paints.painted, CellsRegion(kRingGroup));
        EXPECT_EQ(dialog.board.hoverPoints, 156);
        EXPECT_EQ(Shown(dialog), FullRender(dialog));
        ExpectOutlineOf({}, plain, Shown(dialog), ratio);

        for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Right}) {
            Press(dialog, key);
        }
        ASSERT_EQ(dialog.CursorCell(), QPoint(1, 2));
        leave();
        const QRect cursorCell = InDevicePixels(dialog, CellRect(1, 2));
        EXPECT_EQ(Shown(dialog), FullRender(dialog));
        ExpectOutlineOf(kPair, plain, Shown(dialog), ratio, cursorCell);
        EXPECT_EQ(dialog.board.hoverPoints, 2);
    });
}

// The cursor's frame shows on its cell alone, and every partial repaint that the keys and the
// pointer cause leaves the picture of a full one.
TEST_F(MarksPictureTest, KeysAndPointerLeaveThePictureOfAFullRepaint) {
    WriteProfile(kSmallCustomProfile);
    RunGame([&](CGameDlg& dialog) {
        LayRingAndPair(dialog.board);
        MovePointer(dialog, QPoint(250, 420));
        dialog.repaint();
        const QImage plain = FullRender(dialog);
        const int ratio = qRound(dialog.devicePixelRatio());
        struct Step {
            const char* what;
            std::function<void()> act;
            CellList outlined;
        };
        const std::vector<Step> steps = {
            {"first arrow", [&] { Press(dialog, Qt::Key_Down); }, {}},
            {"down onto the pair", [&] { Press(dialog, Qt::Key_Down, 1); }, {}},
            {"right onto the pair", [&] { Press(dialog, Qt::Key_Right); }, kPair},
            {"down the pair", [&] { Press(dialog, Qt::Key_Down); }, kPair},
            {"right to the ring's arm", [&] { Press(dialog, Qt::Key_Right, 4); }, kRingGroup},
            {"the pointer onto the pair", [&] { MovePointer(dialog, Centre(1, 2)); }, kPair},
            {"back to the cursor", [&] { Press(dialog, Qt::Key_Up); }, kRingGroup},
            {"Space on the ring", [&] { Press(dialog, Qt::Key_Space); }, {}},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(testing::Message() << step.what << " at ratio " << ratio);
            step.act();
            const QImage shown = Shown(dialog);
            EXPECT_EQ(shown, FullRender(dialog));
            const QPoint cursor = dialog.CursorCell();
            const QRect cursorCell = dialog.CursorShown()
                                         ? InDevicePixels(dialog, CellRect(cursor.x(), cursor.y()))
                                         : QRect();
            const QRect yellow = CursorColourBounds(shown);
            EXPECT_EQ(yellow.isEmpty(), cursorCell.isEmpty());
            if (!yellow.isEmpty()) {
                EXPECT_TRUE(cursorCell.contains(yellow)) << cursor.x() << "," << cursor.y();
            }
            if (dialog.board.total == 0) {
                ExpectOutlineOf(step.outlined, plain, shown, ratio, cursorCell);
            }
        }
        EXPECT_EQ(dialog.board.total, 156);
    });
}

// 20 colours on the board: K puts every ball's mark on it at once, and K again takes them all off.
TEST_F(MarksPictureTest, KShowsAMarkOnEveryBallAndAgainGivesBackThePlainBoard) {
    WriteProfile(kSmallCustomProfile);
    RunGame([&](CGameDlg& dialog) {
        g_settings.colors = 20;
        for (int colour = 1; colour <= 20; ++colour) {
            dialog.board.SetCell((colour - 1) % 10, (colour - 1) / 10, colour);
        }
        dialog.board.SetCell(0, 2, 0);
        dialog.repaint();
        const int ratio = qRound(dialog.devicePixelRatio());
        const QImage plain = Shown(dialog);
        const int cell = g_settings.cellSize * ratio;
        const QImage* marked = SymbolSheet(SpriteSheet(g_settings.sizeIndex, ratio), cell);
        ASSERT_NE(marked, nullptr);

        Press(dialog, Qt::Key_K);
        EXPECT_EQ(g_settings.symbols, 1);
        const QImage shown = Shown(dialog);
        EXPECT_EQ(shown, FullRender(dialog));
        for (int colour = 1; colour <= 20; ++colour) {
            SCOPED_TRACE(testing::Message() << "colour " << colour << " at ratio " << ratio);
            const QRect ball =
                InDevicePixels(dialog, CellRect((colour - 1) % 10, (colour - 1) / 10));
            const QRect sprite((colour - 1) % 10 * cell, (colour - 1) / 10 * cell, cell, cell);
            EXPECT_EQ(shown.copy(ball), marked->copy(sprite));
            EXPECT_NE(shown.copy(ball), plain.copy(ball));
        }
        const QRect empty = InDevicePixels(dialog, CellRect(0, 2));
        EXPECT_EQ(shown.copy(empty), plain.copy(empty));
        const QRect band = InDevicePixels(dialog, QRect(0, 400, 500, 40));
        EXPECT_EQ(shown.copy(band), plain.copy(band));

        Press(dialog, Qt::Key_K);
        EXPECT_EQ(g_settings.symbols, 0);
        EXPECT_EQ(Shown(dialog), plain);
    });
}

// 30 × 20 cells of 50 pixels: too large for the test screens, so shown scaled down.
const QByteArray kScaledProfile = CustomProfile(30, 20, 4);

// On a board scaled down to fit the screen the outline and the cursor lie on the cells as drawn,
// each pointer movement and key repaints exactly the cells whose picture changed, and Space plays
// the cell under the cursor.
TEST_F(MarksPictureTest, OnAScaledBoardTheMarksLieOnTheCellsAsDrawn) {
    WriteProfile(kScaledProfile);
    RunGame([&](CGameDlg& dialog) {
        const int extent = CellExtent(dialog);
        ASSERT_GT(extent, 0);
        ASSERT_LT(extent, g_settings.cellSize);
        LayRingAndPair(dialog.board);
        const int boardHeight = g_settings.rows * extent;
        const QPoint overBand(dialog.width() / 2, boardHeight + 2);
        MovePointer(dialog, overBand);
        dialog.repaint();
        const int ratio = qRound(dialog.devicePixelRatio());
        const QImage plain = FullRender(dialog);
        PaintCounter paints(dialog);
        const QRegion band(0, boardHeight, dialog.width(), dialog.height() - boardHeight);
        const QRegion ring = CellsRegion(kRingGroup, extent);
        const QRegion pair = CellsRegion(kPair, extent);
        struct Step {
            const char* what;
            QPoint point;
            CellList outlined;
            int points;
            QRegion painted;
        };
        const std::vector<Step> steps = {
            {"onto the ring's first pixel", CellRect(6, 3, extent).topLeft(), kRingGroup, 156,
             band + ring},
            {"to the ring's last pixel", CellRect(9, 7, extent).bottomRight(), kRingGroup, 156,
             band},
            {"just right of the ring's arm",
             CellRect(6, 3, extent).topRight() + QPoint(1, 0),
             {},
             0,
             band + ring},
            {"onto the pair", Centre(1, 3, extent), kPair, 2, band + pair},
            {"just below the pair",
             CellRect(1, 3, extent).bottomLeft() + QPoint(0, 1),
             {},
             0,
             band + pair},
            {"back onto the pair's last pixel", CellRect(1, 3, extent).bottomRight(), kPair, 2,
             band + pair},
            {"over the band", overBand, {}, 0, band + pair},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(testing::Message() << step.what << " at ratio " << ratio);
            paints.Reset();
            MovePointer(dialog, step.point);
            EXPECT_EQ(dialog.board.hoverPoints, step.points);
            EXPECT_EQ(paints.painted, step.painted);
            const QImage shown = Shown(dialog);
            EXPECT_EQ(shown, FullRender(dialog));
            ExpectOutlineOf(step.outlined, plain, shown, ratio);
        }

        // The cursor from the top-left cell to (6, 2), a lone ball, then down onto the ring's arm.
        Press(dialog, Qt::Key_Right, 6);
        Press(dialog, Qt::Key_Down, 1);
        ASSERT_EQ(dialog.CursorCell(), QPoint(6, 2));
        paints.Reset();
        Press(dialog, Qt::Key_Down);
        ASSERT_EQ(dialog.CursorCell(), QPoint(6, 3));
        EXPECT_EQ(dialog.board.hoverPoints, 156);
        EXPECT_EQ(paints.painted, band + CellRect(6, 2, extent) + ring);
        QImage shown = Shown(dialog);
        EXPECT_EQ(shown, FullRender(dialog));
        const QRect cursorCell = InDevicePixels(dialog, CellRect(6, 3, extent));
        const QRect yellow = CursorColourBounds(shown);
        ASSERT_FALSE(yellow.isEmpty());
        EXPECT_TRUE(cursorCell.contains(yellow));
        ExpectOutlineOf(kRingGroup, plain, shown, ratio, cursorCell);

        Press(dialog, Qt::Key_Space);
        EXPECT_EQ(dialog.board.total, 156);
        EXPECT_EQ(dialog.board.GetCell(1, 3), 3);
        EXPECT_EQ(Shown(dialog), FullRender(dialog));
    });
}

// K on a scaled board: each ball shows its plain sprite, resized to the cell, with its mark drawn
// at that size over it; K again gives back the plain board.
TEST_F(MarksPictureTest, KOnAScaledBoardMarksTheBallsAsDrawn) {
    WriteProfile(kScaledProfile);
    RunGame([&](CGameDlg& dialog) {
        const int extent = CellExtent(dialog);
        ASSERT_GT(extent, 0);
        ASSERT_LT(extent, g_settings.cellSize);
        LayRingAndPair(dialog.board);
        dialog.repaint();
        const int ratio = qRound(dialog.devicePixelRatio());
        const QImage plain = Shown(dialog);

        Press(dialog, Qt::Key_K);
        const QImage shown = Shown(dialog);
        EXPECT_EQ(shown, FullRender(dialog));
        for (QPoint cell : {QPoint(1, 0), QPoint(2, 0), QPoint(6, 3), QPoint(29, 19)}) {
            const int colour = dialog.board.GetCell(cell.x(), cell.y());
            SCOPED_TRACE(testing::Message() << "colour " << colour << " at ratio " << ratio);
            const QRect ball = InDevicePixels(dialog, CellRect(cell.x(), cell.y(), extent));
            QImage expected = plain.copy(ball);
            QPainter painter(&expected);
            DrawSymbol(painter, colour, expected.rect());
            painter.end();
            EXPECT_EQ(shown.copy(ball), expected);
            EXPECT_NE(shown.copy(ball), plain.copy(ball));
        }

        Press(dialog, Qt::Key_K);
        EXPECT_EQ(Shown(dialog), plain);
    });
}

// 100 × 100 balls on a screen of 1024 × 768: cells of 7 window pixels. K marks the first five
// colours there in sharp white and black, drawn at the cell's size rather than shrunk, and leaves
// the others plain, unless the screen has pixels enough for every mark.
TEST_F(MarksPictureTest, KOnTheSmallestCellsMarksWhatStaysApart) {
    WriteProfile(CustomProfile(100, 100, 4));
    RunGame([&](CGameDlg& dialog) {
        const int extent = CellExtent(dialog);
        ASSERT_EQ(extent, 7);
        g_settings.colors = kSpriteCount;
        for (int colour = 1; colour <= kSpriteCount; ++colour) {
            dialog.board.SetCell(colour - 1, 0, colour);
        }
        dialog.repaint();
        const int ratio = qRound(dialog.devicePixelRatio());
        const int pixels = extent * ratio;
        const QImage plain = Shown(dialog);

        Press(dialog, Qt::Key_K);
        const QImage shown = Shown(dialog);
        EXPECT_EQ(shown, FullRender(dialog));
        for (int colour = 1; colour <= kSpriteCount; ++colour) {
            SCOPED_TRACE(testing::Message() << "colour " << colour << " at ratio " << ratio);
            const QRect ball = InDevicePixels(dialog, CellRect(colour - 1, 0, extent));
            QImage expected = plain.copy(ball);
            QPainter painter(&expected);
            DrawSymbol(painter, colour, expected.rect());
            painter.end();
            EXPECT_EQ(shown.copy(ball), expected);
            const bool marked = colour <= kSmallCellMarks || pixels >= kSmallCellPixels;
            EXPECT_EQ(shown.copy(ball) != plain.copy(ball), marked);
        }
    });
}

// A mark drawn alone on a grey cell of `pixels`, where it shows what it covers.
constexpr QRgb kGrey = 0xFF808080;

QImage MarkAlone(int colour, int pixels) {
    QImage mark(pixels, pixels, QImage::Format_RGB32);
    mark.fill(kGrey);
    QPainter painter(&mark);
    DrawSymbol(painter, colour, mark.rect());
    return mark;
}

bool IsLight(QRgb pixel) { return pixel == 0xFFFFFFFF; }

// Pixels light in one mark and not in the other.
int LightPixelsApart(const QImage& first, const QImage& second) {
    int apart = 0;
    for (int y = 0; y < first.height(); ++y) {
        for (int x = 0; x < first.width(); ++x) {
            if (IsLight(first.pixel(x, y)) != IsLight(second.pixel(x, y))) ++apart;
        }
    }
    return apart;
}

// Pixels of the cell that the mark, rim included, takes from the ball; none other than the
// mark's white and black.
int CoveredPixels(const QImage& mark) {
    int covered = 0;
    for (int y = 0; y < mark.height(); ++y) {
        for (int x = 0; x < mark.width(); ++x) {
            const QRgb pixel = mark.pixel(x, y);
            if (pixel == kGrey) continue;
            ++covered;
            EXPECT_TRUE(IsLight(pixel) || pixel == 0xFF000000)
                << "a blurred pixel at " << x << "," << y;
        }
    }
    return covered;
}

// Cell sizes as the window shows them: 7 pixels on the largest boards scaled down, the ball
// sizes, and 100 for balls of 50 on a screen of ratio 2. Every two colours that have marks at a
// size differ in at least `apart` light pixels; from 20 pixels on a mark leaves two thirds of its
// cell to the ball's colour; below 10 only the first five colours keep a mark.
TEST(BallSymbols, EveryTwoMarksStayApartAndLeaveTheColourShowing) {
    struct Size {
        int pixels;
        int marks;
        int apart;
    };
    const std::vector<Size> sizes = {{7, 5, 8},    {9, 5, 8},    {10, 20, 10}, {15, 20, 10},
                                     {20, 20, 10}, {30, 20, 10}, {50, 20, 10}, {100, 20, 10}};
    for (const Size& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.pixels << " pixels");
        std::vector<QImage> marks;
        for (int colour = 1; colour <= kSpriteCount; ++colour) {
            marks.push_back(MarkAlone(colour, size.pixels));
            const int covered = CoveredPixels(marks.back());
            EXPECT_EQ(covered > 0, colour <= size.marks) << "colour " << colour;
            if (size.pixels >= 20) {
                EXPECT_LE(covered * 3, size.pixels * size.pixels) << "colour " << colour;
            }
        }
        for (int first = 0; first < size.marks; ++first) {
            for (int second = first + 1; second < size.marks; ++second) {
                EXPECT_GE(LightPixelsApart(marks[first], marks[second]), size.apart)
                    << "colours " << first + 1 << " and " << second + 1;
            }
        }
    }
}

// The marked sheet is the sheet with each ball's mark drawn over its sprite, at every ball size,
// both ratios and in both palettes.
TEST(BallSymbols, TheMarkedSheetIsEverySpriteWithItsMark) {
    for (int sizeIndex = 0; sizeIndex < 5; ++sizeIndex) {
        for (int scale : {1, 2}) {
            for (Palette palette : {Palette::Usual, Palette::ColourBlind}) {
                const int pixels = CellSizeOf(sizeIndex) * scale;
                SCOPED_TRACE(testing::Message() << pixels << " pixels, palette " << int(palette));
                const QImage* sprites = SpriteSheet(sizeIndex, scale, palette);
                ASSERT_NE(sprites, nullptr);
                const QImage* marked = SymbolSheet(sprites, pixels);
                ASSERT_NE(marked, nullptr);
                ASSERT_EQ(marked->size(), sprites->size());
                for (int colour = 1; colour <= kSpriteCount; ++colour) {
                    const QRect cell((colour - 1) % kSpriteColumns * pixels,
                                     (colour - 1) / kSpriteColumns * pixels, pixels, pixels);
                    QImage expected = sprites->copy(cell);
                    expected.setDevicePixelRatio(1);
                    QPainter painter(&expected);
                    DrawSymbol(painter, colour, expected.rect());
                    painter.end();
                    EXPECT_EQ(marked->copy(cell), expected) << "colour " << colour;
                    EXPECT_NE(marked->copy(cell), sprites->copy(cell)) << "colour " << colour;
                }
            }
        }
    }
    EXPECT_EQ(SymbolSheet(nullptr, 50), nullptr);
}

// The player's choice is kept when the window closes with Yes, and the next start shows it.
TEST_F(GameWindowTest, TheSymbolsChoiceIsKeptForTheNextStart) {
    struct Run {
        int pressesOfK;
        int symbolsAtStart;
        const char* stored;
    };
    const std::vector<Run> runs = {
        {1, 0, "Symbole=1"}, {0, 1, "Symbole=1"}, {3, 1, "Symbole=0"}, {0, 0, "Symbole=0"}};
    for (const Run& run : runs) {
        SCOPED_TRACE(run.stored);
        g_settings = GameSettings{};  // a new start of the program
        boxes.Answer(QMessageBox::Yes);
        RunGame([&](CGameDlg& dialog) {
            EXPECT_EQ(g_settings.symbols, run.symbolsAtStart);
            dialog.board.SetCell(0, 0, 2);
            const QImage* plain = SpriteSheet(g_settings.sizeIndex, 1);
            const QImage* sheet =
                run.symbolsAtStart != 0 ? SymbolSheet(plain, g_settings.cellSize) : plain;
            ASSERT_NE(sheet, nullptr);
            const QImage window = dialog.grab().toImage().convertToFormat(QImage::Format_RGB32);
            const int cell = g_settings.cellSize;
            EXPECT_EQ(window.copy(CellRect(0, 0)), sheet->copy(cell, 0, cell, cell));
            for (int press = 0; press < run.pressesOfK; ++press) Press(dialog, Qt::Key_K);
            QTest::keyClick(dialog.windowHandle(), Qt::Key_Escape);
            ProcessEvents();
        });
        EXPECT_TRUE(Profile().contains(run.stored)) << Profile().toStdString();
    }
}

// P draws the balls in the other palette at once, marks or not, and the choice is kept when the
// window closes with Yes.
TEST_F(GameWindowTest, PSwitchesThePaletteAtOnceAndTheChoiceIsKept) {
    struct Run {
        int pressesOfP;
        const char* profile;  // what the start finds besides the preset
        int paletteAtStart;
        const char* stored;
    };
    const std::vector<Run> runs = {{1, "", 0, "Paleta=1"},
                                   {0, "Paleta=1\r\n", 1, "Paleta=1"},
                                   {3, "Paleta=1\r\nSymbole=1\r\n", 1, "Paleta=0"},
                                   {2, "Symbole=1\r\n", 0, "Paleta=0"}};
    for (const Run& run : runs) {
        SCOPED_TRACE(run.stored);
        g_settings = GameSettings{};  // a new start of the program
        WriteProfile(QByteArray("[Ogolne]\r\nSchemat=3\r\n") + run.profile);
        boxes.Answer(QMessageBox::Yes);
        RunGame([&](CGameDlg& dialog) {
            EXPECT_EQ(g_settings.palette, run.paletteAtStart);
            for (int colour = 1; colour <= 5; ++colour) dialog.board.SetCell(colour - 1, 0, colour);
            dialog.repaint();
            const int cell = g_settings.cellSize;
            for (int press = 0; press <= run.pressesOfP; ++press) {
                if (press > 0) Press(dialog, Qt::Key_P);
                SCOPED_TRACE(testing::Message() << press << " presses of P");
                const Palette palette =
                    g_settings.palette != 0 ? Palette::ColourBlind : Palette::Usual;
                EXPECT_EQ(g_settings.palette, (run.paletteAtStart + press) % 2);
                const QImage* plain = SpriteSheet(g_settings.sizeIndex, 1, palette);
                const QImage* sheet =
                    g_settings.symbols != 0 ? SymbolSheet(plain, g_settings.cellSize) : plain;
                ASSERT_NE(sheet, nullptr);
                const QImage shown = Shown(dialog).convertToFormat(QImage::Format_RGB32);
                EXPECT_EQ(shown.copy(0, 0, 5 * cell, cell), sheet->copy(0, 0, 5 * cell, cell));
            }
            QTest::keyClick(dialog.windowHandle(), Qt::Key_Escape);
            ProcessEvents();
        });
        EXPECT_TRUE(Profile().contains(run.stored)) << Profile().toStdString();
    }
}

// The cursor's frame around a cell of 10 pixels leaves the ball as it is; the frame's yellow ring
// lies next to the cell, and every repaint leaves the picture of a full one.
TEST_F(MarksPictureTest, OnSmallCellsTheCursorFramesTheCellAndLeavesTheBallVisible) {
    WriteProfile(CustomProfile(20, 12, 0));
    RunGame([&](CGameDlg& dialog) {
        ASSERT_EQ(CellExtent(dialog), 10);
        LayRingAndPair(dialog.board);
        MovePointer(dialog, QPoint(100, 130));
        dialog.repaint();
        const QImage plain = FullRender(dialog);
        const int ratio = qRound(dialog.devicePixelRatio());
        // Onto the pair, then down past it onto the lone ball at (1, 4), then the board's corner.
        struct Step {
            Qt::Key key;
            QPoint cursor;
        };
        for (const Step& step :
             {Step{Qt::Key_Tab, {1, 2}}, Step{Qt::Key_Down, {1, 3}}, Step{Qt::Key_Down, {1, 4}},
              Step{Qt::Key_End, {19, 4}}, Step{Qt::Key_PageDown, {19, 11}}}) {
            SCOPED_TRACE(testing::Message()
                         << step.cursor.x() << "," << step.cursor.y() << " at ratio " << ratio);
            Press(dialog, step.key);
            ASSERT_EQ(dialog.CursorCell(), step.cursor);
            const QImage shown = Shown(dialog);
            EXPECT_EQ(shown, FullRender(dialog));
            const QRect cell = CellRect(step.cursor.x(), step.cursor.y(), 10);
            const QRect ring = InDevicePixels(dialog, cell.adjusted(-1, -1, 1, 1));
            const QRect board = InDevicePixels(dialog, QRect(0, 0, 200, 120));
            EXPECT_EQ(CursorColourBounds(shown), ring & board);
            if (step.cursor == QPoint(1, 4)) {
                const QRect device = InDevicePixels(dialog, cell);
                EXPECT_EQ(shown.copy(device), plain.copy(device));
                EXPECT_EQ(shown.pixel(ring.topLeft() - QPoint(1, 1)), QColor(Qt::black).rgb());
            }
        }
    });
}

// Tab and Shift+Tab go from group to group by each group's first cell in reading order (the pair
// from (1, 2), then the ring from (6, 3)), counting from the first cell of the cursor's own group
// and wrapping around; Home, End, PgUp and PgDn go to the ends of the cursor's row and column.
// Each shows the cursor, and its group leads the points.
TEST_F(GameWindowTest, TabAndTheEndKeysJumpTheCursor) {
    WriteProfile(kSmallCustomProfile);
    RunGame([&](CGameDlg& dialog) {
        LayRingAndPair(dialog.board);
        MovePointer(dialog, QPoint(250, 420));
        struct Step {
            const char* what;
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            QPoint cursor;
            int points;
        };
        const Qt::KeyboardModifiers none = Qt::NoModifier;
        const std::vector<Step> steps = {
            {"Tab from the hidden cursor", Qt::Key_Tab, none, {1, 2}, 2},
            {"Tab to the ring", Qt::Key_Tab, none, {6, 3}, 156},
            {"Tab wraps around", Qt::Key_Tab, none, {1, 2}, 2},
            {"Shift+Tab wraps back", Qt::Key_Tab, Qt::ShiftModifier, {6, 3}, 156},
            {"Backtab", Qt::Key_Backtab, Qt::ShiftModifier, {1, 2}, 2},
            {"down within the pair", Qt::Key_Down, none, {1, 3}, 2},
            {"Shift+Tab from inside the pair", Qt::Key_Tab, Qt::ShiftModifier, {6, 3}, 156},
            {"PgUp", Qt::Key_PageUp, none, {6, 0}, 0},
            {"Home", Qt::Key_Home, none, {0, 0}, 0},
            {"Tab from before every group", Qt::Key_Tab, none, {1, 2}, 2},
            {"End", Qt::Key_End, none, {9, 2}, 0},
            {"PgDn onto the ring's corner", Qt::Key_PageDown, none, {9, 7}, 156},
            {"Tab from the ring's last cell", Qt::Key_Tab, none, {1, 2}, 2},
            {"Home on the row of the pair", Qt::Key_Home, none, {0, 2}, 0},
            {"Shift+Tab from a lone ball before every group",
             Qt::Key_Backtab,
             Qt::ShiftModifier,
             {6, 3},
             156},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            Press(dialog, step.key, 0, step.modifiers);
            EXPECT_TRUE(dialog.CursorShown());
            EXPECT_EQ(dialog.CursorCell(), step.cursor);
            EXPECT_EQ(dialog.board.hoverPoints, step.points);
        }
        EXPECT_EQ(dialog.board.total, 0);

        // Without the ring and the pair no group is left to go to: the cursor stays.
        for (QPoint cell : kRingGroup) dialog.board.SetCell(cell.x(), cell.y(), 0);
        for (QPoint cell : kPair) dialog.board.SetCell(cell.x(), cell.y(), 0);
        for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
            Press(dialog, key);
            EXPECT_EQ(dialog.CursorCell(), QPoint(6, 3)) << key;
        }
    });
    EXPECT_TRUE(boxes.seen.empty());
}

// After a move the cursor stays on its cell when a ball fell into it, and otherwise goes to the
// nearest ball, the first in reading order of those equally near.
TEST_F(GameWindowTest, AfterAMoveTheCursorRestsOnABall) {
    WriteProfile(kSmallCustomProfile);
    RunGame([&](CGameDlg& dialog) {
        LayRingAndPair(dialog.board);
        MovePointer(dialog, QPoint(250, 420));
        Press(dialog, Qt::Key_Tab);
        Press(dialog, Qt::Key_Space);
        ASSERT_EQ(dialog.board.total, 2);
        EXPECT_EQ(dialog.CursorCell(), QPoint(1, 2));  // the balls above the pair fell into it
        EXPECT_NE(dialog.board.GetCell(1, 2), 0);

        Press(dialog, Qt::Key_Tab);
        ASSERT_EQ(dialog.CursorCell(), QPoint(6, 3));
        Press(dialog, Qt::Key_Space);
        ASSERT_EQ(dialog.board.total, 158);
        // (6, 3) is empty: its three balls fell to the bottom. (5, 3) and (7, 3) are as near.
        EXPECT_EQ(dialog.board.GetCell(6, 3), 0);
        EXPECT_EQ(dialog.CursorCell(), QPoint(5, 3));
        EXPECT_TRUE(dialog.CursorShown());

        // A click moves the hidden cursor off an emptied cell too.
        LayRingAndPair(dialog.board);
        Press(dialog, Qt::Key_Tab);
        ASSERT_EQ(dialog.CursorCell(), QPoint(6, 3));
        MovePointer(dialog, Centre(6, 3));
        EXPECT_FALSE(dialog.CursorShown());
        QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, {}, Centre(6, 3));
        ProcessEvents();
        EXPECT_EQ(dialog.CursorCell(), QPoint(5, 3));
    });
}

// The arrows, Space and the pointer on the board of two pairs, step after step.
TEST_F(GameWindowTest, KeyboardPlayTakesTurnsWithThePointer) {
    WriteProfile(kSmallCustomProfile);
    RunGame([&](CGameDlg& dialog) {
        LayTwoPairs(dialog.board);
        MovePointer(dialog, QPoint(250, 420));
        struct Step {
            const char* what;
            std::function<void()> act;
            bool shown;
            QPoint cursor;
            int points;
            int total;
        };
        auto keysIntoTheOpenBox = [&] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            for (Qt::Key key : {Qt::Key_Down, Qt::Key_Left, Qt::Key_K}) QTest::keyClick(box, key);
        };
        const std::vector<Step> steps = {
            {"no cursor before the first arrow", [] {}, false, {0, 0}, 0, 0},
            {"the first arrow shows it top left",
             [&] { Press(dialog, Qt::Key_Right); },
             true,
             {0, 0},
             0,
             0},
            {"left at the edge", [&] { Press(dialog, Qt::Key_Left); }, true, {0, 0}, 0, 0},
            {"up at the edge", [&] { Press(dialog, Qt::Key_Up, 2); }, true, {0, 0}, 0, 0},
            {"one cell per press, repeats included",
             [&] { Press(dialog, Qt::Key_Right, 3); },
             true,
             {4, 0},
             0,
             0},
            {"down onto a pair", [&] { Press(dialog, Qt::Key_Down, 2); }, true, {4, 3}, 2, 0},
            {"Space plays it; a lone ball falls under the cursor",
             [&] { Press(dialog, Qt::Key_Space); },
             true,
             {4, 3},
             0,
             2},
            {"Space on a lone ball", [&] { Press(dialog, Qt::Key_Space); }, true, {4, 3}, 0, 2},
            {"right edge", [&] { Press(dialog, Qt::Key_Right, 8); }, true, {9, 3}, 0, 2},
            {"bottom edge, onto the other pair",
             [&] { Press(dialog, Qt::Key_Down, 8); },
             true,
             {9, 7},
             2,
             2},
            {"Enter plays nothing", [&] { Press(dialog, Qt::Key_Return); }, true, {9, 7}, 2, 2},
            {"the pointer over the band leaves the cursor",
             [&] { MovePointer(dialog, QPoint(100, 430)); },
             true,
             {9, 7},
             2,
             2},
            {"keys while a message box is open go to the box",
             [&] {
                 boxes.Answer(QMessageBox::No, keysIntoTheOpenBox);
                 Press(dialog, Qt::Key_Escape);
             },
             true,
             {9, 7},
             2,
             2},
            {"the pointer over the board takes over",
             [&] { MovePointer(dialog, Centre(1, 1)); },
             false,
             {9, 7},
             0,
             2},
            {"Space without the cursor",
             [&] { Press(dialog, Qt::Key_Space); },
             false,
             {9, 7},
             0,
             2},
            {"an arrow shows the cursor where it was",
             [&] { Press(dialog, Qt::Key_Down); },
             true,
             {9, 7},
             2,
             2},
            {"Space ends the game like a click",
             [&] {
                 boxes.Answer(QMessageBox::Ok);
                 Press(dialog, Qt::Key_Space);
             },
             true,
             {9, 7},
             0,
             4},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            step.act();
            EXPECT_EQ(dialog.CursorShown(), step.shown);
            EXPECT_EQ(dialog.CursorCell(), step.cursor);
            EXPECT_EQ(dialog.board.hoverPoints, step.points);
            EXPECT_EQ(dialog.board.total, step.total);
            EXPECT_TRUE(dialog.isVisible());
        }
        EXPECT_EQ(g_settings.symbols, 0);
        EXPECT_EQ(dialog.board.scores.list, std::vector<int32_t>{4});
    });
    ASSERT_EQ(boxes.seen.size(), 2u);
    EXPECT_EQ(boxes.seen[0].text, QStringLiteral("Zamknąć się?"));
    EXPECT_EQ(boxes.seen[1].text, QStringLiteral("Koniec gry.\nWynik: 4"));
    EXPECT_TRUE(Profile().contains("Liczba=1"));
}

}  // namespace
