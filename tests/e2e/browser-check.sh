# shellcheck shell=bash
# Sourced by the tests that check pages in headless Chromium without a network: a scratch
# directory removed on exit, the page that runs the checks (check_page_head starts it, with
# axeFindings in its script) and checked_page, which opens it in a Chromium that has no network at
# all and prints what it wrote into its result. Skips where no private network namespace can be
# had.

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
axe="$(npm root --global 2>/dev/null)/axe-core/axe.min.js"
[ -e "$axe" ] || fail "axe-core is missing: run tools/install-deps.sh"
if ! refusal=$(unshare --net true 2>&1); then
    echo "SKIP: no private network namespace here: $refusal"
    exit 77
fi

# The checking page up to its own script, which calls report with its checks. axeFindings(frame,
# label) runs axe-core inside the frame's document (adding it there once) and gives a line for
# each violation, with at most three of its elements.
check_page_head() {
    echo '<!DOCTYPE html><html lang="en"><head><meta charset="utf-8"><title>check</title></head><body>'
    echo '<pre id="result"></pre><script>'
    printf 'const axe = "file://%s";\n' "$axe"
    cat <<'JS'
async function axeFindings(frame, label) {
    const doc = frame.contentDocument;
    if (!frame.contentWindow.axe) {
        const script = doc.createElement("script");
        await new Promise(loaded => { script.onload = loaded; script.src = axe; doc.head.appendChild(script); });
    }
    const found = await frame.contentWindow.axe.run(doc);
    return found.violations.map(v => `${label}: ${v.id}: ` +
        v.nodes.map(n => n.target.join(" ")).slice(0, 3).join(", "));
}
// Runs the checks, which add their lines to the list given, and shows the lines in #result: then
// the colour scheme the page was given and "done", or the error that stopped them.
async function report(checks) {
    const lines = [];
    try {
        await checks(lines);
        lines.push("dark: " + matchMedia("(prefers-color-scheme: dark)").matches, "done");
    } catch (error) {
        lines.push("error: " + error);
    }
    document.getElementById("result").textContent = lines.join("\n");
}
JS
}

# Opens $work/check.html, with Chromium's further options given, and prints its result once the
# page's time has run out.
checked_page() {
    unshare --net -- chromium --headless --no-sandbox --disable-gpu --no-first-run \
        --user-data-dir="$work/chromium" --allow-file-access-from-files \
        --virtual-time-budget=120000 "$@" --dump-dom "file://$work/check.html" \
        2>>"$work/chromium.log" |
        /usr/bin/python3 -c 'import html, re, sys
found = re.search(r"<pre id=\"result\">(.*?)</pre>", sys.stdin.read(), re.S)
print(html.unescape(found.group(1)) if found else "no result")'
}
