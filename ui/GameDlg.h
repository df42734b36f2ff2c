// The game window: owns the board, sizes itself to it, paints the balls and the status band, and
// turns the mouse and the keys into moves and commands. It is the program's main window
// and runs modally; when it closes, the program ends.
#pragma once

#include <QBrush>
#include <QIcon>
#include <QImage>
#include <QRect>

#include "game/Board.h"
#include "ui/BoardMarks.h"
#include "ui/BoardView.h"
#include "ui/Dialog.h"

class QScreen;

class CGameDlg : public CDialog {
  public:
    CGameDlg();

    // The game; the dialogs that the window opens read it too.
    CBoard board;

    // Sizes the client area to columns × cellSize by rows × cellSize + 40 pixels (board and
    // status band), scaled down when that would not fit the screen, and captions the window
    // with the scheme's name. A shown window keeps its top-left corner unless it would then
    // reach off its screen; it is moved just enough to lie wholly on it.
    void UpdateLayout();

    // The cell under a client point; true when it lies on the board. Column and row are always
    // set (rounded down, so points left of or above the window give negative cells).
    bool PointToCell(QPoint point, int& column, int& row) const;

    // F2: deals a new game; the one in progress is not recorded.
    void StartNewGame();

    // H: the rules and every key.
    void ShowHelpDialog();
    // N: asks for a deal's number, the current one offered, and deals that number under the
    // current settings; the game in progress is not recorded.
    void ShowDealNumberDialog();

    // F3, F4, F11, F12.
    void ShowSettingsDialog();
    void ShowScoresDialog();
    void ShowSendScoresDialog();
    void ShowAboutDialog();

    // The keyboard's cursor: shown or not, and its cell.
    bool CursorShown() const { return marks.CursorShown(); }
    QPoint CursorCell() const { return marks.CursorCell(); }

  protected:
    // Icon, settings from the profile, layout, the first deal.
    bool OnInitDialog() override;
    // Enter never closes the window.
    void OnOK() override;
    // Escape, the close box and Alt+F4: asks "Zamknąć się?"; Yes saves the settings and closes.
    void OnCancel() override;
    // Without Alt: the function keys, the arrows, Home, End, PgUp, PgDn, Tab, Space, H, K, P and N;
    // and Alt+F4. Never swallows a key.
    bool PreTranslateMessage(QKeyEvent* message) override;

    // Paints what `dirty` reaches of the board, the outline and the cursor over it, and the whole
    // band.
    void OnPaint(QPainter& painter, const QRegion& dirty);
    void PaintStatus(QPainter& painter);
    void OnMouseMove(QPoint point);
    void OnLButtonDown(QPoint point);
    void OnMouseLeave();

    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void PaintBoard(QPainter& painter, const QImage& sheet, int cellPixels, QRect dirty);
    // What the screen's available area leaves for the client area, frame as far as known.
    QSize ClientRoom() const;
    void KeepOnScreen();
    // Follows the window to `screen`, and that screen's changes of size, fitting anew each time.
    void FollowScreen(QScreen* screen);
    // What a left-button press on the cell does; Space on the cursor's cell does the same.
    void PlayMoveAt(int column, int row);
    // Arrows: shows or moves the cursor; its group then leads the outline and the band's points.
    void MoveCursor(int columns, int rows);
    // Home, End, PgUp, PgDn: the cursor to the end of its row or column.
    void MoveCursorTo(QPoint cell);
    // Tab, Shift+Tab: the cursor to the next or previous group that a move would take.
    void MoveCursorToGroup(bool forward);
    // Space: the move under the cursor, when it shows.
    void PlayAtCursor();
    // K: a mark on every ball, or none.
    void ToggleSymbols();
    // P: the balls in colours for colour-blind players, or in the usual ones.
    void TogglePalette();
    // Hover points and outline of the group under the cursor; returns the cells to repaint.
    QRegion HoverAtCursor();
    // Asks for a repaint of `cells` (window pixels) and of the whole band.
    void RepaintWithBand(const QRegion& cells);

    BoardView view;
    QMetaObject::Connection screenResized;

    QIcon icon;
    QBrush emptyBrush;
    QImage rowStrip;  // one board row at a time on its way to the screen, kept between paints
    CBoardMarks marks{view};
    // Where the pointer last was: an event at the same place (as the system sends when a window
    // opens or closes over it) is no movement, and leaves a shown cursor alone.
    QPoint lastPointer{-1, -1};
};
