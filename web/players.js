// The players' search: filters the names of gracze.js as one types, with no server, so it works
// from any static web server and from file://. Without scripts the form stays hidden and the
// letters' pages list every player.
"use strict";

(() => {
    const form = document.getElementById("szukaj");
    const players = window.zambrolaGracze;
    if (!form || !Array.isArray(players)) return;
    const input = document.getElementById("nazwa");
    const status = document.getElementById("ile");
    const results = document.getElementById("znalezieni");
    const kShown = 50;

    // Case and Polish marks aside: "lukasz" finds "Łukasz".
    const folded = text => text.normalize("NFD").replace(/\p{M}/gu, "").replace(/[łŁ]/g, "l")
        .toLocaleLowerCase("pl");
    const keys = players.map(([name]) => folded(name));

    function show() {
        const wanted = folded(input.value.trim());
        results.replaceChildren();
        if (wanted === "") {
            status.textContent = "";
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

    input.addEventListener("input", show);
    // Enter opens the first player found.
    form.addEventListener("submit", event => {
        event.preventDefault();
        const first = results.querySelector("a");
        if (first) first.click();
    });
    form.hidden = false;
    show();
})();
