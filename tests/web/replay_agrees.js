// Reads the lines replay_table prints and replays each record with the WebAssembly module; fails,
// naming the game, where its end, total or number after the comma differ from the game's own.
// Usage: node replay_agrees.js MODULE < table
"use strict";
const fs = require("fs");

const modulePath = process.argv[2];
const lines = fs.readFileSync(0, "utf8").split("\n").filter(line => line !== "");

require(modulePath)().then(rules => {
    const failures = [];
    for (const line of lines) {
        const [colors, columns, rows, refill, shiftRight, record, end, total, tag] = line.split(" ");
        const moves = rules.ccall("LoadGame", "number",
            ["number", "number", "number", "number", "number", "string"],
            [+colors, +columns, +rows, +refill, +shiftRight, record]);
        if (moves < 0) {
            failures.push(`${line}: the module reads no record`);
            continue;
        }
        const got = `${rules._ReplayLoaded()} ${rules._VerdictTotal()} ${rules._VerdictEntryTag()}`;
        if (got !== `${end} ${total} ${tag}`) failures.push(`${line}: the module says ${got}`);
    }
    if (lines.length === 0) failures.push("no games to replay");
    for (const failure of failures) console.error(`FAIL: ${failure}`);
    console.log(`${lines.length - failures.length} of ${lines.length} games agree`);
    process.exit(failures.length === 0 ? 0 : 1);
});
