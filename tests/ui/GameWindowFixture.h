// What the game window's tests share: a profile of their own, answers to every message box, a
// small board with two pairs, and the pictures the window shows and would show.
#pragma once

#include <gtest/gtest.h>

#include <QBackingStore>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <cstdlib>

#include "game/GameSettings.h"
#include "storage/Profile.h"
#include "tests/common/ScratchConfigHome.h"
#include "tests/ui/ModalDriver.h"
#include "tests/ui/PaintCounter.h"
#include "ui/GameDlg.h"

// Custom settings: 10 × 8 cells of 50 pixels, three colours, no refill, no sliding.
inline const QByteArray kSmallCustomProfile =
    "[Ogolne]\r\nSchemat=-1\r\nUstawienia_C=3\r\nUstawienia_X=10\r\nUstawienia_Y=8\r\n"
    "Ustawienia_A=0\r\nUstawienia_S=0\r\nUstawienia_R=4\r\n";

// Custom settings: `columns` × `rows` cells of ball size `sizeIndex`, three colours, no rules.
inline QByteArray CustomProfile(int columns, int rows, int sizeIndex) {
    return QStringLiteral(
               "[Ogolne]\r\nSchemat=-1\r\nUstawienia_C=3\r\nUstawienia_X=%1\r\n"
               "Ustawienia_Y=%2\r\nUstawienia_A=0\r\nUstawienia_S=0\r\n"
               "Ustawienia_R=%3\r\n")
        .arg(columns)
        .arg(rows)
        .arg(sizeIndex)
        .toLatin1();
}

// Colours 1 and 2 alternate, so no two neighbours match, except the two vertical pairs of colour 3
// at (9, 6–7) and (4, 3–4); the top-left cell is empty. Removing one pair leaves the other as the
// only move: removing both ends the game with 4 points.
inline void LayTwoPairs(CBoard& board) {
    for (int column = 0; column < g_settings.columns; ++column) {
        for (int row = 0; row < g_settings.rows; ++row) {
            board.SetCell(column, row, 1 + (column + row) % 2);
        }
    }
    for (QPoint cell : {QPoint(9, 6), QPoint(9, 7), QPoint(4, 3), QPoint(4, 4)}) {
        board.SetCell(cell.x(), cell.y(), 3);
    }
    board.SetCell(0, 0, 0);
}

// Where a cell lies in the window: `cell` window pixels a side, the ball size unless the board is
// shown scaled down.
inline QRect CellRect(int column, int row, int cell = g_settings.cellSize) {
    return {column * cell, row * cell, cell, cell};
}

inline QPoint Centre(int column, int row, int cell = g_settings.cellSize) {
    return CellRect(column, row, cell).topLeft() + QPoint(cell / 2, cell / 2);
}

// The window's cells are square and whole pixels wide, and the board spans its width: its side
// in window pixels. 0 when the width is no whole number of cells.
inline int CellExtent(const QWidget& window) {
    return window.width() % g_settings.columns == 0 ? window.width() / g_settings.columns : 0;
}

// What the window shows: the picture that its repaints have left in its backing store, in the
// device pixels of its screen.
inline QImage Shown(QWidget& window) {
    const auto* picture = dynamic_cast<const QImage*>(window.backingStore()->paintDevice());
    if (picture == nullptr) return {};
    QImage copy = picture->copy();
    copy.setDevicePixelRatio(1);
    return copy;
}

// A full repaint of the window as it is now, at the device-pixel ratio of its screen, painted
// aside without touching what the window shows.
inline QImage FullRender(QWidget& window) {
    const int ratio = qRound(window.devicePixelRatio());
    QImage picture(window.size() * ratio, QImage::Format_RGB32);
    picture.setDevicePixelRatio(ratio);
    window.render(&picture);
    picture.setDevicePixelRatio(1);
    return picture;
}

inline QRect InDevicePixels(const QWidget& window, QRect rect) {
    const int ratio = qRound(window.devicePixelRatio());
    return {rect.topLeft() * ratio, rect.size() * ratio};
}

class GameWindowTest : public ::testing::Test {
  protected:
    void SetUp() override { g_settings = GameSettings{}; }

    QString ProfilePath() const { return ProfileFolder() + QStringLiteral("/zambrola/Kwiro.ini"); }

    void WriteProfile(const QByteArray& text) {
        ASSERT_TRUE(QDir(ProfileFolder()).mkpath(QStringLiteral("zambrola")));
        QFile file(ProfilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QByteArray Profile() const {
        QFile file(ProfilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The player's key in the profile; empty when it has none.
    static QByteArray PlayerKey() {
        return QByteArray::fromStdString(
            profile::Snapshot().ReadString("Ogolne", "Klucz", "", 100));
    }

    // Points at a cell first, so that a following click is no movement of its own.
    static void HoverThenCount(CGameDlg& dialog, QPoint point, PaintCounter& paints) {
        QTest::mouseMove(dialog.windowHandle(), point);
        ProcessEvents();
        paints.Reset();
    }

    QString ProfileFolder() const { return QString::fromStdString(configHome.path().string()); }

    ScratchConfigHome configHome{"zambrola-window"};
    MessageBoxDriver boxes;
};

// Where the band's three texts may lie, in window pixels: the score line centred and the points at
// the left of the upper line, the key help at the left of the lower one.
struct BandTextPlaces {
    int top = 0;         // the band's first row
    int lineHeight = 0;  // the upper line's height
    int helpTop = 0;     // the lower line's first row, from the band's top
    int helpBottom = 0;  // the row past the lower line, from the band's top
    int width = 0;       // the band's width
    int scoreWidth = 0;
    int pointsWidth = 0;
    int helpWidth = 0;
};

// Every band pixel is black or grey and belongs to one of the three texts; each text shows.
inline void ExpectBandTextsInTheirPlaces(const QImage& window, const BandTextPlaces& places) {
    int scoreGrey = 0, pointsGrey = 0, helpGrey = 0;
    for (int y = places.top; y < window.height(); ++y) {
        for (int x = 0; x < places.width; ++x) {
            const QColor colour = window.pixelColor(x, y);
            ASSERT_LE(std::max({colour.red(), colour.green(), colour.blue()}), 0x80)
                << x << "," << y;
            if (colour == QColor(Qt::black)) continue;
            const bool upperLine = y < places.top + places.lineHeight;
            const bool lowerLine =
                y >= places.top + places.helpTop && y < places.top + places.helpBottom;
            if (upperLine && x <= places.pointsWidth) {
                ++pointsGrey;
            } else if (upperLine && std::abs(2 * x + 1 - places.width) <= places.scoreWidth + 2) {
                ++scoreGrey;
            } else if (lowerLine && x <= places.helpWidth) {
                ++helpGrey;
            } else {
                ADD_FAILURE() << "text outside its place at " << x << "," << y;
                return;
            }
        }
    }
    EXPECT_GT(scoreGrey, 0);
    EXPECT_GT(pointsGrey, 0);
    EXPECT_GT(helpGrey, 0);
}
