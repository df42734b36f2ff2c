// One mail from the mailbox: who sent it, how to know it again, and its "WDW.txt" attachment.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "collector/Submission.h"
#include "storage/Profile.h"

// The largest profile the game writes, records and all, and room for it in base64 with the rest of
// the mail.
inline constexpr std::size_t kMaxAttachmentBytes = profile::kMaxFileSize;
inline constexpr std::size_t kMaxMessageBytes = std::size_t{24} * 1024 * 1024;
inline constexpr std::string_view kMessageTooLarge = "wiadomość większa niż 24 MiB";

struct Mail {
    std::string key;         // MessageKey of its identity: 64 characters, however long the ID
    std::string sender;      // the first address of From, or "" when none a reply could reach
    std::string attachment;  // the attached profile, decoded, as it was sent
};

// The key a message is known by, of a fixed size whatever a sender puts in it: the SHA-256, in
// hex, of its identity, "id:" and the Message-ID, or "sha256:" and the digest of its bytes.
std::string MessageKey(std::string_view identity);

// The mail's first attachment named "WDW.txt" (any letter case) among its own parts; a message
// attached to it (a forward as attachment) is another sender's mail and is not searched. The
// bytes are taken, and let go of as soon as parsing has its own copy.
std::variant<Mail, Rejection> ReadMail(std::string bytes);
