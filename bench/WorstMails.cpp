// Writes the mails bench/worst-mail.sh measures the collector on into a Maildir's new/:
//   worst_mails DIR worst N   N of the costliest message the limits let through, from one sender
//   worst_mails DIR honest    one profile of ten finished games of "standard plus"
// The costliest message: the largest attachment, replayed records that use the whole budget and
// fail only after their last move, more records left unreplayed, and the rest of the lines even
// scores in 200 sections, each one stored. Every mail's scores are new, so each adds its rows.
#include <glib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "bench/CostlyMoves.h"
#include "collector/MailReader.h"
#include "game/Board.h"
#include "game/CellReference.h"
#include "game/GameRecord.h"
#include "game/Replay.h"
#include "tests/collector/RecordedGame.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kProfileLines = 20'000;  // the most a profile may have
constexpr int kSections = 200;                 // the most score sections
constexpr std::size_t kNameCharacters = 100;   // the longest name

// 22 × 22 with three colours and both rules: games there go on for the longest record.
const Combination kLongGames{-1, 3, 22, 22, 1, 1};

std::string Attached(const std::string& profile, const std::string& id, const std::string& from) {
    gchar* encoded =
        g_base64_encode(reinterpret_cast<const guchar*>(profile.data()), profile.size());
    std::string mail = "From: <" + from + ">\nTo: zambrola-wyniki@example.org\n" +
                       "Subject: Zambrola-wyniki\nMessage-ID: <" + id + ">\nMIME-Version: 1.0\n" +
                       "Content-Type: multipart/mixed; boundary=\"b\"\n\n--b\n" +
                       "Content-Type: text/plain; charset=UTF-8\n\nWyniki.\n--b\n" +
                       "Content-Type: text/plain; charset=windows-1250; name=\"WDW.txt\"\n" +
                       "Content-Disposition: attachment; filename=\"WDW.txt\"\n" +
                       "Content-Transfer-Encoding: base64\n\n";
    const std::string_view text(encoded);
    for (std::size_t at = 0; at < text.size(); at += 76) {
        mail.append(text.substr(at, 76)).push_back('\n');
    }
    g_free(encoded);
    return mail + "--b--\n";
}

// A legal game of kMaxRecordedMoves moves on kLongGames that has not ended: its replay plays
// every move before it fails.
std::string LongestUnendedRecord() {
    const PlayRules rules = RulesOf(kLongGames);
    CBoard board;
    for (uint32_t deal = 1;; ++deal) {
        GameRecord record;
        record.Start(deal);
        DealFromState(board, rules, deal);
        while (board.active != 0 && record.moves.size() < kMaxRecordedMoves) {
            const uint32_t cell = SmallestGroup(board, kLongGames.columns, kLongGames.rows);
            board.PlayMove(ColumnOf(cell), RowOf(cell));
            record.moves.push_back(cell);
        }
        if (board.active != 0) return EncodeRecord(record, kLongGames.columns, kLongGames.rows);
    }
}

std::string Section(const Combination& c) {
    return "[Wynik_" + std::to_string(c.scheme) + "_" + std::to_string(c.colors) + "_" +
           std::to_string(c.columns) + "_" + std::to_string(c.rows) + "_" +
           std::to_string(c.refill) + "_" + std::to_string(c.shiftRight) + "]\r\n";
}

std::string WorstProfile(const std::string& record, int mail) {
    std::string profile = "[Ogolne]\r\nGracz=" + std::string(kNameCharacters, 'W') + "\r\n";
    std::size_t lines = 3;  // and the empty one after the last line break
    // Records up to the attachment's limit, with room for the short entries after them.
    const std::size_t recordRoom = kMaxAttachmentBytes - kProfileLines * 24;
    const int records = static_cast<int>(recordRoom / (record.size() + 32));
    profile += Section(kLongGames) + "Liczba=" + std::to_string(kProfileLines) + "\r\n";
    lines += 2;
    for (int n = 1; n <= records; ++n) {
        profile += "Wynik_" + std::to_string(n) + "=2," + std::to_string(mail) + "\r\nZapis_" +
                   std::to_string(n) + "=" + record + "\r\n";
        lines += 2;
    }
    // Even scores without records in every other section the limit allows, all stored.
    const std::size_t perSection = (kProfileLines - lines) / (kSections - 1) - 2;
    for (int section = 1; section < kSections; ++section) {
        profile += Section({-1, 4, 4 + section % 97, 5 + section / 97, 1, 1}) +
                   "Liczba=" + std::to_string(perSection) + "\r\n";
        for (std::size_t n = 1; n <= perSection; ++n) {
            profile += "Wynik_" + std::to_string(n) + "=2," + std::to_string(mail) + "\r\n";
        }
    }
    return profile;
}

void Write(const fs::path& maildir, const std::string& name, const std::string& mail) {
    fs::create_directories(maildir / "new");
    fs::create_directories(maildir / "cur");
    fs::create_directories(maildir / "tmp");
    std::ofstream(maildir / "new" / name, std::ios::binary) << mail;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string kind = argc >= 3 ? argv[2] : "";
    if (argc == 4 && kind == "worst") {
        const fs::path maildir = argv[1];
        const std::string record = LongestUnendedRecord();
        for (int mail = 1; mail <= std::stoi(argv[3]); ++mail) {
            const std::string id = std::to_string(mail) + ".worst@example.net";
            Write(maildir, "17000000" + std::to_string(10 + mail) + ".worst",
                  Attached(WorstProfile(record, mail), id, "worst@example.net"));
        }
        return 0;
    }
    if (argc == 3 && kind == "honest") {
        std::string profile = collector_test::RecordedProfile({3, 5, 8, 8, 1, 1}, 7, 10);
        Write(argv[1], "1700000099.honest",
              Attached(profile, "honest@example.net", "ala@example.net"));
        return 0;
    }
    std::cerr << "użycie: worst_mails MAILDIR worst N | worst_mails MAILDIR honest\n";
    return 2;
}
