// Databases of the collector's earlier versions, kept as files: ranking reads them as they are,
// the next ingest brings them up to date and loses nothing; a newer one is refused untouched.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "collector/MailReader.h"
#include "tests/collector/CollectorFixture.h"

namespace {

using namespace collector_test;
namespace fs = std::filesystem;

// Every row of the query, its columns joined by '|', NULL as NULL.
std::string Rows(const fs::path& database, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string rows;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
    }
    while (statement != nullptr && sqlite3_step(statement) == SQLITE_ROW) {
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
            rows += (i > 0 ? "|" : "") + std::string(text != nullptr ? text : "NULL");
        }
        rows += '\n';
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t begin = 0, end; begin < text.size(); begin = end + 1) {
        end = text.find('\n', begin);
        lines.push_back(text.substr(begin, end - begin));
    }
    return lines;
}

std::vector<std::string> Tables(const fs::path& database) {
    return Lines(Rows(database, "SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY 1"));
}

// The columns of the table, in the order the table has them.
std::vector<std::string> ColumnList(const fs::path& database, const std::string& table) {
    return Lines(Rows(database, "SELECT name FROM pragma_table_info('" + table + "')"));
}

// The columns whose every value an upgrade keeps as it was.
std::string KeptColumns(const fs::path& database, const std::string& table) {
    std::string columns;
    for (const std::string& name : ColumnList(database, table)) {
        if ((table == "scores" && name == "message") || (table == "messages" && name == "key")) {
            continue;
        }
        columns += (columns.empty() ? "" : ", ") + name;
    }
    return columns;
}

std::set<std::string> ColumnSet(const fs::path& database, const std::string& table) {
    const std::vector<std::string> columns = ColumnList(database, table);
    return {columns.begin(), columns.end()};
}

std::string UserVersion(const fs::path& database) { return Rows(database, "PRAGMA user_version"); }

struct EarlierVersion {
    const char* file;
    std::string ranking;  // verified scores only
    std::string all;      // with --all
    std::string owners;   // the addresses table once up to date
    // Its messages are known by the digest already, which later versions keep as it is.
    bool knownByDigest = false;
};

const std::string kMini = "Wyniki (mini): kolorów: 3, plansza: 8x8\n";
const std::string kStandardPlus = "Wyniki (standard plus): kolorów: 5, plansza: 8x8\n";

const std::vector<EarlierVersion> kEarlierVersions = {
    {"first-release", "",
     kMini + "1. Bob: 150 niezweryfikowany, gier: 1\n\n" + kStandardPlus +
         "1. Ala: 312 niezweryfikowany, gier: 2\n1. Bob: 312 niezweryfikowany, gier: 1\n",
     "Ala|ala@x\nBob|bob@x\n"},
    {"verified-without-owners",
     kMini + "1. Bob: 150, gier: 1\n\n" + kStandardPlus + "1. Ala: 312, gier: 1\n",
     kMini + "1. Bob: 150, gier: 1\n\n" + kStandardPlus +
         "1. Ala: 400 niezweryfikowany, gier: 2\n2. Bob: 312 niezweryfikowany, gier: 1\n",
     "Ala|ala@x\nBob|bob@x\n"},
    {"owners-without-verification", "",
     kMini + "1. Bob: 150 niezweryfikowany, gier: 1\n\n" + kStandardPlus +
         "1. Ala: 312 niezweryfikowany, gier: 2\n1. Bob: 312 niezweryfikowany, gier: 1\n",
     "Ala|ala@x\nBob|bob@home\nBob|bob@x\n"},
    {"before-versions",
     kMini + "1. Bob: 150, gier: 1\n\n" + kStandardPlus + "1. Ala: 312, gier: 2\n",
     kMini + "1. Bob: 150, gier: 1\n\n" + kStandardPlus +
         "1. Bob: 500 niezweryfikowany, gier: 1\n2. Ala: 312, gier: 2\n",
     "Ala|ala@x\nBob|bob@x\n"},
    {"keyed-messages",
     kMini + "1. Bob: 150, gier: 1\n\n" + kStandardPlus + "1. Ala: 312, gier: 1\n",
     kMini + "1. Bob: 150, gier: 1\n\n" + kStandardPlus +
         "1. Bob: 500 niezweryfikowany, gier: 1\n2. Ala: 312, gier: 2\n",
     "Ala|ala@x\nBob|bob@x\n", true},
    {"run-state", kMini + "1. Bob: 150, gier: 1\n\n" + kStandardPlus + "1. Ala: 312, gier: 1\n",
     kMini + "1. Bob: 150, gier: 1\n\n" + kStandardPlus +
         "1. Bob: 500 niezweryfikowany, gier: 1\n2. Ala: 400 niezweryfikowany, gier: 3\n",
     "Ala|ala@x\nBob|bob@x\n", true},
};

class EarlierDatabases : public MaildirTest {
  protected:
    CollectorRun Run(const std::vector<std::string>& args) {
        return RunCollector(args, scratch.path());
    }

    // A database as this version creates it.
    fs::path NewDatabase() {
        fs::path database = scratch.path() / "new.sqlite";
        EXPECT_EQ(Run({"ingest", database.string(), Maildir().string()}).status, 0);
        return database;
    }

    void ExpectRanking(const fs::path& database, const EarlierVersion& version) {
        const CollectorRun ranking = Run({"ranking", database.string()});
        EXPECT_EQ(ranking.status, 0) << ranking.err;
        EXPECT_EQ(ranking.out, version.ranking);
        EXPECT_EQ(Run({"ranking", database.string(), "--all"}).out, version.all);
    }
};

TEST_F(EarlierDatabases, RankingReadsThemAsTheyAreAndIngestBringsThemUpToDateLosingNothing) {
    const fs::path current = NewDatabase();
    ASSERT_NE(UserVersion(current), "0\n");
    for (const EarlierVersion& version : kEarlierVersions) {
        SCOPED_TRACE(version.file);
        const fs::path database = scratch.path() / (std::string(version.file) + ".sqlite");
        fs::copy_file(fs::path(COLLECTOR_DATABASES) / database.filename(), database);
        const std::string bytes = ReadFile(database);

        ExpectRanking(database, version);
        EXPECT_TRUE(ReadFile(database) == bytes) << "ranking changed the file";
        EXPECT_FALSE(fs::exists(database.string() + "-wal"));

        // Each table's query and rows; a message comes to be known by the fixed-size key of what
        // it was known by, scores no longer name their message, and unverified ones are tallied
        // (which the ranking shows losing nothing).
        std::vector<std::pair<std::string, std::string>> before;
        for (const std::string& table : Tables(database)) {
            const std::string columns = KeptColumns(database, table);
            std::string sql = "SELECT " + columns;
            sql.append(" FROM ").append(table);
            if (table == "scores")
                sql.append(ColumnSet(database, table).contains("verified") ? " WHERE verified"
                                                                           : " WHERE 0");
            sql.append(" ORDER BY ").append(columns);
            before.emplace_back(sql, Rows(database, sql));
        }

        std::set<std::string> messageKeys;
        for (const std::string& key : Lines(Rows(database, "SELECT key FROM messages"))) {
            messageKeys.insert(version.knownByDigest ? key : MessageKey(key));
        }

        const CollectorRun ingest = Run({"ingest", database.string(), Maildir().string()});
        EXPECT_EQ(ingest.status, 0) << ingest.err;
        EXPECT_EQ(Lines(Rows(database, "SELECT key FROM messages ORDER BY key")),
                  std::vector<std::string>(messageKeys.begin(), messageKeys.end()));
        EXPECT_EQ(UserVersion(database), UserVersion(current));
        EXPECT_EQ(Tables(database), Tables(current));
        for (const std::string& table : Tables(current)) {
            EXPECT_EQ(ColumnSet(database, table), ColumnSet(current, table)) << table;
        }
        // Every row is kept; the run may add some (the day's deal it draws).
        for (const auto& [sql, rows] : before) {
            const std::vector<std::string> after = Lines(Rows(database, sql));
            for (const std::string& row : Lines(rows)) {
                EXPECT_NE(std::find(after.begin(), after.end(), row), after.end()) << sql << row;
            }
        }
        EXPECT_EQ(Rows(database, "SELECT player, address FROM addresses ORDER BY 1, 2"),
                  version.owners);
        ExpectRanking(database, version);
    }
}

// Names were told apart by their exact spelling: of two that now fall together, the older keeps
// the name for its owner, and neither loses a score.
TEST_F(EarlierDatabases, OfLookAlikeNamesTheOlderKeepsTheName) {
    const fs::path database = scratch.path() / "look-alike-owners.sqlite";
    fs::copy_file(fs::path(COLLECTOR_DATABASES) / database.filename(), database);
    const std::string game = "[Wynik_3_5_8_8_1_1]\r\nLiczba=1\r\nWynik_1=500,51\r\n";
    Deliver("5.e", ScoreMail("m5@x", "ala@x", Profile("ALA", game)));  // the newer owner
    Deliver("6.f", ScoreMail("m6@x", "ola@x", Profile("Ala", game)));  // the older owner
    // "Bob" came before arrival times, so before the "Bоb" of a known time.
    Deliver("7.g", ScoreMail("m7@x", "bob@home", Profile("BOB", game)));

    const CollectorRun ingest = Run({"ingest", database.string(), Maildir().string()});
    EXPECT_EQ(ingest.status, 0) << ingest.err;
    EXPECT_EQ(ingest.out,
              "new/5.e: ALA <ala@x>: nazwa gracza należy do innego adresu\n"
              "new/7.g: BOB <bob@home>: nazwa gracza należy do innego adresu\n"
              "wiadomości: 3, przyjęte: 1, już znane: 0, odrzucone: 2, pominięte: 0, odłożone: 0, "
              "czekają: 0\n");
    EXPECT_EQ(Rows(database, "SELECT player FROM player_names ORDER BY 1"), "Bob\nala\n");
    EXPECT_EQ(Run({"ranking", database.string(), "--all"}).out,
              kStandardPlus +
                  "1. ala: 500 niezweryfikowany, gier: 2\n2. Ala: 300 niezweryfikowany, gier: 1\n"
                  "3. B\xD0\xBE"
                  "b: 150 niezweryfikowany, gier: 1\n4. Bob: 100 niezweryfikowany, "
                  "gier: 1\n");
}

// An owner by address from before keys keeps the name: a mail with a key from elsewhere is
// refused, and the owner's first mail with a key gives the name to that key.
TEST_F(EarlierDatabases, AnOwnerByAddressKeepsTheNameUntilItsFirstMailWithAKey) {
    const fs::path database = scratch.path() / "first-release.sqlite";
    fs::copy_file(fs::path(COLLECTOR_DATABASES) / database.filename(), database);
    const std::string game = "[Wynik_3_5_8_8_1_1]\r\nLiczba=1\r\nWynik_1=500,51\r\n";
    const std::string key = "Klucz=0123456789abcdef0123456789ABCDEF\r\n";
    Deliver("5.e", ScoreMail("m5@x", "eve@x", Profile("Ala", key + game)));
    Deliver("6.f", ScoreMail("m6@x", "ala@x", Profile("Ala", key + game)));
    Deliver("7.g", ScoreMail("m7@x", "ala@x", Profile("Ala", game)));
    // The same key in lower case, from another address.
    Deliver("8.h", ScoreMail("m8@x", "ala@nowy",
                             Profile("Ala", "Klucz=0123456789abcdef0123456789abcdef\r\n" + game)));

    const CollectorRun ingest = Run({"ingest", database.string(), Maildir().string()});
    EXPECT_EQ(ingest.status, 0) << ingest.err;
    EXPECT_EQ(ingest.out,
              "new/5.e: Ala <eve@x>: nazwa gracza należy do innego adresu\n"
              "new/7.g: Ala <ala@x>: nazwa gracza należy do innego klucza\n"
              "wiadomości: 4, przyjęte: 2, już znane: 0, odrzucone: 2, pominięte: 0, "
              "odłożone: 0, czekają: 0\n");
}

// A database a newer collector wrote may mean something else by its tables, and one of a version
// no collector writes is not ours: no command reads it or changes a byte of it, and no mail is
// taken meanwhile.
TEST_F(EarlierDatabases, ANewerDatabaseIsRefusedUntouched) {
    const fs::path database = NewDatabase();
    const int known = std::stoi(UserVersion(database));
    Deliver("1.a",
            ScoreMail("m1@x", "ala@x", Profile("Ala", "[Wynik_3_5_8_8_1_1]\r\nLiczba=0\r\n")));
    const std::string path = database.string();
    for (const auto& [version, writer] :
         std::vector<std::pair<int, std::string>>{{known + 1, "nowszą"}, {-1, "nieznaną"}}) {
        SCOPED_TRACE(version);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(
                      db,
                      ("PRAGMA journal_mode=DELETE; PRAGMA user_version=" + std::to_string(version))
                          .c_str(),
                      nullptr, nullptr, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_close(db);
        const std::string bytes = ReadFile(database);
        std::string refusal = "zambrola-collector: baza danych " + path;
        refusal.append(": zapisana przez ").append(writer).append(" wersję programu (wersja bazy ");
        refusal.append(std::to_string(version)).append(", ten program zna wersje do ");
        refusal.append(std::to_string(known)).append("), nie zmieniono niczego\n");

        for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
                 {"ingest", path, Maildir().string()},
                 {"ranking", path},
                 {"ranking", path, "--html", (scratch.path() / "web").string()},
                 {"allow", path, "Ala", "ola@x"},
                 {"remove", path, "Ala"}}) {
            SCOPED_TRACE(args[0]);
            const CollectorRun run = Run(args);
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err, refusal);
            EXPECT_TRUE(ReadFile(database) == bytes) << "the file changed";
            EXPECT_FALSE(fs::exists(path + "-wal"));
        }
        EXPECT_EQ(Folder("new"), std::vector<std::string>{"1.a"});
        EXPECT_FALSE(fs::exists(scratch.path() / "web"));
    }
}

}  // namespace
