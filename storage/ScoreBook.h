#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "game/GameRecord.h"
#include "storage/Profile.h"

// -1 when a is the larger score, 1 when b is, 0 when equal: sorts larger scores first.
int CompareScores(int32_t a, int32_t b);

// How many of a section's best scores keep the record of their game.
inline constexpr std::size_t kRecordedScores = 10;

// How the name of every score section begins.
inline constexpr std::string_view kScoreSectionPrefix = "Wynik_";

// The profile section holding the scores of one combination of settings:
// "Wynik_<scheme>_<colours>_<columns>_<rows>_<refill>_<shiftRight>", each rule as 0 or 1.
std::string ScoreSectionName(int32_t scheme, int32_t colors, int32_t columns, int32_t rows,
                             int32_t refill, int32_t shiftRight);

// One entry "Wynik_<number>" of a score section: the score is the number at the start of the
// text, which is the value as the book reads it (cut to its buffer). The record of its game, if
// kept, is the value of "Zapis_<number>", a key no reader of the scores looks at.
struct ScoreEntry {
    int32_t number;
    int32_t score;
    std::string text;
    std::string record;  // empty when there is none
};

// The key of a section's entry number n, "Wynik_<n>".
std::string EntryKey(int32_t number);

// The entries of a section that the book lists, in file order: numbers 1 to the section's
// "Liczba", the first of two equal keys. Entries that are absent are not listed.
std::vector<ScoreEntry> ReadScoreEntries(const profile::Snapshot& file, std::string_view section);

// The recorded final scores of one combination of settings, highest first.
class CScoreBook {
  public:
    virtual ~CScoreBook() = default;

    int32_t colors = -1;
    int32_t columns = -1;
    int32_t rows = -1;
    int32_t refill = 0;
    int32_t shiftRight = 0;
    std::vector<int32_t> list;
    // The game being played, fed by the board; Add keeps it with the score while the score is
    // among the best kRecordedScores of the section.
    GameRecord record;

    void Load(int32_t colorCount, int32_t columnCount, int32_t rowCount, int32_t refillRule,
              int32_t shiftRightRule);
    // Appends the score to the list, and its entry with the new count to the file in one write,
    // together with the record and without the records of scores no longer among the best;
    // returns why the file could not take them (the list has the score either way).
    std::error_code Add(int32_t score);
    std::string SectionName() const;  // reads g_settings.scheme
    void Sort();
};
