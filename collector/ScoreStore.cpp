#include "collector/ScoreStore.h"

#include <fcntl.h>
#include <glib.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "collector/CanonicalName.h"
#include "collector/MailReader.h"
#include "storage/ScoreBook.h"

namespace fs = std::filesystem;

namespace {

// Another ingest run may hold the write lock for one message at a time; waiting this long for
// it means that run is stuck, not busy.
constexpr int kBusyTimeoutMs = 60'000;

// The tables of the first collector. Every later change is a migration below, so a database of
// any version is brought to the same tables as a new one.
constexpr const char* kFirstTables = R"sql(
CREATE TABLE IF NOT EXISTS files(
    name TEXT PRIMARY KEY,
    rejection TEXT
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS messages(
    key TEXT PRIMARY KEY,
    sender TEXT NOT NULL,
    player TEXT NOT NULL
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS scores(
    player TEXT NOT NULL,
    scheme INTEGER NOT NULL,
    colors INTEGER NOT NULL,
    columns INTEGER NOT NULL,
    rows INTEGER NOT NULL,
    refill INTEGER NOT NULL,
    shift_right INTEGER NOT NULL,
    entry INTEGER NOT NULL,
    score INTEGER NOT NULL,
    tag INTEGER NOT NULL,
    message TEXT NOT NULL,
    PRIMARY KEY(player, scheme, colors, columns, rows, refill, shift_right, entry, score, tag)
) WITHOUT ROWID;
)sql";

constexpr const char* kOwnerTables = R"sql(
CREATE TABLE addresses(
    player TEXT NOT NULL,
    address TEXT NOT NULL,
    PRIMARY KEY(player, address)
) WITHOUT ROWID;
CREATE TABLE removed_players(
    player TEXT PRIMARY KEY
) WITHOUT ROWID;
)sql";

// Until names had owners, every address a player's mail came from owns the name.
constexpr const char* kOwnersFromMessages =
    "INSERT OR IGNORE INTO addresses(player, address) "
    "SELECT DISTINCT player, lower(sender) FROM messages WHERE sender <> ''";

void Execute(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::string text = message != nullptr ? message : sqlite3_errmsg(db);
        sqlite3_free(message);
        throw StoreError(text);
    }
}

// Whether `query`, given `name` as its one parameter, finds a row.
bool FindsRow(sqlite3* db, const char* query, const char* name) {
    sqlite3_stmt* statement = nullptr;
    const bool found = sqlite3_prepare_v2(db, query, -1, &statement, nullptr) == SQLITE_OK &&
                       sqlite3_bind_text(statement, 1, name, -1, SQLITE_STATIC) == SQLITE_OK &&
                       sqlite3_step(statement) == SQLITE_ROW;
    sqlite3_finalize(statement);
    return found;
}

bool HasTable(sqlite3* db, const char* table) {
    return FindsRow(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?1", table);
}

// A database the collector wrote before scores had arrival times or verification lacks those
// columns of `scores`; ranking reads it as it is.
bool HasColumn(sqlite3* db, const char* column) {
    return FindsRow(db, "SELECT 1 FROM pragma_table_info('scores') WHERE name = ?1", column);
}

// The collector's versions before this list came in stored no version (0), and branches of it
// added the owners, the arrival times and verification in different orders: a migration finds
// out what such a database already has.
void CreateFirstTables(sqlite3* db) { Execute(db, kFirstTables); }

void OwnNames(sqlite3* db) {
    if (HasTable(db, "addresses")) return;
    Execute(db, kOwnerTables);
    Execute(db, kOwnersFromMessages);
}

// Scores from before arrival times arrived at an unknown time: NULL.
void AddArrivalTimes(sqlite3* db) {
    if (!HasColumn(db, "first_seen")) {
        Execute(db, "ALTER TABLE scores ADD COLUMN first_seen INTEGER");
    }
}

// Scores from before verification were never replayed: 0.
void AddVerification(sqlite3* db) {
    if (!HasColumn(db, "verified")) {
        Execute(db, "ALTER TABLE scores ADD COLUMN verified INTEGER NOT NULL DEFAULT 0");
    }
}

// Each name a reader would take for another (see NameKey) and the spelling it is published
// under, its owner's first.
constexpr const char* kNameKeys = R"sql(
CREATE TABLE player_names(
    key TEXT PRIMARY KEY,
    player TEXT NOT NULL
) WITHOUT ROWID;
)sql";

// Every name the database knows keyed, the oldest first: by its earliest score, a score from
// before arrival times being older than any, then names with no score; equal ones by name. The
// first of a key keeps it.
constexpr const char* kKeyNamesOldestFirst = R"sql(
INSERT OR IGNORE INTO player_names(key, player)
SELECT name_key(player), player FROM (
    SELECT player, COALESCE(first_seen, 0) AS seen FROM scores
    UNION ALL SELECT player, NULL FROM messages
    UNION ALL SELECT player, NULL FROM addresses
    UNION ALL SELECT player, NULL FROM removed_players)
GROUP BY player ORDER BY MIN(seen) IS NULL, MIN(seen), player
)sql";

// A function from one text to another as an SQL function.
template <std::string (*Function)(std::string_view)>
void TextFunction(sqlite3_context* context, int, sqlite3_value** values) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(values[0]));
    const auto size = static_cast<std::size_t>(sqlite3_value_bytes(values[0]));
    try {
        const std::string result = Function(std::string_view(text != nullptr ? text : "", size));
        sqlite3_result_text(context, result.data(), static_cast<int>(result.size()),
                            SQLITE_TRANSIENT);
    } catch (const std::exception& error) {
        sqlite3_result_error(context, error.what(), -1);
    }
}

template <std::string (*Function)(std::string_view)>
void AddTextFunction(sqlite3* db, const char* name) {
    if (sqlite3_create_function(db, name, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                TextFunction<Function>, nullptr, nullptr) != SQLITE_OK) {
        throw StoreError(sqlite3_errmsg(db));
    }
}

// Names were told apart by their exact spelling. Of those that now fall together the oldest
// keeps the name; the others' scores and owners stay under their spelling, and new mail under
// any of them counts for the oldest.
void KeyNames(sqlite3* db) {
    Execute(db, kNameKeys);
    AddTextFunction<NameKey>(db, "name_key");
    Execute(db, kKeyNamesOldestFirst);
}

// Messages were known by their identity as sent, a Message-ID as long as its sender liked, and it
// was stored again with every score. Now each is known once, by the fixed-size key of that
// identity, which a message coming again gives too.
void KeyMessagesByDigest(sqlite3* db) {
    AddTextFunction<MessageKey>(db, "message_key");
    Execute(db, "UPDATE messages SET key = message_key(key)");
    Execute(db, "ALTER TABLE scores DROP COLUMN message");
}

// A player's key owns the names it first brought; the database keeps only a salted hash of it,
// so that neither the file nor a backup of it lets anyone send as the player. The salt is this
// database's own, made once from SQLite's generator, which the system's random source seeds. A
// removed player's key and addresses are banned, hashed the same way, as the removal forgets
// them.
constexpr const char* kKeyTables = R"sql(
CREATE TABLE key_salt(
    salt BLOB NOT NULL
);
INSERT INTO key_salt(salt) VALUES(randomblob(32));
CREATE TABLE player_keys(
    player TEXT PRIMARY KEY,
    key_hash TEXT NOT NULL
) WITHOUT ROWID;
CREATE TABLE banned_keys(
    key_hash TEXT PRIMARY KEY
) WITHOUT ROWID;
CREATE TABLE banned_addresses(
    address_hash TEXT PRIMARY KEY
) WITHOUT ROWID;
)sql";

// Every verified game once, with what replays and shows it again: its deal state and record.
// Its scores row names it; a score without a record has none and is known as before.
constexpr const char* kGameTables = R"sql(
CREATE TABLE games(
    id TEXT PRIMARY KEY,
    player TEXT NOT NULL,
    scheme INTEGER NOT NULL,
    colors INTEGER NOT NULL,
    columns INTEGER NOT NULL,
    rows INTEGER NOT NULL,
    refill INTEGER NOT NULL,
    shift_right INTEGER NOT NULL,
    score INTEGER NOT NULL,
    state INTEGER NOT NULL,
    record TEXT NOT NULL,
    first_seen INTEGER
) WITHOUT ROWID;
ALTER TABLE scores ADD COLUMN game TEXT;
)sql";

// Names with no key stay with the addresses that own them; the first mail from one of those
// with a key gives the name to that key. Games verified before were not kept and stay known by
// their scores.
void OwnNamesByKeyAndKeepGames(sqlite3* db) {
    Execute(db, kKeyTables);
    Execute(db, kGameTables);
}

// Each UTC day's deal, drawn by the collector's first run that day; the games of it are found
// by the deal state their verified game keeps.
void AddDealsOfTheDay(sqlite3* db) {
    Execute(db,
            "CREATE TABLE days(date TEXT PRIMARY KEY, deal INTEGER NOT NULL, "
            "drawn_at INTEGER NOT NULL) WITHOUT ROWID");
}

// What runs keep for the next, so that a mail is read once: entries skipped (reported once),
// mails refused for a name another address owns (read again once `allow` opens the name), mails
// begun and not finished (set aside after their second start), and whether cur/ was read whole.
// Earlier versions read cur/ on every run and let a commit lost to a power cut be taken again
// from there: the first run of this one reads it once more.
constexpr const char* kRunTables = R"sql(
CREATE TABLE skipped_files(
    name TEXT PRIMARY KEY,
    reason TEXT NOT NULL
) WITHOUT ROWID;
CREATE TABLE owner_refused_files(
    name TEXT PRIMARY KEY,
    player_key TEXT NOT NULL
) WITHOUT ROWID;
CREATE INDEX owner_refused_by_player ON owner_refused_files(player_key);
CREATE TABLE started_files(
    name TEXT PRIMARY KEY,
    starts INTEGER NOT NULL
) WITHOUT ROWID;
CREATE TABLE cur_read(whole INTEGER NOT NULL);
)sql";

void KeepRunState(sqlite3* db) { Execute(db, kRunTables); }

// Unverified scores as totals per player, combination and profile instead of a row each: any
// mail may claim thousands of them, and a row each let one mail grow the database by megabytes.
// A profile is told by its first game of the combination, which it keeps for good as it adds one
// entry a game; its games are the most one mail of it brought (verified ones too), its best
// unverified score is kept with when it first arrived and when the profile's newest did. Scores
// stored before are added up the same way, as one profile per player and combination, opened by
// its lowest entry; their games are counted with the verified scores beside them, as the ranking
// counted them. A tally names its player by number, since a name may be 100 characters long and
// a mail may bring 200 combinations.
constexpr const char* kTallies = R"sql(
CREATE TABLE players(
    id INTEGER PRIMARY KEY,
    player TEXT NOT NULL UNIQUE
);
CREATE TABLE tallies(
    player_id INTEGER NOT NULL,
    scheme INTEGER NOT NULL,
    colors INTEGER NOT NULL,
    columns INTEGER NOT NULL,
    rows INTEGER NOT NULL,
    refill INTEGER NOT NULL,
    shift_right INTEGER NOT NULL,
    opening_score INTEGER NOT NULL,
    opening_tag INTEGER NOT NULL,
    games INTEGER NOT NULL,
    best INTEGER,
    best_seen INTEGER,
    latest INTEGER,
    PRIMARY KEY(player_id, scheme, colors, columns, rows, refill, shift_right, opening_score,
                opening_tag)
) WITHOUT ROWID;
INSERT INTO players(player) SELECT DISTINCT player FROM scores ORDER BY player;
CREATE TEMP VIEW profile_scores AS
SELECT player, scheme, colors, columns, rows, refill, shift_right, COUNT(*) AS games,
       MAX(CASE WHEN NOT verified THEN score END) AS best,
       MAX(CASE WHEN NOT verified THEN first_seen END) AS latest
FROM scores GROUP BY player, scheme, colors, columns, rows, refill, shift_right;
INSERT INTO tallies
SELECT (SELECT id FROM players WHERE players.player = p.player), scheme, colors, columns, rows,
       refill, shift_right,
       (SELECT score FROM scores s WHERE s.player = p.player AND s.scheme = p.scheme AND
            s.colors = p.colors AND s.columns = p.columns AND s.rows = p.rows AND
            s.refill = p.refill AND s.shift_right = p.shift_right
        ORDER BY entry, score, tag LIMIT 1),
       (SELECT tag FROM scores s WHERE s.player = p.player AND s.scheme = p.scheme AND
            s.colors = p.colors AND s.columns = p.columns AND s.rows = p.rows AND
            s.refill = p.refill AND s.shift_right = p.shift_right
        ORDER BY entry, score, tag LIMIT 1),
       games, best,
       (SELECT MIN(first_seen) FROM scores s WHERE NOT s.verified AND s.score = p.best AND
            s.player = p.player AND s.scheme = p.scheme AND s.colors = p.colors AND
            s.columns = p.columns AND s.rows = p.rows AND s.refill = p.refill AND
            s.shift_right = p.shift_right),
       latest
FROM profile_scores p;
DROP VIEW profile_scores;
DELETE FROM scores WHERE NOT verified;
)sql";

void TallyScores(sqlite3* db) { Execute(db, kTallies); }

// In order: migration i brings a database of version i to version i + 1. New ones go at the
// end, and none is ever changed once released.
constexpr void (*kMigrations[])(sqlite3*) = {
    CreateFirstTables,
    OwnNames,
    AddArrivalTimes,
    AddVerification,
    KeyNames,
    KeyMessagesByDigest,
    OwnNamesByKeyAndKeepGames,
    AddDealsOfTheDay,
    KeepRunState,
    TallyScores,
};
constexpr int64_t kVersion = std::size(kMigrations);

// The refusal that `allow` can lift for the mails it refused: they are remembered by name.
constexpr const char* kNameOfAnotherAddress = "nazwa gracza należy do innego adresu";

// Switching a new database to the write-ahead log takes an exclusive lock, and SQLite answers
// "locked" at once instead of waiting when another run is opening the same new file; so the
// switch is tried again for as long as a busy write would be waited for.
void SwitchToWriteAheadLog(sqlite3* db) {
    constexpr auto kPause = std::chrono::milliseconds(10);
    for (int waited = 0; waited < kBusyTimeoutMs; waited += int(kPause.count())) {
        if (sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_BUSY) {
            break;
        }
        std::this_thread::sleep_for(kPause);
    }
    Execute(db, "PRAGMA journal_mode=WAL");
}

sqlite3* Open(const std::string& path, int flags) {
    sqlite3* db = nullptr;
    const int result = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (result == SQLITE_OK) return db;
    std::string text = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(result);
    sqlite3_close(db);
    // The system's reason says more than SQLite's "unable to open database file".
    if ((flags & SQLITE_OPEN_CREATE) == 0 && access(path.c_str(), R_OK) != 0) {
        text = std::strerror(errno);
    }
    throw StoreError(text);
}

bool CanRead(sqlite3* db) {
    return sqlite3_exec(db, "SELECT 1 FROM sqlite_schema LIMIT 1", nullptr, nullptr, nullptr) ==
           SQLITE_OK;
}

// The file as an SQLite URI that promises it does not change while open.
std::string ImmutableUri(const std::string& path) {
    std::string uri = "file:";
    for (const char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            static constexpr char kHex[] = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[static_cast<unsigned char>(c) >> 4];
            uri += kHex[c & 0xF];
        } else {
            uri += c;
        }
    }
    return uri + "?immutable=1";
}

// SQLite's quick check: a damaged file is refused before anything is written into it, so the
// damage does not spread and no message is marked as handled by it.
void RefuseIfDamaged(sqlite3* db) {
    sqlite3_stmt* check = nullptr;
    int result = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &check, nullptr);
    std::string finding;
    if (result == SQLITE_OK) {
        result = sqlite3_step(check);
        if (result == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
            finding = text != nullptr ? text : "";
            std::replace(finding.begin(), finding.end(), '\n', ' ');
        }
    }
    if (result != SQLITE_OK && result != SQLITE_ROW) finding = sqlite3_errmsg(db);
    const int code = sqlite3_errcode(db) & 0xff;
    sqlite3_finalize(check);
    if (finding == "ok") return;
    if (result == SQLITE_ROW || code == SQLITE_CORRUPT || code == SQLITE_NOTADB) {
        throw StoreError("plik uszkodzony, nie zapisano niczego (" + finding + ")");
    }
    throw StoreError(finding);
}

// Players' addresses are in the database: it is for the collector's user alone.
constexpr mode_t kPrivateMode = 0600;

// The database and the files SQLite keeps beside it while it is open or after a run was killed.
std::vector<std::string> DatabaseFiles(const std::string& path) {
    return {path, path + "-wal", path + "-shm"};
}

std::string UserName(uid_t uid) {
    const passwd* user = getpwuid(uid);
    return user != nullptr ? user->pw_name : std::to_string(uid);
}

// A new database is made here, empty and private: SQLite would give it the mode the umask
// leaves, and it gives the files beside it the database's own mode.
void CreatePrivate(const std::string& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kPrivateMode);
    if (fd < 0 && errno == EEXIST) return;  // there already, or another run was first
    if (fd < 0 || fchmod(fd, kPrivateMode) != 0) {
        const int error = errno;
        if (fd >= 0) close(fd);
        throw StoreError(std::strerror(error));
    }
    close(fd);
}

// SQLite opens a file it may not write read-only and fails only at the first write, which a run
// with nothing new never makes: a user who cannot write the database, a file beside it or its
// folder is stopped before anything else, with whose the file is and who runs.
void RefuseIfNotWritable(const std::string& path) {
    const fs::path folder = fs::absolute(path).parent_path();
    std::vector<std::string> files = DatabaseFiles(path);
    files.push_back(folder.string());
    for (const std::string& file : files) {
        if (faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) == 0 || errno == ENOENT) continue;
        const std::string reason = std::strerror(errno);
        struct stat status {};
        const std::string owner = stat(file.c_str(), &status) == 0 ? UserName(status.st_uid) : "?";
        std::string message = "nie można zapisać " + file;
        message.append(": ").append(reason).append(" (właściciel: ").append(owner);
        message.append(", program działa jako: ").append(UserName(geteuid()));
        throw StoreError(message.append("), nie zmieniono niczego"));
    }
}

// Files an earlier version left readable to every local user become private; the owner's next
// run does it to files it does not own.
void MakePrivate(const std::string& path) {
    for (const std::string& file : DatabaseFiles(path)) {
        struct stat status {};
        if (stat(file.c_str(), &status) != 0 || status.st_uid != geteuid() ||
            (status.st_mode & 07777) == kPrivateMode) {
            continue;
        }
        if (chmod(file.c_str(), kPrivateMode) != 0) {
            throw StoreError("nie można ustawić praw " + file + ": " + std::strerror(errno));
        }
    }
}

}  // namespace

std::string AddressKey(std::string address) {
    for (char& c : address) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return address;
}

class ScoreStore::Statement {
  public:
    Statement(sqlite3* database, const char* sql) : db(database) {
        if (sqlite3_prepare_v2(database, sql, -1, &statement, nullptr) != SQLITE_OK) Fail();
    }
    ~Statement() { sqlite3_finalize(statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, const std::string& text) {
        Check(sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                                SQLITE_TRANSIENT));
        return *this;
    }
    Statement& Bind(int index, int64_t value) {
        Check(sqlite3_bind_int64(statement, index, value));
        return *this;
    }
    // The combination's six settings, in table order, from `first` on.
    Statement& Bind(int first, const Combination& c) {
        return Bind(first, c.scheme)
            .Bind(first + 1, c.colors)
            .Bind(first + 2, c.columns)
            .Bind(first + 3, c.rows)
            .Bind(first + 4, c.refill)
            .Bind(first + 5, c.shiftRight);
    }
    // True while a row is there to read.
    bool Step() {
        const int result = sqlite3_step(statement);
        if (result == SQLITE_ROW) return true;
        if (result != SQLITE_DONE) Fail();
        return false;
    }
    // Ready to run again with new values; a value not bound again is NULL.
    void Reset() {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
    // Columns are read by name: a column added to a table or a query moves no other.
    int64_t Int(std::string_view column) const {
        return sqlite3_column_int64(statement, Index(column));
    }
    std::string Text(std::string_view column) const {
        const int index = Index(column);
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, index));
        return text != nullptr
                   ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, index)))
                   : "";
    }

  private:
    void Check(int result) {
        if (result != SQLITE_OK) Fail();
    }
    [[noreturn]] void Fail() { throw StoreError(sqlite3_errmsg(db)); }
    int Index(std::string_view column) const {
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            if (column == sqlite3_column_name(statement, i)) return i;
        }
        throw StoreError("brak kolumny " + std::string(column));
    }

    sqlite3* db;
    sqlite3_stmt* statement = nullptr;
};

namespace {

// Rolls back unless committed, so an error leaves nothing of the message behind.
class Transaction {
  public:
    explicit Transaction(sqlite3* database) : db(database) {
        // IMMEDIATE takes the write lock at once: two runs never both read, then both write.
        Execute(database, "BEGIN IMMEDIATE");
    }
    ~Transaction() {
        if (!committed) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void Commit() {
        Execute(db, "COMMIT");
        committed = true;
    }

  private:
    sqlite3* db;
    bool committed = false;
};

// What the migrations have done to the file: PRAGMA user_version.
int64_t Version(sqlite3* db) {
    sqlite3_stmt* statement = nullptr;
    int result = sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &statement, nullptr);
    if (result == SQLITE_OK) result = sqlite3_step(statement);
    const int64_t version = result == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : 0;
    sqlite3_finalize(statement);
    if (result != SQLITE_ROW) throw StoreError(sqlite3_errmsg(db));
    return version;
}

// A newer collector may have changed what the tables mean: this one neither reads such a file
// nor writes a byte to it. No version of the collector sets a negative one.
void RefuseIfNewer(sqlite3* db) {
    const int64_t version = Version(db);
    if (version >= 0 && version <= kVersion) return;
    const std::string which = version < 0 ? "nieznaną wersję programu" : "nowszą wersję programu";
    throw StoreError("zapisana przez " + which + " (wersja bazy " + std::to_string(version) +
                     ", ten program zna wersje do " + std::to_string(kVersion) +
                     "), nie zmieniono niczego");
}

// The migrations the file lacks and its new version, in one transaction: a run that fails
// midway, or is killed, leaves the file as it was. The version is read again under the write
// lock, as another run may have brought the file up to date meanwhile.
void BringUpToDate(sqlite3* db) {
    Transaction transaction(db);
    RefuseIfNewer(db);
    const int64_t version = Version(db);
    if (version == kVersion) return;
    for (int64_t step = version; step < kVersion; ++step) kMigrations[step](db);
    Execute(db, ("PRAGMA user_version = " + std::to_string(kVersion)).c_str());
    transaction.Commit();
}

}  // namespace

ScoreStore::ScoreStore(const std::string& path, Access access) {
    const bool inMemory = path == ":memory:";
    if (access == Access::kCreate && !inMemory) CreatePrivate(path);
    if (access != Access::kReadOnly && !inMemory) {
        RefuseIfNotWritable(path);
        MakePrivate(path);
    }
    // Only ingest makes a database: any other command on a mistyped path is an error, not a
    // new empty database that reports success.
    const int flags = access == Access::kReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    db = Open(path, inMemory ? flags | SQLITE_OPEN_CREATE : flags);
    if (access == Access::kReadOnly && !CanRead(db) && !fs::exists(path + "-wal")) {
        // A reader of a database in write-ahead mode needs its shared-memory file, which it
        // cannot make in a folder it may not write to. With no log beside it, no writer has
        // the file open, and the file can be read as it stands.
        sqlite3_close(db);
        db = Open(ImmutableUri(path), flags | SQLITE_OPEN_URI);
    }
    try {
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        if (access != Access::kReadOnly) RefuseIfDamaged(db);
        RefuseIfNewer(db);
        if (access == Access::kReadOnly) return;
        // The write-ahead log lets a commit return without waiting for the disk; the messages
        // moved to cur/, which runs do not read again, are put on disk first (MakeDurable).
        SwitchToWriteAheadLog(db);
        Execute(db, "PRAGMA synchronous=NORMAL");
        BringUpToDate(db);
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
}

ScoreStore::~ScoreStore() { sqlite3_close(db); }

bool ScoreStore::KnowsFile(const std::string& file) {
    Statement select(db, "SELECT 1 FROM files WHERE name = ?1");
    return select.Bind(1, file).Step();
}

bool ScoreStore::KnowsAnyFile() { return Statement(db, "SELECT 1 FROM files LIMIT 1").Step(); }

ScoreStore::Outcome ScoreStore::Take(const std::string& file, const std::string& messageKey,
                                     const std::string& sender, const Submission& submission,
                                     int64_t arrived, std::string& rejection) {
    Transaction transaction(db);
    if (KnowsFile(file)) return Outcome::kKnown;
    if (Statement(db, "SELECT 1 FROM messages WHERE key = ?1").Bind(1, messageKey).Step()) {
        RememberFile(file, nullptr);  // another copy of a known message
        transaction.Commit();
        return Outcome::kKnown;
    }
    const std::string player = PublishedName(submission.player);
    const std::string keyHash = KeyHash(submission.key);
    std::vector<std::optional<VerifiedGame>> games;
    for (const SubmittedScore& s : submission.scores) games.push_back(VerifiedGameOf(s));
    rejection = ClaimRefusal(player, sender, keyHash);
    if (rejection.empty()) rejection = CopyRefusal(player, submission, games);
    if (!rejection.empty()) {
        RememberFile(file, &rejection, player);
        transaction.Commit();
        return Outcome::kRejected;
    }
    Own(player, sender, keyHash);
    RememberFile(file, nullptr);
    Statement(db, "INSERT INTO messages(key, sender, player) VALUES(?1, ?2, ?3)")
        .Bind(1, messageKey)
        .Bind(2, sender)
        .Bind(3, player)
        .Step();

    Statement score(db,
                    "INSERT INTO scores(player, scheme, colors, columns, rows, refill, "
                    "shift_right, entry, score, tag, first_seen, verified, game) "
                    "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, 1, ?12) "
                    // A score verified before games were kept gets its game when it comes
                    // again; it arrived when first seen.
                    "ON CONFLICT(player, scheme, colors, columns, rows, refill, shift_right, "
                    "entry, score, tag) DO UPDATE SET game = COALESCE(game, excluded.game)");
    std::map<Combination, MailTally> tallies;
    for (std::size_t i = 0; i < submission.scores.size(); ++i) {
        const SubmittedScore& s = submission.scores[i];
        MailTally& tally = tallies[s.combination];
        tally.opening = std::min(tally.opening, {s.entry, s.score, s.tag});
        if (!s.verified) {
            tally.best = std::max(tally.best.value_or(s.score), s.score);
            ++tally.games;
            continue;
        }
        if (!games[i]) {
            ++tally.games;
        } else {
            // A game already kept is the sender's own (CopyRefusal saw to that): counted once,
            // whichever entry, section or mail brings it again.
            if (tally.verifiedGames.insert(games[i]->id).second) ++tally.games;
            if (KnowsGame(games[i]->id)) continue;
            KeepGame(player, s, *games[i], arrived);
        }
        score.Bind(1, player)
            .Bind(2, s.combination)
            .Bind(8, s.entry)
            .Bind(9, s.score)
            .Bind(10, s.tag)
            .Bind(11, arrived);
        if (games[i]) score.Bind(12, games[i]->id);
        score.Step();
        score.Reset();
    }
    AddTallies(player, tallies, arrived);
    transaction.Commit();
    return Outcome::kTaken;
}

void ScoreStore::AddTallies(const std::string& player,
                            const std::map<Combination, MailTally>& tallies, int64_t arrived) {
    // The games grow to the most a mail of the profile brought, the best to the highest; either
    // makes this the profile's newest arrival, a higher best its first. Every value on the right
    // is the row's as it was.
    Statement(db, "INSERT OR IGNORE INTO players(player) VALUES(?1)").Bind(1, player).Step();
    Statement id(db, "SELECT id FROM players WHERE player = ?1");
    id.Bind(1, player).Step();
    const int64_t playerId = id.Int("id");
    Statement add(db,
                  "INSERT INTO tallies(player_id, scheme, colors, columns, rows, refill, "
                  "shift_right, opening_score, opening_tag, games, best, best_seen, latest) "
                  "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13) "
                  "ON CONFLICT(player_id, scheme, colors, columns, rows, refill, shift_right, "
                  "opening_score, opening_tag) DO UPDATE SET "
                  "games = MAX(games, excluded.games), "
                  "best = COALESCE(MAX(best, excluded.best), best, excluded.best), "
                  "best_seen = CASE WHEN excluded.best > COALESCE(best, -1) OR "
                  "(excluded.best = best AND best_seen IS NULL) THEN excluded.best_seen "
                  "ELSE best_seen END, "
                  "latest = CASE WHEN excluded.best > COALESCE(best, -1) OR "
                  "excluded.games > games THEN excluded.latest ELSE latest END");
    for (const auto& [c, mail] : tallies) {
        add.Bind(1, playerId)
            .Bind(2, c)
            .Bind(8, std::get<1>(mail.opening))
            .Bind(9, std::get<2>(mail.opening))
            .Bind(10, mail.games)
            .Bind(13, arrived);
        if (mail.best) add.Bind(11, int64_t{*mail.best}).Bind(12, arrived);
        add.Step();
        add.Reset();
    }
}

ScoreStore::Outcome ScoreStore::Reject(const std::string& file, const std::string& reason,
                                       const std::string& player) {
    Transaction transaction(db);
    if (KnowsFile(file)) return Outcome::kKnown;
    RememberFile(file, &reason, player.empty() ? player : PublishedName(player));
    transaction.Commit();
    return Outcome::kRejected;
}

void ScoreStore::RememberFile(const std::string& file, const std::string* rejection,
                              const std::string& player) {
    Statement insert(db, "INSERT INTO files(name, rejection) VALUES(?1, ?2)");
    insert.Bind(1, file);
    if (rejection != nullptr) insert.Bind(2, *rejection);
    insert.Step();
    // Handled: neither skipped nor begun any more, and refused again only for a reason of now.
    for (const char* sql :
         {"DELETE FROM skipped_files WHERE name = ?1", "DELETE FROM started_files WHERE name = ?1",
          "DELETE FROM owner_refused_files WHERE name = ?1"}) {
        Statement(db, sql).Bind(1, file).Step();
    }
    if (rejection != nullptr && *rejection == kNameOfAnotherAddress && !player.empty()) {
        Statement(db, "INSERT INTO owner_refused_files(name, player_key) VALUES(?1, ?2)")
            .Bind(1, file)
            .Bind(2, NameKey(player))
            .Step();
    }
}

void ScoreStore::MakeDurable() {
    // A commit that waits for the disk puts the whole log there, and every commit before it with
    // it. The smallest commit there is writes the database's version as it stands: a checkpoint
    // would do it too, but waits for every reader.
    Execute(db, "PRAGMA synchronous=FULL");
    Execute(db, ("PRAGMA user_version = " + std::to_string(kVersion)).c_str());
    Execute(db, "PRAGMA synchronous=NORMAL");
}

bool ScoreStore::HasReadCur() { return Statement(db, "SELECT 1 FROM cur_read").Step(); }

void ScoreStore::MarkCurRead() {
    Transaction transaction(db);
    if (!HasReadCur()) Statement(db, "INSERT INTO cur_read(whole) VALUES(1)").Step();
    transaction.Commit();
}

std::vector<std::string> ScoreStore::FilesToReadAgain() {
    Statement select(db,
                     "SELECT name FROM owner_refused_files "
                     "WHERE name NOT IN (SELECT name FROM files) ORDER BY name");
    std::vector<std::string> names;
    while (select.Step()) names.push_back(select.Text("name"));
    return names;
}

void ScoreStore::ForgetRefused(const std::string& file) {
    Transaction transaction(db);
    Statement(db, "DELETE FROM owner_refused_files WHERE name = ?1").Bind(1, file).Step();
    transaction.Commit();
}

bool ScoreStore::SkipOnce(const std::string& file, const std::string& reason) {
    Transaction transaction(db);
    Statement(db, "INSERT OR IGNORE INTO skipped_files(name, reason) VALUES(?1, ?2)")
        .Bind(1, file)
        .Bind(2, reason)
        .Step();
    const bool first = sqlite3_changes64(db) > 0;
    transaction.Commit();
    return first;
}

int64_t ScoreStore::Begin(const std::string& file) {
    Transaction transaction(db);
    Statement select(db, "SELECT starts FROM started_files WHERE name = ?1");
    const int64_t before = select.Bind(1, file).Step() ? select.Int("starts") : 0;
    if (before >= kStartsBeforeSetAside) return before;
    Statement(db, "INSERT OR REPLACE INTO started_files(name, starts) VALUES(?1, ?2)")
        .Bind(1, file)
        .Bind(2, before + 1)
        .Step();
    transaction.Commit();
    return before;
}

void ScoreStore::Postpone(const std::string& file) {
    Transaction transaction(db);
    Statement(db, "UPDATE started_files SET starts = starts - 1 WHERE name = ?1")
        .Bind(1, file)
        .Step();
    Statement(db, "DELETE FROM started_files WHERE name = ?1 AND starts <= 0").Bind(1, file).Step();
    transaction.Commit();
}

void ScoreStore::SetAside(const std::string& file) {
    Transaction transaction(db);
    Statement(db, "DELETE FROM started_files WHERE name = ?1").Bind(1, file).Step();
    transaction.Commit();
}

std::string ScoreStore::Refusal(const std::string& messageKey, const std::string& name,
                                const std::string& sender, const std::string& playerKey) {
    if (Statement(db, "SELECT 1 FROM messages WHERE key = ?1").Bind(1, messageKey).Step()) {
        return {};  // another copy of a known message, which is no one's claim
    }
    return ClaimRefusal(PublishedName(name), sender, KeyHash(playerKey));
}

std::string ScoreStore::SaltedHash(std::string_view kind, const std::string& text) {
    if (text.empty()) return {};
    if (salt.empty()) {
        Statement select(db, "SELECT salt FROM key_salt");
        if (!select.Step()) throw StoreError("brak soli kluczy");
        salt = select.Text("salt");
    }
    GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA256);
    for (const std::string_view part : {std::string_view(salt), kind, std::string_view(text)}) {
        g_checksum_update(checksum, reinterpret_cast<const guchar*>(part.data()),
                          static_cast<gssize>(part.size()));
    }
    std::string hash = g_checksum_get_string(checksum);
    g_checksum_free(checksum);
    return hash;
}

// The kinds keep a key from ever hashing the same as an address.
std::string ScoreStore::KeyHash(const std::string& playerKey) {
    return SaltedHash("klucz:", playerKey);
}

std::string ScoreStore::AddressHash(const std::string& address) {
    return SaltedHash("adres:", AddressKey(address));
}

std::string ScoreStore::ClaimRefusal(const std::string& player, const std::string& sender,
                                     const std::string& keyHash) {
    if (!keyHash.empty() &&
        Statement(db, "SELECT 1 FROM banned_keys WHERE key_hash = ?1").Bind(1, keyHash).Step()) {
        return "gracz usunięty z rankingu";
    }
    Statement ownerKey(db, "SELECT key_hash FROM player_keys WHERE player = ?1");
    if (ownerKey.Bind(1, player).Step()) {
        if (ownerKey.Text("key_hash") == keyHash) return {};
        return "nazwa gracza należy do innego klucza";
    }
    const std::string address = AddressKey(sender);
    Statement owners(db, "SELECT address = ?2 AS is_sender FROM addresses WHERE player = ?1");
    owners.Bind(1, player).Bind(2, address);
    bool owned = false;
    while (owners.Step()) {
        if (owners.Int("is_sender") != 0 && !sender.empty()) return {};
        owned = true;
    }
    if (Statement(db, "SELECT 1 FROM removed_players WHERE player = ?1").Bind(1, player).Step()) {
        return "gracz usunięty z rankingu";
    }
    if (sender.empty()) return "brak adresu nadawcy";
    if (Statement(db, "SELECT 1 FROM banned_addresses WHERE address_hash = ?1")
            .Bind(1, AddressHash(sender))
            .Step()) {
        return "adres nadawcy usunięty z rankingu";
    }
    // Addresses allowed before any mail under the name came share it with its first sender: a
    // database rebuilt from the Maildir makes the operator's decisions before it takes the mail.
    if (owned && Statement(db, "SELECT 1 FROM messages WHERE player = ?1").Bind(1, player).Step()) {
        return kNameOfAnotherAddress;
    }
    return {};
}

std::string ScoreStore::CopyRefusal(const std::string& player, const Submission& submission,
                                    const std::vector<std::optional<VerifiedGame>>& games) {
    Statement owner(db, "SELECT player FROM games WHERE id = ?1");
    for (std::size_t i = 0; i < games.size(); ++i) {
        if (!games[i]) continue;
        if (owner.Bind(1, games[i]->id).Step() && owner.Text("player") != player) {
            const SubmittedScore& entry = submission.scores[i];
            return SectionOf(entry.combination) + "/" + EntryKey(entry.entry) +
                   ": kopia gry gracza " + owner.Text("player");
        }
        owner.Reset();
    }
    return {};
}

bool ScoreStore::KnowsGame(const std::string& id) {
    return Statement(db, "SELECT 1 FROM games WHERE id = ?1").Bind(1, id).Step();
}

void ScoreStore::KeepGame(const std::string& player, const SubmittedScore& entry,
                          const VerifiedGame& game, int64_t arrived) {
    Statement(db,
              "INSERT INTO games(id, player, scheme, colors, columns, rows, refill, shift_right, "
              "score, state, record, first_seen) "
              "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)")
        .Bind(1, game.id)
        .Bind(2, player)
        .Bind(3, entry.combination)
        .Bind(9, entry.score)
        .Bind(10, int64_t{game.state})
        .Bind(11, game.record)
        .Bind(12, arrived)
        .Step();
}

void ScoreStore::Own(const std::string& player, const std::string& sender,
                     const std::string& keyHash) {
    // The player's addresses are kept even under a key, so that removing the player bans them.
    if (!sender.empty()) {
        Statement(db, "INSERT OR IGNORE INTO addresses(player, address) VALUES(?1, ?2)")
            .Bind(1, player)
            .Bind(2, AddressKey(sender))
            .Step();
    }
    if (!keyHash.empty()) {
        Statement(db, "INSERT OR IGNORE INTO player_keys(player, key_hash) VALUES(?1, ?2)")
            .Bind(1, player)
            .Bind(2, keyHash)
            .Step();
    }
    KeepSpelling(player);
}

std::string ScoreStore::PublishedName(const std::string& name) {
    Statement known(db, "SELECT player FROM player_names WHERE key = ?1");
    return known.Bind(1, NameKey(name)).Step() ? known.Text("player") : name;
}

void ScoreStore::KeepSpelling(const std::string& player) {
    Statement(db, "INSERT OR IGNORE INTO player_names(key, player) VALUES(?1, ?2)")
        .Bind(1, NameKey(player))
        .Bind(2, player)
        .Step();
}

void ScoreStore::Allow(const std::string& name, const std::string& address) {
    Transaction transaction(db);
    const std::string player = PublishedName(name);
    KeepSpelling(player);
    // The mails refused for the name are no longer handled: the next run reads them again, and
    // takes those from the allowed address.
    Statement(db,
              "DELETE FROM files WHERE name IN "
              "(SELECT name FROM owner_refused_files WHERE player_key = ?1)")
        .Bind(1, NameKey(player))
        .Step();
    // A removal stays: the allowed address may send under the name, every other one stays out.
    Statement(db, "INSERT OR IGNORE INTO addresses(player, address) VALUES(?1, ?2)")
        .Bind(1, player)
        .Bind(2, AddressKey(address))
        .Step();
    transaction.Commit();
}

int64_t ScoreStore::Remove(const std::string& name) {
    Transaction transaction(db);
    const std::string player = PublishedName(name);
    KeepSpelling(player);
    // The games, as the ranking with unverified scores counts them.
    int64_t scores = 0;
    for (const CombinationRanking& combination : Ranking(true)) {
        for (const RankedPlayer& ranked : combination.players) {
            if (ranked.player == player) scores += ranked.games;
        }
    }
    Statement(db,
              "DELETE FROM tallies WHERE player_id = (SELECT id FROM players WHERE player = ?1)")
        .Bind(1, player)
        .Step();
    Statement(db, "DELETE FROM players WHERE player = ?1").Bind(1, player).Step();
    Statement(db, "DELETE FROM scores WHERE player = ?1").Bind(1, player).Step();
    BanKeyAndAddresses(player);
    Statement(db, "DELETE FROM messages WHERE player = ?1").Bind(1, player).Step();
    Statement(db, "DELETE FROM addresses WHERE player = ?1").Bind(1, player).Step();
    Statement(db, "DELETE FROM player_keys WHERE player = ?1").Bind(1, player).Step();
    Statement(db, "DELETE FROM games WHERE player = ?1").Bind(1, player).Step();
    Statement(db, "INSERT OR IGNORE INTO removed_players(player) VALUES(?1)")
        .Bind(1, player)
        .Step();
    transaction.Commit();
    return scores;
}

void ScoreStore::BanKeyAndAddresses(const std::string& player) {
    Statement(db,
              "INSERT OR IGNORE INTO banned_keys(key_hash) "
              "SELECT key_hash FROM player_keys WHERE player = ?1")
        .Bind(1, player)
        .Step();
    std::vector<std::string> addresses;
    Statement used(db,
                   "SELECT address FROM addresses WHERE player = ?1 "
                   "UNION SELECT sender FROM messages WHERE player = ?1 AND sender <> ''");
    used.Bind(1, player);
    while (used.Step()) addresses.push_back(used.Text("address"));
    Statement ban(db, "INSERT OR IGNORE INTO banned_addresses(address_hash) VALUES(?1)");
    for (const std::string& address : addresses) {
        ban.Bind(1, AddressHash(address)).Step();
        ban.Reset();
    }
}

std::string ScoreStore::Snapshot() {
    // SQLite's online backup reads every page under one read transaction, which a writer's open
    // transaction does not block in write-ahead mode; the copy goes to memory and out as bytes.
    sqlite3* copy = Open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    sqlite3_backup* backup = sqlite3_backup_init(copy, "main", db, "main");
    int result = SQLITE_ERROR;
    if (backup != nullptr) {
        result = sqlite3_backup_step(backup, -1);
        sqlite3_backup_finish(backup);
    }
    if (result != SQLITE_DONE) {
        const std::string reason =
            backup != nullptr ? sqlite3_errstr(result) : sqlite3_errmsg(copy);
        sqlite3_close(copy);
        throw StoreError("nie można skopiować: " + reason);
    }
    sqlite3_int64 size = 0;
    unsigned char* bytes = sqlite3_serialize(copy, "main", &size, 0);
    sqlite3_close(copy);
    if (bytes == nullptr) throw StoreError("za mało pamięci na kopię");
    std::string snapshot(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size));
    sqlite3_free(bytes);
    return snapshot;
}

std::vector<CombinationRanking> ScoreStore::Ranking(bool withUnverified) {
    // A database no ingest has brought up to date yet is read as it is: nothing verified, every
    // score a row of its own.
    const std::string verified = HasColumn(db, "verified") ? "verified" : "0";
    return RankingOf("(" + verified + " OR ?1)", {int64_t{withUnverified ? 1 : 0}},
                     withUnverified && HasTable(db, "tallies"));
}

std::vector<CombinationRanking> ScoreStore::DayRanking(const DealOfTheDay& day) {
    return RankingOf(
        "(verified AND game IN (SELECT id FROM games WHERE state = ?1) AND first_seen BETWEEN ?2 "
        "AND ?3)",
        {int64_t{day.deal}, day.drawnAt, DayClosesAt(day)}, false);
}

std::vector<CombinationRanking> ScoreStore::RankingOf(const std::string& counted,
                                                      const std::vector<int64_t>& values,
                                                      bool withTallies) {
    // Per player, of the scores that count: the best, the games, whether the best is verified,
    // when the player's newest score arrived and when the best first arrived (the earliest of
    // equal best scores). A tally counts as its best unverified score and as the games of its
    // profile, verified ones included, which the verified scores alone never outnumber but in a
    // database no ingest has brought up to date yet; such a database is read as it is: arrival
    // times unknown, nothing verified.
    const std::string seen = HasColumn(db, "first_seen") ? "first_seen" : "NULL";
    const std::string verified = HasColumn(db, "verified") ? "verified" : "0";
    const std::string grouped = "scheme, colors, columns, rows, refill, shift_right";
    std::string sql = "WITH counted AS (SELECT " + grouped + ", player, score, " + seen +
                      " AS seen, " + seen + " AS latest, " + verified +
                      " AS verified, 1 AS one, 0 AS totalled FROM scores WHERE " + counted;
    if (withTallies) {
        sql += " UNION ALL SELECT " + grouped +
               ", player, best, best_seen, latest, 0, 0, games FROM tallies JOIN players ON "
               "players.id = tallies.player_id";
    }
    sql += "), best AS (SELECT " + grouped +
           ", player, MAX(score) AS best, MAX(SUM(one), SUM(totalled)) AS games, "
           "MAX(latest) AS latest, "
           "MAX(CASE WHEN verified THEN score END) = MAX(score) AS best_verified "
           "FROM counted GROUP BY " +
           grouped +
           ", player) "
           "SELECT b.*, (SELECT MIN(seen) FROM counted c WHERE c.player = b.player AND "
           "c.scheme = b.scheme AND c.colors = b.colors AND c.columns = b.columns AND "
           "c.rows = b.rows AND c.refill = b.refill AND c.shift_right = b.shift_right AND "
           "c.score = b.best) AS best_seen "
           "FROM best b "
           "ORDER BY scheme < 0, scheme, colors, columns, rows, refill, shift_right, best DESC, "
           "player";
    Statement select(db, sql.c_str());
    for (std::size_t i = 0; i < values.size(); ++i) select.Bind(static_cast<int>(i) + 1, values[i]);
    std::vector<CombinationRanking> ranking;
    while (select.Step()) {
        const auto number = [&select](std::string_view column) {
            return static_cast<int32_t>(select.Int(column));
        };
        const Combination combination{number("scheme"), number("colors"), number("columns"),
                                      number("rows"),   number("refill"), number("shift_right")};
        if (ranking.empty() || !(ranking.back().combination == combination)) {
            ranking.push_back({combination, {}, 0});
        }
        CombinationRanking& entry = ranking.back();
        std::vector<RankedPlayer>& players = entry.players;
        const int32_t best = number("best");
        const int place = !players.empty() && players.back().best == best
                              ? players.back().place
                              : static_cast<int>(players.size()) + 1;
        players.push_back({place, select.Text("player"), best, select.Int("games"),
                           select.Int("best_seen"), select.Int("best_verified") != 0});
        entry.changed = std::max(entry.changed, select.Int("latest"));
    }
    return ranking;
}

std::vector<WatchableGame> ScoreStore::WatchableGames(int64_t now) {
    std::vector<WatchableGame> games;
    // A database from before games or days, read as it is: no game kept, no day drawn.
    if (!HasTable(db, "games")) return games;
    const bool days = HasTable(db, "days");
    const std::string sql =
        std::string("SELECT * FROM games WHERE ") +
        (days ? "state NOT IN (SELECT deal FROM days WHERE drawn_at + ?1 >= ?2)" : "1") +
        " ORDER BY scheme < 0, scheme, colors, columns, rows, refill, shift_right, score DESC, "
        "first_seen, id";
    Statement select(db, sql.c_str());
    if (days) select.Bind(1, kDayWindowSeconds).Bind(2, now);
    while (select.Step()) {
        const auto number = [&select](std::string_view column) {
            return static_cast<int32_t>(select.Int(column));
        };
        games.push_back({select.Text("id"),
                         select.Text("player"),
                         {number("scheme"), number("colors"), number("columns"), number("rows"),
                          number("refill"), number("shift_right")},
                         number("score"),
                         static_cast<uint32_t>(select.Int("state")),
                         select.Text("record"),
                         select.Int("first_seen")});
    }
    return games;
}

DealOfTheDay ScoreStore::DrawDealOfTheDay(int64_t now) {
    // Under the write lock: a run that comes second finds the first one's number.
    Transaction transaction(db);
    const std::string date = UtcDate(now);
    Statement stored(db, "SELECT deal, drawn_at FROM days WHERE date = ?1");
    if (stored.Bind(1, date).Step()) {
        return {date, static_cast<uint32_t>(stored.Int("deal")), stored.Int("drawn_at")};
    }
    DealOfTheDay day{date, DrawDealNumber(), now};
    Statement(db, "INSERT INTO days(date, deal, drawn_at) VALUES(?1, ?2, ?3)")
        .Bind(1, day.date)
        .Bind(2, int64_t{day.deal})
        .Bind(3, day.drawnAt)
        .Step();
    transaction.Commit();
    return day;
}

std::vector<DealOfTheDay> ScoreStore::DaysOfDeal() {
    std::vector<DealOfTheDay> days;
    if (!HasTable(db, "days")) return days;  // a database from before days, read as it is
    Statement select(db, "SELECT date, deal, drawn_at FROM days ORDER BY date DESC");
    while (select.Step()) {
        days.push_back({select.Text("date"), static_cast<uint32_t>(select.Int("deal")),
                        select.Int("drawn_at")});
    }
    return days;
}
