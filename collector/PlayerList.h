// Every player's name in the order of the Polish alphabet, and in groups by initial letter, for
// the pages that list the players.
#pragma once

#include <string>
#include <vector>

struct PlayerGroup {
    std::string label;  // the initial letter as the alphabet has it; "inne" for the rest
    std::string file;   // the group's page: ASCII, whatever the names
    std::vector<std::string> names;  // in the alphabet's order
};

// The names in the order of the Polish alphabet (ICU's collator for "pl"); names the collator
// takes for equal keep the order of their bytes, so the order never depends on the input's.
std::vector<std::string> InPolishOrder(std::vector<std::string> names);

// The names, in that order, in groups by initial letter in the alphabet's order; names that start
// with no letter of the Polish alphabet (digits, signs, other scripts) make one group, the last.
std::vector<PlayerGroup> ByInitialLetter(const std::vector<std::string>& ordered);
