// The texts of the status band under the board.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

// "Wynik : 56. (12,7,9,4)" while the game runs, "Końcowy wynik : ..." once it is over: the
// total, then the ball counts of the colours still on the board, in colour order.
QString ScoreLine(int32_t total, bool active, const std::vector<uint32_t>& colourCounts);

// " [Punkty: 20] ": what the group under the pointer would score.
QString PointsText(int32_t hoverPoints);

// The key help on the band's lower half.
QString HelpLine();
