#include "collector/Ranking.h"

#include <sys/stat.h>

#include <chrono>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "collector/Pages.h"
#include "collector/ReplayPage.h"
#include "storage/FileIo.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTemporaryPrefix = ".zambrola-";

// Far beyond any page the writer makes; a larger file there is no page of ours to compare.
constexpr std::size_t kMaxPageBytes = std::size_t{64} * 1024 * 1024;
// Readable by the web server, like any published page.
constexpr mode_t kPageMode = 0644;
constexpr fs::perms kFolderMode = fs::perms::owner_all | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read |
                                  fs::perms::others_exec;

// Pages go on disk together: a sync for each of 100,000 pages takes minutes.
void WritePage(file_io::BatchReplace& pages, const fs::path& path, const std::string& html) {
    if (const std::error_code error = pages.Add(path, html)) {
        throw SiteError("nie można zapisać " + path.string() + ": " + error.message());
    }
}

// What a page holds now; empty when there is none, or nothing a page could be.
std::string ReadPage(const fs::path& path) {
    return file_io::ReadBounded(path, kMaxPageBytes, file_io::Links::kFollow).bytes;
}

// The page as it stands says what the new one says, whenever it was published.
bool Unchanged(const std::string& existing, const std::string& page) {
    const std::size_t mark = page.find(kPublishedMark);
    if (mark == std::string::npos) return existing == page;
    const std::string_view before(page.data(), mark);
    const std::string_view after = std::string_view(page).substr(mark + kPublishedMark.size());
    return existing.size() > before.size() + after.size() && existing.starts_with(before) &&
           existing.ends_with(after);
}

// A run killed while publishing leaves its temporary file; a run in progress replaces its own
// within moments, so only one older than the service's time limit is abandoned.
void RemoveAbandonedTemporaries(const fs::path& directory) {
    constexpr auto kAbandoned = std::chrono::minutes(15);
    const auto now = fs::file_time_type::clock::now();
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory, error)) {
        if (!file_io::IsTemporaryName(entry.path().filename().string(), kTemporaryPrefix)) continue;
        if (now - entry.last_write_time(error) > kAbandoned && !error) fs::remove(entry, error);
    }
}

// The pages of combinations, players and games that are gone, further pages no longer needed,
// and the pages of letters no player's name starts with any more.
void RemovePagesNotMade(const fs::path& directory, const std::set<std::string>& made) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory, error)) {
        const std::string name = entry.path().filename().string();
        const bool ours = IsCombinationPage(name) || IsPlayerPage(name) || IsReplayPage(name) ||
                          IsPlayersListPage(name);
        if (!ours || made.contains(name)) continue;
        if (!fs::remove(entry, error) && error) {
            throw SiteError("nie można usunąć " + entry.path().string() + ": " + error.message());
        }
    }
}

// The folders made for the pages are the web server's to read too, whatever the umask: the
// service keeps everything else it makes private.
std::error_code CreatePublishedFolder(const fs::path& directory) {
    std::vector<fs::path> missing;
    std::error_code error;
    for (fs::path folder = fs::absolute(directory, error); !error && !fs::exists(folder, error);
         folder = folder.parent_path()) {
        missing.push_back(folder);
    }
    for (auto folder = missing.rbegin(); folder != missing.rend() && !error; ++folder) {
        fs::create_directory(*folder, error);
        if (!error) fs::permissions(*folder, kFolderMode, error);
    }
    if (!error && !fs::is_directory(directory, error)) {
        error = std::make_error_code(std::errc::not_a_directory);
    }
    return error;
}

// A game's replay says nothing that changes, so its page is written once, and again only when
// the collector makes it differently.
void WriteReplayPages(const std::vector<WatchableGame>& games, const fs::path& directory,
                      std::set<std::string>& made, file_io::BatchReplace& pages) {
    for (const WatchableGame& game : games) {
        const Combination& c = game.combination;
        const std::optional<GameRecord> record = DecodeRecord(game.record, c.columns, c.rows);
        if (!record) continue;  // kept only once it replayed, so never
        const std::string file = ReplayPageName(game.id);
        made.insert(file);
        const std::string html = ReplayPage(c, *record);
        if (ReadPage(directory / file) != html) WritePage(pages, directory / file, html);
    }
}

}  // namespace

void PrintRanking(const std::vector<CombinationRanking>& ranking, std::ostream& out) {
    bool first = true;
    for (const CombinationRanking& entry : ranking) {
        if (!first) out << '\n';
        first = false;
        out << Heading(entry.combination) << '\n';
        for (const RankedPlayer& player : entry.players) {
            out << player.place << ". " << player.player << ": " << player.best
                << (player.verified ? "" : " " + std::string(kUnverified))
                << ", gier: " << player.games << '\n';
        }
    }
}

void WriteRankingSite(const std::vector<CombinationRanking>& ranking, const fs::path& directory,
                      int64_t now, const std::vector<RankedDay>& days,
                      const std::vector<WatchableGame>& games) {
    if (const std::error_code error = CreatePublishedFolder(directory)) {
        throw SiteError("nie można utworzyć katalogu " + directory.string() + ": " +
                        error.message());
    }
    RemoveAbandonedTemporaries(directory);
    std::set<std::string> made;
    file_io::BatchReplace written(kPageMode, kTemporaryPrefix);
    // The games before the pages that link them.
    WriteReplayPages(games, directory, made, written);
    // The index last: it links pages that are there by then.
    VisitSiteBackwards(ranking, days, games, [&](SitePage&& page) {
        made.insert(page.file);
        const fs::path path = directory / page.file;
        if (Unchanged(ReadPage(path), page.html)) return;
        if (const std::size_t mark = page.html.find(kPublishedMark); mark != std::string::npos) {
            page.html.replace(mark, kPublishedMark.size(), PublishedTime(now));
        }
        WritePage(written, path, page.html);
    });
    if (const std::error_code error = written.Commit()) {
        throw SiteError("nie można zapisać stron w " + directory.string() + ": " + error.message());
    }
    RemovePagesNotMade(directory, made);
}
