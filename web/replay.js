// The replay page: deals the game's deal and plays its recorded clicks through the game's own
// rules (zambrola-replay.js, the game compiled to WebAssembly), drawing the board with the game's
// sprites. The page holds the game as JSON in #game: the rules and the record as the collector
// stored them.
"use strict";

(() => {
    // Cell edges of the sprite sheets, in their pixels: balls-N.png and balls-N@2x.png.
    const kSheets = [10, 20, 30, 40, 50].flatMap(size => [
        {cell: size, file: `balls-${size}.png`},
        {cell: 2 * size, file: `balls-${size}@2x.png`},
    ]).sort((a, b) => a.cell - b.cell);
    const kSpriteColumns = 10;
    const kEmpty = "#000000";  // as the game paints an empty cell
    const kLargestCell = 50;   // CSS pixels: the game's largest ball size
    const kTick = 16;          // milliseconds between redraws while playing: a 60 Hz screen

    const game = JSON.parse(document.getElementById("game").textContent);
    const canvas = document.getElementById("board");
    const context = canvas.getContext("2d");
    const playButton = document.getElementById("play");
    const backButton = document.getElementById("back");
    const forwardButton = document.getElementById("forward");
    const speedChoice = document.getElementById("speed");
    const moveText = document.getElementById("move");
    const pointsText = document.getElementById("points");
    const totalText = document.getElementById("total");
    const endText = document.getElementById("end");

    let rules;           // the module's exports
    let moveCount = 0;
    let played = 0;      // moves played on the board shown
    let lastPoints = null;
    let playing = false;
    let lastTick = 0;    // time of the previous tick while playing
    let due = 0;         // moves owed to the chosen speed, in fractions
    let sheet = null;    // {image, cell}
    let cellPixels = 0;  // device pixels of one cell on the canvas

    // The sheet whose balls are as large as a cell on the canvas, else the nearest larger one.
    function sheetFor(pixels) {
        return kSheets.find(s => s.cell >= pixels) || kSheets[kSheets.length - 1];
    }

    // Whole device pixels per cell keep every ball's edge on a pixel boundary, sharp at any
    // device-pixel ratio; the board is never wider than its container nor the game's largest.
    function layOut() {
        const ratio = window.devicePixelRatio || 1;
        const room = canvas.parentElement.clientWidth;
        const css = Math.min(room / game.columns, kLargestCell);
        cellPixels = Math.max(1, Math.floor(css * ratio));
        canvas.width = cellPixels * game.columns;
        canvas.height = cellPixels * game.rows;
        canvas.style.width = `${canvas.width / ratio}px`;
        canvas.style.height = `${canvas.height / ratio}px`;
        const wanted = sheetFor(cellPixels);
        if (sheet === null || sheet.cell !== wanted.cell) {
            const image = new Image();
            image.onload = () => {
                sheet = {image, cell: wanted.cell};
                draw();
            };
            image.src = wanted.file;
        }
        draw();
    }

    function draw() {
        context.imageSmoothingEnabled = true;
        context.imageSmoothingQuality = "high";
        context.fillStyle = kEmpty;
        context.fillRect(0, 0, canvas.width, canvas.height);
        if (sheet === null || rules === undefined) return;
        for (let row = 0; row < game.rows; ++row) {
            for (let column = 0; column < game.columns; ++column) {
                const colour = rules._Cell(column, row);
                if (colour === 0) continue;
                const spriteX = ((colour - 1) % kSpriteColumns) * sheet.cell;
                const spriteY = Math.floor((colour - 1) / kSpriteColumns) * sheet.cell;
                context.drawImage(sheet.image, spriteX, spriteY, sheet.cell, sheet.cell,
                                  column * cellPixels, row * cellPixels, cellPixels, cellPixels);
            }
        }
    }

    function showState() {
        moveText.textContent = `${played} z ${moveCount}`;
        pointsText.textContent = lastPoints === null ? "–" : String(lastPoints);
        totalText.textContent = String(rules._Total());
        const ended = rules._Active() === 0;
        // The game's own message when a game ends: "Koniec gry." over "Wynik: N".
        endText.hidden = !ended;
        if (ended) endText.textContent = `Koniec gry.\nWynik: ${rules._Total()}`;
        backButton.disabled = played === 0;
        forwardButton.disabled = played === moveCount;
    }

    function playNext() {
        lastPoints = rules._PlayRecordedMove(played);
        ++played;
    }

    // Back is the deal again and every move but the last: the board keeps no history.
    function goTo(target) {
        rules._Deal();
        played = 0;
        lastPoints = null;
        while (played < target) playNext();
    }

    function setPlaying(on) {
        playing = on;
        playButton.textContent = on ? "Pauza" : "Odtwórz";
        playButton.setAttribute("aria-pressed", String(on));
        if (on) {
            due = 0;
            lastTick = performance.now();
            setTimeout(tick, kTick);
        }
        showState();
    }

    // A timer rather than animation frames: a headless or hidden page gets no frames, and the
    // moves still follow the chosen speed.
    function tick() {
        if (!playing) return;
        const now = performance.now();
        due += (now - lastTick) * Number(speedChoice.value) / 1000;
        lastTick = now;
        let moved = false;
        while (due >= 1 && played < moveCount) {
            playNext();
            due -= 1;
            moved = true;
        }
        if (moved) draw();
        if (played === moveCount) {
            setPlaying(false);
            return;
        }
        showState();
        setTimeout(tick, kTick);
    }

    function step(by) {
        setPlaying(false);
        if (by > 0) {
            playNext();
        } else {
            goTo(played - 1);
        }
        draw();
        showState();
    }

    function start(module) {
        rules = module;
        moveCount = module.ccall("LoadGame", "number",
            ["number", "number", "number", "number", "number", "string"],
            [game.colors, game.columns, game.rows, game.refill, game.shiftRight, game.record]);
        if (moveCount < 0) {
            endText.hidden = false;
            endText.textContent = "Zapis gry jest nieczytelny.";
            return;
        }
        goTo(0);
        // At the end, "Odtwórz" starts the game again from its deal.
        playButton.addEventListener("click", () => {
            if (!playing && played === moveCount) {
                goTo(0);
                draw();
            }
            setPlaying(!playing);
        });
        backButton.addEventListener("click", () => step(-1));
        forwardButton.addEventListener("click", () => step(1));
        // Arrows step through the moves wherever the focus is, unless it is on the speed list.
        document.addEventListener("keydown", event => {
            if (event.target === speedChoice || event.altKey || event.ctrlKey || event.metaKey) return;
            if (event.key === "ArrowRight" && played < moveCount) step(1);
            else if (event.key === "ArrowLeft" && played > 0) step(-1);
            else return;
            event.preventDefault();
        });
        window.addEventListener("resize", layOut);
        layOut();
        showState();
        document.body.dataset.ready = "true";
    }

    window.ZambrolaReplay().then(start);
})();
