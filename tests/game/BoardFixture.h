#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/Board.h"
#include "game/CellReference.h"
#include "game/GameSettings.h"
#include "game/Replay.h"
#include "tests/common/ScratchConfigHome.h"

// A board drawn as text, one string per row from the top: '.' is an empty cell, a digit a ball
// of that colour.
using Picture = std::vector<std::string>;

// The board as a picture, under the current settings' size.
inline Picture PictureOf(const CBoard& board) {
    Picture picture(g_settings.rows, std::string(g_settings.columns, '.'));
    for (int32_t row = 0; row < g_settings.rows; ++row) {
        for (int32_t column = 0; column < g_settings.columns; ++column) {
            const int32_t cell = board.GetCell(column, row);
            if (cell != 0) picture[row][column] = static_cast<char>('0' + cell);
        }
    }
    return picture;
}

// The group through (column, row), found the plain way, ordered by column and then by row.
inline std::vector<uint32_t> PlainGroup(const CBoard& board, int32_t column, int32_t row) {
    const int32_t colour = board.GetCell(column, row);
    std::vector<uint32_t> group = {CellReference(column, row)};
    for (size_t next = 0; next < group.size(); ++next) {
        const int32_t c = ColumnOf(group[next]);
        const int32_t r = RowOf(group[next]);
        const int32_t neighbours[4][2] = {{c - 1, r}, {c + 1, r}, {c, r - 1}, {c, r + 1}};
        for (const auto& [nc, nr] : neighbours) {
            if (nc < 0 || nc >= g_settings.columns || nr < 0 || nr >= g_settings.rows) continue;
            const uint32_t reference = CellReference(nc, nr);
            if (board.GetCell(nc, nr) == colour &&
                std::find(group.begin(), group.end(), reference) == group.end()) {
                group.push_back(reference);
            }
        }
    }
    std::sort(group.begin(), group.end(), [](uint32_t a, uint32_t b) {
        return std::pair(ColumnOf(a), RowOf(a)) < std::pair(ColumnOf(b), RowOf(b));
    });
    return group;
}

// Every test gets the start-up settings and its own empty configuration directory, since a new
// game reads the score book from the profile.
class BoardFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        configHome.emplace("zambrola-game");
        g_settings = GameSettings{};
    }

    void TearDown() override {
        configHome.reset();
        g_settings = GameSettings{};
    }

    // Sizes the settings to the picture, deals a game and then replaces every cell.
    void SetBoard(const Picture& picture, int32_t colors = 9) {
        g_settings.columns = static_cast<int32_t>(picture.front().size());
        g_settings.rows = static_cast<int32_t>(picture.size());
        g_settings.colors = colors;
        board.NewGame();
        for (int32_t row = 0; row < g_settings.rows; ++row) {
            for (int32_t column = 0; column < g_settings.columns; ++column) {
                const char cell = picture[row][column];
                board.SetCell(column, row, cell == '.' ? 0 : cell - '0');
            }
        }
    }

    Picture BoardPicture() const { return PictureOf(board); }

    // What breaks the shape every move must leave, or "" when nothing does: each column's balls
    // rest in one unbroken run on the bottom row, filled columns stand together at the right,
    // no column is empty with refill on, and every ball has a colour of the settings.
    std::string SettlingFault() const {
        bool filledColumnSeen = false;
        for (int32_t column = 0; column < g_settings.columns; ++column) {
            int32_t row = g_settings.rows - 1;
            for (; row >= 0 && board.GetCell(column, row) != 0; --row) {
                const int32_t colour = board.GetCell(column, row);
                if (colour < 1 || colour > g_settings.colors) {
                    return "colour " + std::to_string(colour) + " in column " +
                           std::to_string(column);
                }
            }
            const bool empty = row == g_settings.rows - 1;
            for (; row >= 0; --row) {
                if (board.GetCell(column, row) != 0) {
                    return "ball above a gap in column " + std::to_string(column);
                }
            }
            if (empty && filledColumnSeen) {
                return "empty column " + std::to_string(column) + " right of a filled one";
            }
            if (empty && g_settings.refill != 0) {
                return "empty column " + std::to_string(column) + " with refill on";
            }
            filledColumnSeen = filledColumnSeen || !empty;
        }
        return "";
    }

    void SetRules(int32_t refill, int32_t shiftRight) {
        g_settings.refill = refill;
        g_settings.shiftRight = shiftRight;
    }

    static PlayRules CurrentRules() {
        return {g_settings.colors, g_settings.columns, g_settings.rows, g_settings.refill,
                g_settings.shiftRight};
    }

    CBoard board;

  private:
    std::optional<ScratchConfigHome> configHome;
};
