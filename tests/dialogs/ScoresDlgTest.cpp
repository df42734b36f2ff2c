// The scores dialog: one line per score in the book's order, and a caption naming the settings.
#include <QListWidget>

#include "tests/dialogs/DialogFixture.h"
#include "ui/ScoresDlg.h"

namespace {

// Opens the scores dialog directly, without a game window, and compares its list and caption with
// what the constructor was given. The scheme's name is the exception: it follows the global
// g_settings.scheme. The checks run inside RunModal, while the dialog is open, and Lines reads the
// entries in the order shown.
QStringList Lines(const CDialog& dialog) {
    QStringList lines;
    auto* list = qobject_cast<QListWidget*>(dialog.GetDlgItem(IDC_SCORE_LIST));
    for (int line = 0; line < list->count(); ++line) lines << list->item(line)->text();
    return lines;
}

using ScoresDlgTest = DialogFixture;

TEST_F(ScoresDlgTest, ListsTheScoresInTheBooksOrderNeverSortedAsText) {
    // The last case tells the orders apart: sorted as text, downwards, "40" would come before
    // "300" and "2000".
    const std::pair<std::vector<int32_t>, QStringList> cases[] = {
        {{}, {}},
        {{100, 90, 85}, {"100", "90", "85"}},
        {{100, 90, 90, 85}, {"100", "90", "90", "85"}},
        {{2000, 300, 40, 0, -6}, {"2000", "300", "40", "0", "-6"}},
    };
    for (const auto& [scores, lines] : cases) {
        SCOPED_TRACE(lines.join(' ').toStdString());
        CScoresDlg dialog(scores, 4, 10, 8, nullptr);
        // The init-capture gives the structured binding a name that a lambda may capture in C++17.
        RunModal(dialog, [&, &expected = lines] {
            EXPECT_EQ(Lines(dialog), expected);
            EXPECT_EQ(dialog.focusWidget(), dialog.GetDlgItem(IDOK));
        });
    }
}

TEST_F(ScoresDlgTest, CaptionNamesTheSchemeAndTheGivenSizes) {
    const std::vector<int32_t> scores = {12};
    const std::pair<int, QString> cases[] = {
        {-1, "Wyniki (NIESTANDARDOWA): kolorów: 6, plansza: 20x12"},
        {9, "Wyniki (kto się zmęczy pierwszy III): kolorów: 6, plansza: 20x12"},
    };
    for (const auto& [scheme, caption] : cases) {
        g_settings.scheme = scheme;
        // The sizes are passed in and the scheme is not, so it has to be set first.
        CScoresDlg dialog(scores, 6, 20, 12, nullptr);
        RunModal(dialog, [&, &expected = caption] { EXPECT_EQ(dialog.windowTitle(), expected); });
    }
}

}  // namespace
