// N in the game window: the "Numer partii" dialog offers the current deal's number; OK deals the
// number in it under the current settings, without recording the game in progress.
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QWindow>

#include "game/GameRecord.h"
#include "game/Random.h"
#include "storage/Profile.h"
#include "tests/dialogs/DialogFixture.h"
#include "tests/ui/GameWindowFixture.h"
#include "ui/DealNumberDlg.h"
#include "ui/GameDlg.h"

namespace {

class DealNumberTest : public DialogFixture {
  protected:
    void SetUp() override {
        DialogFixture::SetUp();
        WriteProfile(kSmallCustomProfile);
    }

    void WriteProfile(const QByteArray& text) {
        ASSERT_TRUE(ProfileDir().mkpath(QStringLiteral("zambrola")));
        QFile file(ProfileDir().filePath(QStringLiteral("zambrola/Kwiro.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QByteArray Profile() const {
        QFile file(ProfileDir().filePath(QStringLiteral("zambrola/Kwiro.ini")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Presses N in the game window and runs `script` in the dialog it opens.
    static bool PressN(CGameDlg& window, const std::function<void(CDealNumberDlg&)>& script) {
        return WithNextDialog<CDealNumberDlg>(
            [&] { QTest::keyClick(window.windowHandle(), Qt::Key_N); }, script);
    }

    // N, the number typed over the offered one, Enter.
    static void DealNumber(CGameDlg& window, const QString& number) {
        ASSERT_TRUE(PressN(window, [&](CDealNumberDlg& dialog) {
            QLineEdit* edit = EditOf(dialog, IDC_DEAL_NUMBER);
            Retype(edit, number);
            QTest::keyClick(edit, Qt::Key_Return);
        }));
        ProcessEvents();
    }

    // F2 on a generator seeded with `number`: a deal with that number.
    static void DealAfterSeeding(CGameDlg& window, uint32_t number) {
        SeedRandom(number);
        QTest::keyClick(window.windowHandle(), Qt::Key_F2);
        ProcessEvents();
    }

    // What the window shows with the pointer resting on the band, where it marks no group.
    static QImage PictureWithPointerOnBand(CGameDlg& window) {
        QTest::mouseMove(window.windowHandle(), QPoint(1, window.height() - 1));
        ProcessEvents();
        return FullRender(window);
    }
};

// A cell whose ball has a neighbour of its colour, (-1, -1) when the game has no move left.
QPoint PlayableCell(const CBoard& board) {
    for (int column = 0; column < g_settings.columns; ++column) {
        for (int row = 0; row < g_settings.rows; ++row) {
            if (board.GetCell(column, row) != 0 && board.HasSameNeighbour(column, row)) {
                return {column, row};
            }
        }
    }
    return {-1, -1};
}

void ClickCell(CGameDlg& window, QPoint cell) {
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, Centre(cell.x(), cell.y()));
    ProcessEvents();
}

TEST_F(DealNumberTest, NOffersTheCurrentDealsNumberSelectedAndCancelChangesNothing) {
    RunGame([](CGameDlg& window) {
        DealAfterSeeding(window, 123456789);
        const std::vector<int> cells = Cells(window.board);
        ASSERT_TRUE(PressN(window, [](CDealNumberDlg& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Numer partii");
            QLineEdit* edit = EditOf(dialog, IDC_DEAL_NUMBER);
            EXPECT_EQ(edit->text(), "123456789");
            EXPECT_EQ(dialog.focusWidget(), edit);
            EXPECT_EQ(edit->selectedText(), "123456789");
            QTest::keyClick(edit, Qt::Key_Escape);
        }));
        EXPECT_EQ(Cells(window.board), cells);
        EXPECT_EQ(window.board.scores.record.dealState, 123456789u);
    });
}

// After moves, N and Enter show the deal's first picture again; the game that was in progress
// leaves no score.
TEST_F(DealNumberTest, NThenEnterRestartsTheDeal) {
    RunGame([](CGameDlg& window) {
        DealAfterSeeding(window, 4242);
        const QImage firstPicture = PictureWithPointerOnBand(window);
        for (int move = 0; move < 2; ++move) ClickCell(window, PlayableCell(window.board));
        ASSERT_GT(window.board.total, 0);
        ASSERT_NE(PictureWithPointerOnBand(window), firstPicture);

        ASSERT_TRUE(PressN(window, [](CDealNumberDlg& dialog) {
            QTest::keyClick(EditOf(dialog, IDC_DEAL_NUMBER), Qt::Key_Return);
        }));
        EXPECT_EQ(window.board.total, 0);
        EXPECT_EQ(window.board.scores.record.dealState, 4242u);
        EXPECT_TRUE(window.board.scores.record.moves.empty());
        EXPECT_EQ(PictureWithPointerOnBand(window), firstPicture);
    });
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_FALSE(Profile().contains("Liczba"));
}

// The board of a number depends on nothing but the number and the settings: not on the deals
// before it, nor on the machine. Its first column is what the generator's published recurrence
// (x ← 48271·x mod 2147483647, top 15 bits of each state) gives for 777, one draw per ball.
TEST_F(DealNumberTest, ATypedNumberDealsTheSameBoardInEveryRun) {
    std::vector<int> firstRun;
    RunGame([&](CGameDlg& window) {
        DealNumber(window, "777");
        EXPECT_EQ(window.board.scores.record.dealState, 777u);
        firstRun = Cells(window.board);
    });
    SeedRandom(99);
    RunGame([&](CGameDlg& window) {
        QTest::keyClick(window.windowHandle(), Qt::Key_F2);
        DealNumber(window, "777");
        EXPECT_EQ(Cells(window.board), firstRun);
        std::vector<int> firstColumn;
        firstColumn.reserve(static_cast<size_t>(g_settings.rows));
        for (int row = 0; row < g_settings.rows; ++row) {
            firstColumn.push_back(window.board.GetCell(0, row));
        }
        EXPECT_EQ(firstColumn, std::vector<int>({3, 3, 1, 1, 2, 2, 3, 1}));
    });
}

struct BadNumber {
    const char* typed;
    const char* message;
};

class DealNumberRefusal : public DealNumberTest, public ::testing::WithParamInterface<BadNumber> {};

// The data-exchange messages of every numeric field; the dialog stays open on the selected text,
// and once cancelled the game goes on as it was.
TEST_P(DealNumberRefusal, GetsTheMessageAndChangesNothing) {
    RunGame([this](CGameDlg& window) {
        DealAfterSeeding(window, 5150);
        ClickCell(window, PlayableCell(window.board));
        const std::vector<int> cells = Cells(window.board);
        const int32_t total = window.board.total;
        ASSERT_TRUE(PressN(window, [this](CDealNumberDlg& dialog) {
            QLineEdit* edit = EditOf(dialog, IDC_DEAL_NUMBER);
            Retype(edit, QString::fromUtf8(GetParam().typed));
            QTest::keyClick(edit, Qt::Key_Return);
            EXPECT_EQ(Messages(), QStringList{QString::fromUtf8(GetParam().message)});
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(dialog.focusWidget(), edit);
            EXPECT_EQ(edit->selectedText(), edit->text());
            Press(dialog, IDCANCEL);
        }));
        EXPECT_EQ(Cells(window.board), cells);
        EXPECT_EQ(window.board.total, total);
        EXPECT_EQ(window.board.scores.record.dealState, 5150u);
        EXPECT_EQ(window.board.scores.record.moves.size(), 1u);
    });
}

INSTANTIATE_TEST_SUITE_P(
    OutOfRangeOrNoNumber, DealNumberRefusal,
    ::testing::Values(BadNumber{"0", "Podaj liczbę całkowitą od 1 do 2147483646."},
                      BadNumber{"2147483647", "Podaj liczbę całkowitą od 1 do 2147483646."},
                      BadNumber{"-5", "Podaj liczbę całkowitą od 1 do 2147483646."},
                      BadNumber{"99999999999", "Podaj liczbę całkowitą."},
                      BadNumber{"abc", "Podaj liczbę całkowitą."},
                      BadNumber{"", "Podaj liczbę całkowitą."}));

// A game played to its end on a typed number keeps, with its score, a record that starts from
// that number and replays to the same score.
TEST_F(DealNumberTest, TheRecordOfATypedNumberGameReplaysToItsScore) {
    int32_t score = 0;
    std::string section;
    RunGame([&](CGameDlg& window) {
        DealNumber(window, "2147483646");
        for (QPoint cell = PlayableCell(window.board); cell.x() >= 0;
             cell = PlayableCell(window.board)) {
            ClickCell(window, cell);
        }
        ASSERT_EQ(window.board.active, 0);
        score = window.board.total;
        section = window.board.scores.SectionName();
    });
    const std::optional<GameRecord> record =
        DecodeRecord(profile::ReadString(section, "Zapis_1", "", profile::kMaxFileSize),
                     g_settings.columns, g_settings.rows);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->dealState, kMaxRandomState);

    SeedRandom(record->dealState);
    CBoard replay;
    replay.DealNewBoard();
    for (const uint32_t cell : record->moves) {
        ASSERT_TRUE(
            replay.PlayMove(static_cast<int32_t>(cell & 0xFFFF), static_cast<int32_t>(cell >> 16)));
    }
    EXPECT_EQ(replay.active, 0);
    EXPECT_EQ(replay.total, score);
}

}  // namespace
