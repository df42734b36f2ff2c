// The game window on the offscreen platform: layout, painting, mouse, keys and closing.
#include <gtest/gtest.h>

#include <QBackingStore>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QTest>
#include <QWindow>

#include "game/GameSettings.h"
#include "game/Random.h"
#include "tests/common/ScratchConfigHome.h"
#include "tests/ui/GameWindowFixture.h"
#include "tests/ui/ModalDriver.h"
#include "tests/ui/PaintCounter.h"
#include "tests/ui/PlayerActions.h"
#include "ui/GameDlg.h"
#include "ui/SpriteSheets.h"
#include "ui/StatusBand.h"

namespace {

TEST_F(GameWindowTest, CaptionAndClientSizeFollowTheSettings) {
    // The client size is the columns by the rows times the cell size, plus 40 pixels of status
    // band below. For 20 × 12 cells at size index 2, that is 30 pixels a cell, it is 600 × (360 +
    // 40).
    struct Case {
        QByteArray profile;
        QString scheme;
        QSize client;
    };
    // The case without a profile must stay first, because a profile written by a later one remains
    // in place for the cases after it. Schemat=-1 stands for custom settings, and the last case
    // leaves their values to the defaults.
    const std::vector<Case> cases = {
        {QByteArray(), QStringLiteral("standard plus"), {400, 440}},
        {"[Ogolne]\r\nSchemat=2\r\n", QStringLiteral("standard"), {400, 440}},
        {"[Ogolne]\r\nSchemat=9\r\n", QStringLiteral("kto się zmęczy pierwszy III"), {720, 520}},
        {"[Ogolne]\r\nSchemat=-1\r\nUstawienia_C=6\r\nUstawienia_X=20\r\nUstawienia_Y=12\r\n"
         "Ustawienia_R=2\r\n",
         QStringLiteral("NIESTANDARDOWA"),
         {600, 400}},
        {"[Ogolne]\r\nSchemat=-1\r\n", QStringLiteral("NIESTANDARDOWA"), {500, 440}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.scheme.toStdString());
        if (!testCase.profile.isEmpty()) WriteProfile(testCase.profile);
        RunGame([&](CGameDlg& dialog) {
            EXPECT_EQ(dialog.windowTitle(),
                      QStringLiteral("Quovel: Zambrola - ") + testCase.scheme);
            EXPECT_EQ(dialog.size(), testCase.client);
            EXPECT_EQ(dialog.board.active, 1);
            EXPECT_FALSE(dialog.windowIcon().isNull());
        });
    }
}

TEST_F(GameWindowTest, PaintsEachBallFromItsSpriteAndEmptyCellsBlack) {
    WriteProfile(kSmallCustomProfile);
    RunGame([&](CGameDlg& dialog) {
        const QImage* sheet = SpriteSheet(g_settings.sizeIndex, 1);
        ASSERT_NE(sheet, nullptr);
        const int cell = g_settings.cellSize;
        // The profile allows fewer colours than the sheet has, so the limit is raised before
        // larger ball numbers are set. Ball n lies in sheet column (n - 1) % 10 and row (n - 1) /
        // 10: 11 gives column 0 of the second row, 20 gives column 9 of it.
        g_settings.colors = 20;          // the sheets' twenty balls
        dialog.board.SetCell(0, 0, 10);  // first sheet row, last column
        dialog.board.SetCell(1, 0, 11);  // second sheet row, first column
        dialog.board.SetCell(2, 0, 3);
        dialog.board.SetCell(3, 0, 0);
        dialog.board.SetCell(4, 0, 20);
        // grab() renders the dialog anew, so the cells set above show without a repaint request.
        // The conversion is needed because images of different formats do not compare equal.
        const QImage window = dialog.grab().toImage().convertToFormat(QImage::Format_RGB32);

        EXPECT_EQ(window.copy(CellRect(0, 0)), sheet->copy(9 * cell, 0, cell, cell));
        EXPECT_EQ(window.copy(CellRect(1, 0)), sheet->copy(0, cell, cell, cell));
        EXPECT_EQ(window.copy(CellRect(2, 0)), sheet->copy(2 * cell, 0, cell, cell));
        QImage black(cell, cell, QImage::Format_RGB32);
        black.fill(Qt::black);
        EXPECT_EQ(window.copy(CellRect(3, 0)), black);
        EXPECT_EQ(window.copy(CellRect(4, 0)), sheet->copy(9 * cell, cell, cell, cell));
    });
}

TEST_F(GameWindowTest, PaintsTheDoubleSizeSheetOnADoubleDensityScreen) {
    WriteProfile(kSmallCustomProfile);
    RunGame([&](CGameDlg& dialog) {
        const QImage* sheet = SpriteSheet(g_settings.sizeIndex, 2);
        ASSERT_NE(sheet, nullptr);
        // Counted in device pixels: a cell of 50 covers 100 × 100 in the picture and in the
        // double-size sheet.
        const int cell = g_settings.cellSize * 2;
        dialog.board.SetCell(0, 0, 3);
        // The image has twice the dialog's width and height, and ratio 2 makes the dialog draw in
        // its usual coordinates, as it would on such a screen. Without the ratio it would fill
        // only a quarter of the image.
        QImage window(dialog.size() * 2, QImage::Format_RGB32);
        window.setDevicePixelRatio(2);
        dialog.render(&window);
        window.setDevicePixelRatio(1);
        EXPECT_EQ(window.copy(0, 0, cell, cell), sheet->copy(2 * cell, 0, cell, cell));
    });
}

// Geometry from the font's own metrics: the score line centred at the top of the band, the
// points text at its left over it, the key help at the left of the lower half; grey on black.
TEST_F(GameWindowTest, StatusBandShowsItsTextsInGreyOnBlack) {
    // Twenty columns make the band wide enough for the points text to stand beside the centred
    // score line; the assertions below check that before any pixels are compared.
    WriteProfile(
        "[Ogolne]\r\nSchemat=-1\r\nUstawienia_C=3\r\nUstawienia_X=20\r\nUstawienia_Y=8\r\n"
        "Ustawienia_R=3\r\n");
    RunGame([&](CGameDlg& dialog) {
        const QImage window = dialog.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QFontMetrics metrics(QApplication::font());
        // The score line depends on the balls dealt, so its width is measured with the counts of
        // the board on show.
        std::vector<uint32_t> counts;
        dialog.board.CountColors(counts);
        const int top = g_settings.rows * g_settings.cellSize;
        const int width = g_settings.columns * g_settings.cellSize;
        const int scoreWidth = metrics.horizontalAdvance(ScoreLine(0, true, counts));
        const int pointsWidth = metrics.horizontalAdvance(PointsText(0));
        const int helpWidth = metrics.horizontalAdvance(HelpLine());
        // A centred score line leaves (width - scoreWidth) / 2 free on its left. If the points
        // text were wider, the two would overlap and could not be told apart in the picture.
        ASSERT_LT(pointsWidth, (width - scoreWidth) / 2);
        ASSERT_LT(helpWidth, width);
        ASSERT_EQ(window.height(), top + 40);
        // Only top is measured from the window's edge; the help line's limits count from the top
        // of the band, whose lower half begins at 20.
        ExpectBandTextsInTheirPlaces(window, {.top = top,
                                              .lineHeight = metrics.height(),
                                              .helpTop = 20,
                                              .helpBottom = 20 + metrics.height(),
                                              .width = width,
                                              .scoreWidth = scoreWidth,
                                              .pointsWidth = pointsWidth,
                                              .helpWidth = helpWidth});
    });
}

TEST_F(GameWindowTest, HoverShowsTheGroupsPointsAndRepaintsOnEveryMove) {
    WriteProfile(kSmallCustomProfile);
    RunGame([&](CGameDlg& dialog) {
        LayTwoPairs(dialog.board);
        PaintCounter paints(dialog);
        QWindow* window = dialog.windowHandle();
        struct Step {
            QPoint point;
            int points;
        };
        // A pair is worth 2 points, anything outside the two pairs 0. The second step moves by one
        // pixel within the same cell and must still repaint; the last is over the band, below the
        // board's 400 pixels.
        const std::vector<Step> steps = {
            {Centre(9, 6), 2}, {Centre(9, 6) + QPoint(1, 1), 2},
            {Centre(1, 1), 0}, {Centre(0, 0), 0},
            {Centre(4, 4), 2}, {QPoint(250, 420), 0},
        };
        for (const Step& step : steps) {
            const int before = paints.count;
            QTest::mouseMove(window, step.point);
            // Qt delivers repaints through the event loop, so the events must be processed before
            // the paints are counted.
            ProcessEvents();
            EXPECT_EQ(dialog.board.hoverPoints, step.points)
                << step.point.x() << "," << step.point.y();
            EXPECT_GT(paints.count, before);
        }
    });
}

TEST_F(GameWindowTest, ClickOnAGroupRemovesItAndRepaints) {
    WriteProfile(kSmallCustomProfile);
    RunGame([&](CGameDlg& dialog) {
        LayTwoPairs(dialog.board);
        PaintCounter paints(dialog);
        // A pointer movement repaints by itself. Moving to the cell first and counting only
        // afterwards leaves the click's own repaint in the counter.
        HoverThenCount(dialog, Centre(9, 7), paints);
        QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, {}, Centre(9, 7));
        ProcessEvents();
        EXPECT_EQ(dialog.board.total, 2);
        EXPECT_EQ(dialog.board.active, 1);
        // The pair lay in rows 6 and 7, and row 0 is at the top. The balls above it drop by two,
        // so the empty cells end up in rows 0 and 1.
        EXPECT_EQ(dialog.board.GetCell(9, 0), 0);
        EXPECT_EQ(dialog.board.GetCell(9, 1), 0);
        EXPECT_EQ(paints.painted, QRegion(dialog.rect()));
        EXPECT_EQ(dialog.board.hoverPoints, 2);  // kept until the pointer moves
    });
    EXPECT_TRUE(boxes.seen.empty());
}

TEST_F(GameWindowTest, ClicksThatPlayNoMoveChangeNothingAndRepaintNothing) {
    WriteProfile(kSmallCustomProfile);
    RunGame([&](CGameDlg& dialog) {
        LayTwoPairs(dialog.board);
        const std::vector<int> cells = Cells(dialog.board);
        PaintCounter paints(dialog);
        // An empty cell, a cell outside both pairs, the band, and the last pixel of the 500 × 440
        // window.
        for (QPoint point : {Centre(0, 0), Centre(1, 1), QPoint(250, 410), QPoint(499, 439)}) {
            HoverThenCount(dialog, point, paints);
            QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, {}, point);
            ProcessEvents();
            EXPECT_EQ(paints.count, 0) << point.x() << "," << point.y();
        }
        EXPECT_EQ(Cells(dialog.board), cells);
        EXPECT_EQ(dialog.board.total, 0);
    });
    EXPECT_TRUE(boxes.seen.empty());
}

TEST_F(GameWindowTest, TheLastMoveIsAnnouncedOnceAndRecordedOnlyAfterOk) {
    WriteProfile(kSmallCustomProfile);
    RunGame([&](CGameDlg& dialog) {
        LayTwoPairs(dialog.board);
        QWindow* window = dialog.windowHandle();
        // The first pair brings 2 points and leaves the other pair to play, so no box appears yet.
        QTest::mouseClick(window, Qt::LeftButton, {}, Centre(9, 7));
        // This runs while the box is open: the game is already over, but the profile must not have
        // the score until the player confirms.
        boxes.Answer(QMessageBox::Ok, [&] {
            EXPECT_EQ(dialog.board.active, 0);
            EXPECT_FALSE(Profile().contains("Liczba"));
        });
        QTest::mouseClick(window, Qt::LeftButton, {}, Centre(4, 4));
        ProcessEvents();
        EXPECT_TRUE(Profile().contains("Liczba=1"));
        // Two pairs of 2 points each give the recorded 4.
        EXPECT_EQ(dialog.board.scores.list, std::vector<int32_t>{4});

        // Clicks on the finished board must change nothing. The counts after the run, one box and
        // one stored entry, would also reveal a second announcement or record.
        for (QPoint cell : {QPoint(4, 7), QPoint(9, 7), QPoint(5, 5)}) {
            QTest::mouseClick(window, Qt::LeftButton, {}, Centre(cell.x(), cell.y()));
        }
        ProcessEvents();
        EXPECT_EQ(dialog.board.total, 4);
    });
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].text, QStringLiteral("Koniec gry.\nWynik: 4"));
    EXPECT_EQ(boxes.seen[0].caption, QStringLiteral("Zambrola"));
    EXPECT_EQ(boxes.seen[0].buttons.size(), 1);
    EXPECT_EQ(Profile().count("Liczba="), 1);
}

// Each press of F2, automatic repeats included, deals once more from the one generator.
TEST_F(GameWindowTest, F2DealsANewGameForEveryPressAndRecordsNothing) {
    RunGame([&](CGameDlg& dialog) {
        QWindow* window = dialog.windowHandle();
        dialog.board.PlayMove(0, 0);
        PaintCounter paints(dialog);
        SeedRandom(99);
        // One press, two automatic repeats, marked by the last argument, and a release: three
        // deals are expected, the release adding none.
        QTest::simulateEvent(window, true, Qt::Key_F2, Qt::NoModifier, QString(), false);
        QTest::simulateEvent(window, true, Qt::Key_F2, Qt::NoModifier, QString(), true);
        QTest::simulateEvent(window, true, Qt::Key_F2, Qt::NoModifier, QString(), true);
        QTest::simulateEvent(window, false, Qt::Key_F2, Qt::NoModifier, QString(), false);
        ProcessEvents();

        // The same seed gives the same sequence, so a second board dealt three times must match
        // the window's. One deal more or less, or any other draw from the generator in between,
        // would leave different cells.
        SeedRandom(99);
        CBoard expected;
        for (int deal = 0; deal < 3; ++deal) expected.NewGame();
        EXPECT_EQ(Cells(dialog.board), Cells(expected));
        EXPECT_EQ(dialog.board.total, 0);
        EXPECT_EQ(dialog.board.hoverPoints, 0);
        EXPECT_EQ(dialog.board.active, 1);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(paints.painted, QRegion(dialog.rect()));
    });
    EXPECT_TRUE(boxes.seen.empty());
    EXPECT_FALSE(Profile().contains("Liczba"));
}

// F3, F4, F11 and F12 open the dialogs, tested with them.
TEST_F(GameWindowTest, EnterAndKeysWithoutACommandLeaveTheGameAlone) {
    WriteProfile(kSmallCustomProfile);
    RunGame([&](CGameDlg& dialog) {
        LayTwoPairs(dialog.board);
        const std::vector<int> cells = Cells(dialog.board);
        // In an ordinary Qt dialog Return and Enter press the default button, which could close
        // the window; here they must do nothing, like the keys without a command.
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_F1, Qt::Key_F5, Qt::Key_F6,
                            Qt::Key_F7, Qt::Key_F8, Qt::Key_F9, Qt::Key_F10, Qt::Key_Space}) {
            QTest::keyClick(dialog.windowHandle(), key);
            ProcessEvents();
            EXPECT_TRUE(dialog.isVisible()) << key;
        }
        EXPECT_EQ(Cells(dialog.board), cells);
    });
    EXPECT_TRUE(boxes.seen.empty());
}

TEST_F(GameWindowTest, EscapeOrTheCloseBoxThenNoChangesNothing) {
    WriteProfile(kSmallCustomProfile);
    RunGame([&](CGameDlg& dialog) {
        LayTwoPairs(dialog.board);
        const std::vector<int> cells = Cells(dialog.board);
        // One answer for Escape and one for close(), since both have to ask.
        boxes.Answer(QMessageBox::No);
        boxes.Answer(QMessageBox::No);
        QTest::keyClick(dialog.windowHandle(), Qt::Key_Escape);
        dialog.close();
        ProcessEvents();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(Cells(dialog.board), cells);
    });
    ASSERT_EQ(boxes.seen.size(), 2u);
    for (const MessageBoxDriver::Box& box : boxes.seen) {
        EXPECT_EQ(box.text, QStringLiteral("Zamknąć się?"));
        EXPECT_EQ(box.caption, QStringLiteral("Zambrola"));
        EXPECT_EQ(box.defaultButton, QStringLiteral("&Tak"));
        EXPECT_EQ(box.icon, QMessageBox::Warning);
    }
    // The whole text is compared: a refused close must not write the settings, not even unchanged
    // ones with a key added.
    EXPECT_EQ(Profile(), kSmallCustomProfile);
}

TEST_F(GameWindowTest, EscapeThenYesSavesTheSettingsAndCloses) {
    boxes.Answer(QMessageBox::Yes);
    const int result = RunGame([&](CGameDlg& dialog) {
        // A game left unfinished must not count: the profile expected below has no score entry.
        dialog.board.PlayMove(0, 7);
        QTest::keyClick(dialog.windowHandle(), Qt::Key_Escape);
        ProcessEvents();
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(PlayerKey().size(), 32);
    // With no profile at the start, closing writes the defaults in this order with CRLF line ends.
    // They agree with the first caption case: 8 columns of 50 pixels give 400, and 8 rows plus the
    // band 440. The key differs between profiles, so it is read back and only its length is
    // checked.
    EXPECT_EQ(Profile(),
              "[Ogolne]\r\nSchemat=3\r\nUstawienia_C=5\r\nUstawienia_X=8\r\nUstawienia_Y=8\r\n"
              "Ustawienia_A=1\r\nUstawienia_S=1\r\nUstawienia_R=4\r\nSymbole=0\r\nPaleta=0\r\n"
              "Klucz=" +
                  PlayerKey() + "\r\n");
}

// The first finished game gives the profile its key; closing the window and a second start keep
// it.
TEST_F(GameWindowTest, ThePlayersKeyComesWithTheFirstScoreAndStaysAcrossStarts) {
    WriteProfile(kSmallCustomProfile);
    QByteArray key;
    // The first answer confirms the end of the game, the second the question on closing; the queue
    // order must match.
    boxes.Answer(QMessageBox::Ok);
    boxes.Answer(QMessageBox::Yes);
    RunGame([&](CGameDlg& dialog) {
        LayTwoPairs(dialog.board);
        QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, {}, Centre(9, 7));
        QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, {}, Centre(4, 4));
        ProcessEvents();
        ASSERT_TRUE(Profile().contains("Liczba=1"));
        // Read while the window is still open, so that the comparison after closing can show that
        // saving the settings kept the key.
        key = PlayerKey();
        EXPECT_EQ(key.size(), 32);
        QTest::keyClick(dialog.windowHandle(), Qt::Key_Escape);
        ProcessEvents();
    });
    EXPECT_EQ(PlayerKey(), key);

    boxes.Answer(QMessageBox::Yes);
    RunGame([&](CGameDlg& dialog) {
        QTest::keyClick(dialog.windowHandle(), Qt::Key_Escape);
        ProcessEvents();
    });
    // The end of the game and one question for each of the two closings; the second start finishes
    // no game.
    EXPECT_EQ(boxes.seen.size(), 3u);
    EXPECT_EQ(PlayerKey(), key);
    EXPECT_EQ(Profile().count("Klucz="), 1);
}

// A directory in the profile's place once the window is open: nothing can be stored there.
TEST_F(GameWindowTest, AScoreThatCannotBeStoredIsReportedAndTheGameGoesOn) {
    WriteProfile(kSmallCustomProfile);
    RunGame([&](CGameDlg& dialog) {
        // The swap is made only once the window runs, so the start still reads a proper profile
        // and just the later write fails.
        ASSERT_TRUE(QFile::remove(ProfilePath()));
        ASSERT_TRUE(QDir().mkdir(ProfilePath()));
        LayTwoPairs(dialog.board);
        QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, {}, Centre(9, 7));
        QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, {}, Centre(4, 4));
        ProcessEvents();
        EXPECT_TRUE(dialog.isVisible());
        // The score stays in the list in memory although writing it failed.
        EXPECT_EQ(dialog.board.scores.list, std::vector<int32_t>{4});
        QTest::keyClick(dialog.windowHandle(), Qt::Key_F2);
        ProcessEvents();
        EXPECT_EQ(dialog.board.active, 1);
    });
    ASSERT_EQ(boxes.seen.size(), 2u);
    EXPECT_EQ(boxes.seen[0].text, QStringLiteral("Koniec gry.\nWynik: 4"));
    EXPECT_EQ(boxes.seen[1].text, QStringLiteral("Nie udało się zapisać pliku %1:\nto nie jest "
                                                 "zwykły plik.")
                                      .arg(ProfilePath()));
    EXPECT_EQ(boxes.seen[1].caption, QStringLiteral("Zambrola"));
    // The failed write must leave what stands in the profile's place untouched.
    EXPECT_TRUE(QFileInfo(ProfilePath()).isDir());
}

TEST_F(GameWindowTest, SettingsThatCannotBeStoredAreReportedAndTheWindowStillCloses) {
    boxes.Answer(QMessageBox::Yes);
    const int result = RunGame([&](CGameDlg& dialog) {
        // No profile was written here, so the directories above it may not exist yet; mkpath
        // creates them too, where mkdir would fail.
        ASSERT_TRUE(QDir().mkpath(ProfilePath()));
        QTest::keyClick(dialog.windowHandle(), Qt::Key_Escape);
        ProcessEvents();
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(result, IDCANCEL);
    // The first box is the question on closing, the second the failure, which must not keep the
    // window open.
    ASSERT_EQ(boxes.seen.size(), 2u);
    EXPECT_EQ(boxes.seen[1].text, QStringLiteral("Nie udało się zapisać pliku %1:\nto nie jest "
                                                 "zwykły plik.")
                                      .arg(ProfilePath()));
    EXPECT_EQ(boxes.seen[1].caption, QStringLiteral("Zambrola"));
}

// What the maximise button of Qt's own title bar on Wayland asks, and a double click on a title
// bar elsewhere: the window keeps its size and its picture.
TEST_F(GameWindowTest, AMaximiseRequestLeavesTheWindowAsItWas) {
    WriteProfile(kSmallCustomProfile);
    RunGame([&](CGameDlg& dialog) {
        const QRect geometry = dialog.geometry();
        QWindow* window = dialog.windowHandle();
        // Toggles the state as a title bar button does; the window is not maximised yet, so this
        // asks for it.
        window->setWindowStates(window->windowStates() ^ Qt::WindowMaximized);
        ProcessEvents();
        EXPECT_FALSE(window->windowStates() & Qt::WindowMaximized);
        EXPECT_FALSE(dialog.isMaximized());
        EXPECT_EQ(dialog.geometry(), geometry);
        // The second way to ask sets the state outright. Both must leave the widget and its native
        // window with the old state and geometry.
        window->showMaximized();
        ProcessEvents();
        EXPECT_FALSE(dialog.isMaximized());
        EXPECT_EQ(dialog.geometry(), geometry);
        EXPECT_EQ(Shown(dialog), FullRender(dialog));
    });
}

TEST_F(GameWindowTest, PointsLeftOfOrAboveTheWindowAreNoCells) {
    RunGame([&](CGameDlg& dialog) {
        // The cell numbers are filled in even when the point is outside, and the checks below rely
        // on that.
        int column = 0, row = 0;
        EXPECT_TRUE(dialog.PointToCell(QPoint(0, 0), column, row));
        EXPECT_FALSE(dialog.PointToCell(QPoint(-1, 10), column, row));
        EXPECT_EQ(column, -1);
        // C++ division rounds towards zero, so -49 / 50 would be 0 and the point would count as
        // row 0. The result has to be rounded down to -1.
        EXPECT_FALSE(dialog.PointToCell(QPoint(10, -49), column, row));
        EXPECT_EQ(row, -1);
        // The default board has 8 rows of 50 pixels: 400 is the first pixel below it and gives row
        // 8, while 399 still belongs to row 7.
        EXPECT_FALSE(dialog.PointToCell(QPoint(10, 400), column, row));
        EXPECT_EQ(row, 8);
        EXPECT_TRUE(dialog.PointToCell(QPoint(399, 399), column, row));
        EXPECT_EQ(column, 7);
    });
}

// The pictures the window leaves on the screen; they run again on a screen of device-pixel
// ratio 2.
class WindowPictureTest : public GameWindowTest {};

// A pointer movement repaints the band, and of the board only the cells of a group that it
// leaves or reaches, yet the window looks as if every movement had repainted all of it.
TEST_F(WindowPictureTest, PointerMovementsLeaveThePictureOfAFullRepaint) {
    WriteProfile(kSmallCustomProfile);
    RunGame([&](CGameDlg& dialog) {
        LayTwoPairs(dialog.board);
        // Brings the cells just laid onto the screen before counting starts. Otherwise the small
        // repaints below would be compared over a picture of the earlier board.
        dialog.update();
        ProcessEvents();
        PaintCounter paints(dialog);
        const QRegion band(0, 400, 500, 40);
        // Column 9 starts at 9 × 50 = 450 and row 6 at 6 × 50 = 300; two cells make it 100 high.
        // The middle pair is column 4, rows 3 and 4.
        const QRegion rightPair(450, 300, 50, 100);
        const QRegion middlePair(200, 150, 50, 100);
        struct Step {
            QPoint point;
            QRegion painted;
        };
        // Onto a pair, along it, off it, over the band, onto the other pair, into the empty cell.
        const std::vector<Step> steps = {
            {Centre(9, 6), band + rightPair},
            {Centre(9, 7), band},
            {Centre(1, 1), band + rightPair},
            {QPoint(250, 420), band},
            {Centre(4, 3), band + middlePair},
            {Centre(0, 0), band + middlePair},
            {Centre(4, 4) + QPoint(1, 1), band + middlePair},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(testing::Message() << step.point.x() << "," << step.point.y()
                                            << " at ratio " << dialog.devicePixelRatio());
            paints.Reset();
            QTest::mouseMove(dialog.windowHandle(), step.point);
            ProcessEvents();
            EXPECT_GT(paints.count, 0);
            // The regions must be equal, so repainting more than needed fails as well as
            // repainting too little.
            EXPECT_EQ(paints.painted, step.painted);
            EXPECT_EQ(Shown(dialog), FullRender(dialog));
        }
        EXPECT_EQ(dialog.board.hoverPoints, 2);
    });
}

// Whatever part of the window the system asks for again (an uncovered corner, a strip), each
// cell and each piece of the band that the part reaches is painted anew: no stale ball is left.
TEST_F(WindowPictureTest, ARepaintOfPartOfTheWindowPaintsAllThatItReaches) {
    // 20 × 12 cells of 10 pixels: balls without a black margin, so that a pixel left out at a
    // cell's edge shows.
    WriteProfile(
        "[Ogolne]\r\nSchemat=-1\r\nUstawienia_C=3\r\nUstawienia_X=20\r\nUstawienia_Y=12\r\n"
        "Ustawienia_R=0\r\n");
    RunGame([&](CGameDlg& dialog) {
        const std::vector<QRect> parts = {
            {5, 5, 1, 1},       // one pixel
            {9, 3, 2, 4},       // across the edge between two columns
            {3, 9, 4, 2},       // across the edge between two rows
            {23, 17, 101, 62},  // inside the board, no cell whole
            {195, 0, 5, 160},   // down the last column into the band
            {0, 115, 200, 10},  // the board's last row and the top of the band
            {0, 120, 200, 40},  // the band
            dialog.rect(),
        };
        for (const QRect& part : parts) {
            SCOPED_TRACE(testing::Message()
                         << part.x() << "," << part.y() << " " << part.width() << "x"
                         << part.height() << " at ratio " << dialog.devicePixelRatio());
            // repaint() paints at once and in full, so each part starts from a picture that
            // matches the board, including the changes made for the part before.
            dialog.repaint();
            const QImage before = Shown(dialog);
            // Every ball changes its colour and the score changes: the whole picture does.
            for (int column = 0; column < g_settings.columns; ++column) {
                for (int row = 0; row < g_settings.rows; ++row) {
                    const int colour = dialog.board.GetCell(column, row);
                    // Moves each ball to the next of the profile's three colours, 1 to 2, 2 to 3
                    // and 3 to 1, while empty cells stay empty.
                    dialog.board.SetCell(column, row, colour == 0 ? 0 : colour % 3 + 1);
                }
            }
            ++dialog.board.total;
            // Only this part is asked for, though the whole board has changed; the rest of the
            // screen should keep its old picture.
            dialog.update(part);
            ProcessEvents();
            const QImage after = FullRender(dialog);
            const QRect devicePart = InDevicePixels(dialog, part);
            // Makes sure the change shows inside the part; if old and new looked alike there, the
            // comparison below would prove nothing.
            ASSERT_NE(before.copy(devicePart), after.copy(devicePart));

            // The old picture with just the part taken from the new one. A pixel missed inside the
            // part or painted outside it makes the screen differ. Positions are in device pixels,
            // so the test holds at ratio 2 too.
            QImage expected = before;
            QPainter(&expected).drawImage(devicePart.topLeft(), after, devicePart);
            EXPECT_EQ(Shown(dialog), expected);
        }
    });
}

}  // namespace
