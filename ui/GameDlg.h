// The game window: owns the board, sizes itself to it, paints the balls and the status band, and
// turns the mouse and the function keys into moves and commands. It is the program's main window
// and runs modally; when it closes, the program ends.
#pragma once

#include <QBrush>
#include <QIcon>
#include <QImage>
#include <QRect>

#include "game/Board.h"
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

    // F3, F4, F11, F12.
    void ShowSettingsDialog();
    void ShowScoresDialog();
    void ShowSendScoresDialog();
    void ShowAboutDialog();

  protected:
    // Icon, settings from the profile, layout, the first deal.
    bool OnInitDialog() override;
    // Enter never closes the window.
    void OnOK() override;
    // Escape, the close box and Alt+F4: asks "Zamknąć się?"; Yes saves the settings and closes.
    void OnCancel() override;
    // The function keys without Alt, and Alt+F4; never swallows a key.
    bool PreTranslateMessage(QKeyEvent* message) override;

    // Paints what `dirty` reaches of the board, and the whole band.
    void OnPaint(QPainter& painter, QRect dirty);
    void PaintStatus(QPainter& painter);
    void OnMouseMove(QPoint point);
    void OnLButtonDown(QPoint point);

    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    void PaintBoard(QPainter& painter, const QImage& sheet, int cellPixels, QRect dirty);
    // What the screen's available area leaves for the client area, frame as far as known.
    QSize ClientRoom() const;
    void KeepOnScreen();
    // Follows the window to `screen`, and that screen's changes of size, fitting anew each time.
    void FollowScreen(QScreen* screen);

    BoardView view;
    QMetaObject::Connection screenResized;

    QIcon icon;
    QBrush emptyBrush;
    QImage rowStrip;  // one board row at a time on its way to the screen, kept between paints
};
