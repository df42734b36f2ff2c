// One mail from the mailbox: who sent it, how to know it again, and its "WDW.txt" attachment.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "collector/Submission.h"

// A profile holds up to ten records of at most about 30 KB per combination of settings: all ten
// presets and several large custom boards full of the longest records fit, with room to spare
// for base64 and the rest of the mail.
inline constexpr std::size_t kMaxMessageBytes = 6 * 1024 * 1024;
inline constexpr std::size_t kMaxAttachmentBytes = 4 * 1024 * 1024;

struct Mail {
    std::string key;         // "id:" and the Message-ID, or "sha256:" and the digest of the bytes
    std::string sender;      // the first address of From, or ""
    std::string attachment;  // the attached profile, decoded, as it was sent
};

// The mail's first attachment named "WDW.txt" (any letter case) among its own parts; a message
// attached to it (a forward as attachment) is another sender's mail and is not searched.
std::variant<Mail, Rejection> ReadMail(std::string_view bytes);
