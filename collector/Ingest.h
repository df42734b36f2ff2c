// One run over a Maildir: the messages in new/ are taken, known, rejected or set aside, and cur/
// is read only into a new database and for the mails an `allow` opened.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <stdexcept>

#include "collector/ScoreStore.h"
#include "collector/Verification.h"

// new/ or cur/ of the Maildir cannot be listed.
class MaildirError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// What one run did; earlier runs' messages count in none of these.
struct IngestCounts {
    long messages = 0;  // read in this run: taken, known or rejected
    long taken = 0;
    long known = 0;
    long rejected = 0;
    long skipped = 0;   // entries newly found to be no readable regular file, left where they are
    long setAside = 0;  // begun twice without being finished, moved out of the queue
    long waiting = 0;   // left for the next run: past their sender's budget, or after a stop
    long unmoved = 0;   // handled, but could not be moved where they belong
    bool stopped = false;  // the run ended before it had looked at every message

    // Something for the operator to look at: an entry skipped, a message set aside or not moved.
    bool NeedsOperator() const { return skipped + setAside + unmoved > 0; }
};

// The report is read by a person: a message with a million refused entries, or a mailbox full of
// such messages, must neither bury the rest of it nor fill the log it goes to.
inline constexpr std::size_t kMaxEntryLinesPerMessage = 20;
inline constexpr long kMaxReportLines = 1000;

// A sender's messages share this much replay work in a run: one sender's mailbox full of long
// records must not keep everyone else's scores out. Past it, the sender's messages wait in new/
// for the next run, in their order, and other senders' messages go ahead.
inline constexpr int64_t kReplayUnitsPerSender = 2 * kReplayUnitsPerMessage;

// The Maildir++ folder a message is set aside in, for the operator: MAILDIR/.Odlozone/new/.
inline constexpr const char* kSetAsideFolder = ".Odlozone";

// Asked before each message: true ends the run there (its deadline came, or a signal).
using StopRequest = std::function<bool()>;

// Prints one line per rejected message (naming the player and the sender when the refusal is
// theirs), per score entry of a taken message that its replay refused or left unverified, per
// entry newly skipped, per message set aside and per message that could not be moved to
// `report`: of the entries, the first kMaxEntryLinesPerMessage and a line counting the rest; of
// all lines, the first kMaxReportLines and a closing line counting the rest. A message in new/
// moves to cur/ with the seen flag once its outcome is committed, so a run stopped at any point is
// finished by the next. A message whose work was begun twice without being finished (a run killed
// on it, a crash) is set aside in kSetAsideFolder the third time.
IngestCounts Ingest(ScoreStore& store, const std::filesystem::path& maildir, std::ostream& report,
                    const StopRequest& stop = {});
