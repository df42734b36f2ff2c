#include "collector/ScoreStore.h"

#include <chrono>
#include <thread>
#include <utility>

namespace {

// Another ingest run may hold the write lock for one message at a time; waiting this long for
// it means that run is stuck, not busy.
constexpr int kBusyTimeoutMs = 60'000;

constexpr const char* kSchema = R"sql(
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

void Execute(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::string text = message != nullptr ? message : sqlite3_errmsg(db);
        sqlite3_free(message);
        throw StoreError(text);
    }
}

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

}  // namespace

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
    // True while a row is there to read.
    bool Step() {
        const int result = sqlite3_step(statement);
        if (result == SQLITE_ROW) return true;
        if (result != SQLITE_DONE) Fail();
        return false;
    }
    // Ready to run again with new values.
    void Reset() { sqlite3_reset(statement); }
    int64_t Int(int column) const { return sqlite3_column_int64(statement, column); }
    std::string Text(int column) const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        return text != nullptr ? std::string(text, sqlite3_column_bytes(statement, column)) : "";
    }

  private:
    void Check(int result) {
        if (result != SQLITE_OK) Fail();
    }
    [[noreturn]] void Fail() { throw StoreError(sqlite3_errmsg(db)); }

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

}  // namespace

ScoreStore::ScoreStore(const std::string& path) {
    const int result =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (result != SQLITE_OK) {
        std::string text = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(result);
        sqlite3_close(db);
        throw StoreError(text);
    }
    try {
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        // The write-ahead log lets a commit return without waiting for the disk; a commit lost
        // to a power cut is taken again from cur/, which every run reads.
        SwitchToWriteAheadLog(db);
        Execute(db, "PRAGMA synchronous=NORMAL");
        Transaction transaction(db);
        Execute(db, kSchema);
        transaction.Commit();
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

ScoreStore::Outcome ScoreStore::Take(const std::string& file, const std::string& messageKey,
                                     const std::string& sender, const Submission& submission) {
    Transaction transaction(db);
    if (KnowsFile(file)) return Outcome::kKnown;
    Statement(db, "INSERT INTO files(name, rejection) VALUES(?1, NULL)").Bind(1, file).Step();

    Statement message(db, "INSERT OR IGNORE INTO messages(key, sender, player) VALUES(?1, ?2, ?3)");
    message.Bind(1, messageKey).Bind(2, sender).Bind(3, submission.player).Step();
    if (sqlite3_changes(db) == 0) {
        transaction.Commit();  // the file is handled: it is another copy of a known message
        return Outcome::kKnown;
    }

    Statement score(db,
                    "INSERT OR IGNORE INTO scores(player, scheme, colors, columns, rows, refill, "
                    "shift_right, entry, score, tag, message) "
                    "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
    for (const SubmittedScore& s : submission.scores) {
        const Combination& c = s.combination;
        score.Bind(1, submission.player)
            .Bind(2, c.scheme)
            .Bind(3, c.colors)
            .Bind(4, c.columns)
            .Bind(5, c.rows)
            .Bind(6, c.refill)
            .Bind(7, c.shiftRight)
            .Bind(8, s.entry)
            .Bind(9, s.score)
            .Bind(10, s.tag)
            .Bind(11, messageKey)
            .Step();
        score.Reset();
    }
    transaction.Commit();
    return Outcome::kTaken;
}

ScoreStore::Outcome ScoreStore::Reject(const std::string& file, const std::string& reason) {
    Transaction transaction(db);
    Statement insert(db, "INSERT OR IGNORE INTO files(name, rejection) VALUES(?1, ?2)");
    insert.Bind(1, file).Bind(2, reason).Step();
    const bool added = sqlite3_changes(db) > 0;
    transaction.Commit();
    return added ? Outcome::kTaken : Outcome::kKnown;
}

std::vector<CombinationRanking> ScoreStore::Ranking() {
    Statement select(db,
                     "SELECT scheme, colors, columns, rows, refill, shift_right, player, "
                     "MAX(score) AS best, COUNT(*) "
                     "FROM scores GROUP BY scheme, colors, columns, rows, refill, shift_right, "
                     "player "
                     "ORDER BY scheme < 0, scheme, colors, columns, rows, refill, shift_right, "
                     "best DESC, player");
    std::vector<CombinationRanking> ranking;
    while (select.Step()) {
        const Combination combination{
            static_cast<int32_t>(select.Int(0)), static_cast<int32_t>(select.Int(1)),
            static_cast<int32_t>(select.Int(2)), static_cast<int32_t>(select.Int(3)),
            static_cast<int32_t>(select.Int(4)), static_cast<int32_t>(select.Int(5))};
        if (ranking.empty() || !(ranking.back().combination == combination)) {
            ranking.push_back({combination, {}});
        }
        std::vector<RankedPlayer>& players = ranking.back().players;
        const auto best = static_cast<int32_t>(select.Int(7));
        const int place = !players.empty() && players.back().best == best
                              ? players.back().place
                              : static_cast<int>(players.size()) + 1;
        players.push_back({place, select.Text(6), best, select.Int(8)});
    }
    return ranking;
}
