#include "collector/Ranking.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "collector/Pages.h"
#include "storage/FileDescriptor.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTemporaryPrefix = ".zambrola-";

[[noreturn]] void Fail(const fs::path& path) {
    throw SiteError("nie można zapisać " + path.string() + ": " + std::strerror(errno));
}

// Writes beside the target and renames over it.
void ReplaceFile(const fs::path& path, const std::string& text) {
    std::string temporary =
        (path.parent_path() / (std::string(kTemporaryPrefix) + "XXXXXX")).string();
    FileDescriptor fd(mkostemp(temporary.data(), O_CLOEXEC));
    if (!fd) Fail(path);
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t count = write(fd.get(), text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            const int failure = errno;
            unlink(temporary.c_str());
            errno = failure;
            Fail(path);
        }
        written += static_cast<std::size_t>(count);
    }
    // Readable by the web server, like any published page.
    bool done = fchmod(fd.get(), 0644) == 0;
    done = fd.Close() && done;
    if (!done || rename(temporary.c_str(), path.c_str()) != 0) {
        const int failure = errno;
        unlink(temporary.c_str());
        errno = failure;
        Fail(path);
    }
}

// What a page holds now; empty when there is none.
std::string ReadPage(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The page as it stands says what the new one says, whenever it was published.
bool Unchanged(const std::string& existing, const std::string& page) {
    const std::size_t mark = page.find(kPublishedMark);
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
        if (!entry.path().filename().string().starts_with(kTemporaryPrefix)) continue;
        if (now - entry.last_write_time(error) > kAbandoned && !error) fs::remove(entry, error);
    }
}

// The pages of combinations that are gone, and further pages no longer needed.
void RemovePagesNotMade(const fs::path& directory, const std::set<std::string>& made) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory, error)) {
        const std::string name = entry.path().filename().string();
        if (!IsCombinationPage(name) || made.contains(name)) continue;
        if (!fs::remove(entry, error) && error) {
            throw SiteError("nie można usunąć " + entry.path().string() + ": " + error.message());
        }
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
                      int64_t now) {
    std::error_code error;
    fs::create_directories(directory, error);
    if (error) {
        throw SiteError("nie można utworzyć katalogu " + directory.string() + ": " +
                        error.message());
    }
    RemoveAbandonedTemporaries(directory);
    const std::vector<SitePage> pages = RenderSite(ranking);
    std::set<std::string> made;
    // The index last: it links pages that are there by then.
    for (auto page = pages.rbegin(); page != pages.rend(); ++page) {
        made.insert(page->file);
        const fs::path path = directory / page->file;
        if (Unchanged(ReadPage(path), page->html)) continue;
        std::string html = page->html;
        html.replace(html.find(kPublishedMark), kPublishedMark.size(), PublishedTime(now));
        ReplaceFile(path, html);
    }
    RemovePagesNotMade(directory, made);
}
