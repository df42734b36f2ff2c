#!/usr/bin/env bash
# The replay page's cost: the size of the module and the script as published and compressed, and
# how fast headless Chromium replays a game of 5,000 moves on 100 × 100 (three colours, refill
# and shifting on, so the game lasts): once a move at a time with the arrow key, each move
# drawn, and once played through with "Odtwórz" at the fastest speed.
# Usage: bench/web_replay.sh BUILD_DIR   (after `cmake --build BUILD_DIR`)
set -euo pipefail
build=$(realpath "$1")
assets=$build/share/zambrola-collector/web
write_page=$build/tests/web/write_replay_page
[ -s "$assets/zambrola-replay.js" ] || { echo "no web replay in $build" >&2; exit 1; }

work=$(mktemp -d)
browser=
trap '[ -z "$browser" ] || { kill "$browser"; wait "$browser"; } 2>/dev/null; rm -rf "$work"' EXIT
mkdir "$work/site"
cp "$assets"/* "$work/site/"

# The module is embedded in its loader as base64; the WebAssembly alone is that, decoded.
/usr/bin/python3 - "$assets/zambrola-replay.js" "$work/module.wasm" <<'PY'
import base64, re, sys
text = open(sys.argv[1]).read()
data = re.search(r'data:application/octet-stream;base64,([A-Za-z0-9+/=]+)', text).group(1)
open(sys.argv[2], "wb").write(base64.b64decode(data))
PY
size() { stat -c %s "$1"; }
gzipped() { gzip -9c "$1" | wc -c; }
printf '%-32s %9s %9s\n' file bytes gzip-9
for file in "$work/module.wasm" "$assets/zambrola-replay.js" "$assets/replay.js"; do
    printf '%-32s %9d %9d\n' "$(basename "$file")" "$(size "$file")" "$(gzipped "$file")"
done
published=$(($(gzipped "$assets/zambrola-replay.js") + $(gzipped "$assets/replay.js")))
echo "published module and script, gzip -9: $published bytes"

read -r moves total ended < <("$write_page" "$work/site" gra.html 3 100 100 1 1 1 5000)
echo "game: $moves moves, total $total, ended $ended"

cat >"$work/bench.html" <<'HTML'
<!DOCTYPE html><html lang="en"><head><meta charset="utf-8"><title>bench</title></head><body>
<iframe id="page" style="width: 1000px; height: 1200px; border: 0"></iframe>
<script>
const until = async (condition) => {
    while (!condition()) await new Promise(r => setTimeout(r, 5));
};
// The page in the frame, loaded afresh and ready to play.
async function load(frame) {
    await new Promise(loaded => { frame.onload = loaded; frame.src = "site/gra.html"; });
    await until(() => frame.contentDocument.body.dataset.ready === "true");
    return [frame.contentDocument, frame.contentWindow];
}
window.onload = async () => {
    const frame = document.getElementById("page");
    let [doc, win] = await load(frame);
    const moves = Number(doc.getElementById("move").textContent.split(" z ")[1]);
    const key = name => doc.dispatchEvent(new win.KeyboardEvent("keydown", {key: name}));
    let start = performance.now();
    for (let i = 0; i < moves; ++i) key("ArrowRight");
    const stepped = performance.now() - start;
    start = performance.now();
    key("ArrowLeft");
    const back = performance.now() - start;
    [doc, win] = await load(frame);
    doc.getElementById("speed").value = "600";
    start = performance.now();
    doc.getElementById("play").click();
    await until(() => doc.getElementById("play").textContent === "Odtwórz");
    const played = performance.now() - start;
    console.log(`BENCH stepped ${moves} moves, each drawn: ${(moves / stepped * 1000).toFixed(0)} moves/s; ` +
                `one move back from the last: ${back.toFixed(0)} ms; ` +
                `played at the fastest speed: ${(moves / played * 1000).toFixed(0)} moves/s`);
};
</script></body></html>
HTML

# Real time, not the virtual time of --dump-dom: the browser runs until the page logs its result.
unshare --net -- chromium --headless --no-sandbox --disable-gpu --no-first-run \
    --user-data-dir="$work/chromium" --allow-file-access-from-files --window-size=1100,1300 \
    --enable-logging=stderr --v=0 "file://$work/bench.html" 2>"$work/chromium.log" &
browser=$!
for _ in $(seq 120); do
    grep -q 'BENCH' "$work/chromium.log" && break
    sleep 0.5
done
grep -o 'BENCH[^"]*' "$work/chromium.log" || { grep CONSOLE "$work/chromium.log" >&2; echo "no result" >&2; exit 1; }
