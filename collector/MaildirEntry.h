// One entry of a Maildir folder, read only when it is a regular file.
#pragma once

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

// Only a regular file is read: no link is followed and nothing blocks (a pipe, a device).
MaildirEntry ReadMaildirEntry(const std::filesystem::path& path);
