#include "ui/GameDlg.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <cmath>

#include "game/GameSettings.h"
#include "game/Random.h"
#include "mail/SendScoresDlg.h"
#include "res/Sprites.h"
#include "storage/Profile.h"
#include "storage/Settings.h"
#include "ui/AboutDlg.h"
#include "ui/BallSymbols.h"
#include "ui/DealNumberDlg.h"
#include "ui/HelpDlg.h"
#include "ui/MessageBox.h"
#include "ui/ScoresDlg.h"
#include "ui/SettingsDlg.h"
#include "ui/SpriteSheets.h"
#include "ui/StatusBand.h"
#include "ui/WriteFailure.h"

namespace {

constexpr int kBandHeight = 40;
constexpr int kHelpLineOffset = 20;
const QColor kTextColour(0x80, 0x80, 0x80);

// The window pixel under a pointer position, which on a screen of more device pixels than window
// pixels may lie between whole window pixels: rounding would give the next cell's pixel.
QPoint PixelUnder(QPointF position) {
    return {int(std::floor(position.x())), int(std::floor(position.y()))};
}

// The balls' sheet at `scale`, in the palette and marked or plain as the player chose, its sprites
// resized to `cellPixels` for a board shown scaled down; marks are drawn at that size.
const QImage* BallSheet(int scale, int cellPixels) {
    const int sizeIndex = g_settings.sizeIndex;
    const Palette palette = g_settings.palette != 0 ? Palette::ColourBlind : Palette::Usual;
    const QImage* sheet = SpritesResized(SpriteSheet(sizeIndex, scale, palette),
                                         CellSizeOf(sizeIndex) * scale, cellPixels);
    return g_settings.symbols != 0 ? SymbolSheet(sheet, cellPixels) : sheet;
}

}  // namespace

CGameDlg::CGameDlg() : CDialog(IDD_GAME, nullptr), icon(ProgramIcon()), emptyBrush(Qt::black) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

bool CGameDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    setWindowIcon(icon);
    LoadSettings();
    // Queued: the widget learns its new place only after the window reports the new screen.
    connect(windowHandle(), &QWindow::screenChanged, this, &CGameDlg::FollowScreen,
            Qt::QueuedConnection);
    FollowScreen(windowHandle()->screen());
    board.NewGame();
    return true;
}

void CGameDlg::FollowScreen(QScreen* screen) {
    disconnect(screenResized);
    screenResized =
        connect(screen, &QScreen::availableGeometryChanged, this, [this] { UpdateLayout(); });
    UpdateLayout();
}

// Before the window is first shown it is centred when shown, so it is not moved here.
void CGameDlg::UpdateLayout() {
    view = BoardView(g_settings.columns, g_settings.rows, g_settings.cellSize, kBandHeight,
                     ClientRoom());
    setFixedSize(view.ClientSize());
    if (isVisible()) KeepOnScreen();
    setWindowTitle(QStringLiteral("Quovel: Zambrola - ") +
                   QString::fromStdString(SchemeName(g_settings.scheme)));
}

QSize CGameDlg::ClientRoom() const {
    const QSize frame = frameGeometry().size() - geometry().size();
    return screen()->availableGeometry().size() - frame;
}

// Where the window reaches past the right or lower edge it moves left or up; the left and upper
// edges win when it is larger than the screen.
void CGameDlg::KeepOnScreen() {
    const QRect area = screen()->availableGeometry();
    const QSize frame = frameGeometry().size() - geometry().size();
    const QRect outer(frameGeometry().topLeft(), size() + frame);
    QPoint corner = outer.topLeft();
    corner.setX(std::max(std::min(corner.x(), area.right() + 1 - outer.width()), area.left()));
    corner.setY(std::max(std::min(corner.y(), area.bottom() + 1 - outer.height()), area.top()));
    if (corner != outer.topLeft()) move(corner);
}

bool CGameDlg::PointToCell(QPoint point, int& column, int& row) const {
    const QPoint cell = view.CellAt(point);
    column = cell.x();
    row = cell.y();
    return column >= 0 && column < g_settings.columns && row >= 0 && row < g_settings.rows;
}

// A shown cursor stays where it was (on the board, which may have become smaller), and leads the
// outline and the points on the new deal too.
void CGameDlg::StartNewGame() {
    board.NewGame();
    marks.Forget();
    marks.KeepCursorOnBoard();
    if (marks.CursorShown()) HoverAtCursor();
    update();
}

// Seeded with a deal's number, the generator deals that board again, and the new record starts
// from the same number.
void CGameDlg::ShowDealNumberDialog() {
    CDealNumberDlg dialog(board.scores.record.dealState, this);
    if (dialog.DoModal() != IDOK) return;
    SeedRandom(dialog.DealNumber());
    StartNewGame();
}

// OK deals at once, even with nothing changed, and repaints: the board on screen must be the
// one the next click plays on.
void CGameDlg::ShowSettingsDialog() {
    CSettingsDlg dialog(this);
    if (dialog.DoModal() != IDOK) return;
    UpdateLayout();
    StartNewGame();
}

void CGameDlg::ShowScoresDialog() {
    CScoresDlg dialog(board.scores.list, g_settings.colors, g_settings.columns, g_settings.rows,
                      this);
    dialog.DoModal();
}

void CGameDlg::ShowSendScoresDialog() {
    CSendScoresDlg dialog(this);
    dialog.DoModal();
}

void CGameDlg::ShowHelpDialog() {
    CHelpDlg dialog(this);
    dialog.DoModal();
}

void CGameDlg::ShowAboutDialog() {
    CAboutDlg dialog(this);
    dialog.DoModal();
}

void CGameDlg::OnOK() {}

void CGameDlg::OnCancel() {
    if (AfxMessageBox(QStringLiteral("Zamknąć się?"), MB_YESNO) != IDYES) return;
    // The player asked to close: told of a failed save, the window still closes.
    if (const std::error_code error = SaveSettings()) {
        ReportWriteFailure(profile::FilePath(), error);
    }
    CDialog::OnCancel();
}

bool CGameDlg::PreTranslateMessage(QKeyEvent* message) {
    // Alt makes a function key a system key: it runs no command, and Alt+F4 is the close request
    // that a window manager which does not take it would otherwise leave to the scores key.
    if (message->modifiers() & Qt::AltModifier) {
        if (message->key() == Qt::Key_F4) OnCancel();
        return CDialog::PreTranslateMessage(message);
    }
    switch (message->key()) {
        case Qt::Key_F2:
            StartNewGame();
            break;
        case Qt::Key_F3:
            ShowSettingsDialog();
            break;
        case Qt::Key_F4:
            ShowScoresDialog();
            break;
        case Qt::Key_F11:
            ShowSendScoresDialog();
            break;
        case Qt::Key_F12:
            ShowAboutDialog();
            break;
        case Qt::Key_Left:
            MoveCursor(-1, 0);
            break;
        case Qt::Key_Right:
            MoveCursor(1, 0);
            break;
        case Qt::Key_Up:
            MoveCursor(0, -1);
            break;
        case Qt::Key_Down:
            MoveCursor(0, 1);
            break;
        case Qt::Key_Home:
            MoveCursorTo(QPoint(0, marks.CursorCell().y()));
            break;
        case Qt::Key_End:
            MoveCursorTo(QPoint(g_settings.columns - 1, marks.CursorCell().y()));
            break;
        case Qt::Key_PageUp:
            MoveCursorTo(QPoint(marks.CursorCell().x(), 0));
            break;
        case Qt::Key_PageDown:
            MoveCursorTo(QPoint(marks.CursorCell().x(), g_settings.rows - 1));
            break;
        case Qt::Key_Tab:
            MoveCursorToGroup(!(message->modifiers() & Qt::ShiftModifier));
            break;
        case Qt::Key_Backtab:
            MoveCursorToGroup(false);
            break;
        case Qt::Key_Space:
            PlayAtCursor();
            break;
        case Qt::Key_H:
            ShowHelpDialog();
            break;
        case Qt::Key_K:
            ToggleSymbols();
            break;
        case Qt::Key_P:
            TogglePalette();
            break;
        case Qt::Key_N:
            ShowDealNumberDialog();
            break;
        default:
            break;
    }
    return CDialog::PreTranslateMessage(message);
}

void CGameDlg::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    OnPaint(painter, event->region());
}

// Without its sprite sheet the pass paints nothing at all, band included; the next one tries
// again. On a screen of device-pixel ratio 2 the sheet drawn at twice the size keeps balls sharp.
// A board scaled down takes its sprites resized to the cells' size on the device; the band keeps
// its size and its text. The outline and the cursor go over the finished balls, each
// part of the dirty region on its own: after a change of group that is the cells of two groups,
// not the rectangle around them.
void CGameDlg::OnPaint(QPainter& painter, const QRegion& dirty) {
    // The engine's device is the one painted on, also when the painting is redirected.
    const QPaintDevice* device = painter.paintEngine()->paintDevice();
    int scale = device->devicePixelRatio() >= 2 ? 2 : 1;
    const QImage* sheet = BallSheet(scale, view.CellExtent() * scale);
    if (sheet == nullptr && scale == 2) {
        scale = 1;
        sheet = BallSheet(scale, view.CellExtent() * scale);
    }
    if (sheet == nullptr) return;
    for (const QRect& part : dirty) PaintBoard(painter, *sheet, view.CellExtent() * scale, part);
    marks.Paint(painter, dirty.boundingRect());
    PaintStatus(painter);
}

// Only the cells that the repaint reaches: after a pointer movement within a group that is none.
// Each board row is put together in a strip small enough to stay in the processor's cache and
// reaches the window in one copy, which costs a fraction of a copy per cell.
void CGameDlg::PaintBoard(QPainter& painter, const QImage& sheet, int cellPixels, QRect dirty) {
    const QRect cells = view.CellsIn(dirty);
    if (cells.isEmpty()) return;
    for (int row = cells.top(); row <= cells.bottom(); ++row) {
        ComposeCells(board, row, cells.left(), cells.width(), sheet, cellPixels,
                     emptyBrush.color().rgb(), rowStrip);
        painter.drawImage(QRectF(view.CellsRect(QRect(cells.left(), row, cells.width(), 1))),
                          rowStrip, QRectF(0, 0, cells.width() * cellPixels, cellPixels));
    }
}

void CGameDlg::PaintStatus(QPainter& painter) {
    const QRect band = view.BandRect();
    painter.fillRect(band, Qt::black);

    std::vector<uint32_t> colourCounts;
    board.CountColors(colourCounts);

    painter.setFont(QApplication::font());
    painter.setPen(kTextColour);
    painter.setBackground(Qt::black);
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.drawText(band, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                     ScoreLine(board.total, board.active != 0, colourCounts));
    painter.drawText(band, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     PointsText(board.hoverPoints));
    const QRect helpLine = band.adjusted(0, kHelpLineOffset, 0, 0);
    painter.drawText(helpLine, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, HelpLine());
}

void CGameDlg::mouseMoveEvent(QMouseEvent* event) {
    OnMouseMove(PixelUnder(event->position()));
    CDialog::mouseMoveEvent(event);
}

void CGameDlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) OnLButtonDown(PixelUnder(event->position()));
    CDialog::mousePressEvent(event);
}

void CGameDlg::leaveEvent(QEvent* event) {
    OnMouseLeave();
    CDialog::leaveEvent(event);
}

// The window's size is fixed, so it offers no maximise; Qt's own title bar on Wayland has the
// button all the same, and a press on it is undone here.
void CGameDlg::changeEvent(QEvent* event) {
    CDialog::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMaximized)) {
        setWindowState(windowState() & ~Qt::WindowMaximized);
    }
}

// Every movement repaints the band, whether or not the points changed. Of the board only what the
// outline leaves or reaches needs painting: nothing while the pointer stays in one group. While
// the cursor shows, only a real movement over the board hands the lead back to the pointer.
void CGameDlg::OnMouseMove(QPoint point) {
    int column = 0;
    int row = 0;
    const bool onBoard = PointToCell(point, column, row);
    const bool moved = point != lastPointer;
    lastPointer = point;
    QRegion changed;
    if (marks.CursorShown()) {
        if (!onBoard || !moved) return;
        changed = marks.HideCursor();
    }
    board.UpdateHover(column, row);
    RepaintWithBand(changed + marks.OutlineGroupAt(board, column, row));
}

// The outline is the pointer's until the cursor shows, and goes with it; the band keeps its points
// as the game always has.
void CGameDlg::OnMouseLeave() {
    if (!marks.CursorShown()) update(marks.OutlineGroupAt(board, -1, -1));
}

void CGameDlg::OnLButtonDown(QPoint point) {
    int column = 0;
    int row = 0;
    if (PointToCell(point, column, row)) PlayMoveAt(column, row);
}

// A press that plays no move changes nothing and repaints nothing. The move that ends the game is
// announced over the repainted board and recorded once the player has closed the message. A
// cursor left on an empty cell goes to the nearest ball. The outlined group is gone with the move;
// the band keeps its points until the pointer moves.
void CGameDlg::PlayMoveAt(int column, int row) {
    if (!board.PlayMove(column, row)) return;
    marks.Forget();
    marks.KeepCursorOnBall(board);
    update();
    if (board.active != 0) return;
    AfxMessageBox(QStringLiteral("Koniec gry.\nWynik: ") +
                  QString::fromStdString(IntToString(board.total)));
    if (const std::error_code error = board.scores.Add(board.total)) {
        ReportWriteFailure(profile::FilePath(), error);
    }
}

void CGameDlg::MoveCursor(int columns, int rows) {
    const QRegion changed = marks.MoveCursor(columns, rows);
    RepaintWithBand(changed + HoverAtCursor());
}

void CGameDlg::MoveCursorTo(QPoint cell) {
    const QRegion changed = marks.MoveCursorTo(cell);
    RepaintWithBand(changed + HoverAtCursor());
}

void CGameDlg::MoveCursorToGroup(bool forward) {
    const QRegion changed = marks.MoveCursorToGroup(board, forward);
    RepaintWithBand(changed + HoverAtCursor());
}

// Once played, the cursor's cell holds what fell into it, or the cursor has gone to the nearest
// ball: its group leads the outline and points.
void CGameDlg::PlayAtCursor() {
    if (!marks.CursorShown()) return;
    const QPoint cell = marks.CursorCell();
    PlayMoveAt(cell.x(), cell.y());
    RepaintWithBand(HoverAtCursor());
}

// Takes effect at once; kept in the profile with the other settings when the window closes.
void CGameDlg::ToggleSymbols() {
    g_settings.symbols = g_settings.symbols != 0 ? 0 : 1;
    update(view.BoardRect());
}

// Like K.
void CGameDlg::TogglePalette() {
    g_settings.palette = g_settings.palette != 0 ? 0 : 1;
    update(view.BoardRect());
}

QRegion CGameDlg::HoverAtCursor() {
    const QPoint cell = marks.CursorCell();
    board.UpdateHover(cell.x(), cell.y());
    return marks.OutlineGroupAt(board, cell.x(), cell.y());
}

void CGameDlg::RepaintWithBand(const QRegion& cells) { update(cells + view.BandRect()); }
