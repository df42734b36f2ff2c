#!/usr/bin/env bash
# The replay page in headless Chromium from file://, without a network: the ranking copies the
# module, the script and the sprites into the published folder, and the page written there for a
# game steps through it with the arrow keys, pauses, plays it to the end with "Odtwórz", says
# "Koniec gry." and "Wynik: N" with the game's score, and plays it again. At 320 and 1280 pixels wide it is no wider
# than the screen, its canvas has one pixel for each device pixel, and axe-core finds no
# violation, before and after the game, in the light and in the dark colour scheme.
# Usage: replay_in_browser.sh COLLECTOR WRITE_REPLAY_PAGE
set -euo pipefail
collector=$1
write_page=$2
# shellcheck source=tests/e2e/browser-check.sh
source "$(dirname "$0")/../e2e/browser-check.sh"

mkdir -p "$work/Maildir/new" "$work/Maildir/cur" "$work/Maildir/tmp"
"$collector" ingest "$work/db.sqlite" "$work/Maildir" >/dev/null
"$collector" ranking "$work/db.sqlite" --html "$work/site"
for asset in zambrola-replay.js replay.js balls-10.png balls-50@2x.png; do
    [ -s "$work/site/$asset" ] || fail "the ranking did not publish $asset"
done
# 4 colours on 10 x 8, no refill, shifting on: a game that ends, played to its end.
read -r moves total ended < <("$write_page" "$work/site" gra.html 4 10 8 0 1 77 100000)
[ "$ended" = 1 ] || fail "the fixture game did not end"

{
    check_page_head
    printf 'const moves = %d;\n' "$moves"
    cat <<'JS'
const until = async (condition) => {
    for (let i = 0; i < 2000 && !condition(); ++i) await new Promise(r => setTimeout(r, 10));
    if (!condition()) throw new Error("timed out waiting for " + condition);
};
async function check(width) {
    const label = `at ${width}px`;
    const frame = document.createElement("iframe");
    frame.style.cssText = `width: ${width}px; height: 900px; border: 0`;
    document.body.appendChild(frame);
    await new Promise(loaded => { frame.onload = loaded; frame.src = "site/gra.html"; });
    const doc = frame.contentDocument;
    const win = frame.contentWindow;
    await until(() => doc.body.dataset.ready === "true");
    const lines = [];
    const text = id => doc.getElementById(id).textContent;
    const expect = (what, got, wanted) => {
        if (got !== wanted) lines.push(`${label}: ${what} is "${got}", not "${wanted}"`);
    };
    const wider = doc.documentElement.scrollWidth - doc.documentElement.clientWidth;
    if (wider > 0) lines.push(`${label}: ${wider}px wider than the screen`);
    const canvas = doc.getElementById("board");
    expect("canvas pixels per CSS pixel",
           canvas.width / parseFloat(canvas.style.width), win.devicePixelRatio);
    lines.push(...await axeFindings(frame, label + ", dealt"));

    const key = name => doc.dispatchEvent(new win.KeyboardEvent("keydown", {key: name, bubbles: true}));
    expect("move after the deal", text("move"), `0 z ${moves}`);
    key("ArrowRight");
    expect("move after ArrowRight", text("move"), `1 z ${moves}`);
    const firstPoints = text("points");
    if (!(Number(firstPoints) >= 2)) lines.push(`${label}: the first move scored "${firstPoints}"`);
    expect("total after the first move", text("total"), firstPoints);
    key("ArrowLeft");
    expect("move after ArrowLeft", text("move"), `0 z ${moves}`);
    expect("total after ArrowLeft", text("total"), "0");

    // One move a second, paused after the second move: the board stays where it was.
    const speed = doc.getElementById("speed");
    speed.value = "1";
    const play = doc.getElementById("play");
    play.focus();
    play.click();
    expect("the button while playing", play.textContent, "Pauza");
    await until(() => text("move") === `2 z ${moves}`);
    play.click();
    expect("the button once paused", play.textContent, "Odtwórz");
    await new Promise(r => setTimeout(r, 3000));
    expect("move while paused", text("move"), `2 z ${moves}`);

    speed.value = "600";
    play.click();
    await until(() => !doc.getElementById("end").hidden);
    lines.push("end: " + JSON.stringify(text("end")), "total: " + text("total"),
               "move: " + text("move"));
    expect("the button at the end", play.textContent, "Odtwórz");
    // "Odtwórz" at the end plays the game again from its deal.
    play.click();
    expect("move when played again", text("move"), `0 z ${moves}`);
    expect("the end when played again", doc.getElementById("end").hidden, true);
    await until(() => !doc.getElementById("end").hidden);
    lines.push(...await axeFindings(frame, label + ", ended"));
    frame.remove();
    return lines;
}
report(async lines => {
    for (const width of [320, 1280]) lines.push(...await check(width));
});
JS
    echo '</script></body></html>'
} >"$work/check.html"

# The checking page's findings, in the colour scheme (0 dark, 1 light) at the device-pixel ratio.
findings() {
    checked_page --blink-settings=preferredColorScheme="$1" --force-device-scale-factor="$2" \
        --window-size=1400,1000
}
game_end="end: \"Koniec gry.\\nWynik: $total\""$'\n'"total: $total"$'\n'"move: $moves z $moves"
for run in 1:false:1 0:true:2; do
    IFS=: read -r scheme dark ratio <<<"$run"
    result=$(findings "$scheme" "$ratio")
    expected="$game_end"$'\n'"$game_end"$'\n'"dark: $dark"$'\n'"done"
    [ "$result" = "$expected" ] ||
        fail "$(printf 'dark %s, ratio %s:\n%s\nexpected:\n%s' "$dark" "$ratio" "$result" "$expected")"
done
echo PASS
