// One pass over a Maildir: every message in new/ and cur/ is taken, known or rejected.
#pragma once

#include <cstddef>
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

// The report is read by a person: a message with a million refused entries, or a mailbox full of
// such messages, must neither bury the rest of it nor fill the log it goes to.
inline constexpr std::size_t kMaxEntryLinesPerMessage = 20;
inline constexpr long kMaxReportLines = 1000;

// Prints one line per rejected message, per score entry of a taken message that its replay
// refused or left unverified, per skipped entry and per message that could not be moved to
// `report`: of the entries, the first kMaxEntryLinesPerMessage and a line counting the rest; of
// all lines, the first kMaxReportLines and a closing line counting the rest. A message in new/
// moves to cur/ with the seen flag once its outcome is committed, so a run stopped at any point is
// finished by the next.
IngestCounts Ingest(ScoreStore& store, const std::filesystem::path& maildir, std::ostream& report);
