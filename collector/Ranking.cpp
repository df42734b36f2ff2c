#include "collector/Ranking.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>

#include "storage/FileDescriptor.h"

namespace fs = std::filesystem;

namespace {

std::string Escaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string Page(const std::string& title, const std::string& body) {
    return "<!DOCTYPE html>\n<html lang=\"pl\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
           Escaped(title) +
           "</title>\n<style>\nbody { font-family: sans-serif; margin: 2em; }\n"
           "table { border-collapse: collapse; }\n"
           "th, td { padding: 0.2em 0.8em; border-bottom: 1px solid #ccc; }\n"
           "td.number { text-align: right; }\n</style>\n</head>\n<body>\n" +
           body + "</body>\n</html>\n";
}

std::string IndexPage(const std::vector<CombinationRanking>& ranking) {
    std::string body = "<h1>Zambrola: wyniki</h1>\n";
    if (ranking.empty()) return Page("Zambrola: wyniki", body + "<p>Brak wyników.</p>\n");
    body += "<ul>\n";
    for (const CombinationRanking& entry : ranking) {
        body += "<li><a href=\"" + PageName(entry.combination) + "\">" +
                Escaped(Heading(entry.combination)) +
                "</a> (graczy: " + std::to_string(entry.players.size()) + ")</li>\n";
    }
    return Page("Zambrola: wyniki", body + "</ul>\n");
}

std::string CombinationPage(const CombinationRanking& entry) {
    const std::string heading = Heading(entry.combination);
    std::string body = "<p><a href=\"index.html\">Wszystkie ustawienia</a></p>\n<h1>" +
                       Escaped(heading) +
                       "</h1>\n<table>\n<thead>\n<tr><th>Miejsce</th><th>Gracz</th>"
                       "<th>Najlepszy wynik</th><th>Gier</th></tr>\n</thead>\n<tbody>\n";
    for (const RankedPlayer& player : entry.players) {
        body += "<tr><td class=\"number\">" + std::to_string(player.place) + "</td><td>" +
                Escaped(player.player) + "</td><td class=\"number\">" +
                std::to_string(player.best) + "</td><td class=\"number\">" +
                std::to_string(player.games) + "</td></tr>\n";
    }
    return Page(heading, body + "</tbody>\n</table>\n");
}

[[noreturn]] void Fail(const fs::path& path) {
    throw SiteError("nie można zapisać " + path.string() + ": " + std::strerror(errno));
}

// Writes beside the target and renames over it.
void ReplaceFile(const fs::path& path, const std::string& text) {
    std::string temporary = (path.parent_path() / ".zambrola-XXXXXX").string();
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

}  // namespace

std::string PageName(const Combination& combination) { return SectionOf(combination) + ".html"; }

void PrintRanking(const std::vector<CombinationRanking>& ranking, std::ostream& out) {
    bool first = true;
    for (const CombinationRanking& entry : ranking) {
        if (!first) out << '\n';
        first = false;
        out << Heading(entry.combination) << '\n';
        for (const RankedPlayer& player : entry.players) {
            out << player.place << ". " << player.player << ": " << player.best
                << ", gier: " << player.games << '\n';
        }
    }
}

void WriteRankingSite(const std::vector<CombinationRanking>& ranking, const fs::path& directory) {
    std::error_code error;
    fs::create_directories(directory, error);
    if (error) {
        throw SiteError("nie można utworzyć katalogu " + directory.string() + ": " +
                        error.message());
    }
    for (const CombinationRanking& entry : ranking) {
        ReplaceFile(directory / PageName(entry.combination), CombinationPage(entry));
    }
    ReplaceFile(directory / "index.html", IndexPage(ranking));
}
