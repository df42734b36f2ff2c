// What window and dialog tests do as the player would, and what they read back from the game.
#pragma once

#include <QString>
#include <functional>
#include <vector>

class CBoard;
class CGameDlg;
class QWidget;

// Types key by key (QTest::keyClicks refuses letters outside ASCII).
void TypeText(QWidget* widget, const QString& text);

// Opens the game window on the settings of the profile, runs `script` in it, and closes it if
// the script did not. Returns what DoModal returned.
int RunGame(const std::function<void(CGameDlg&)>& script);

// Every cell of the board under the current settings, for telling whether it changed.
std::vector<int> Cells(const CBoard& board);
