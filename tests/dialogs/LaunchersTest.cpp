// The game window's keys open the dialogs: H help, F3 settings (OK deals a new game of
// the new size), F4 scores, F11 send scores, F12 About.
#include <QLabel>
#include <QListWidget>
#include <QWindow>

#include "mail/SendScoresDlg.h"
#include "storage/PlayerName.h"
#include "tests/dialogs/DialogFixture.h"
#include "ui/AboutDlg.h"
#include "ui/GameDlg.h"
#include "ui/HelpDlg.h"
#include "ui/ScoresDlg.h"
#include "ui/SettingsDlg.h"

namespace {

// Opens each dialog by a real key press in the game window and checks what it shows and what it
// leaves behind. A test body runs inside RunGame, and PressFor hands the key press to
// WithNextDialog, whose timer finds the modal dialog and runs the script in it. The key press
// returns only once that dialog has closed, so checks after PressFor see its final effect. Tests
// write straight into window.board to pose as a game in progress. The fixture resets the global
// g_settings before every test, so a scheme chosen in one does not reach the next.
class LaunchersTest : public DialogFixture {
  protected:
    // Presses `key` in the game window and runs `script` in the dialog it opens.
    template <typename Dialog>
    static bool PressFor(CGameDlg& window, Qt::Key key,
                         const std::function<void(Dialog&)>& script) {
        // The timer acts only on a dialog of type Dialog. A modal one of another type is not
        // closed by it, and the key press would not return.
        return WithNextDialog<Dialog>([&] { QTest::keyClick(window.windowHandle(), key); }, script);
    }

    // Each test starts with an empty profile directory, so the file's presence means that
    // something was stored during this test.
    bool ProfileExists() const {
        return QFile::exists(ProfileDir().filePath(QStringLiteral("zambrola/Kwiro.ini")));
    }
};

TEST_F(LaunchersTest, F3ThenOkDealsANewGameOfTheNewSizeUnderTheNewCaption) {
    RunGame([this](CGameDlg& window) {
        window.board.total = 77;  // points of a game in progress, not to be recorded
        const bool opened = PressFor<CSettingsDlg>(window, Qt::Key_F3, [](CSettingsDlg& dialog) {
            ChooseEntry(ListOf(dialog, IDC_SCHEME), 10);  // "kto się zmęczy pierwszy III"
            Press(dialog, IDOK);
        });
        // Without the dialog the settings were not touched, and the checks below would say
        // nothing.
        ASSERT_TRUE(opened);

        // List entries run one ahead of the scheme numbers: entry 10 gives scheme 9.
        EXPECT_EQ(g_settings.scheme, 9);
        EXPECT_EQ(window.windowTitle(), "Quovel: Zambrola - kto się zmęczy pierwszy III");
        // For ten columns and ten rows this comes to 720 × 520; the extra 40 is added to the
        // height alone.
        EXPECT_EQ(window.size(), QSize(72 * 10, 48 * 10 + 40));
        EXPECT_EQ(window.board.total, 0);
        EXPECT_TRUE(window.board.scores.list.empty());
        // Zero stands for an empty cell, so the lower bound shows that the new board was dealt
        // full.
        for (int cell : Cells(window.board)) {
            ASSERT_GE(cell, 1);
            ASSERT_LE(cell, 4);
        }
        // Scores are kept per settings, so an empty list for the new ones is not enough: with no
        // file at all, the 77 points were not stored under the old ones either.
        EXPECT_FALSE(ProfileExists());
    });
}

// The keyboard's cursor in the bottom-right corner of "standard plus" (8 × 8), then "mini" (6 × 6):
// it goes to the new corner and leads the points there.
TEST_F(LaunchersTest, F3ThenOkOnASmallerBoardKeepsTheCursorOnIt) {
    RunGame([](CGameDlg& window) {
        for (Qt::Key key : {Qt::Key_Right, Qt::Key_Down}) {
            for (int press = 0; press < 8; ++press) QTest::keyClick(window.windowHandle(), key);
        }
        // The test needs a cursor outside the coming 6 × 6 board. Indexes start at 0, so the
        // corner of 8 × 8 is (7, 7) and that of 6 × 6 is (5, 5).
        ASSERT_EQ(window.CursorCell(), QPoint(7, 7));
        ASSERT_TRUE(PressFor<CSettingsDlg>(window, Qt::Key_F3, [](CSettingsDlg& dialog) {
            ChooseEntry(ListOf(dialog, IDC_SCHEME), 1);  // "mini"
            Press(dialog, IDOK);
        }));
        ASSERT_EQ(g_settings.columns, 6);
        EXPECT_TRUE(window.CursorShown());
        EXPECT_EQ(window.CursorCell(), QPoint(5, 5));
        // The deal is random, so the points at the corner cannot be written down here. A copy of
        // the board works them out for (5, 5) without touching the window's own hover state.
        CBoard expected = window.board;
        expected.UpdateHover(5, 5);
        EXPECT_EQ(window.board.hoverPoints, expected.hoverPoints);
    });
}

TEST_F(LaunchersTest, F3ThenOkWithNothingChangedStillDealsAndRepaints) {
    RunGame([](CGameDlg& window) {
        // A total other than 0 is what makes the new deal visible below.
        window.board.total = 77;
        const QString caption = window.windowTitle();
        PaintCounter paints(window);
        ASSERT_TRUE(PressFor<CSettingsDlg>(window, Qt::Key_F3,
                                           [](CSettingsDlg& dialog) { Press(dialog, IDOK); }));
        // Repaints may still be waiting in the event queue; they have to be delivered before the
        // painted region is read.
        ProcessEvents();
        EXPECT_EQ(window.board.total, 0);
        EXPECT_EQ(window.windowTitle(), caption);
        EXPECT_EQ(paints.painted, QRegion(window.rect()));
    });
}

TEST_F(LaunchersTest, F3ThenCancelLeavesTheGameAsItWas) {
    RunGame([](CGameDlg& window) {
        window.board.total = 77;
        const std::vector<int> cells = Cells(window.board);
        const QString caption = window.windowTitle();
        const QSize size = window.size();
        // A copy, because g_settings is one global object that the dialog could change in place.
        const GameSettings settings = g_settings;

        ASSERT_TRUE(PressFor<CSettingsDlg>(window, Qt::Key_F3, [](CSettingsDlg& dialog) {
            // Something is picked first, as a Cancel with nothing chosen would pass even if the
            // list wrote straight into g_settings.
            ChooseEntry(ListOf(dialog, IDC_SCHEME), 6);
            Press(dialog, IDCANCEL);
        }));

        EXPECT_EQ(window.board.total, 77);
        EXPECT_EQ(Cells(window.board), cells);
        EXPECT_EQ(window.windowTitle(), caption);
        EXPECT_EQ(window.size(), size);
        EXPECT_EQ(g_settings.scheme, settings.scheme);
        EXPECT_EQ(g_settings.columns, settings.columns);
    });
}

TEST_F(LaunchersTest, F4ListsTheBooksScoresUnderTheCurrentSettings) {
    RunGame([](CGameDlg& window) {
        // The equal scores show that duplicates keep a line each.
        window.board.scores.list = {100, 90, 90, 85};
        const QString caption = QStringLiteral("Wyniki (%1): kolorów: %2, plansza: %3x%4")
                                    .arg(QString::fromStdString(SchemeName(g_settings.scheme)))
                                    .arg(g_settings.colors)
                                    .arg(g_settings.columns)
                                    .arg(g_settings.rows);
        ASSERT_TRUE(PressFor<CScoresDlg>(window, Qt::Key_F4, [&](CScoresDlg& dialog) {
            EXPECT_EQ(dialog.windowTitle(), caption);
            auto* list = qobject_cast<QListWidget*>(dialog.GetDlgItem(IDC_SCORE_LIST));
            // Guards item(3) below, which is null in a shorter list. A failed ASSERT leaves only
            // this script; WithNextDialog then ends the dialog, so the test does not hang.
            ASSERT_EQ(list->count(), 4);
            EXPECT_EQ(list->item(0)->text(), "100");
            EXPECT_EQ(list->item(3)->text(), "85");
            Press(dialog, IDOK);
        }));
    });
}

TEST_F(LaunchersTest, F12ShowsTheAboutBox) {
    RunGame([](CGameDlg& window) {
        ASSERT_TRUE(PressFor<CAboutDlg>(window, Qt::Key_F12, [](CAboutDlg& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Zambrola");
            QStringList texts;
            for (const QLabel* label : dialog.findChildren<QLabel*>()) texts << label->text();
            EXPECT_TRUE(texts.contains("Zambrola - wersja 0.1"));
            EXPECT_EQ(dialog.focusWidget(), dialog.GetDlgItem(IDOK));
            Press(dialog, IDOK);
        }));
    });
}

// The help names every key the game knows, each beside its action, and the rules; all its text
// fits its labels. Escape and Enter close it and leave the game alone.
TEST_F(LaunchersTest, HShowsTheKeysAndRulesUntilEscapeOrEnter) {
    RunGame([this](CGameDlg& window) {
        const std::vector<int> cells = Cells(window.board);
        for (Qt::Key closing : {Qt::Key_Escape, Qt::Key_Return}) {
            bool closed = false;
            // Whether the key closed the dialog is noted inside the script, because WithNextDialog
            // ends a dialog left open and afterwards it would look closed either way.
            ASSERT_TRUE(PressFor<CHelpDlg>(window, Qt::Key_H, [&](CHelpDlg& dialog) {
                EXPECT_EQ(dialog.windowTitle(), "Pomoc");
                std::vector<QStringList> labels;
                for (const QLabel* label : dialog.findChildren<QLabel*>()) {
                    labels.push_back(label->text().split(u'\n'));
                    // The room the text takes when wrapped at the label's width: too many lines
                    // show in the height, a word too long to wrap in the width.
                    const QSize needed(
                        label->fontMetrics()
                            .boundingRect(label->rect(), Qt::TextWordWrap, label->text())
                            .size());
                    EXPECT_LE(needed.height(), label->height()) << label->text().toStdString();
                    EXPECT_LE(needed.width(), label->width()) << label->text().toStdString();
                }
                // The labels are told apart by their order in the dialog: rules, keys, actions.
                ASSERT_EQ(labels.size(), 3u);
                EXPECT_TRUE(labels[0].join(u' ').contains(QStringLiteral("n×(n−1) punktów")));
                const QStringList keys = {
                    "H",      "F2",       "F3",        "F4",         "F11",
                    "F12",    "Strzałki", "Home, End", "PgUp, PgDn", "Tab, Shift+Tab",
                    "Spacja", "K",        "P",         "N",          "Esc"};
                EXPECT_EQ(labels[1], keys);
                EXPECT_EQ(labels[2].size(), keys.size());
                EXPECT_EQ(labels[2][0], "pomoc");
                EXPECT_EQ(labels[2][10], "usuwa grupę pod kursorem");
                QTest::keyClick(&dialog, closing);
                closed = !dialog.isVisible();
            }));
            EXPECT_TRUE(closed) << closing;
        }
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(Cells(window.board), cells);
        EXPECT_TRUE(Messages().isEmpty());
    });
}

TEST_F(LaunchersTest, F11AsksForTheNameStoredLastTime) {
    SavePlayerName("Ola");
    RunGame([](CGameDlg& window) {
        ASSERT_TRUE(PressFor<CSendScoresDlg>(window, Qt::Key_F11, [](CSendScoresDlg& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Wyślij Wyniki");
            EXPECT_EQ(EditOf(dialog, IDC_PLAYER_NAME)->text(), "Ola");
            EXPECT_EQ(dialog.focusWidget(), EditOf(dialog, IDC_PLAYER_NAME));
            // Cancel, not OK: this fixture puts no fake xdg-email on the PATH, so a send could
            // start the machine's own mail program.
            Press(dialog, IDCANCEL);
        }));
    });
}

// Alt turns a function key into a system key: none runs its command, and Alt+F4 is the window's
// close request even where no window manager takes it.
TEST_F(LaunchersTest, AltWithAFunctionKeyRunsNoCommandAndAltF4AsksToClose) {
    // Answers are queued in the order of the questions: the first close request is refused, the
    // second confirmed.
    boxes.Answer(QMessageBox::No);
    boxes.Answer(QMessageBox::Yes);
    RunGame([this](CGameDlg& window) {
        window.board.total = 77;
        const std::vector<int> cells = Cells(window.board);
        // The returned function outlives this call, so it holds the key by value. It processes
        // events itself because the timer of WithNextDialog fires only while events run, and a
        // dialog opened a little late would otherwise be missed.
        const auto altPress = [&window](Qt::Key key) {
            return [&window, key] {
                QTest::keyClick(window.windowHandle(), key, Qt::AltModifier);
                ProcessEvents();
            };
        };
        // One script fits all the calls, as a function taking CDialog& accepts every dialog class
        // derived from it.
        const auto ignore = [](CDialog&) {};
        // F2 opens no dialog; the unchanged total and cells below show that it dealt nothing.
        altPress(Qt::Key_F2)();
        EXPECT_FALSE(WithNextDialog<CSettingsDlg>(altPress(Qt::Key_F3), ignore));
        EXPECT_FALSE(WithNextDialog<CSendScoresDlg>(altPress(Qt::Key_F11), ignore));
        EXPECT_FALSE(WithNextDialog<CAboutDlg>(altPress(Qt::Key_F12), ignore));
        EXPECT_FALSE(WithNextDialog<CHelpDlg>(altPress(Qt::Key_H), ignore));
        EXPECT_EQ(window.board.total, 77);
        EXPECT_EQ(Cells(window.board), cells);
        EXPECT_TRUE(Messages().isEmpty());

        // The question appears instead of the scores, and the answer No keeps the window open with
        // nothing stored.
        EXPECT_FALSE(WithNextDialog<CScoresDlg>(altPress(Qt::Key_F4), ignore));
        EXPECT_EQ(Messages(), QStringList{"Zamknąć się?"});
        EXPECT_TRUE(window.isVisible());
        EXPECT_FALSE(ProfileExists());

        altPress(Qt::Key_F4)();
        EXPECT_FALSE(window.isVisible());
    });
    EXPECT_EQ(Messages(), QStringList({"Zamknąć się?", "Zamknąć się?"}));
    // The refused close had left no profile, so the confirmed one led to its being written.
    EXPECT_TRUE(ProfileExists());
}

}  // namespace
