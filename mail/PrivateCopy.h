// The copy of the scores that the mail client gets: in a folder of the user's own, on a path that
// every mail client takes as it is. Some clients split a path at a comma or read backslash
// sequences in it, so the copy in the current folder, whose name the player chose, may not reach
// them whole.
#pragma once

#include <filesystem>
#include <optional>

// Copies `file`, under its own name, into "zambrola" in $XDG_RUNTIME_DIR when that folder is the
// user's alone, else into a folder made for this run under $TMPDIR (or /tmp). The copy stays
// there until the next copy replaces it. Its absolute path holds only ASCII letters, digits and
// "/._-". Nothing when no such copy could be made.
std::optional<std::filesystem::path> MakePrivateCopy(const std::filesystem::path& file);
