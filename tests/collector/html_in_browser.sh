#!/usr/bin/env bash
# The published ranking as a browser shows it: mails go through `ingest`, the pages through
# `ranking --html`, and headless Chromium (without a network) parses them. Each page's table, as
# the browser built it, must say what the text ranking says, names with markup included.
set -euo pipefail
collector=$1 messages=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Chromium runs in a network namespace with no network at all; without one, no test.
if ! refusal=$(unshare --net true 2>&1); then
    echo "SKIP: no private network namespace here: $refusal"
    exit 77
fi

mkdir -p "$work/Maildir/new" "$work/Maildir/cur" "$work/Maildir/tmp"
cp "$messages/client-cp1250-base64.eml" "$work/Maildir/new/1.client"
cp "$messages/no-message-id.eml" "$work/Maildir/new/2.no-id"
cp "$messages/html-only.eml" "$work/Maildir/new/3.html"
# A custom board, and a name that would be markup if it were not escaped (Windows-1250 bytes).
profile=$(printf '[Ogolne]\r\nGracz=<b>Z\xb3a</b> & "Co"\r\n[Wynik_-1_6_20_12_1_0]\r\nLiczba=2\r\nWynik_1=78,1\r\nWynik_2=90,2\r\n' | base64 -w 76)
cat >"$work/Maildir/new/4.markup" <<MAIL
From: <zla@example.net>
Message-ID: <markup@example.net>
MIME-Version: 1.0
Content-Type: multipart/mixed; boundary="b"

--b
Content-Type: text/plain; charset=UTF-8

Wyniki.
--b
Content-Type: application/octet-stream; name="WDW.txt"
Content-Transfer-Encoding: base64

$profile
--b--
MAIL

"$collector" ingest "$work/db.sqlite" "$work/Maildir" >"$work/ingest.txt"
tail -n 1 "$work/ingest.txt" | grep -qx 'wiadomości: 4, przyjęte: 3, już znane: 0, odrzucone: 1, pominięte: 0, odłożone: 0, czekają: 0' ||
    fail "ingest: $(cat "$work/ingest.txt")"
# The mails' profiles are from before records: their scores show only with --all, marked.
"$collector" ranking "$work/db.sqlite" --all >"$work/ranking.txt"
"$collector" ranking "$work/db.sqlite" --all --html "$work/site"

# The DOM as Chromium built it from each file, in a namespace with no network at all.
dump_dom() {
    unshare --net -- chromium --headless --no-sandbox --disable-gpu --no-first-run \
        --user-data-dir="$work/chromium" --dump-dom "file://$1" 2>>"$work/chromium.log"
}
dump_dom "$work/site/index.html" >"$work/index.dom"
for page in "$work"/site/Wynik_*.html; do
    dump_dom "$page" >"$work/$(basename "$page" .html).dom"
done

/usr/bin/python3 - "$work" <<'PY' || fail "the pages differ from the text ranking"
import html.parser, pathlib, re, sys

work = pathlib.Path(sys.argv[1])

class Dom(html.parser.HTMLParser):
    """Headings, links and table cells as the browser's DOM holds them."""
    def __init__(self):
        super().__init__()
        self.h1, self.links, self.rows, self.elements = "", [], [], []
        self.open = {}  # the text so far of each of h1, a and td being read; a link may be in a cell
    def handle_starttag(self, tag, attrs):
        self.elements.append(tag)
        if tag in ("h1", "a", "td"):
            self.open[tag] = ""
            if tag == "a":
                self.href = dict(attrs)["href"]
        if tag == "tr":
            self.rows.append([])
    def handle_endtag(self, tag):
        if tag not in self.open:
            return
        text = self.open.pop(tag)
        if tag == "h1":
            self.h1 = text
        elif tag == "a":
            self.links.append((self.href, text))
        else:
            self.rows[-1].append(text)
    def handle_data(self, data):
        for tag in self.open:
            self.open[tag] += data

def parse(path):
    dom = Dom()
    dom.feed(path.read_text(encoding="utf-8"))
    return dom

# The text ranking: blocks of a heading and "place. name: best, gier: games" lines.
blocks = {}
for block in (work / "ranking.txt").read_text(encoding="utf-8").strip().split("\n\n"):
    heading, *lines = block.split("\n")
    rows = []
    for line in lines:
        rows.append(list(re.fullmatch(r"(\d+)\. (.*): (-?\d+(?: niezweryfikowany)?), gier: (\d+)",
                                      line).groups()))
    blocks[heading] = rows

index = parse(work / "index.dom")
# The combinations' pages; the index links the day's deal too.
pages = [href for href, _ in index.links if href.startswith("Wynik_")]
assert len(pages) == len(blocks) == 2, (pages, blocks)
shown = []
for href in pages:
    page = parse(work / href.replace(".html", ".dom"))
    assert page.h1.startswith("Zambrola \u2013 "), page.h1
    # Place, name, best score and games; the last cell says when the best score arrived.
    shown.append([row[:4] for row in page.rows if row])
    assert "b" not in page.elements, "a name became markup"
assert sorted(shown) == sorted(blocks.values()), (shown, blocks)

assert blocks["Wyniki (NIESTANDARDOWA): kolorów: 6, plansza: 20x12, przesuwanie w prawo kulek: "
              "nie, dokładanie kulek gdy pusta kolumna: tak"] == [
    ["1", '<b>Zła</b> & "Co"', "90 niezweryfikowany", "2"]]
assert blocks["Wyniki (standard plus): kolorów: 5, plansza: 8x8"] == [
    ["1", "Ala", "312 niezweryfikowany", "2"], ["1", "Łukasz Żółć", "312 niezweryfikowany", "2"]]
PY
echo "PASS"
