#!/usr/bin/env bash
# The whole loop with a real mail client: the profile holds two games of "standard plus" from
# before records and settings for a small custom board. The collector's first run draws the deal of
# the day; its number, read from the published index, is typed into the game's "Numer partii"
# (key N), and that deal is played to its end with real clicks. F11, a name and Enter hand the profile to Thunderbird, which sends it to Debian's
# mail server on loopback, which delivers into a Maildir. `ingest` takes the mail and replays the game's
# record; `ranking` shows the player with that game's score, verified, and with --all the old
# games marked unverified; the published pages in headless Chromium show the same tables. The
# same profile with the score raised by 2 is then refused as a forgery. The game is on the day's
# page too, its record on no page while the day is open; once the day has closed, its page links the
# game's replay. The player found through the players' search, its page's replay plays to the game's
end and score, its first and last pictures the board as the game showed it after the deal and after
the last move. The profile the game
# wrote carries the player's key, so a second game, sent from another address, is taken under the
# same name.
# Usage: real_client_e2e.sh PATH_TO_ZAMBROLA PATH_TO_COLLECTOR PATH_TO_WINDOW_SHOT
set -euo pipefail

program=$1
collector=$2
window_shot=$3
e2e=$(cd "$(dirname "$0")/../e2e" && pwd)
# shellcheck source=tests/e2e/mail-session.sh
source "$e2e/mail-session.sh"
enter_private_network "$@"
# shellcheck source=tests/e2e/x-session.sh
source "$e2e/x-session.sh"
on_cleanup stop_mail_server
on_cleanup stop_thunderbird

name='Paweł Żółć'
custom='Wynik_-1_3_4_5_0_1'
custom_heading='Wyniki (NIESTANDARDOWA): kolorów: 3, plansza: 4x5, przesuwanie w prawo kulek: tak, dokładanie kulek gdy pusta kolumna: nie'
preset_heading='Wyniki (standard plus): kolorów: 5, plansza: 8x8'

start_x_server
start_mail_server
set_up_thunderbird gracz@example.org
mkdir -p "$XDG_CONFIG_HOME/zambrola"
profile="$XDG_CONFIG_HOME/zambrola/Kwiro.ini"
printf '%s\r\n' '[Ogolne]' 'Schemat=-1' 'Ustawienia_C=3' 'Ustawienia_X=4' 'Ustawienia_Y=5' \
    'Ustawienia_A=0' 'Ustawienia_S=1' 'Ustawienia_R=4' \
    '[Wynik_3_5_8_8_1_1]' 'Liczba=2' 'Wynik_1=90,77' 'Wynik_2=312,918' >"$profile"

# 4 × 5 cells of 50 pixels. Clicks go over the board from the bottom right, pass after pass,
# until the game-over message shows; a click on a lone ball or an empty cell does nothing. A
# click that lands on the message's own button closes it, and the score is in the profile.
# `count` is how many games the custom board's section holds once this one is in it.
game_over() {
    local count=$1
    end=$(xdotool search --onlyvisible --name '^Zambrola$' 2>/dev/null | head -n 1) || true
    [ -n "$end" ] || sed -n "/^\[$custom\]/,/^\[/p" "$profile" | grep -q "^Liczba=$count"$'\r'
}

# A picture of the game's window as it is now, into file `picture`; the pointer out of the way, so
# that neither it nor the outline of the group beneath it is in the picture.
shoot() {
    local picture=$1
    xdotool mousemove 1279 1023
    sleep 0.5  # the repaint after the pointer leaves has no event to wait for
    "$window_shot" "$window" "$picture" || fail "no picture of the game's window"
}

# Plays the custom board's `count`th game to its end, on the deal numbered `deal` when one is
# given, F11 sends the profile under $name through Thunderbird, and `score` becomes the game's
# score, Wynik_`count`. The board after the deal is in dealt-`count`.png, after the last move in
# ended-`count`.png.
play_and_send() {
    local count=$1 deal=${2:-}
    start_game "$program" "$work" NIESTANDARDOWA
    if [ -n "$deal" ]; then
        dialog=$(press_until_shown "$window" n '^Numer partii$') || fail "N opened no dialog"
        xdotool windowfocus --sync "$dialog"
        type_text "$deal"
        xdotool key Return
        wait_closed "$dialog" 10 || fail "the deal-number dialog stayed open"
    fi
    shoot "$work/dealt-$count.png"
    end=
    finished=
    for _ in $(seq 40); do
        for row in 4 3 2 1 0; do
            for column in 3 2 1 0; do
                xdotool mousemove --window "$window" $((column * 50 + 25)) $((row * 50 + 25)) click 1
                sleep 0.1
                if game_over "$count"; then
                    finished=yes
                    break 3
                fi
            done
        done
    done
    [ -n "$finished" ] || fail "no game-over message after 40 passes of clicks"
    # The message may stand over the board: it is moved aside for the picture.
    [ -z "$end" ] || xdotool windowmove "$end" 900 700
    shoot "$work/ended-$count.png"
    if [ -n "$end" ]; then
        xdotool windowfocus --sync "$end"
        xdotool key Return
        wait_closed "$end" 10 || fail "the game-over message stayed open"
    fi
    for _ in $(seq 50); do grep -q "^Zapis_$count=" "$profile" && break; sleep 0.1; done
    grep -q "^Zapis_$count=" "$profile" || fail "no record in the profile: $(cat -A "$profile")"
    score=$(sed -n "/^\[$custom\]/,/^\[/s/^Wynik_$count=\([0-9]*\),.*/\1/p" "$profile")
    [ -n "$score" ] || fail "no score in the profile: $(cat -A "$profile")"
    if [ -n "$deal" ]; then
        grep -q "^Zapis_$count=$deal:" "$profile" ||
            fail "the game was not dealt from $deal: $(cat -A "$profile")"
    fi

    dialog=$(press_until_shown "$window" F11 '^Wyślij Wyniki$') || fail "F11 opened no dialog"
    xdotool windowfocus --sync "$dialog"
    type_text "$name"
    xdotool key Return
    wait_closed "$dialog" 30 || fail "the send-scores dialog stayed open"
    compose=$(wait_shown '^Write: Zambrola-wyniki' 60) || fail "no compose window"
    send_from_compose_window "$compose"
    close_game_with_yes
}

# The day's number as a player finds it: on the published index.
"$collector" ingest "$work/db.sqlite" "$maildir" >"$work/ingest.txt"
"$collector" ranking "$work/db.sqlite" --html "$work/site"
deal=$(sed -n 's/.*<data class="partia-dnia" value="\([0-9]*\)">.*/\1/p' "$work/site/index.html")
[ -n "$deal" ] || fail "no deal of the day on the index"
day_page=$(grep -o 'href="partia-dnia-[0-9-]*\.html"' "$work/site/index.html" | head -n 1 | cut -d'"' -f2)
[ -n "$day_page" ] || fail "the index links no day's page"

play_and_send 1 "$deal"
"$collector" ingest "$work/db.sqlite" "$maildir" >"$work/ingest.txt"
grep -qx 'wiadomości: 1, przyjęte: 1, już znane: 0, odrzucone: 0, pominięte: 0, odłożone: 0, czekają: 0' "$work/ingest.txt" ||
    fail "ingest: $(cat "$work/ingest.txt")"
[ "$(wc -l <"$work/ingest.txt")" = 1 ] || fail "ingest: $(cat "$work/ingest.txt")"
"$collector" ranking "$work/db.sqlite" >"$work/ranking.txt"
expected="$custom_heading"$'\n'"1. $name: $score, gier: 1"
[ "$(cat "$work/ranking.txt")" = "$expected" ] || fail "ranking: $(cat "$work/ranking.txt")"
"$collector" ranking "$work/db.sqlite" --all >"$work/ranking.txt"
expected="$preset_heading"$'\n'"1. $name: 312 niezweryfikowany, gier: 2"$'\n\n'"$expected"
[ "$(cat "$work/ranking.txt")" = "$expected" ] || fail "ranking --all: $(cat "$work/ranking.txt")"

"$collector" ranking "$work/db.sqlite" --html "$work/site" --all
table() {
    /usr/bin/python3 "$(dirname "$0")/page_table.py" "$work/site/$1.html" "$work" ||
        fail "Chromium did not open $1.html"
}
# The last cell is the day the score arrived.
day='[0-9]{2}\.[0-9]{2}\.[0-9]{4}'
expected="Zambrola – 4×5, kolorów: 3"$'\n'"1"$'\t'"$name"$'\t'"$score"$'\t'"1"$'\t'
page=$(table "$custom")
[[ "$page" =~ ^"$expected"$day$ ]] || fail "the page shows: $page"
expected="Zambrola – standard plus"$'\n'"1"$'\t'"$name"$'\t'"312 niezweryfikowany"$'\t'"2"$'\t'
page=$(table Wynik_3_5_8_8_1_1)
[[ "$page" =~ ^"$expected"$day$ ]] || fail "the page shows: $page"

# The day's page ranks the game; the record's moves are on no page while the day is open.
"$collector" ranking "$work/db.sqlite" --html "$work/site"
page=$(table "${day_page%.html}")
[[ "$page" == *$'\n'"1"$'\t'"$name"$'\t'"$score"$'\t'"1" ]] || fail "the day's page shows: $page"
record=$(tr -d '\r' <"$profile" | sed -n "s/^Zapis_1=\($deal:..*\)/\1/p")
[ -n "$record" ] || fail "no moves in the record"
! grep -rqF -- "$record" "$work/site" || fail "a page shows the record of a game of the open day"

# 49 hours later, as the database sees it: the day has closed, and its row links the game's replay.
/usr/bin/python3 - "$work/db.sqlite" <<'PYTHON'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
with db:
    for table, column in (("days", "drawn_at"), ("games", "first_seen"), ("scores", "first_seen")):
        db.execute(f"UPDATE {table} SET {column} = {column} - 49 * 3600")
PYTHON
"$collector" ranking "$work/db.sqlite" --html "$work/site"
replay=$(grep -o '<a href="gra-[0-9a-f]*\.html">Obejrzyj</a>' "$work/site/$day_page" | cut -d'"' -f2)
[ -n "$replay" ] || fail "the closed day's page links no replay"

# A reader's way to it in Chromium: the players' search on gracze.html, the name typed a key at a
# time, the player found followed to the player's page, its "Obejrzyj" to the replay. The canvas's
# pictures at 50 pixels a cell at device-pixel ratio 1, as the game drew the board: before the
# first move, and once the replay has played to its end.
cat >"$work/watch.html" <<HTML
<!DOCTYPE html><html lang="en"><head><meta charset="utf-8"><title>watch</title></head><body>
<pre id="result"></pre><iframe id="page" style="width: 800px; height: 800px"></iframe><script>
const frame = document.getElementById("page");
const until = async (condition) => {
    for (let i = 0; i < 2000 && !condition(); ++i) await new Promise(r => setTimeout(r, 10));
    if (!condition()) throw new Error("timed out");
};
const opened = (follow) => new Promise(loaded => { frame.onload = loaded; follow(); });
const page = () => frame.contentWindow.location.pathname.split("/").pop();
// The sprites load after the rules: the canvas shows balls once they are in.
const balls = (canvas) => canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height)
    .data.some((value, i) => i % 4 !== 3 && value !== 0);
(async () => {
    const result = {};
    try {
        await opened(() => { frame.src = "site/gracze.html"; });
        let doc = frame.contentDocument;
        const input = doc.getElementById("nazwa");
        input.focus();
        for (const key of "$name") {
            input.value += key;
            input.dispatchEvent(new Event("input", { bubbles: true }));
            await new Promise(next => setTimeout(next, 10));
        }
        await until(() => doc.querySelector("#znalezieni a") !== null);
        const found = doc.querySelector("#znalezieni a");
        result.found = found.textContent;
        await opened(() => found.click());
        result.player = page();
        doc = frame.contentDocument;
        const watch = [...doc.querySelectorAll("a")].find(a => a.textContent === "Obejrzyj");
        if (!watch) throw new Error("no Obejrzyj on " + result.player);
        await opened(() => watch.click());
        result.replay = page();
        doc = frame.contentDocument;
        const canvas = doc.getElementById("board");
        await until(() => doc.body.dataset.ready === "true" && balls(canvas));
        result.first = canvas.toDataURL("image/png");
        doc.getElementById("speed").value = "600";
        doc.getElementById("play").click();
        await until(() => !doc.getElementById("end").hidden);
        result.end = doc.getElementById("end").textContent;
        result.last = canvas.toDataURL("image/png");
    } catch (error) {
        result.error = String(error);
    }
    document.getElementById("result").textContent = JSON.stringify(result);
})();
</script></body></html>
HTML
chromium --headless --no-sandbox --disable-gpu --no-first-run --force-device-scale-factor=1 \
    --user-data-dir="$work/chromium" --allow-file-access-from-files --virtual-time-budget=60000 \
    --dump-dom "file://$work/watch.html" 2>>"$work/chromium.log" >"$work/watched.html"
# What the reader saw, a line each: the name found, the player's page, the replay's page, the
# replay's closing words; the canvas's pictures into first.png and last.png.
watched=$(/usr/bin/python3 - "$work/watched.html" "$work" <<'PYTHON'
import base64, html, json, re, sys
found = re.search(r'<pre id="result">(.*?)</pre>', open(sys.argv[1]).read(), re.S)
result = json.loads(html.unescape(found.group(1))) if found else {"error": "no result"}
for picture in ("first", "last"):
    if picture in result:
        data = base64.b64decode(result[picture].split(",", 1)[1])
        open(f"{sys.argv[2]}/{picture}.png", "wb").write(data)
print(result.get("error") or "\n".join(result[key] for key in ("found", "player", "replay", "end")))
PYTHON
)
player_page=$(sed -n 2p <<<"$watched")
[[ "$player_page" =~ ^gracz-[0-9a-f]{16}\.html$ ]] &&
    [ "$watched" = "$name"$'\n'"$player_page"$'\n'"$replay"$'\n'"Koniec gry."$'\n'"Wynik: $score" ] ||
    fail "the replay found through the players' search shows: $watched"
same_board() {
    /usr/bin/python3 "$(dirname "$0")/same_board.py" "$1" "$2" || fail "$3"
}
same_board "$work/dealt-1.png" "$work/first.png" "the replay's first picture is not the game's deal"
same_board "$work/ended-1.png" "$work/last.png" "the replay's last picture is not the game's end"

# The player's own edit of the mailed profile: the same mail, its attachment's score raised by 2.
sent=$(ls "$maildir/cur")
/usr/bin/python3 - "$maildir/cur/$sent" "$maildir/tmp/forged" "$custom" <<'PYTHON'
import email, email.policy, re, sys
mail = email.message_from_binary_file(open(sys.argv[1], "rb"), policy=email.policy.default)
for part in mail.walk():
    if part.get_filename() and part.get_filename().lower() == "wdw.txt":
        text = part.get_payload(decode=True)
        section = text.index(b"[" + sys.argv[3].encode() + b"]")
        head, rest = text[:section], text[section:]
        rest = re.sub(rb"\nWynik_1=(\d+),", lambda m: b"\nWynik_1=%d," % (int(m[1]) + 2), rest, 1)
        part.set_content(head + rest, maintype="text", subtype="plain",
                         disposition="attachment", filename=part.get_filename())
del mail["Message-ID"]
mail["Message-ID"] = "<forged@example.org>"
open(sys.argv[2], "wb").write(mail.as_bytes())
PYTHON
mv "$maildir/tmp/forged" "$maildir/new/forged"
"$collector" ingest "$work/db.sqlite" "$maildir" >"$work/ingest.txt"
expected="new/forged: $name: $custom/Wynik_1=$((score + 2)): wynik inny niż w zapisie gry"
expected+=$'\n''wiadomości: 1, przyjęte: 1, już znane: 0, odrzucone: 0, pominięte: 0, odłożone: 0, czekają: 0'
[ "$(cat "$work/ingest.txt")" = "$expected" ] || fail "ingest of the forgery: $(cat "$work/ingest.txt")"
"$collector" ranking "$work/db.sqlite" >"$work/ranking.txt"
[ "$(cat "$work/ranking.txt")" = "$custom_heading"$'\n'"1. $name: $score, gier: 1" ] ||
    fail "ranking after the forgery: $(cat "$work/ranking.txt")"

# The player's second game from another address: the game's own profile carries the key, which
# the name now belongs to, and no address was allowed for it.
grep -q '^Klucz=[0-9a-f]\{32\}'$'\r''$' "$profile" || fail "no key in the profile: $(cat -A "$profile")"
first=$score
stop_thunderbird
set_up_thunderbird drugi@example.org
play_and_send 2
wait_for_mail 3
"$collector" ingest "$work/db.sqlite" "$maildir" >"$work/ingest.txt"
[ "$(cat "$work/ingest.txt")" = 'wiadomości: 1, przyjęte: 1, już znane: 0, odrzucone: 0, pominięte: 0, odłożone: 0, czekają: 0' ] ||
    fail "ingest of the second game: $(cat "$work/ingest.txt")"
grep -lq '^From: .*drugi@example.org' "$maildir"/cur/* || fail "no mail from the second address"
"$collector" ranking "$work/db.sqlite" >"$work/ranking.txt"
[ "$(cat "$work/ranking.txt")" = "$custom_heading"$'\n'"1. $name: $((score > first ? score : first)), gier: 2" ] ||
    fail "ranking after the second game: $(cat "$work/ranking.txt")"
echo "PASS"
