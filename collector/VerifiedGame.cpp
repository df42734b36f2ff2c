#include "collector/VerifiedGame.h"

#include <glib.h>

#include <utility>

#include "game/GameRecord.h"

std::optional<VerifiedGame> VerifiedGameOf(const SubmittedScore& entry) {
    if (!entry.verified) return std::nullopt;
    const Combination& combination = entry.combination;
    const std::optional<GameRecord> record =
        DecodeRecord(entry.record, combination.columns, combination.rows);
    if (!record) return std::nullopt;
    // Written again from what it decodes to, so that two spellings of one game are one game.
    std::string text = EncodeRecord(*record, combination.columns, combination.rows);
    const std::string played = SectionOf(combination) + "\n" + text;
    gchar* digest = g_compute_checksum_for_string(G_CHECKSUM_SHA256, played.c_str(),
                                                  static_cast<gssize>(played.size()));
    VerifiedGame game{digest, record->dealState, std::move(text)};
    g_free(digest);
    return game;
}
