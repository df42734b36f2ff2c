// The operator's allow and remove decisions, kept also in a plain text file beside the database,
// one line each, so that a database rebuilt from the Maildir makes them again before any mail.
#pragma once

#include <string>
#include <vector>

#include "collector/ScoreStore.h"

struct Decision {
    enum class Kind { kAllow, kRemove };
    Kind kind;
    std::string player;   // in canonical form
    std::string address;  // kAllow only
};

// DB.decyzje, beside the database DB.
std::string DecisionsFile(const std::string& database);

// Appends the decision's line and puts it on disk; a new file is private, as the database is.
// Throws std::runtime_error naming the file, or the address when it holds a tab or a line end.
void RecordDecision(const std::string& database, const Decision& decision);

// Makes every decision of the file again, in the order they were made, and returns how many; none
// when there is no file. A last line without its line end was cut short and is not made. Throws
// std::runtime_error naming the file and the line that is no decision.
int ReplayDecisions(ScoreStore& store, const std::string& database);
