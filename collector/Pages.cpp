/*
 * Renders the ranking, the deals of the day and the watchable games as static HTML pages, plus one
 * script that lists the players' names. VisitSiteBackwards drives the work: it indexes the games
 * once, builds the pages and hands each to a visitor, ending with index.html; RenderSite collects
 * the same pages and turns their order round. A link and the page it leads to agree because both
 * get their file name from the same function or constant, and the Is... functions recognise such
 * names by their form. No clock is read here: the footers carry kPublishedMark, so the output
 * depends on the arguments alone.
 */
#include "collector/Pages.h"

#include <glib.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <set>

#include "collector/CanonicalName.h"
#include "collector/PlayerList.h"
#include "game/GameSettings.h"

namespace {

constexpr std::string_view kDash = "\u2013";
constexpr std::string_view kTimes = "\u00d7";
constexpr std::string_view kHtml = ".html";
constexpr std::string_view kPlayerPagePrefix = "gracz-";
constexpr std::string_view kReplayPagePrefix = "gra-";
// Of a SHA-256 in hex: enough that two of a site's names or games never share a file.
constexpr std::size_t kPageHashDigits = 16;

// The prefix, kPageHashDigits hex digits and ".html".
bool IsHashedName(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix) || !name.ends_with(kHtml)) return false;
    // Neither prefix holds a dot, so the prefix and ".html" cannot overlap in a name that passed
    // both tests, and this length cannot wrap below zero. "gra-.html" leaves an empty hash, which
    // the size check refuses. Upper-case hex digits are refused too.
    const std::string_view hash =
        name.substr(prefix.size(), name.size() - prefix.size() - kHtml.size());
    return hash.size() == kPageHashDigits &&
           hash.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// The index and every player's page print this paragraph, so a changed word here changes all of
// those pages.
constexpr std::string_view kVerifiedMeans =
    "Wynik zweryfikowany to wynik, którego zapis gry kolektor odtworzył ruch po ruchu według zasad "
    "gry: to prawdziwa partia tych ustawień z rozdania, jakie gra mogła rozdać, ale nie dowód, kto "
    "lub co w nią grało.";

// Narrow screens first: nothing is wider than the screen, long names break anywhere, and the
// colours follow the reader's light or dark preference.
constexpr std::string_view kStyle = R"css(
:root { color-scheme: light dark; --text: #1a1a1a; --back: #ffffff; --link: #0645ad;
  --line: #c8c8c8; --muted: #4d4d4d; }
@media (prefers-color-scheme: dark) {
  :root { --text: #e8e8e8; --back: #121212; --link: #8ab4f8; --line: #444444; --muted: #b8b8b8; }
}
body { font-family: sans-serif; margin: 0 auto; padding: 0.5rem; max-width: 60rem;
  color: var(--text); background: var(--back); overflow-wrap: anywhere; }
a { color: var(--link); }
h1 { font-size: 1.4rem; margin: 0.4rem 0 0.2rem; }
.rules, footer { color: var(--muted); }
.rules { margin: 0 0 0.8rem; }
table { border-collapse: collapse; width: 100%; font-size: 0.9rem; }
@media (max-width: 30rem) { table { font-size: 0.85rem; } }
caption { text-align: left; font-weight: bold; padding: 0.3rem 0; }
th, td { padding: 0.25rem 0.3rem; border-bottom: 1px solid var(--line); text-align: left;
  vertical-align: top; overflow-wrap: normal; }
.number { text-align: right; white-space: nowrap; }
/* An unverified score's mark may go below it, and breaks where a phone has no room for it. */
.unverified { white-space: normal; overflow-wrap: anywhere; font-size: 0.85em;
  color: var(--muted); }
.watch { white-space: normal; font-size: 0.85em; }
/* Names take the room the numbers leave; a date breaks after the month when room is short. */
.name { min-width: 5em; }
td.name { overflow-wrap: anywhere; }
nav ul { list-style: none; padding: 0; margin: 0.6rem 0; display: flex; flex-wrap: wrap;
  gap: 0.3rem 0.9rem; }
.combinations li { margin: 0.5rem 0; }
.players { padding-left: 1.2rem; }
.players li { margin: 0.3rem 0; }
input { font: inherit; max-width: 100%; }
[aria-current] { font-weight: bold; text-decoration: none; }
tr:target { outline: 2px solid var(--link); }
footer { margin-top: 1.2rem; border-top: 1px solid var(--line); font-size: 0.9rem; }
)css";

// Escapes text for use between tags and inside attribute values in either kind of quotes. Each
// input byte is looked at once, so the "&" of an entity just added is not escaped again. The bytes
// of a multi-byte UTF-8 character are never equal to the ASCII characters tested and pass through
// unchanged. Text must go through here exactly once: a second pass would turn "&lt;" into
// "&amp;lt;", and the reader would see the entity itself.
std::string Escaped(std::string_view text) {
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

// Columns come first: 20 columns and 10 rows read "20×10".
std::string Size(const Combination& c) {
    return std::to_string(c.columns) + std::string(kTimes) + std::to_string(c.rows);
}

std::string YesNo(int32_t flag) { return flag != 0 ? "tak" : "nie"; }

// What tells the combination apart in a link or a heading: a preset's name; a custom board's
// size and colours.
std::string ShortName(const Combination& c) {
    if (c.scheme != kCustomScheme) return SchemeName(c.scheme);
    return Size(c) + ", kolorów: " + std::to_string(c.colors);
}

// The line under the heading: a preset's board; a custom board's two rules.
std::string Details(const Combination& c) {
    if (c.scheme != kCustomScheme) {
        return "plansza " + Size(c) + ", kolorów: " + std::to_string(c.colors);
    }
    return "przesuwanie w prawo kulek: " + YesNo(c.shiftRight) +
           ", dokładanie kulek gdy pusta kolumna: " + YesNo(c.refill);
}

// Two custom boards of one size and colours differ in their rules, which their links say.
std::string LinkText(const Combination& c) {
    if (c.scheme != kCustomScheme) return ShortName(c);
    return ShortName(c) + " (przesuwanie: " + YesNo(c.shiftRight) +
           ", dokładanie: " + YesNo(c.refill) + ")";
}

std::string Title(const Combination& c) {
    return "Zambrola " + std::string(kDash) + " " + ShortName(c);
}

// A <time> element of the moment in UTC, machine-readable as `isoFormat`, shown as `shownFormat`.
std::string TimeElement(int64_t secondsSince1970, const char* isoFormat, const char* shownFormat) {
    // The conversion is to UTC and not to local time, so the same moment gives the same page
    // whatever time zone the machine is set to.
    const std::time_t time = secondsSince1970;
    std::tm utc{};
    gmtime_r(&time, &utc);
    // Both buffers must hold the longest format with its closing zero, as strftime leaves the
    // contents unspecified when the text does not fit. The longest in use is "05.03.2024, 14:07
    // UTC", 21 characters; the date with its "<wbr>" takes 15. A new format has to stay under 32.
    char iso[32], shown[32];
    std::strftime(iso, sizeof iso, isoFormat, &utc);
    std::strftime(shown, sizeof shown, shownFormat, &utc);
    // Neither text is escaped, which is what lets Date put a "<wbr>" into its format. The formats
    // must therefore be literals from this code and never hold a player's text.
    return "<time datetime=\"" + std::string(iso) + "\">" + shown + "</time>";
}

std::string Date(int64_t seconds) {
    // A time of zero or less stands for an unknown date: it shows a dash, with a label that a
    // screen reader can speak in its place. Without this test a zero would be printed as
    // 01.01.1970.
    if (seconds <= 0) return "<span aria-label=\"nieznana\">" + std::string(kDash) + "</span>";
    return TimeElement(seconds, "%Y-%m-%d", "%d.%m.<wbr>%Y");
}

// A best score, marked when its game was not replayed; the mark may go to a line of its own.
std::string BestScore(const RankedPlayer& player) {
    std::string text = std::to_string(player.best);
    if (!player.verified) {
        text += "<span class=\"unverified\"> " + std::string(kUnverified) + "</span>";
    }
    return text;
}

// The games a reader may watch, by who played them in which combination and by their deal.
class GameIndex {
  public:
    // Both maps keep pointers into `games`, so that vector must outlive the index and must not be
    // changed or moved from meanwhile. Nothing is sorted here: the games of one key stay in the
    // order they are given, so "the best first" in the methods below holds only when the caller
    // passes them best first.
    explicit GameIndex(const std::vector<WatchableGame>& games) {
        for (const WatchableGame& game : games) {
            byPlayer[Key(game.combination, game.player)].push_back(&game);
            // A multimap puts a new element after those with an equal key, so the games of one
            // deal keep the order of `games`, which BestOfDay relies on.
            byDeal.emplace(game.state, &game);
        }
    }

    // The player's games of the combination, the best first.
    std::vector<const WatchableGame*> Of(const Combination& combination,
                                         const std::string& player) const {
        const auto found = byPlayer.find(Key(combination, player));
        return found != byPlayer.end() ? found->second : std::vector<const WatchableGame*>{};
    }

    // The player's best game of the combination that counted for the day; nothing while the
    // day's games are not to be watched.
    const WatchableGame* BestOfDay(const DealOfTheDay& day, const Combination& combination,
                                   const std::string& player) const {
        // Walks the games of the day's deal in their given order and stops at the first that fits,
        // which is the best one when `games` came best first. The deal number alone is not enough:
        // the same deal may also be played before it was drawn for the day or after the day has
        // closed.
        const auto [first, last] = byDeal.equal_range(day.deal);
        for (auto at = first; at != last; ++at) {
            const WatchableGame& game = *at->second;
            // Both ends of the day belong to it: a game that arrived exactly at drawnAt or exactly
            // at DayClosesAt counts.
            if (game.player == player && game.combination == combination &&
                game.arrived >= day.drawnAt && game.arrived <= DayClosesAt(day)) {
                return &game;
            }
        }
        return nullptr;
    }

  private:
    // The line break keeps the two parts apart. Joined directly, section "ab" with player "c" and
    // section "a" with player "bc" would give the same key and mix two players' games.
    static std::string Key(const Combination& combination, const std::string& player) {
        return SectionOf(combination) + '\n' + player;
    }

    std::map<std::string, std::vector<const WatchableGame*>> byPlayer;
    std::multimap<uint32_t, const WatchableGame*> byDeal;  // each deal's games in their order
};

// A cell's link to the game's replay; empty without a game.
std::string WatchLink(const WatchableGame* game) {
    if (game == nullptr) return {};
    return "<a href=\"" + ReplayPageName(game->id) + "\">Obejrzyj</a>";
}

// After a score, the link to the game that made it, which may go to a line of its own: a column
// of its own would make a ranking wider than a phone.
std::string AfterScore(const WatchableGame* game) {
    if (game == nullptr) return {};
    return "<span class=\"watch\"> " + WatchLink(game) + "</span>";
}

std::string BestGameLink(const GameIndex& games, const Combination& combination,
                         const std::string& player) {
    // The front of the list is the player's best watchable game, given the order the index keeps.
    // With no game to watch, the null pointer makes AfterScore return nothing, so the cell holds
    // the score alone.
    const std::vector<const WatchableGame*> played = games.Of(combination, player);
    return AfterScore(played.empty() ? nullptr : played.front());
}

// The page name is a fixed prefix, hex digits and ".html", so it can stand in the attribute as it
// is. The player's name may hold any character and has to be escaped.
std::string PlayerLink(const std::string& player) {
    return "<a href=\"" + PlayerPageName(player) + "\">" + Escaped(player) + "</a>";
}

std::size_t PageCount(const CombinationRanking& entry) {
    // Division rounded up, but never below one page. If a page held 100 players, 100 of them would
    // give (100 + 99) / 100 = 1 page and 101 would give 2; none at all would give 0, which max
    // raises to 1. The page loops and the test for a single page count on that minimum.
    return std::max<std::size_t>(1, (entry.players.size() + kPlayersPerPage - 1) / kPlayersPerPage);
}

// The title is plain text and is escaped here, while the body is put in as it stands. Callers must
// hand over a title that is not yet escaped and a body in which every name already is.
std::string Document(const std::string& title, const std::string& body) {
    return "<!DOCTYPE html>\n<html lang=\"pl\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
           "<meta name=\"color-scheme\" content=\"light dark\">\n<title>" +
           Escaped(title) + "</title>\n<style>" + std::string(kStyle) +
           "</style>\n</head>\n<body>\n" + body + "</body>\n</html>\n";
}

// The links to every combination are on the index only: a combination's page links the index
// and its neighbours in the index's order, so a new combination changes few pages.
std::string CombinationLinks(const std::vector<CombinationRanking>& ranking, std::size_t at) {
    std::string links =
        "<nav aria-label=\"Inne ustawienia\">\n<ul>\n"
        "<li><a href=\"index.html\">Wszystkie ustawienia</a></li>\n";
    const auto link = [&](std::string_view which, std::size_t neighbour) {
        const Combination& c = ranking[neighbour].combination;
        links += "<li>" + std::string(which) + ": <a href=\"" + PageName(c) + "\">" +
                 Escaped(LinkText(c)) + "</a></li>\n";
    };
    // The first combination has no "poprzednie" and the last no "następne", so a site with a
    // single combination shows just the link to the index. Writing at + 1 < size() instead of at <
    // size() - 1 avoids an unsigned wrap if the ranking were empty.
    if (at > 0) link("poprzednie", at - 1);
    if (at + 1 < ranking.size()) link("następne", at + 1);
    return links + "</ul>\n</nav>\n";
}

std::string Footer(const std::vector<CombinationRanking>& ranking, std::size_t at) {
    return "<footer>\n" + CombinationLinks(ranking, at) + "<p>Opublikowano " +
           std::string(kPublishedMark) + ".</p>\n</footer>\n";
}

// The day's number, machine-readable as itself.
std::string DealNumber(const DealOfTheDay& day) {
    const std::string number = std::to_string(day.deal);
    return "<data class=\"partia-dnia\" value=\"" + number + "\">" + number + "</data>";
}

// The date shown comes from drawnAt in UTC, while the page's file name and title use day.date. The
// two name the same day only when day.date is reckoned in UTC as well.
std::string DayDate(const DealOfTheDay& day) {
    return TimeElement(day.drawnAt, "%Y-%m-%d", "%d.%m.%Y");
}

constexpr std::string_view kHowToPlayTheDay =
    "Aby ją zagrać, naciśnij w grze klawisz N, wpisz ten numer i zatwierdź; ustawienia są "
    "dowolne.";

// What the day's ranking promises and what it cannot.
constexpr std::string_view kDayIsFair =
    "Wszyscy grają to samo rozdanie, którego numeru nikt nie znał przed losowaniem. Kolektor nie "
    "wie jednak, ile razy ktoś zagrał je przed wysłaniem wyniku ani czy grał sam, czy program.";

// The newest day's number on the index, with a link to its ranking.
std::string DaySection(const std::vector<RankedDay>& days) {
    // The front is taken as today's deal, so `days` must come newest first. The links below need
    // no test of their own: VisitSiteBackwards writes the page of all days under the same
    // condition, that there is at least one day.
    if (days.empty()) return {};
    const DealOfTheDay& day = days.front().day;
    return "<section aria-labelledby=\"partia-dnia\">\n<h2 id=\"partia-dnia\">Partia dnia</h2>\n"
           "<p>" +
           DayDate(day) + ": rozdanie numer " + DealNumber(day) + ". " +
           std::string(kHowToPlayTheDay) + "</p>\n<p><a href=\"" + DayPageName(day) +
           "\">Ranking partii dnia</a>, <a href=\"" + std::string(kDaysPageName) +
           "\">poprzednie dni</a></p>\n</section>\n";
}

std::string IndexPage(const std::vector<CombinationRanking>& ranking,
                      const std::vector<RankedDay>& days) {
    std::string body = "<header>\n<h1>Zambrola " + std::string(kDash) +
                       " wyniki</h1>\n</header>\n<main>\n<p><a href=\"" +
                       std::string(kPlayersPageName) +
                       "\">Gracze</a>: każdy gracz alfabetycznie i wyszukiwarka.</p>\n" +
                       DaySection(days) + "<p>" + std::string(kVerifiedMeans) + "</p>\n";
    if (ranking.empty()) {
        body += "<p>Brak wyników.</p>\n";
    } else {
        body += "<ul class=\"combinations\">\n";
        for (const CombinationRanking& entry : ranking) {
            // An entry must have at least one player, since front() of an empty list is undefined.
            // The ranking is also taken to be sorted, so that this player holds the best score
            // printed below.
            const RankedPlayer& first = entry.players.front();
            const auto holders = std::count_if(entry.players.begin(), entry.players.end(),
                                               [](const RankedPlayer& p) { return p.place == 1; });
            std::string holder = Escaped(first.player);
            // Several players may share first place. With three of them the first listed is named
            // and "i inni (2)" follows.
            if (holders > 1) holder += " i inni (" + std::to_string(holders - 1) + ")";
            body += "<li><a href=\"" + PageName(entry.combination) + "\">" +
                    Escaped(LinkText(entry.combination)) +
                    "</a><br>graczy: " + std::to_string(entry.players.size()) +
                    ", najlepszy wynik: " + BestScore(first) + " (" + holder +
                    "), zmiana: " + Date(entry.changed) + "</li>\n";
        }
        body += "</ul>\n";
    }
    body +=
        "</main>\n<footer>\n<p>Opublikowano " + std::string(kPublishedMark) + ".</p>\n</footer>\n";
    return Document("Zambrola " + std::string(kDash) + " wyniki", body);
}

// The scores a page of the combination spans, best first.
std::string ScoreRange(const CombinationRanking& entry, std::size_t page) {
    // Pages count from 1 and indexes from 0. If a page held 100 players and there were 250, page 3
    // would start at index 200 and end at min(250, 300) - 1 = 249. The page must exist and have
    // players, or the indexes would run past the list; PageLinks asks only for pages up to
    // PageCount, and only when there is more than one.
    const std::size_t first = (page - 1) * kPlayersPerPage;
    const std::size_t last = std::min(entry.players.size(), first + kPlayersPerPage) - 1;
    return std::to_string(entry.players[first].best) + std::string(kDash) +
           std::to_string(entry.players[last].best);
}

// Around the current page this many pages on either side are listed, besides the first and the
// last: with thousands of players the list stays a few lines long on a phone.
constexpr std::size_t kPageWindow = 2;

// The window is tested by adding to both sides because the page numbers are unsigned: current -
// kPageWindow would wrap to a huge number on page 1. On page 10 of 50 the pages listed are 1, 8 to
// 12 and 50.
bool Listed(std::size_t page, std::size_t current, std::size_t count) {
    return page == 1 || page == count ||
           (page + kPageWindow >= current && page <= current + kPageWindow);
}

// Both callers return early when there is a single page, so at least one of the two links is
// present and the list is never empty.
std::string PreviousAndNext(const CombinationRanking& entry, std::size_t current) {
    const Combination& c = entry.combination;
    std::string links = "<ul>\n";
    if (current > 1) {
        links += "<li><a href=\"" + PageName(c, current - 1) +
                 "\" rel=\"prev\">poprzednia strona</a></li>\n";
    }
    if (current < PageCount(entry)) {
        links += "<li><a href=\"" + PageName(c, current + 1) +
                 "\" rel=\"next\">następna strona</a></li>\n";
    }
    return links + "</ul>\n";
}

// Above the table, where a reader looks for their score: the previous and next pages, then a
// short list of pages, each with the scores it spans.
std::string PageLinks(const CombinationRanking& entry, std::size_t current) {
    const std::size_t count = PageCount(entry);
    if (count == 1) return {};
    std::string links = "<nav aria-label=\"Strony wyników\">\n" + PreviousAndNext(entry, current) +
                        "<ul class=\"pages\">\n";
    for (std::size_t page = 1; page <= count; ++page) {
        if (!Listed(page, current, count)) {
            // A gap gets one ellipsis, written at its first unlisted page, the one whose
            // predecessor was listed. On page 10 of 50 that happens at 2 and at 13, while 3 to 7
            // and 14 to 49 pass silently. Page 1 is always listed, so page - 1 is at least 1 here.
            if (Listed(page - 1, current, count)) links += "<li aria-hidden=\"true\">\u2026</li>\n";
            continue;
        }
        links += "<li><a href=\"" + PageName(entry.combination, page) + "\"" +
                 (page == current ? " aria-current=\"page\"" : "") + ">strona " +
                 std::to_string(page) + ": " + ScoreRange(entry, page) + "</a></li>\n";
    }
    return links + "</ul>\n</nav>\n";
}

// Below the table, the way on.
std::string LinksAfterTable(const CombinationRanking& entry, std::size_t current) {
    if (PageCount(entry) == 1) return {};
    return "<nav aria-label=\"Poprzednia i następna strona\">\n" + PreviousAndNext(entry, current) +
           "</nav>\n";
}

std::string CombinationPage(const std::vector<CombinationRanking>& ranking, std::size_t at,
                            std::size_t page, const GameIndex& games) {
    const CombinationRanking& entry = ranking[at];
    const Combination& c = entry.combination;
    const std::size_t count = PageCount(entry);
    // The same slice as in ScoreRange and the same page size as in PlayerSection's link; a change
    // to one of them has to be made in all three, or links would point at pages where the player
    // is not shown.
    const std::size_t first = (page - 1) * kPlayersPerPage;
    const std::size_t last = std::min(entry.players.size(), first + kPlayersPerPage);
    // This title stays unescaped because Document escapes it. It names the page number when there
    // are several pages, so browser tabs and bookmarks of one combination can be told apart, while
    // the heading below stays the same on each.
    std::string title = Title(c);
    if (count > 1) title += ", strona " + std::to_string(page) + " z " + std::to_string(count);

    std::string body = "<header>\n<h1>" + Escaped(Title(c)) + "</h1>\n<p class=\"rules\">" +
                       Escaped(Details(c)) + "</p>\n</header>\n<main>\n" + PageLinks(entry, page) +
                       "<table>\n<caption>Gracze: " + std::to_string(entry.players.size());
    // The range given is of rows, not of the places in the table. Where players are tied, the
    // place printed in a row can differ from the row's number.
    if (count > 1) {
        body += ", miejsca od " + std::to_string(first + 1) + ". do " + std::to_string(last) + ".";
    }
    body +=
        "</caption>\n<thead>\n<tr><th scope=\"col\" class=\"number\">Miejsce</th>"
        "<th scope=\"col\" class=\"name\">Gracz</th><th scope=\"col\" class=\"number\">Wynik</th>"
        "<th scope=\"col\" class=\"number\">Gier</th><th scope=\"col\">Kiedy</th></tr>\n"
        "</thead>\n<tbody>\n";
    for (std::size_t i = first; i < last; ++i) {
        const RankedPlayer& player = entry.players[i];
        // The id is the row's position in the whole ranking and not the player's place: tied
        // players share a place, and an id may occur only once in a document. If a page held 100
        // players, the second page would begin with "miejsce-101". The style outlines the row that
        // a link's fragment names.
        body += "<tr id=\"miejsce-" + std::to_string(i + 1) + "\"><td class=\"number\">" +
                std::to_string(player.place) + "</td><td class=\"name\">" +
                PlayerLink(player.player) + "</td><td class=\"number\">" + BestScore(player) +
                BestGameLink(games, c, player.player) + "</td><td class=\"number\">" +
                std::to_string(player.games) + "</td><td>" + Date(player.bestSeen) + "</td></tr>\n";
    }
    body +=
        "</tbody>\n</table>\n" + LinksAfterTable(entry, page) + "</main>\n" + Footer(ranking, at);
    return Document(title, body);
}

std::string DayLinks(const std::vector<RankedDay>& days, std::size_t at) {
    std::string links =
        "<nav aria-label=\"Inne dni\">\n<ul>\n"
        "<li><a href=\"index.html\">Wszystkie ustawienia</a></li>\n"
        "<li><a href=\"" +
        std::string(kDaysPageName) + "\">Wszystkie partie dnia</a></li>\n";
    const auto link = [&](std::string_view which, std::size_t other) {
        links += "<li>" + std::string(which) + ": <a href=\"" + DayPageName(days[other].day) +
                 "\">" + DayDate(days[other].day) + "</a></li>\n";
    };
    // The days run from newest to oldest, so the day before is at the next index and the day after
    // at the previous one.
    if (at + 1 < days.size()) link("poprzedni dzień", at + 1);
    if (at > 0) link("następny dzień", at - 1);
    return links + "</ul>\n</nav>\n";
}

// One table of the day's players of a combination; only verified games are of a day.
std::string DayTable(const DealOfTheDay& day, const CombinationRanking& entry,
                     const GameIndex& games) {
    std::string table = "<h2>" + Escaped(LinkText(entry.combination)) +
                        "</h2>\n<table>\n<thead>\n<tr><th scope=\"col\" class=\"number\">"
                        "Miejsce</th><th scope=\"col\" class=\"name\">Gracz</th><th "
                        "scope=\"col\" class=\"number\">Wynik</th><th scope=\"col\" "
                        "class=\"number\">Gier</th></tr>\n</thead>\n<tbody>\n";
    for (const RankedPlayer& player : entry.players) {
        table += "<tr><td class=\"number\">" + std::to_string(player.place) +
                 "</td><td class=\"name\">" + PlayerLink(player.player) +
                 "</td><td class=\"number\">" + std::to_string(player.best) +
                 AfterScore(games.BestOfDay(day, entry.combination, player.player)) +
                 "</td><td class=\"number\">" + std::to_string(player.games) + "</td></tr>\n";
    }
    return table + "</tbody>\n</table>\n";
}

// The rules printed here and the test in BestOfDay both take the closing time from DayClosesAt, so
// what the reader is told and which games get a link move together. Changing one of them to
// another limit would make the page contradict its own links.
std::string DayPage(const std::vector<RankedDay>& days, std::size_t at, const GameIndex& games) {
    const DealOfTheDay& day = days[at].day;
    std::string body = "<header>\n<h1>Zambrola " + std::string(kDash) + " partia dnia " +
                       DayDate(day) + "</h1>\n<p class=\"rules\">Rozdanie numer " +
                       DealNumber(day) + ". " + std::string(kHowToPlayTheDay) +
                       " Liczą się zweryfikowane gry tego rozdania, które dotarły do " +
                       PublishedTime(DayClosesAt(day)) +
                       "; późniejsze są tylko w rankingu ogólnym. Gry tego dnia można "
                       "obejrzeć od tej chwili.</p>\n</header>\n<main>\n<p>" +
                       std::string(kDayIsFair) + "</p>\n";
    // A day without any ranked game still gets its page, since the index and the list of days link
    // it regardless; without this line only the rules would stand there.
    if (days[at].ranking.empty()) body += "<p>Brak gier tego dnia.</p>\n";
    for (const CombinationRanking& entry : days[at].ranking) body += DayTable(day, entry, games);
    body += "</main>\n<footer>\n" + DayLinks(days, at) + "<p>Opublikowano " +
            std::string(kPublishedMark) + ".</p>\n</footer>\n";
    return Document("Zambrola " + std::string(kDash) + " partia dnia " + day.date, body);
}

// Every day, the newest first, with its number and how many played it.
std::string DaysPage(const std::vector<RankedDay>& days) {
    std::string body = "<header>\n<h1>Zambrola " + std::string(kDash) +
                       " partie dnia</h1>\n</header>\n<main>\n<p>" + std::string(kDayIsFair) +
                       "</p>\n<ul class=\"combinations\">\n";
    for (const RankedDay& entry : days) {
        // Collects the names across the day's combinations, so that someone ranked in three of
        // them counts as one player and not as three.
        std::set<std::string> players;
        for (const CombinationRanking& combination : entry.ranking) {
            for (const RankedPlayer& player : combination.players) players.insert(player.player);
        }
        body += "<li><a href=\"" + DayPageName(entry.day) + "\">" + DayDate(entry.day) +
                "</a>: rozdanie numer " + DealNumber(entry.day) +
                ", graczy: " + std::to_string(players.size()) + "</li>\n";
    }
    body +=
        "</ul>\n</main>\n<footer>\n<nav aria-label=\"Inne strony\">\n<ul>\n<li><a "
        "href=\"index.html\">Wszystkie ustawienia</a></li>\n</ul>\n</nav>\n<p>Opublikowano " +
        std::string(kPublishedMark) + ".</p>\n</footer>\n";
    return Document("Zambrola " + std::string(kDash) + " partie dnia", body);
}

// Where a player is ranked: the combination's index in the ranking and the player's in it.
struct Placing {
    // Both are indexes from 0 and are good only for the ranking they were made from, in the same
    // order. Reordering the ranking between PlacingsOfPlayers and PlayerPage would put other
    // players' results on a page.
    std::size_t combination;
    // The row and not the place, so tied players still have different values; PlayerSection works
    // out from it which page of the ranking the player is on.
    std::size_t player;
};

// Every ranked player's placings, in the ranking's order.
std::map<std::string, std::vector<Placing>> PlacingsOfPlayers(
    const std::vector<CombinationRanking>& ranking) {
    // The map groups by the exact spelling of a name and orders by its bytes, so the players'
    // pages come in the same order each time the same ranking is rendered.
    std::map<std::string, std::vector<Placing>> placings;
    for (std::size_t at = 0; at < ranking.size(); ++at) {
        for (std::size_t i = 0; i < ranking[at].players.size(); ++i) {
            placings[ranking[at].players[i].player].push_back({at, i});
        }
    }
    return placings;
}

// The player's place in a combination and every game of it a reader may watch, the best first.
std::string PlayerSection(const CombinationRanking& entry, std::size_t index,
                          const GameIndex& games) {
    const RankedPlayer& player = entry.players[index];
    const Combination& c = entry.combination;
    // Links the page of the ranking that shows this player. If a page held 100 players, index 99
    // would give 99 / 100 + 1 = 1 and index 100 would give page 2, which matches the slice
    // CombinationPage takes.
    std::string section = "<h2><a href=\"" + PageName(c, index / kPlayersPerPage + 1) + "\">" +
                          Escaped(LinkText(c)) + "</a></h2>\n<p>Miejsce " +
                          std::to_string(player.place) +
                          "., najlepszy wynik: " + BestScore(player) +
                          ", gier: " + std::to_string(player.games) + ".</p>\n";
    const std::vector<const WatchableGame*> played = games.Of(c, player.player);
    // Being ranked does not mean having a game to watch, so the heading and the place stay and a
    // sentence takes the place of an empty table.
    if (played.empty()) return section + "<p>Brak gier do obejrzenia.</p>\n";
    section +=
        "<table>\n<thead>\n<tr><th scope=\"col\" class=\"number\">Wynik</th>"
        "<th scope=\"col\">Kiedy</th><th scope=\"col\">Powtórka</th></tr>\n</thead>\n<tbody>\n";
    for (const WatchableGame* game : played) {
        section += "<tr><td class=\"number\">" + std::to_string(game->score) + "</td><td>" +
                   Date(game->arrived) + "</td><td>" + WatchLink(game) + "</td></tr>\n";
    }
    return section + "</tbody>\n</table>\n";
}

std::string PlayerPage(const std::vector<CombinationRanking>& ranking, const std::string& player,
                       const std::vector<Placing>& placings, const GameIndex& games) {
    std::string body = "<header>\n<h1>Zambrola " + std::string(kDash) + " gracz " +
                       Escaped(player) + "</h1>\n</header>\n<main>\n<p>" +
                       std::string(kVerifiedMeans) + "</p>\n";
    for (const Placing& placing : placings) {
        body += PlayerSection(ranking[placing.combination], placing.player, games);
    }
    body +=
        "</main>\n<footer>\n<nav aria-label=\"Inne strony\">\n<ul>\n<li><a "
        "href=\"index.html\">Wszystkie ustawienia</a></li>\n</ul>\n</nav>\n<p>Opublikowano " +
        std::string(kPublishedMark) + ".</p>\n</footer>\n";
    return Document("Zambrola " + std::string(kDash) + " gracz " + player, body);
}

// The search over every name, shown by its script: without scripts the letters' pages stand in.
std::string PlayerSearch() {
    // The form is hidden in the markup, so a reader without scripts does not meet a search that
    // cannot answer. Its data-names attribute carries the file name of the script with all the
    // names. PlayersDocument loads kPlayersScript at the end of the body, after this form has been
    // parsed, so the script finds the form when it runs.
    return "<form id=\"szukaj\" role=\"search\" data-names=\"" + std::string(kPlayersData) +
           "\" hidden>\n"
           "<label for=\"nazwa\">Szukaj gracza</label>\n"
           "<input type=\"search\" id=\"nazwa\" autocomplete=\"off\" spellcheck=\"false\" "
           "aria-describedby=\"ile\">\n"
           "<p id=\"ile\" role=\"status\" aria-live=\"polite\"></p>\n"
           "<ul id=\"znalezieni\" class=\"players\"></ul>\n</form>\n";
}

std::string PlayerItems(const std::vector<std::string>& names) {
    std::string items = "<ul class=\"players\">\n";
    for (const std::string& name : names) {
        items += "<li><a href=\"" + PlayerPageName(name) + "\">" + Escaped(name) + "</a></li>\n";
    }
    return items + "</ul>\n";
}

// The letters, each linking its page; counts only on the list's first page, so that a new player
// rewrites that page and the one of the name's letter, no other.
std::string LetterLinks(const std::vector<PlayerGroup>& groups, const PlayerGroup* current) {
    std::string links = "<nav aria-label=\"Gracze według pierwszej litery\">\n<ul>\n";
    for (const PlayerGroup& group : groups) {
        // The file name is what marks the group of other characters. PlayersPages tests for the
        // same name when it makes the heading, so both tests have to change together with the name
        // ByInitialLetter gives that group.
        const std::string label = group.file == "gracze-inne.html" ? "inne znaki" : group.label;
        links +=
            "<li><a href=\"" + group.file + "\"" +
            (&group == current ? " aria-current=\"page\"" : "") + ">" + Escaped(label) + "</a>" +
            (current == nullptr ? " (" + std::to_string(group.names.size()) + ")" : "") + "</li>\n";
    }
    return links + "</ul>\n</nav>\n";
}

// `heading` is plain text, escaped here for the heading and by Document for the title, while
// `main` must already be HTML. A group's label may therefore be passed in the heading as it is.
std::string PlayersDocument(const std::string& heading, const std::string& main) {
    const std::string title = "Zambrola " + std::string(kDash) + " " + heading;
    return Document(title, "<header>\n<h1>" + Escaped(title) + "</h1>\n</header>\n<main>\n" +
                               PlayerSearch() + main +
                               "</main>\n<footer>\n<nav aria-label=\"Inne strony\">\n<ul>\n"
                               "<li><a href=\"index.html\">Wszystkie ustawienia</a></li>\n"
                               "<li><a href=\"" +
                               std::string(kPlayersPageName) +
                               "\">Wszyscy gracze</a></li>\n</ul>\n</nav>\n<p>Opublikowano " +
                               std::string(kPublishedMark) + ".</p>\n</footer>\n<script src=\"" +
                               std::string(kPlayersScript) + "\"></script>\n");
}

// A name as a JSON string, safe in a script too: no "<", ">" or "&", and no line separator that
// older script engines take for a line's end.
std::string JsonString(std::string_view text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The two separators are U+2028 and U+2029, in UTF-8 the bytes E2 80 A8 and E2 80 A9. The
        // order of the tests matters, because substr throws when it starts beyond the end: the
        // third byte is looked for only once the second is known to be there, so i + 2 is at most
        // the size and a text cut short after E2 or after 80 just fails to match.
        const bool lineSeparator =
            c == 0xE2 && text.substr(i + 1, 1) == "\x80" &&
            (text.substr(i + 2, 1) == "\xA8" || text.substr(i + 2, 1) == "\xA9");
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == '<' || c == '>' || c == '&' || lineSeparator) {
            char escaped[8];
            const unsigned code = lineSeparator ? 0x2028U + (text[i + 2] == '\xA9' ? 1U : 0U) : c;
            std::snprintf(escaped, sizeof escaped, "\\u%04x", code);
            out += escaped;
            // The separator took three bytes: these two and the one the loop steps over. Without
            // the skip, its last two bytes would follow the escape as stray bytes and the file
            // would no longer be valid UTF-8.
            if (lineSeparator) i += 2;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// Every name and its page, in the alphabet's order, a line each, as a script that sets a global.
std::string PlayersData(const std::vector<std::string>& names) {
    std::string data = "window.zambrolaGracze = [\n";
    for (const std::string& name : names) {
        data += "[" + JsonString(name) + ",\"" + PlayerPageName(name) + "\"],\n";
    }
    // Every line ends in "],\n", so the comma is the second character from the end and erasing one
    // character there keeps the line break. Without names the text still ends in "[\n", and the
    // same erase would remove the opening bracket, hence the test.
    if (!names.empty()) data.erase(data.size() - 2, 1);  // JSON has no comma after the last
    return data + "];\n";
}

// The list of every player: on one page while short, else a page per initial letter.
std::vector<SitePage> PlayersPages(const std::vector<CombinationRanking>& ranking) {
    // Someone ranked in several combinations appears in the list once. The set's byte order does
    // not last: InPolishOrder arranges the names for the reader.
    std::set<std::string> distinct;
    for (const CombinationRanking& entry : ranking) {
        for (const RankedPlayer& player : entry.players) distinct.insert(player.player);
    }
    const std::vector<std::string> names =
        InPolishOrder(std::vector<std::string>(distinct.begin(), distinct.end()));
    std::vector<SitePage> pages;
    // Exactly kPlayersOnOnePage names still fit on the one page; one more splits the list by
    // letter. An empty ranking also comes this way, so the page the index links to exists even
    // without players.
    if (names.size() <= kPlayersOnOnePage) {
        pages.push_back({std::string(kPlayersPageName),
                         PlayersDocument("gracze", names.empty() ? "<p>Brak graczy.</p>\n"
                                                                 : PlayerItems(names))});
    } else {
        const std::vector<PlayerGroup> groups = ByInitialLetter(names);
        pages.push_back({std::string(kPlayersPageName),
                         PlayersDocument("gracze", "<p>Graczy: " + std::to_string(names.size()) +
                                                       ".</p>\n" + LetterLinks(groups, nullptr))});
        // Taken by reference on purpose: LetterLinks compares the group's address with those in
        // `groups`, and a copy made here would leave no letter marked as current.
        for (const PlayerGroup& group : groups) {
            const std::string heading = group.file == "gracze-inne.html"
                                            ? "gracze, inne znaki"
                                            : "gracze na literę " + group.label;
            pages.push_back({group.file, PlayersDocument(heading, LetterLinks(groups, &group) +
                                                                      PlayerItems(group.names))});
        }
    }
    // Written whether the list is split or not, since every page made by PlayersDocument carries
    // the search form that refers to it. It stands last, so VisitSiteBackwards hands it over
    // before the pages that refer to it.
    pages.push_back({std::string(kPlayersData), PlayersData(names)});
    return pages;
}

}  // namespace

// The first page bears no number, so a link to a combination stays good when its ranking grows to
// a second page: the section name with ".html", then with "-2.html", "-3.html" and so on.
// IsCombinationPage undoes this form and has to follow any change to it.
std::string PageName(const Combination& combination, std::size_t page) {
    return SectionOf(combination) + (page > 1 ? "-" + std::to_string(page) : "") + ".html";
}

bool IsCombinationPage(std::string_view name) {
    constexpr std::string_view kSuffix = ".html";
    if (!name.ends_with(kSuffix)) return false;
    std::string_view section = name.substr(0, name.size() - kSuffix.size());
    // A further page: "-" and its number, from 2, after the section name.
    const std::size_t dash = section.rfind('-');
    // Only what follows the last dash is looked at, and it is cut off only when it consists of
    // digits and does not begin with 0. A name ending in "-" or "-05" keeps its ending and is left
    // for CombinationOfSection to judge. The size test comes before section[dash + 1], which would
    // otherwise read past the end when the dash is the last character.
    if (dash != std::string_view::npos && dash + 1 < section.size() && section[dash + 1] != '0' &&
        section.find_first_not_of("0123456789", dash + 1) == std::string_view::npos) {
        section = section.substr(0, dash);
    }
    return CombinationOfSection(section).has_value();
}

bool IsPlayersListPage(std::string_view name) {
    if (name == kPlayersPageName || name == kPlayersData) return true;
    constexpr std::string_view kPrefix = "gracze-";
    // The "e" tells these names from the players' own pages: "gracze-a.html" does not begin with
    // "gracz-", so no name passes both this test and IsPlayerPage.
    if (!name.starts_with(kPrefix) || !name.ends_with(kHtml)) return false;
    // A letter's page, "inne" among them: ASCII letters, or "u" and a code point in hex.
    const std::string_view letters =
        name.substr(kPrefix.size(), name.size() - kPrefix.size() - kHtml.size());
    // "gracze-.html" is refused for its empty middle. Only the form is checked, not whether a
    // group of that name exists now, so the page of a letter that has lost its last player is
    // still recognised as one of the list's pages.
    return !letters.empty() && letters.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789") ==
                                   std::string_view::npos;
}

std::string PublishedTime(int64_t secondsSince1970) {
    // Seconds are dropped and not rounded, so 14:07:59 shows as 14:07.
    return TimeElement(secondsSince1970, "%Y-%m-%dT%H:%MZ", "%d.%m.%Y, %H:%M UTC");
}

std::string ReplayPageName(const std::string& gameId) {
    // The id has to begin with 16 lower-case hex digits for IsReplayPage to recognise the result.
    // A shorter id is taken whole by substr and gives a name that the check refuses. Two games
    // whose ids agree in those digits would share one page.
    return std::string(kReplayPagePrefix) + gameId.substr(0, kPageHashDigits) + std::string(kHtml);
}

bool IsReplayPage(std::string_view name) { return IsHashedName(name, kReplayPagePrefix); }

std::string PlayerPageName(const std::string& player) {
    // The name is hashed and not used directly because it may hold characters that a file name or
    // a link cannot. What is hashed is its NameKey, so spellings with the same key lead to one
    // file. PlacingsOfPlayers groups by the exact spelling, so a ranking has to use one spelling
    // per key, or two pages would be visited under the same name.
    const std::string key = NameKey(player);
    gchar* digest = g_compute_checksum_for_string(G_CHECKSUM_SHA256, key.c_str(),
                                                  static_cast<gssize>(key.size()));
    std::string name =
        std::string(kPlayerPagePrefix) + std::string(digest, kPageHashDigits) + std::string(kHtml);
    // GLib allocated the digest, so it is released with g_free, and only after its first 16 of 64
    // digits have been copied into the name.
    g_free(digest);
    return name;
}

bool IsPlayerPage(std::string_view name) { return IsHashedName(name, kPlayerPagePrefix); }

// The date goes into the file name and into links without escaping, so it must hold only
// characters that suit both.
std::string DayPageName(const DealOfTheDay& day) { return "partia-dnia-" + day.date + ".html"; }

// Hands over the lists of players, the players' pages, the days, the combinations and at the very
// end index.html. A visitor that writes each page as it comes therefore has everything the index
// links to in place before the index itself changes. Apart from the lists of players, a page is
// built just before its visit and given away, so the whole site need not be in memory at once.
void VisitSiteBackwards(const std::vector<CombinationRanking>& ranking,
                        const std::vector<RankedDay>& days, const std::vector<WatchableGame>& games,
                        const std::function<void(SitePage&&)>& visit) {
    // Points into `games` until this function returns, so the visitor must not change that vector.
    const GameIndex index(games);
    std::vector<SitePage> lists = PlayersPages(ranking);
    for (auto page = lists.rbegin(); page != lists.rend(); ++page) visit(std::move(*page));
    const auto placings = PlacingsOfPlayers(ranking);
    for (auto player = placings.rbegin(); player != placings.rend(); ++player) {
        visit({PlayerPageName(player->first),
               PlayerPage(ranking, player->first, player->second, index)});
    }
    if (!days.empty()) visit({std::string(kDaysPageName), DaysPage(days)});
    // The index is unsigned, so a test for at >= 0 would never fail. Comparing first and then
    // decreasing runs from size() - 1 down to 0 and does nothing for an empty list. As the days
    // come newest first, the oldest is visited first.
    for (std::size_t at = days.size(); at-- > 0;) {
        visit({DayPageName(days[at].day), DayPage(days, at, index)});
    }
    for (std::size_t at = ranking.size(); at-- > 0;) {
        // Pages are numbered from 1, so this loop can end at 0 without wrapping: three pages are
        // visited as 3, 2, 1. PageCount gives at least 1, so every combination gets a page.
        for (std::size_t page = PageCount(ranking[at]); page >= 1; --page) {
            visit({PageName(ranking[at].combination, page),
                   CombinationPage(ranking, at, page, index)});
        }
    }
    visit({"index.html", IndexPage(ranking, days)});
}

// Keeps every page in memory at once, unlike VisitSiteBackwards. Turning the order round puts
// index.html first and each combination's pages in rising order, with the players' names last.
std::vector<SitePage> RenderSite(const std::vector<CombinationRanking>& ranking,
                                 const std::vector<RankedDay>& days,
                                 const std::vector<WatchableGame>& games) {
    std::vector<SitePage> pages;
    VisitSiteBackwards(ranking, days, games,
                       [&pages](SitePage&& page) { pages.push_back(std::move(page)); });
    std::reverse(pages.begin(), pages.end());
    return pages;
}
