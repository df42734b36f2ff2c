#include "collector/Submission.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "collector/CanonicalName.h"
#include "storage/PlayerKey.h"
#include "storage/PlayerName.h"
#include "storage/Profile.h"
#include "storage/ScoreBook.h"

namespace {

// Every score section costs a pass over the file, so a file of thousands of them would hold up
// the whole mailbox; the game's ten presets and a player's custom boards stay far below this.
constexpr std::size_t kMaxScoreSections = 200;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The number after the first comma, as strtoll reads it; 0 when there is none.
int64_t TagOf(const std::string& text) {
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos) return 0;
    return std::strtoll(text.c_str() + comma + 1, nullptr, 10);
}

// Lines as the profile reader splits them: at CR, LF or CR LF.
std::size_t LineCount(std::string_view text) {
    std::size_t lines = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
            ++lines;
        }
    }
    return lines;
}

}  // namespace

std::variant<Submission, Rejection> ReadSubmission(std::string profileText) {
    return ReadSubmission(std::move(profileText),
                          [](const std::string&, const std::string&) { return std::string(); });
}

std::variant<Submission, Rejection> ReadSubmission(std::string profileText,
                                                   const PlayerRefusal& refusal) {
    // An editor's UTF-8 save begins with a byte order mark, which is no part of the first line.
    const bool utf8 = profileText.starts_with(kByteOrderMark);
    if (utf8) profileText.erase(0, kByteOrderMark.size());
    if (LineCount(profileText) > kMaxProfileLines) {
        return Rejection{"profil dłuższy niż " + std::to_string(kMaxProfileLines) + " wierszy"};
    }
    const profile::Snapshot file(std::move(profileText));
    Submission submission{CanonicalName(WholePlayerNameIn(
                              file, utf8 ? ProfileEncoding::kUtf8 : ProfileEncoding::kWindows1250)),
                          {},
                          PlayerKeyIn(file)};
    if (submission.player.empty()) return Rejection{"brak gracza"};
    // Cut, two names that differ only further on would be one player.
    if (CharacterCount(submission.player) > kMaxNameCharacters) {
        return Rejection{"nazwa gracza dłuższa niż " + std::to_string(kMaxNameCharacters) +
                         " znaków"};
    }
    if (std::string reason = refusal(submission.player, submission.key); !reason.empty()) {
        return Rejection{std::move(reason)};
    }

    // Counted before any is read, so a profile over the limit costs no entry's parsing.
    std::vector<std::pair<std::string, Combination>> sections;
    for (const std::string& section : file.Sections()) {
        if (const std::optional<Combination> combination = CombinationOfSection(section)) {
            if (sections.size() == kMaxScoreSections) return Rejection{"zbyt wiele sekcji wyników"};
            sections.emplace_back(section, *combination);
        }
    }
    for (const auto& [section, combination] : sections) {
        for (ScoreEntry& entry : ReadScoreEntries(file, section)) {
            submission.scores.push_back({combination, entry.number, entry.score, TagOf(entry.text),
                                         std::move(entry.record)});
        }
    }
    return submission;
}
