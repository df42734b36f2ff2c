// One entry of a Maildir folder, read only when it is a regular file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

struct MaildirEntry {
    enum class Kind {
        kMessage,   // a regular file, read
        kGone,      // no longer there: another run moved it away meanwhile
        kSkipped,   // no readable regular file; left where it is
        kTooLarge,  // a regular file larger than any message taken, left unread
    };
    Kind kind;
    std::string bytes;   // kMessage: the whole file
    std::string reason;  // kSkipped: why, in the words printed for it
};

// A message's name without its flags ("1700000000.M1P2.host" of "…:2,S"), the same in new/ and
// cur/.
std::string UniquePart(const std::string& name);

// When the mail server delivered the file: the seconds a Maildir unique name begins with
// ("1700000000.M1P2.host"), else the file's modification time, which moving it keeps. Either
// way a rebuild from the same Maildir gives the same arrival dates.
int64_t DeliveryTime(const std::filesystem::path& path, const std::string& unique);

// Only a regular file is read: no link is followed and nothing blocks (a pipe, a device).
MaildirEntry ReadMaildirEntry(const std::filesystem::path& path);
