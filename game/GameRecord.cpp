/*
 * Collects the clicks of a running game and converts the finished list to compact text and back.
 * Start empties the list at each deal, and AddMove then fills it until the limit is passed. Writer
 * and reader both take the digit count from DigitsPerMove, and the text does not carry the board's
 * size, so both need the same columns and rows.
 */
#include "game/GameRecord.h"

#include <array>

#include "game/CellReference.h"
#include "game/Random.h"

namespace {

constexpr std::string_view kDigits =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr uint32_t kBase = 64;
constexpr char kSeparator = ':';
constexpr std::size_t kMaxStateDigits = 10;

// Inverse of kDigits: 'A' gives 0, '_' gives 63, and -1 marks a byte that is no digit.
constexpr std::array<int8_t, 256> DigitValues() {
    std::array<int8_t, 256> values{};
    values.fill(-1);
    for (std::size_t i = 0; i < kDigits.size(); ++i) {
        values[static_cast<unsigned char>(kDigits[i])] = static_cast<int8_t>(i);
    }
    return values;
}
constexpr std::array<int8_t, 256> kDigitValues = DigitValues();

std::optional<uint32_t> ParseState(std::string_view text) {
    // The largest state has ten digits, and ten digits cannot overflow the 64-bit sum. Refusing a
    // leading zero rules out state 0 and leaves one spelling per state.
    if (text.empty() || text.size() > kMaxStateDigits || text.front() == '0') return std::nullopt;
    uint64_t state = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        state = state * 10 + static_cast<uint64_t>(c - '0');
    }
    if (state > kMaxRandomState) return std::nullopt;
    return static_cast<uint32_t>(state);
}

}  // namespace

std::size_t DigitsPerMove(int32_t columns, int32_t rows) {
    // Indexes 0..4095 just fit two digits; a 100 × 100 board needs three.
    return int64_t{columns} * rows <= int64_t{kBase} * kBase ? 2 : 3;
}

void GameRecord::Start(uint32_t state) {
    dealState = state;
    moves.clear();
    kept = true;
}

void GameRecord::AddMove(uint32_t cell) {
    if (!kept) return;
    if (moves.size() == kMaxRecordedMoves) {
        kept = false;
        // A cut-off list could not replay the game to its end, so all of it goes; the swap also
        // frees the memory, which clear() would keep.
        std::vector<uint32_t>().swap(moves);
        return;
    }
    moves.push_back(cell);
}

std::string EncodeRecord(const GameRecord& record, int32_t columns, int32_t rows) {
    const std::size_t width = DigitsPerMove(columns, rows);
    std::string text = std::to_string(record.dealState);
    text += kSeparator;
    text.reserve(text.size() + record.moves.size() * width);
    for (const uint32_t cell : record.moves) {
        uint32_t index = static_cast<uint32_t>(RowOf(cell)) * static_cast<uint32_t>(columns) +
                         static_cast<uint32_t>(ColumnOf(cell));
        char digits[3];
        // Fills from the back so that the highest digit comes first: on 10 columns, row 7, column
        // 3 is index 73 = 1 × 64 + 9, written "BJ".
        for (std::size_t i = width; i-- > 0;) {
            digits[i] = kDigits[index % kBase];
            index /= kBase;
        }
        text.append(digits, width);
    }
    return text;
}

std::optional<GameRecord> DecodeRecord(std::string_view text, int32_t columns, int32_t rows) {
    if (columns <= 0 || rows <= 0) return std::nullopt;
    const std::size_t separator = text.find(kSeparator);
    if (separator == std::string_view::npos) return std::nullopt;
    const std::optional<uint32_t> state = ParseState(text.substr(0, separator));
    if (!state) return std::nullopt;
    const std::string_view moves = text.substr(separator + 1);
    const std::size_t width = DigitsPerMove(columns, rows);
    // Checked before reserve, so an overlong text cannot claim memory. An empty move list passes.
    if (moves.size() % width != 0 || moves.size() / width > kMaxRecordedMoves) {
        return std::nullopt;
    }
    const uint32_t cells = static_cast<uint32_t>(columns) * static_cast<uint32_t>(rows);
    GameRecord record;
    record.Start(*state);
    record.moves.reserve(moves.size() / width);
    for (std::size_t at = 0; at < moves.size(); at += width) {
        uint32_t index = 0;
        for (std::size_t i = 0; i < width; ++i) {
            const int8_t value = kDigitValues[static_cast<unsigned char>(moves[at + i])];
            if (value < 0) return std::nullopt;
            index = index * kBase + static_cast<uint32_t>(value);
        }
        // Two digits reach 4095 whatever the board's size, so valid digits can still name a cell
        // past its end.
        if (index >= cells) return std::nullopt;
        const auto column = static_cast<int32_t>(index % static_cast<uint32_t>(columns));
        const auto row = static_cast<int32_t>(index / static_cast<uint32_t>(columns));
        record.moves.push_back(CellReference(column, row));
    }
    return record;
}
