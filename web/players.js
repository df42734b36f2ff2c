// The players' search: filters the names of gracze.js (the form's data-names) as one types, with
// no server, so it works from any static web server and from file://. Without scripts the form
// stays hidden and the letters' pages list every player.
"use strict";

(() => {
    const form = document.getElementById("szukaj");
    if (!form) return;
    const input = document.getElementById("nazwa");
    const status = document.getElementById("ile");
    const results = document.getElementById("znalezieni");
    const kShown = 50;
    let players = null, keys = null;

    // Case and Polish marks aside: "lukasz" finds "Łukasz".
    const folded = text => text.normalize("NFD").replace(/\p{M}/gu, "").replace(/[łŁ]/g, "l")
        .toLocaleLowerCase("pl");

    function show() {
        const wanted = folded(input.value.trim());
        results.replaceChildren();
        if (wanted === "" || keys === null) {
            status.textContent = wanted === "" ? "" : "Wczytywanie listy graczy\u2026";
            return;
        }
        const found = [];
        for (let i = 0; i < keys.length; ++i) if (keys[i].includes(wanted)) found.push(i);
        // Names that start with the text first, each part in the alphabet's order.
        const starting = found.filter(i => keys[i].startsWith(wanted));
        const inside = found.filter(i => !keys[i].startsWith(wanted));
        for (const i of [...starting, ...inside].slice(0, kShown)) {
            const [name, page] = players[i];
            const link = document.createElement("a");
            link.href = page;
            link.textContent = name;
            const item = document.createElement("li");
            item.append(link);
            results.append(item);
        }
        status.textContent = found.length === 0 ? "Nie znaleziono gracza."
            : found.length > kShown ? `Znalezieni: ${found.length}, pokazani pierwsi: ${kShown}.`
            : `Znalezieni: ${found.length}.`;
    }

    // The names (megabytes with many players) load only when the reader starts a search, as a
    // script, since from file:// a browser fetches no data file.
    function load() {
        const script = document.createElement("script");
        script.src = form.dataset.names;
        script.onload = () => {
            players = Array.isArray(window.zambrolaGracze) ? window.zambrolaGracze : [];
            keys = players.map(([name]) => folded(name));
            show();
        };
        script.onerror = () => { status.textContent = "Nie udało się wczytać listy graczy."; };
        document.head.append(script);
    }

    input.addEventListener("focus", load, { once: true });
    input.addEventListener("input", show);
    // Enter opens the first player found.
    form.addEventListener("submit", event => {
        event.preventDefault();
        const first = results.querySelector("a");
        if (first) first.click();
    });
    form.hidden = false;
})();
