/*
 * Runs scripts in a game window through RunModal, sends typed text to widgets and flattens the
 * board into a list that tests can compare.
 */
#include "tests/ui/PlayerActions.h"

#include <QTest>

#include "game/Board.h"
#include "game/GameSettings.h"
#include "tests/ui/ModalDriver.h"
#include "ui/GameDlg.h"

void TypeText(QWidget* widget, const QString& text) {
    for (QChar character : text) {
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(character),
                            Qt::NoModifier);
    }
}

int RunGame(const std::function<void(CGameDlg&)>& script) {
    CGameDlg window;
    return RunModal(window, [&] {
        // Events posted while the window opens are handled before the script acts.
        ProcessEvents();
        script(window);
    });
}

std::vector<int> Cells(const CBoard& board) {
    std::vector<int> cells;
    // Row by row: with 10 columns, cell (3, 2) lands at index 23.
    for (int row = 0; row < g_settings.rows; ++row) {
        for (int column = 0; column < g_settings.columns; ++column) {
            cells.push_back(board.GetCell(column, row));
        }
    }
    return cells;
}
