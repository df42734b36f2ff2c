// A published game that the reader can watch: a page that deals the game's deal and plays its
// recorded clicks with the game's own rules, compiled to WebAssembly, and the files it needs.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "collector/Combination.h"
#include "game/GameRecord.h"

// What the page loads besides itself, all from its own folder: the rules' module with its
// loader, the page's script and the ball sprites.
inline constexpr std::string_view kReplayModule = "zambrola-replay.js";
inline constexpr std::string_view kReplayScript = "replay.js";

// The page of one verified game of the combination: its rules and its record as data for the
// script, the controls and the board's canvas.
std::string ReplayPage(const Combination& combination, const GameRecord& record);

// Writes the game's page as `file` in the web folder, replaced whole. Throws SiteError.
void WriteReplayPage(const std::filesystem::path& directory, const std::string& file,
                     const Combination& combination, const GameRecord& record);

// Copies every file of `assets` (the installed module, script and sprites) into the web folder,
// each replaced whole and only when it differs, so the folder works from any static web server
// or from file:// with nothing loaded from elsewhere. A missing `assets` folder (a collector
// built without the web replay) copies nothing. Throws SiteError.
void CopyReplayAssets(const std::filesystem::path& assets, const std::filesystem::path& directory);
