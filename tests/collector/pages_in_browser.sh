#!/usr/bin/env bash
# The published pages in headless Chromium, without a network: at 320 and at 1280 pixels wide
# nothing is wider than the screen, whatever the names, and axe-core, run inside each page, finds
# no accessibility violation, in the light and in the dark colour scheme; typing in the players'
# search finds a player.
# Usage: pages_in_browser.sh PATH_TO_COLLECTOR
set -euo pipefail
collector=$1
# shellcheck source=tests/e2e/browser-check.sh
source "$(dirname "$0")/../e2e/browser-check.sh"

# 600 players of standard plus (two pages), among them names no screen is wide enough for; and
# a custom board. The profiles carry no records: published with --all, their scores are marked
# unverified, the widest a score cell gets.
mkdir -p "$work/Maildir/new" "$work/Maildir/cur" "$work/Maildir/tmp"
/usr/bin/python3 - "$work/Maildir" <<'PY'
import base64, pathlib, sys
maildir = pathlib.Path(sys.argv[1])
long_names = ["Ż" * 100, "W" * 100, "Konstantynopolitańczykowianeczka" * 3]
def mail(n, player, section):
    profile = f"[Ogolne]\r\nGracz={player}\r\n{section}".encode("cp1250")
    body = base64.encodebytes(profile).decode()
    return (f"From: <p{n}@example.net>\nMessage-ID: <{n}@example.net>\nMIME-Version: 1.0\n"
            "Content-Type: multipart/mixed; boundary=\"b\"\n\n--b\nContent-Type: text/plain\n\n"
            "Wyniki.\n--b\nContent-Type: text/plain; name=\"WDW.txt\"\n"
            "Content-Disposition: attachment; filename=\"WDW.txt\"\n"
            f"Content-Transfer-Encoding: base64\n\n{body}--b--\n")
for n in range(600):
    player = long_names[n] if n < len(long_names) else f"Gracz {n}"
    section = f"[Wynik_3_5_8_8_1_1]\r\nLiczba=1\r\nWynik_1={1000 + 2 * n},{n}\r\n"
    (maildir / "new" / f"{n}.host").write_text(mail(n, player, section))
(maildir / "new" / "custom.host").write_text(
    mail(9999, "Ola", "[Wynik_-1_6_20_12_1_0]\r\nLiczba=1\r\nWynik_1=78,1\r\n"))
PY
"$collector" ingest "$work/db.sqlite" "$work/Maildir" >"$work/ingest.txt"
# The first ten players of standard plus, the long names among them, and the custom board's, as if
# their games were verified games of the day's deal, drawn 49 hours ago: the day's page gets the
# widest names, and its rows, the ranking's and the players' pages link the games' replays.
/usr/bin/python3 - "$work/db.sqlite" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
with db:
    db.execute("UPDATE days SET drawn_at = drawn_at - 49 * 3600")
    # Each of these scores is a player's own, so the score names its game: its id as hex. The
    # player's one game was tallied unverified; now it is also a verified score.
    db.execute("INSERT INTO games SELECT printf('%064x', best), player, scheme, colors, columns, "
               "rows, refill, shift_right, best, (SELECT deal FROM days), "
               "(SELECT deal FROM days) || ':', (SELECT drawn_at FROM days) FROM tallies "
               "JOIN players ON id = player_id WHERE best < 1020")
    db.execute("INSERT INTO scores(player, scheme, colors, columns, rows, refill, shift_right, "
               "entry, score, tag, first_seen, verified, game) "
               "SELECT player, scheme, colors, columns, rows, refill, shift_right, 1, best, "
               "opening_tag, (SELECT drawn_at FROM days), 1, printf('%064x', best) FROM tallies "
               "JOIN players ON id = player_id WHERE best < 1020")
PY
"$collector" ranking "$work/db.sqlite" --all --html "$work/site"
day=$(cd "$work/site" && ls partia-dnia-*.html)
long=$(grep -o 'gracz-[0-9a-f]*\.html">WWWWWWWWWW' "$work/site/$day" | head -n 1) ||
    fail "the day's page ranks no long name"
# Over 500 players: the list has a page per letter, Ż's named by its code point.
pages=(index.html Wynik_3_5_8_8_1_1.html Wynik_3_5_8_8_1_1-2.html Wynik_-1_6_20_12_1_0.html
    "$day" partie-dnia.html "${long%%\"*}" gracze.html gracze-g.html gracze-u017b.html)
for page in "${pages[@]}" players.js gracze.js; do [ -e "$work/site/$page" ] || fail "no $page"; done
grep -q '>Obejrzyj</a>' "$work/site/${long%%\"*}" || fail "the player's page links no replay"

# Each page in a frame of the given width; axe-core is added to the page's own document and run
# there. The findings go into the checking page, which Chromium prints once time has run out.
{
    check_page_head
    printf 'const pages = ['; printf '"site/%s",' "${pages[@]}"; echo '];'
    cat <<'JS'
async function check(page, width) {
    const frame = document.createElement("iframe");
    frame.style.cssText = `width: ${width}px; height: 700px; border: 0`;
    document.body.appendChild(frame);
    await new Promise(loaded => { frame.onload = loaded; frame.src = page; });
    const doc = frame.contentDocument;
    const wider = doc.documentElement.scrollWidth - doc.documentElement.clientWidth;
    const lines = await axeFindings(frame, `${page} at ${width}px`);
    frame.remove();
    if (wider > 0) lines.push(`${page} at ${width}px: ${wider}px wider than the screen`);
    return lines;
}
// Types into the players' search a key at a time, as a reader would, and checks what it finds; the
// page with its results shown goes through axe-core too.
async function search() {
    const frame = document.createElement("iframe");
    frame.style.cssText = "width: 320px; height: 700px; border: 0";
    document.body.appendChild(frame);
    await new Promise(loaded => { frame.onload = loaded; frame.src = "site/gracze.html"; });
    const doc = frame.contentDocument;
    const input = doc.getElementById("nazwa");
    if (!input || doc.getElementById("szukaj").hidden) return ["search: no search box shown"];
    const lines = [];
    const typed = async (text, names, status) => {
        input.value = "";
        input.focus();
        for (const key of text) {
            input.value += key;
            input.dispatchEvent(new Event("input", { bubbles: true }));
            await new Promise(next => setTimeout(next, 10));
        }
        // The names load once the box has the focus; the search runs again when they are in.
        const said = () => doc.getElementById("ile").textContent;
        for (let wait = 0; wait < 100 && said().startsWith("Wczytywanie"); ++wait) {
            await new Promise(next => setTimeout(next, 50));
        }
        const found = [...doc.querySelectorAll("#znalezieni a")];
        const shown = found.map(a => a.textContent).join(", ");
        if (shown !== names.join(", ")) lines.push(`search "${text}": found ${shown}`);
        if (found.some(a => !/^gracz-[0-9a-f]{16}\.html$/.test(a.getAttribute("href")))) {
            lines.push(`search "${text}": a result links no player's page`);
        }
        if (said() !== status) lines.push(`search "${text}": says "${said()}"`);
    };
    const tens = Array.from({ length: 10 }, (_, i) => `Gracz 59${i}`);
    await typed("gracz 59", ["Gracz 59", ...tens], "Znalezieni: 11.");
    // Without the marks and in lower case: "zzz" finds the name of Ż.
    await typed("zzz", ["Ż".repeat(100)], "Znalezieni: 1.");
    await typed("nikt taki", [], "Nie znaleziono gracza.");
    await typed("gracz 59", ["Gracz 59", ...tens], "Znalezieni: 11.");
    lines.push(...await axeFindings(frame, "search results"));
    frame.remove();
    return lines;
}
report(async lines => {
    for (const page of pages) for (const width of [320, 1280]) lines.push(...await check(page, width));
    lines.push(...await search());
});
JS
    echo '</script></body></html>'
} >"$work/check.html"

# The checking page's findings, with the page's colour scheme chosen (0 dark, 1 light).
findings() { checked_page --blink-settings=preferredColorScheme="$1"; }
for scheme in 1:false 0:true; do
    result=$(findings "${scheme%%:*}")
    expected=$'dark: '"${scheme#*:}"$'\ndone'
    [ "$result" = "$expected" ] || fail "$(printf 'in the %s scheme:\n%s' "${scheme#*:}" "$result")"
done
echo PASS
