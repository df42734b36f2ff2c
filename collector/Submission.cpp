#include "collector/Submission.h"

#include <cstdlib>
#include <utility>

#include "storage/PlayerName.h"
#include "storage/Profile.h"
#include "storage/ScoreBook.h"

namespace {

// Every score section costs a pass over the file, so a file of thousands of them would hold up
// the whole mailbox; the game's ten presets and a player's custom boards stay far below this.
constexpr std::size_t kMaxScoreSections = 200;

// The number after the first comma, as strtoll reads it; 0 when there is none.
int64_t TagOf(const std::string& text) {
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos) return 0;
    return std::strtoll(text.c_str() + comma + 1, nullptr, 10);
}

// A name goes into terminals and web pages: control characters (C0, DEL and the C1 range that
// five unassigned bytes of the code page stand for) become '?', as a character the code page
// cannot hold does.
std::string Printable(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        const bool c1 =
            byte == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) <= 0x9F;
        if (c1) ++i;
        out += byte < 0x20 || byte == 0x7F || c1 ? '?' : utf8[i];
    }
    return out;
}

}  // namespace

std::variant<Submission, Rejection> ReadSubmission(std::string profileText) {
    const profile::Snapshot file(std::move(profileText));
    Submission submission{Printable(PlayerNameIn(file)), {}};
    if (submission.player.empty()) return Rejection{"brak gracza"};

    std::size_t sections = 0;
    for (const std::string& section : file.Sections()) {
        const std::optional<Combination> combination = CombinationOfSection(section);
        if (!combination) continue;
        if (++sections > kMaxScoreSections) return Rejection{"zbyt wiele sekcji wyników"};
        for (ScoreEntry& entry : ReadScoreEntries(file, section)) {
            submission.scores.push_back({*combination, entry.number, entry.score, TagOf(entry.text),
                                         std::move(entry.record)});
        }
    }
    return submission;
}
