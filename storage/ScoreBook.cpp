#include "storage/ScoreBook.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <set>
#include <string_view>

#include "game/GameSettings.h"
#include "game/Random.h"
#include "storage/AsciiText.h"
#include "storage/Profile.h"
#include "storage/Settings.h"

namespace {

constexpr std::string_view kCountKey = "Liczba";
constexpr std::string_view kEntryPrefix = "Wynik_";
constexpr std::size_t kEntryBufferSize = 200;

// An entry lost to a failed write reads as a score of 0. A count claiming more missing entries
// than this is taken for a damaged or hand-edited one, and only the entries present are listed:
// the work and the list stay bounded by what the section actually holds.
constexpr int64_t kMaxMissingEntries = 1000;

std::string EntryKey(int32_t number) { return std::string(kEntryPrefix) + IntToString(number); }

// The n of a key "Wynik_n" written as IntToString writes n, if 1 <= n <= count; else 0.
int32_t EntryNumber(std::string_view key, int32_t count) {
    if (!StartsWithIgnoringCase(key, kEntryPrefix)) return 0;
    const std::string_view digits = key.substr(kEntryPrefix.size());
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

std::vector<ScoreEntry> ReadScoreEntries(const profile::Snapshot& file, std::string_view section) {
    std::vector<ScoreEntry> entries;
    const int32_t count = file.ReadInt(section, kCountKey, 0);
    if (count <= 0) return entries;
    std::set<int32_t> seen;  // the first of two equal keys is the one that counts
    for (auto& [key, value] : file.Entries(section)) {
        const int32_t number = EntryNumber(key, count);
        if (number == 0 || !seen.insert(number).second) continue;
        value.resize(std::min(value.size(), kEntryBufferSize - 1));
        const int32_t score = ParseLeadingInt(value);
        entries.push_back({number, score, std::move(value)});
    }
    return entries;
}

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
    const int32_t r1 = NextRandom();
    const int32_t r2 = NextRandom();
    const int32_t r3 = NextRandom();
    const std::string entry =
        IntToString(score) + "," + std::to_string(static_cast<long>(r1) * r2 + r3);
    const std::string section = SectionName();
    std::error_code error;
    {
        const profile::Lock lock;
        // A negative count lists nothing, so the next entry is the first; a count at the top of
        // the range stays there rather than wrapping to a negative one.
        const int32_t stored = std::max(profile::ReadInt(section, kCountKey, 0), 0);
        const int32_t number = stored == std::numeric_limits<int32_t>::max() ? stored : stored + 1;
        // Count and entry in one write: a crash or a full disk can never leave a count that
        // promises an entry the file does not hold.
        error = profile::WriteStrings(
            section, {{std::string(kCountKey), IntToString(number)}, {EntryKey(number), entry}});
    }
    list.push_back(score);
    Sort();
    return error;
}

std::string ScoreSectionName(int32_t scheme, int32_t colors, int32_t columns, int32_t rows,
                             int32_t refill, int32_t shiftRight) {
    char name[96];
    std::snprintf(name, sizeof name, "Wynik_%d_%d_%d_%d_%d_%d", scheme, colors, columns, rows,
                  refill != 0 ? 1 : 0, shiftRight != 0 ? 1 : 0);
    return name;
}

std::string CScoreBook::SectionName() const {
    return ScoreSectionName(g_settings.scheme, colors, columns, rows, refill, shiftRight);
}

void CScoreBook::Sort() {
    std::sort(list.begin(), list.end(),
              [](int32_t a, int32_t b) { return CompareScores(a, b) < 0; });
}
