// One pass over a Maildir: every message in new/ and cur/ is taken, known or rejected.
#pragma once

#include <filesystem>
#include <ostream>
#include <stdexcept>

#include "collector/ScoreStore.h"

// new/ or cur/ of the Maildir cannot be listed.
class MaildirError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct IngestCounts {
    long messages = 0;
    long taken = 0;
    long known = 0;
    long rejected = 0;
    long skipped = 0;  // entries that are no readable regular file, left where they are
};

// Prints one line per rejected message, per score entry of a taken message that its replay
// refused or left unverified, per skipped entry and per message that could not be moved to
// `report`. A message in new/ moves to cur/ with the seen flag once its outcome is
// committed, so a run stopped at any point is finished by the next.
IngestCounts Ingest(ScoreStore& store, const std::filesystem::path& maildir, std::ostream& report);
