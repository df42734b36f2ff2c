#pragma once

#include <cstdint>
#include <vector>

#include "game/CellReference.h"
#include "storage/ScoreBook.h"

// The cells of a group, as CellReference packs them.
using GroupList = std::vector<uint32_t>;

// The playing field and the current game. Dimensions and colours come from g_settings on every
// call; NewGame sizes the arrays and must run before anything else.
class CBoard {
  public:
    int32_t total = 0;
    int32_t active = 0;
    int32_t hoverPoints = 0;
    CScoreBook scores;

    // Cells: 0 empty, 1..colors a ball. Coordinates must lie on the board.
    int32_t GetCell(int32_t column, int32_t row) const;
    int32_t SetCell(int32_t column, int32_t row, int32_t value);  // returns the old value

    bool HasSameNeighbour(int32_t column, int32_t row) const;
    bool HasNoMoves() const;
    void FindGroup(int32_t column, int32_t row, GroupList& list);
    void FloodFill(int32_t column, int32_t row, int32_t colour);
    bool IsColumnEmpty(int32_t column) const;
    void CloseColumn(int32_t column);
    void CountColors(std::vector<uint32_t>& counters) const;

    // Deals a new game and loads the score book of the current settings; the book's record
    // starts anew with the deal.
    void NewGame();
    // The deal alone, with no score book or record: what DealFromState deals a replay from.
    void DealNewBoard();
    // Every move a player makes comes here, so the book's record holds all of them.
    bool PlayMove(int32_t column, int32_t row);
    void UpdateHover(int32_t column, int32_t row);
    void Collapse();
    void ShiftRowsRight();
    void RefillEmptyColumns();
    void FillColumn(int32_t column);

  private:
    // Cells left..right of one row, all in the group being searched, and the span of the next
    // row it was found from (row -1 for the first).
    struct FillSpan {
        int32_t left;
        int32_t right;
        int32_t row;
        int32_t parentLeft;
        int32_t parentRight;
        int32_t parentRow;
    };

    bool IsOnBoard(int32_t column, int32_t row) const;
    int32_t& At(int32_t column, int32_t row);
    int32_t At(int32_t column, int32_t row) const;
    void AllocateArrays();
    void Deal();
    void CollectGroup(GroupList& list) const;
    void DropBallsInColumn(int32_t column);
    void CloseEmptyColumns();

    std::vector<int32_t> visitMarks;
    std::vector<int32_t> columnMarks;
    std::vector<int32_t> cells;
    // The group search's own stack, sized for a whole board by NewGame so a search never
    // allocates; the list serves PlayMove and UpdateHover for the same reason.
    std::vector<FillSpan> fillStack;
    GroupList group;
};
