// A player's name belongs to the address that first sent it; the operator lets another address
// send under it or removes the player. Through the real program, as an operator runs it.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cctype>
#include <string>
#include <vector>

#include "collector/CanonicalName.h"
#include "tests/collector/CollectorFixture.h"

namespace {

using namespace collector_test;

const std::string kOneGame = "[Wynik_3_5_8_8_1_1]\r\nLiczba=1\r\nWynik_1=312,918\r\n";

// Every text the database holds, whatever table it is in.
std::string EverythingStored(const std::filesystem::path& database) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    std::vector<std::string> tables;
    std::string text;
    const auto each = [&](const std::string& sql, auto&& row) {
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sql;
        while (sqlite3_step(statement) == SQLITE_ROW) row(statement);
        sqlite3_finalize(statement);
    };
    each("SELECT name FROM sqlite_schema WHERE type = 'table'", [&](sqlite3_stmt* s) {
        tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    });
    for (const std::string& table : tables) {
        each("SELECT * FROM " + table, [&](sqlite3_stmt* s) {
            for (int i = 0; i < sqlite3_column_count(s); ++i) {
                const auto* value = sqlite3_column_text(s, i);
                text += value != nullptr ? reinterpret_cast<const char*>(value) : "";
                text += '|';
            }
            text += '\n';
        });
    }
    sqlite3_close(db);
    return text;
}

class PlayerNameOwner : public MaildirTest {
  protected:
    std::string Collector(const std::vector<std::string>& args) {
        const CollectorRun run = RunCollector(args, scratch.path());
        EXPECT_EQ(run.status, 0) << run.err;
        return run.out;
    }

    // Delivers one score mail and ingests it; what the run printed. The player's bytes are
    // Windows-1250, or UTF-8 in a profile an editor saved.
    std::string Mail(const std::string& sender, const std::string& gracz, bool utf8 = false,
                     const std::string& key = "") {
        const std::string n = std::to_string(++delivered);
        const std::string bom = utf8 ? "\xEF\xBB\xBF" : "";
        const std::string klucz = key.empty() ? "" : "Klucz=" + key + "\r\n";
        std::string mail = ScoreMail(
            "m" + n + "@x", sender, bom + "[Ogolne]\r\nGracz=" + gracz + "\r\n" + klucz + kOneGame);
        if (sender.empty()) mail.erase(0, mail.find('\n') + 1);  // no From at all
        Deliver(n + ".host", mail);
        return Collector({"ingest", Database().string(), Maildir().string()});
    }

    int delivered = 0;
};

// The totals of a run that read `messages` mails and took `taken` of them, rejecting the rest.
// A run reads only what came since the last one, and the mails an `allow` opened.
std::string Totals(int messages, int taken) {
    return "wiadomości: " + std::to_string(messages) + ", przyjęte: " + std::to_string(taken) +
           ", już znane: 0, odrzucone: " + std::to_string(messages - taken) +
           ", pominięte: 0, odłożone: 0, czekają: 0\n";
}

// What the run that finds one new mail prints when it takes it.
std::string Taken() { return Totals(1, 1); }

std::string Rejected(int file, const std::string& reason) {
    return "new/" + std::to_string(file) + ".host: " + reason + "\n" + Totals(1, 0);
}

TEST_F(PlayerNameOwner, FirstAddressOwnsTheNameUntilTheOperatorSaysOtherwise) {
    const std::string otherAddress = "nazwa gracza należy do innego adresu";
    struct Step {
        const char* what;
        std::vector<std::string> command;  // a collector command, or a mail when empty
        std::string sender, gracz;         // the mail's From and its player's bytes
        std::string printed;
    };
    const std::vector<Step> steps = {
        {"the first mail claims the name", {}, "ala@x", "Ala", Taken()},
        {"another address, the same name behind a soft hyphen and a no-break space",
         {},
         "eve@x",
         "Al\xAD"
         "a\xA0",
         Rejected(2, "Ala <eve@x>: " + otherAddress)},
        {"the owner, in other letter case", {}, "ALA@X", "Ala", Taken()},
        {"no sender address", {}, "", "Ola", Rejected(4, "Ola: brak adresu nadawcy")},
        {"another player", {}, "ola@x", "Ola", Taken()},
        {"the operator allows a second address",
         {"allow", "", " Ala\xE2\x80\x8B", "eve@x"},
         "",
         "",
         "gracz Ala: dopuszczony adres eve@x\n"},
        // The mail refused before the allow comes with it, without a resend.
        {"the allowed address", {}, "eve@x", "Ala", Totals(2, 2)},
        {"the operator removes the player",
         {"remove", "", "Ala"},
         "",
         "",
         "gracz Ala: usunięty, wyników: 1\n"},
        {"the owner after the removal",
         {},
         "ala@x",
         "Ala",
         Rejected(7, "Ala <ala@x>: gracz usunięty z rankingu")},
        {"the allowed address after the removal",
         {},
         "eve@x",
         "Ala",
         Rejected(8, "Ala <eve@x>: gracz usunięty z rankingu")},
        {"the operator gives the removed name to a new address",
         {"allow", "", "Ala", "ala@nowy"},
         "",
         "",
         "gracz Ala: dopuszczony adres ala@nowy\n"},
        {"an address from before the removal",
         {},
         "ala@x",
         "Ala",
         Rejected(9, "Ala <ala@x>: gracz usunięty z rankingu")},
        {"the address allowed after the removal", {}, "ala@nowy", "Ala", Taken()},
        {"the operator allows an address for a name nobody has sent",
         {"allow", "", "Ela", "ela@nowy"},
         "",
         "",
         "gracz Ela: dopuszczony adres ela@nowy\n"},
        {"the name's first sender shares it", {}, "ela@x", "Ela", Taken()},
        {"a later one does not",
         {},
         "ela2@x",
         "Ela",
         Rejected(12, "Ela <ela2@x>: " + otherAddress)},
        {"nor an address of a removed player, under any name",
         {},
         "eve@x",
         "Iza",
         Rejected(13, "Iza <eve@x>: adres nadawcy usunięty z rankingu")},
        {"the allowed address", {}, "ela@nowy", "Ela", Taken()},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.command.empty()) {
            EXPECT_EQ(Mail(step.sender, step.gracz), step.printed);
        } else {
            std::vector<std::string> command = step.command;
            command[1] = Database().string();
            EXPECT_EQ(Collector(command), step.printed);
        }
    }
    EXPECT_EQ(Collector({"ranking", Database().string(), "--all"}),
              "Wyniki (standard plus): kolorów: 5, plansza: 8x8\n"
              "1. Ala: 312 niezweryfikowany, gier: 1\n1. Ela: 312 niezweryfikowany, gier: 1\n"
              "1. Ola: 312 niezweryfikowany, gier: 1\n");
    std::string stored = EverythingStored(Database());
    for (char& c : stored) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(stored.find("eve@x"), std::string::npos) << stored;
    EXPECT_EQ(stored.find("ala@x"), std::string::npos) << stored;
}

// Once a key owns a name, the key decides, whatever addresses the operator allowed; removing the
// player bans the key under any name, and a key of the name's new owner claims it again.
TEST_F(PlayerNameOwner, AKeyOwnsTheNameWhateverTheAddresses) {
    const std::string keyA(32, 'a'), keyB(32, 'b'), keyC(32, 'c');
    const auto otherKey = [](const std::string& sender) {
        return "Ala <" + sender + ">: nazwa gracza należy do innego klucza";
    };
    struct Step {
        const char* what;
        std::vector<std::string> command;  // a collector command, or a mail when empty
        std::string sender, gracz, key;    // the mail's From, its player and its key
        std::string printed;
    };
    const std::vector<Step> steps = {
        {"a mail with a key claims the name", {}, "ala@x", "Ala", keyA, Taken()},
        {"the operator allows another address",
         {"allow", "", "Ala", "eve@x"},
         "",
         "",
         "",
         "gracz Ala: dopuszczony adres eve@x\n"},
        {"the allowed address without the key",
         {},
         "eve@x",
         "Ala",
         "",
         Rejected(2, otherKey("eve@x"))},
        {"the key from the allowed address", {}, "eve@x", "Ala", keyA, Taken()},
        {"another key from the first address",
         {},
         "ala@x",
         "Ala",
         keyB,
         Rejected(4, otherKey("ala@x"))},
        {"the operator removes the player",
         {"remove", "", "Ala"},
         "",
         "",
         "",
         "gracz Ala: usunięty, wyników: 1\n"},
        {"the removed key under another name",
         {},
         "nowy@x",
         "Ola",
         keyA,
         Rejected(5, "Ola <nowy@x>: gracz usunięty z rankingu")},
        {"the operator gives the name to a new address",
         {"allow", "", "Ala", "ala@nowy"},
         "",
         "",
         "",
         "gracz Ala: dopuszczony adres ala@nowy\n"},
        {"the new address with a new key", {}, "ala@nowy", "Ala", keyC, Taken()},
        {"the removed key under the name",
         {},
         "ala@nowy",
         "Ala",
         keyA,
         Rejected(7, "Ala <ala@nowy>: gracz usunięty z rankingu")},
        {"the new address without its key",
         {},
         "ala@nowy",
         "Ala",
         "",
         Rejected(8, otherKey("ala@nowy"))},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.command.empty()) {
            EXPECT_EQ(Mail(step.sender, step.gracz, false, step.key), step.printed);
        } else {
            std::vector<std::string> command = step.command;
            command[1] = Database().string();
            EXPECT_EQ(Collector(command), step.printed);
        }
    }
    const std::string stored = EverythingStored(Database());
    for (const std::string& key : {keyA, keyB, keyC}) {
        EXPECT_EQ(stored.find(key), std::string::npos) << stored;
    }
}

// Names a reader takes for one another are one name, whatever their bytes; it stays spelt as its
// owner first sent it.
TEST_F(PlayerNameOwner, LookAlikeNamesAreOneName) {
    const std::string otherAddress = "nazwa gracza należy do innego adresu";
    struct Step {
        const char* what;
        std::string sender, gracz;  // UTF-8 in an editor's save
        bool taken;
    };
    const std::vector<Step> steps = {
        {"the first mail claims the name", "ala@x", "Ala", true},
        {"lower case", "eve@x", "ala", false},
        {"Cyrillic A", "eve@x", "\xD0\x90la", false},
        {"Greek Alpha", "eve@x", "\xCE\x91la", false},
        {"fullwidth A", "eve@x", "\xEF\xBC\xA1la", false},
        {"mathematical bold", "eve@x", "\xF0\x9D\x90\x80\xF0\x9D\x90\xA5\xF0\x9D\x90\x9A", false},
        {"a trailing Mongolian variation selector", "eve@x", "Ala\xE1\xA0\x8B", false},
        {"a Braille blank inside", "eve@x",
         "Al\xE2\xA0\x80"
         "a",
         false},
        {"a Braille blank after a space", "eve@x", "Ala \xE2\xA0\x80", false},
        {"a Hangul filler", "eve@x", "Ala\xE3\x85\xA4", false},
        {"the owner in another look", "ala@x", "\xEF\xBC\xA1LA", true},
        {"another vowel is another name", "ola@x", "Ola", true},
        {"L and L with stroke are two names", "lucja@x", "Lucja", true},
        {"L with stroke", "eve@x", "\xC5\x81ucja", true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const int file = delivered + 1;
        EXPECT_EQ(Mail(step.sender, step.gracz, true),
                  step.taken
                      ? Taken()
                      : Rejected(file, CanonicalName(step.gracz) + " <eve@x>: " + otherAddress));
    }
    EXPECT_EQ(Collector({"ranking", Database().string(), "--all"}),
              "Wyniki (standard plus): kolorów: 5, plansza: 8x8\n"
              "1. Ala: 312 niezweryfikowany, gier: 1\n"
              "1. Lucja: 312 niezweryfikowany, gier: 1\n"
              "1. Ola: 312 niezweryfikowany, gier: 1\n"
              "1. \xC5\x81ucja: 312 niezweryfikowany, gier: 1\n");
    // The operator's commands take any look of the name too.
    EXPECT_EQ(Collector({"allow", Database().string(), "\xD0\x90LA", "eve@x"}),
              "gracz Ala: dopuszczony adres eve@x\n");
    // The next run takes the new mail and the nine refused before, without a resend.
    const int next = delivered + 1;
    EXPECT_EQ(Mail("eve@x", "ala", true), Totals(10, 10));
    EXPECT_EQ(Collector({"remove", Database().string(), "ala"}),
              "gracz Ala: usunięty, wyników: 1\n");
    EXPECT_EQ(Mail("ala@x", "Ala", true),
              Rejected(next + 1, "Ala <ala@x>: gracz usunięty z rankingu"));
}

// A name of more characters than the game sends is refused rather than cut to one that another
// player may own; a name with nothing visible is no name.
TEST_F(PlayerNameOwner, ATooLongOrInvisibleNameIsRefusedWithOneLine) {
    struct Step {
        const char* what;
        std::string gracz;
        std::string printed;
    };
    const std::string hundred(100, 'a');
    const std::vector<Step> steps = {
        {"a hundred characters", hundred, Taken()},
        {"a hundred and one", hundred + "b", Rejected(2, "nazwa gracza dłuższa niż 100 znaków")},
        {"a Braille blank", "\xE2\xA0\x80", Rejected(3, "brak gracza")},
        {"Hangul fillers and a variation selector", "\xE3\x85\xA4\xEF\xBE\xA0\xEF\xB8\x80",
         Rejected(4, "brak gracza")},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(Mail("a@x", step.gracz, true), step.printed);
    }
}

TEST_F(PlayerNameOwner, ANameWithNothingVisibleIsRefusedByTheCommands) {
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"allow", Database().string(), "\xC2\xA0", "a@x"},
          std::vector<std::string>{"allow", Database().string(), "\xE2\xA0\x80", "a@x"},
          std::vector<std::string>{"remove", Database().string(), "\xE2\x80\x8B"}}) {
        const CollectorRun run = RunCollector(command, scratch.path());
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "zambrola-collector: pusta nazwa gracza\n");
    }
}

}  // namespace
