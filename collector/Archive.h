// Old messages out of the Maildir's cur/, which otherwise grows by every mail ever sent.
#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>

#include "collector/ScoreStore.h"

// The Maildir++ folder old messages go to, beside new/ and cur/: a mail program shows it as
// "Archiwum", and ingest never reads it.
inline constexpr const char* kArchiveFolder = ".Archiwum";

// Moves every message of cur/ that the database knows (taken, or rejected) and that was delivered
// `days` or more days before `now` into the archive folder's cur/, under the same name; a message
// the database does not know stays. Prints a line for each that could not be moved; returns how
// many were.
long Archive(ScoreStore& store, const std::filesystem::path& maildir, int64_t days, int64_t now,
             std::ostream& report);
