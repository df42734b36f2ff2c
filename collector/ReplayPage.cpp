/*
 * Builds the web page that replays one recorded game and puts files into the web folder.
 * ReplayPage only joins text: the heading, the style, the speed choices and the game's data as
 * JSON for the script. WriteReplayPage and CopyReplayAssets do the disk work, both through
 * Publish, which turns a failed write into a SiteError. The page names its scripts without a path,
 * so it plays only where the copied assets lie in the same folder.
 */
#include "collector/ReplayPage.h"

#include <sys/stat.h>

#include <string_view>
#include <system_error>

#include "collector/Ranking.h"
#include "storage/FileIo.h"

namespace fs = std::filesystem;

namespace {

// The same prefix as in Ranking.cpp, whose clean-up of abandoned temporaries finds them by it;
// with another prefix, files left by a killed run would stay in the web folder.
constexpr std::string_view kTemporaryPrefix = ".zambrola-";
constexpr mode_t kPublishedMode = 0644;
// Far beyond the module or any sprite sheet.
constexpr std::size_t kMaxAssetBytes = std::size_t{16} * 1024 * 1024;

// The ranking pages' colours, and the end of the game on two lines as the game shows it.
constexpr std::string_view kStyle = R"css(
:root { color-scheme: light dark; --text: #1a1a1a; --back: #ffffff; --muted: #4d4d4d; }
@media (prefers-color-scheme: dark) {
  :root { --text: #e8e8e8; --back: #121212; --muted: #b8b8b8; }
}
body { font-family: sans-serif; margin: 0 auto; padding: 0.5rem; max-width: 60rem;
  color: var(--text); background: var(--back); }
h1 { font-size: 1.4rem; margin: 0.4rem 0 0.2rem; }
.rules { color: var(--muted); margin: 0 0 0.8rem; }
.board { width: 100%; }
canvas { display: block; }
.controls { display: flex; flex-wrap: wrap; gap: 0.5rem; align-items: center; margin: 0.6rem 0; }
button, select { font: inherit; padding: 0.3rem 0.6rem; }
dl { display: grid; grid-template-columns: auto 1fr; gap: 0.2rem 0.8rem; margin: 0.6rem 0; }
dd { margin: 0; font-variant-numeric: tabular-nums; }
#end { white-space: pre-line; font-weight: bold; font-size: 1.2rem; }
)css";

// Speeds in moves a second.
constexpr int kSpeeds[] = {1, 2, 5, 10, 30, 60, 120, 600};
// Must be one of kSpeeds: otherwise no option is marked selected and the browser starts at the
// first, 1 move a second.
constexpr int kFirstSpeed = 5;

std::string SpeedOptions() {
    std::string options;
    for (const int speed : kSpeeds) {
        // The number is both value and label: 5 gives the value 5, the label "5 na sekundę" and
        // the selected mark, while 10 gets no mark.
        options += "<option value=\"" + std::to_string(speed) + "\"" +
                   (speed == kFirstSpeed ? " selected" : "") + ">" + std::to_string(speed) +
                   " na sekundę</option>";
    }
    return options;
}

// The rules and the record as the script reads them; nothing in them needs escaping.
std::string GameData(const Combination& c, const GameRecord& record) {
    // The settings go out as bare numbers, shiftRight too. The record is encoded with the
    // combination's own columns and rows, the same two that WriteRankingSite's code decodes it
    // with.
    return "{\"colors\":" + std::to_string(c.colors) + ",\"columns\":" + std::to_string(c.columns) +
           ",\"rows\":" + std::to_string(c.rows) + ",\"refill\":" + std::to_string(c.refill) +
           ",\"shiftRight\":" + std::to_string(c.shiftRight) + ",\"record\":\"" +
           EncodeRecord(record, c.columns, c.rows) + "\"}";
}

void Publish(const fs::path& path, std::string_view bytes) {
    if (const std::error_code error =
            file_io::ReplaceAtomically(path, bytes, kPublishedMode, kTemporaryPrefix)) {
        throw SiteError("nie można zapisać " + path.string() + ": " + error.message());
    }
}

// Gives empty bytes for every status but kRead, so a caller cannot tell an empty file from one
// that was not read.
std::string ReadAsset(const fs::path& path, file_io::Links links) {
    const file_io::BoundedRead read = file_io::ReadBounded(path, kMaxAssetBytes, links);
    if (read.status != file_io::BoundedRead::Status::kRead) return {};
    return read.bytes;
}

}  // namespace

// The text depends on the arguments alone and holds no publication time, so the ranking's writer
// can compare whole pages; a change to this markup makes it write every replay page again.
std::string ReplayPage(const Combination& combination, const GameRecord& record) {
    const std::string heading = Heading(combination);
    return "<!DOCTYPE html>\n<html lang=\"pl\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
           "<meta name=\"color-scheme\" content=\"light dark\">\n"
           "<title>Zambrola \u2013 powtórka gry</title>\n<style>" +
           std::string(kStyle) +
           "</style>\n</head>\n<body>\n<header>\n<h1>Powtórka gry</h1>\n<p class=\"rules\">" +
           heading +
           "</p>\n</header>\n<main>\n"
           "<div class=\"board\"><canvas id=\"board\" role=\"img\" "
           "aria-label=\"Plansza gry\"></canvas></div>\n"
           "<div class=\"controls\">\n"
           "<button type=\"button\" id=\"play\" aria-pressed=\"false\">Odtwórz</button>\n"
           "<button type=\"button\" id=\"back\" aria-keyshortcuts=\"ArrowLeft\">"
           "Ruch wstecz</button>\n"
           "<button type=\"button\" id=\"forward\" aria-keyshortcuts=\"ArrowRight\">"
           "Ruch dalej</button>\n"
           "<label for=\"speed\">Tempo (ruchów):</label>\n<select id=\"speed\">" +
           SpeedOptions() +
           "</select>\n</div>\n"
           "<dl>\n<dt>Ruch</dt><dd id=\"move\"></dd>\n"
           "<dt>Punkty ruchu</dt><dd id=\"points\"></dd>\n"
           "<dt>Razem</dt><dd id=\"total\"></dd>\n</dl>\n"
           "<p id=\"end\" role=\"status\" hidden></p>\n</main>\n"
           "<script type=\"application/json\" id=\"game\">" +
           GameData(combination, record) + "</script>\n<script src=\"" +
           std::string(kReplayModule) + "\"></script>\n<script src=\"" +
           std::string(kReplayScript) + "\"></script>\n</body>\n</html>\n";
}

// Writes without first comparing with the page already there.
void WriteReplayPage(const fs::path& directory, const std::string& file,
                     const Combination& combination, const GameRecord& record) {
    Publish(directory / file, ReplayPage(combination, record));
}

void CopyReplayAssets(const fs::path& assets, const fs::path& directory) {
    std::error_code error;
    // With an error code given, a folder that cannot be opened yields no entries, so the loop does
    // not run.
    for (const fs::directory_entry& entry : fs::directory_iterator(assets, error)) {
        // Subfolders are passed over, not descended into; a link to a regular file counts as one.
        if (!entry.is_regular_file(error)) continue;
        const fs::path target = directory / entry.path().filename();
        const std::string bytes = ReadAsset(entry.path(), file_io::Links::kFollow);
        // An empty source is skipped first, so a failed read never replaces a good copy with
        // nothing. A missing target reads as empty, differs from the bytes and is written.
        if (bytes.empty() || ReadAsset(target, file_io::Links::kFollow) == bytes) continue;
        Publish(target, bytes);
    }
}
