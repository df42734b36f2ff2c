// Hands the scores to the desktop's mail client through xdg-email, which opens the client's
// compose window with subject, note text, attachment and recipient filled in.
#pragma once

#include <QString>
#include <filesystem>

// The mailbox of the score collector; fixed at build time (CMake ZAMBROLA_SCORE_RECIPIENT).
extern const QString g_scoreRecipient;

// Runs xdg-email on a private copy of the attachment (see PrivateCopy.h), with a wait cursor,
// while the game's windows repaint but take no input, until it ends or, when it still runs after a
// few seconds, leaves it running on its own; afterwards the window that was active is active and
// focused again. Returns 0 when the message went to the mail client, 1 when not, after telling the
// player why.
int SendScoreMail(const std::filesystem::path& attachment, const QString& recipient);
