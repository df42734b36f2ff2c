#include "storage/ScoreBook.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <map>
#include <set>
#include <string_view>

#include "game/GameSettings.h"
#include "game/Random.h"
#include "storage/AsciiText.h"
#include "storage/PlayerKey.h"
#include "storage/Profile.h"
#include "storage/Settings.h"

namespace {

constexpr std::string_view kCountKey = "Liczba";
constexpr std::string_view kEntryPrefix = "Wynik_";
constexpr std::string_view kRecordPrefix = "Zapis_";
constexpr std::size_t kEntryBufferSize = 200;

// An entry lost to a failed write reads as a score of 0. A count claiming more missing entries
// than this is taken for a damaged or hand-edited one, and only the entries present are listed:
// the work and the list stay bounded by what the section actually holds.
constexpr int64_t kMaxMissingEntries = 1000;

std::string RecordKey(int32_t number) { return std::string(kRecordPrefix) + IntToString(number); }

// The n of a key "<prefix>n" written as IntToString writes n, if 1 <= n <= count; else 0.
int32_t KeyNumber(std::string_view key, std::string_view prefix, int32_t count) {
    if (!StartsWithIgnoringCase(key, prefix)) return 0;
    const std::string_view digits = key.substr(prefix.size());
    if (digits.empty() || digits.front() == '0') return 0;
    int64_t number = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return 0;
        number = number * 10 + (c - '0');
        if (number > count) return 0;
    }
    return static_cast<int32_t>(number);
}

}  // namespace

std::string EntryKey(int32_t number) { return std::string(kEntryPrefix) + IntToString(number); }

std::vector<ScoreEntry> ReadScoreEntries(const profile::Snapshot& file, std::string_view section) {
    std::vector<ScoreEntry> entries;
    const int32_t count = file.ReadInt(section, kCountKey, 0);
    if (count <= 0) return entries;
    std::set<int32_t> seen;  // the first of two equal keys is the one that counts
    std::map<int32_t, std::string> records;
    for (auto& [key, value] : file.Entries(section)) {
        if (const int32_t number = KeyNumber(key, kRecordPrefix, count); number != 0) {
            records.try_emplace(number, std::move(value));
            continue;
        }
        const int32_t number = KeyNumber(key, kEntryPrefix, count);
        if (number == 0 || !seen.insert(number).second) continue;
        value.resize(std::min(value.size(), kEntryBufferSize - 1));
        const int32_t score = ParseLeadingInt(value);
        entries.push_back({number, score, std::move(value), {}});
    }
    for (ScoreEntry& entry : entries) {
        if (auto record = records.find(entry.number); record != records.end()) {
            entry.record = std::move(record->second);
        }
    }
    return entries;
}

namespace {

// The numbers of the section's best kRecordedScores entries once entry `number` with `score`
// has joined them: higher scores first, and of equal ones the earlier game.
std::set<int32_t> RecordedNumbers(std::vector<ScoreEntry> entries, int32_t number, int32_t score) {
    std::erase_if(entries, [number](const ScoreEntry& entry) { return entry.number == number; });
    entries.push_back({number, score, {}, {}});
    const auto better = [](const ScoreEntry& a, const ScoreEntry& b) {
        return a.score != b.score ? a.score > b.score : a.number < b.number;
    };
    const std::size_t kept = std::min(entries.size(), kRecordedScores);
    std::partial_sort(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(kept),
                      entries.end(), better);
    std::set<int32_t> numbers;
    for (std::size_t i = 0; i < kept; ++i) numbers.insert(entries[i].number);
    return numbers;
}

// Records of every game ever played would make the file grow without end; the best scores are
// the ones the ranking and the scores dialog show. A record left under the number of an entry
// written without one would pass for that game's.
std::vector<std::string> RecordsToRemove(const profile::Snapshot& file, std::string_view section,
                                         const std::set<int32_t>& kept, int32_t unrecorded) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : file.Entries(section)) {
        if (!StartsWithIgnoringCase(key, kRecordPrefix)) continue;
        const int32_t number = KeyNumber(key, kRecordPrefix, std::numeric_limits<int32_t>::max());
        if (number == unrecorded || !kept.contains(number)) keys.push_back(key);
    }
    return keys;
}

// A game ends only through a move, so a record without one belongs to no finished game. A record
// that would bring the file near the size the game no longer reads is left out: the scores and
// settings matter more.
bool IsWorthKeeping(const GameRecord& record, const profile::Snapshot& file) {
    constexpr std::size_t kRoomForTheEntry = 256;
    const std::size_t longest = record.moves.size() * 3 + kRoomForTheEntry;
    return record.kept && !record.moves.empty() && file.Size() + longest <= profile::kMaxFileSize;
}

}  // namespace

int CompareScores(int32_t a, int32_t b) {
    if (a > b) return -1;
    if (a < b) return 1;
    return 0;
}

void CScoreBook::Load(int32_t colorCount, int32_t columnCount, int32_t rowCount, int32_t refillRule,
                      int32_t shiftRightRule) {
    colors = colorCount;
    columns = columnCount;
    rows = rowCount;
    refill = refillRule;
    shiftRight = shiftRightRule;
    list.clear();

    const std::string section = SectionName();
    const profile::Snapshot snapshot;
    const int32_t count = snapshot.ReadInt(section, kCountKey, 0);
    if (count <= 0) return;

    for (const ScoreEntry& entry : ReadScoreEntries(snapshot, section)) {
        list.push_back(entry.score);
    }
    const int64_t missing = static_cast<int64_t>(count) - static_cast<int64_t>(list.size());
    if (missing <= kMaxMissingEntries) list.resize(static_cast<std::size_t>(count), 0);
    Sort();
}

std::error_code CScoreBook::Add(int32_t score) {
    const std::string entry = IntToString(score) + "," + std::to_string(NextEntryTag());
    const std::string section = SectionName();
    std::error_code error;
    {
        const profile::Lock lock;
        const profile::Snapshot file;
        // A negative count lists nothing, so the next entry is the first; a count at the top of
        // the range stays there rather than wrapping to a negative one.
        const int32_t stored = std::max(file.ReadInt(section, kCountKey, 0), 0);
        const int32_t number = stored == std::numeric_limits<int32_t>::max() ? stored : stored + 1;
        const std::set<int32_t> kept =
            RecordedNumbers(ReadScoreEntries(file, section), number, score);
        profile::KeyValues values = {{std::string(kCountKey), IntToString(number)},
                                     {EntryKey(number), entry}};
        const bool withRecord = IsWorthKeeping(record, file) && kept.contains(number);
        if (withRecord) values.emplace_back(RecordKey(number), EncodeRecord(record, columns, rows));
        // Count, entry, records and the player's key in one write: a crash or a full disk can
        // never leave a count that promises an entry the file does not hold, a score without
        // its record, nor a profile holding scores without the key that tells whose they are.
        error = profile::WriteSections(
            {{std::string(kGeneralSection), MissingPlayerKey(file), {}},
             {section, values, RecordsToRemove(file, section, kept, withRecord ? 0 : number)}});
    }
    record = {};  // one game, one entry
    list.push_back(score);
    Sort();
    return error;
}

std::string ScoreSectionName(int32_t scheme, int32_t colors, int32_t columns, int32_t rows,
                             int32_t refill, int32_t shiftRight) {
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, "%d_%d_%d_%d_%d_%d", scheme, colors, columns, rows,
                  refill != 0 ? 1 : 0, shiftRight != 0 ? 1 : 0);
    return std::string(kScoreSectionPrefix) + numbers;
}

std::string CScoreBook::SectionName() const {
    return ScoreSectionName(g_settings.scheme, colors, columns, rows, refill, shiftRight);
}

void CScoreBook::Sort() {
    std::sort(list.begin(), list.end(),
              [](int32_t a, int32_t b) { return CompareScores(a, b) < 0; });
}
