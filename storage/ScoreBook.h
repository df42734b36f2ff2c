#pragma once

#include <cstdint>
#include <string>
#include <vector>

// -1 when a is the larger score, 1 when b is, 0 when equal: sorts larger scores first.
int CompareScores(int32_t a, int32_t b);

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

    void Load(int32_t colors, int32_t columns, int32_t rows, int32_t refill, int32_t shiftRight);
    void Add(int32_t score);
    std::string SectionName() const;  // reads g_settings.scheme
    void Sort();
};
