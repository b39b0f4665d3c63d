#include "tools/gameserver/SqliteServerStore.h"

#include <cctype>
#include <sqlite3.h>

namespace lbserver {

namespace {

// Each entry runs once, in order; the first is the schema every older file already has.
const std::vector<const char*> kMigrations = {
    R"(
CREATE TABLE IF NOT EXISTS players (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  account TEXT UNIQUE,
  password_hash TEXT,
  name TEXT NOT NULL,
  picture INTEGER NOT NULL DEFAULT 0,
  frame INTEGER NOT NULL DEFAULT 0,
  gold INTEGER NOT NULL DEFAULT 0,
  rmb INTEGER NOT NULL DEFAULT 0,
  huoli INTEGER NOT NULL DEFAULT 0,
  chapter INTEGER NOT NULL DEFAULT 1,
  level INTEGER NOT NULL DEFAULT 1
);
CREATE TABLE IF NOT EXISTS hero_days (
  player_id INTEGER NOT NULL REFERENCES players(id),
  hero_index INTEGER NOT NULL,
  days INTEGER NOT NULL,
  PRIMARY KEY (player_id, hero_index)
);
CREATE TABLE IF NOT EXISTS topups (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  player_id INTEGER NOT NULL REFERENCES players(id),
  offer TEXT NOT NULL,
  amount INTEGER NOT NULL,
  time INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS chat (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  from_id INTEGER NOT NULL,
  to_id INTEGER NOT NULL,
  text TEXT NOT NULL,
  time INTEGER NOT NULL,
  delivered INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS chat_undelivered ON chat(to_id, delivered);
)",
    // The rankings read the top rows in these orders instead of sorting every player.
    R"(
CREATE INDEX players_by_progress ON players(chapter DESC, level DESC, id);
CREATE INDEX players_by_gold ON players(gold DESC, id);
CREATE INDEX players_by_rmb ON players(rmb DESC, id);
)",
};

// The shared statements number their values $1, $2...; SQLite's own spelling is ?1, ?2...
std::string sqliteSpelling(std::string sql)
{
    // Replacing one character keeps the length and the digits: "$12" becomes "?12". A $ before a
    // digit changes even inside quoted text, so such text has to be a bound value. Comparing i + 1
    // with the size also keeps an empty string from wrapping below zero.
    for (size_t i = 0; i + 1 < sql.size(); ++i) {
        if (sql[i] == '$' && std::isdigit(static_cast<unsigned char>(sql[i + 1]))) {
            sql[i] = '?';
        }
    }
    return sql;
}

} // namespace

SqliteServerStore::~SqliteServerStore()
{
    close();
}

void SqliteServerStore::close()
{
    // Statements go first: sqlite3_close() refuses to close a connection that still has
    // unfinalized ones.
    for (auto& [sql, statement] : statements_) {
        sqlite3_finalize(statement);
    }
    statements_.clear();
    if (db_) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

bool SqliteServerStore::open(const std::string& path, std::string& error)
{
    close();
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // A failed open usually still leaves a handle, which carries the message and must be
        // closed; it is null only when SQLite could not allocate it.
        error = "cannot open the database " + path + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory");
        close();
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    // Waits up to 2 seconds for a lock held by another connection before a statement fails as
    // busy.
    sqlite3_busy_timeout(db_, 2000);
    std::string why;
    // A write-ahead log syncs once per commit instead of a rollback journal's several, which
    // is what holds a busy server back; every commit still reaches the disk before it is answered.
    if (!script("PRAGMA foreign_keys = ON") || !script("PRAGMA journal_mode = WAL") ||
        !script("PRAGMA synchronous = FULL") || !migrate(kMigrations, why)) {
        error = "cannot set up the database " + path + ": " + (why.empty() ? error_ : why);
        close();
        return false;
    }
    return true;
}

void SqliteServerStore::fail(const char* what)
{
    // Must run before another call on db_ overwrites the error. Other constraint failures, such as
    // a foreign key or NOT NULL, leave conflict_ false.
    const int code = sqlite3_extended_errcode(db_);
    conflict_ = code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY;
    error_ = std::string(what) + ": " + sqlite3_errmsg(db_);
}

bool SqliteServerStore::script(const std::string& sql)
{
    if (!db_) {
        error_ = "the database is not open";
        return false;
    }
    // sqlite3_exec() runs several statements from one string, which the migrations need;
    // sqlite3_prepare_v2() compiles just the first.
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        fail("statement failed");
        return false;
    }
    return true;
}

sqlite3_stmt* SqliteServerStore::prepared(const std::string& sql)
{
    auto found = statements_.find(sql);
    if (found != statements_.end()) {
        return found->second;
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sqliteSpelling(sql).c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        fail("cannot prepare a statement");
        return nullptr;
    }
    // The key is the text before respelling, as callers pass it. Entries stay until close(), so
    // values belong in params: text built from values would add an entry per value.
    statements_.emplace(sql, statement);
    return statement;
}

std::optional<SqlRows> SqliteServerStore::query(const std::string& sql, const std::vector<SqlValue>& params)
{
    conflict_ = false;
    if (!db_) {
        error_ = "the database is not open";
        return std::nullopt;
    }
    sqlite3_stmt* statement = prepared(sql);
    if (!statement) {
        return std::nullopt;
    }
    // A cached statement still holds its last run and values. Resetting alone keeps the old
    // bindings; clearing them makes an unbound placeholder NULL.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    for (size_t i = 0; i < params.size(); ++i) {
        const int index = static_cast<int>(i) + 1;
        if (const auto* number = std::get_if<std::int64_t>(&params[i])) {
            sqlite3_bind_int64(statement, index, *number);
        } else {
            const auto& text = std::get<std::string>(params[i]);
            // SQLITE_TRANSIENT makes SQLite take its own copy, so the statement never points into
            // params after this call returns.
            sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        }
    }
    SqlRows result;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        auto& row = result.rows.emplace_back();
        for (int column = 0, count = sqlite3_column_count(statement); column < count; ++column) {
            // The text is fetched before its length, because the fetch may convert the cell: an
            // integer 42 becomes "42" with 2 bytes. A null pointer here means NULL and becomes "".
            const unsigned char* value = sqlite3_column_text(statement, column);
            row.emplace_back(value ? std::string(reinterpret_cast<const char*>(value),
                                                 static_cast<size_t>(sqlite3_column_bytes(statement, column)))
                                   : std::string());
        }
    }
    if (step != SQLITE_DONE) {
        fail("statement failed");
        sqlite3_reset(statement);
        return std::nullopt;
    }
    // SQLite keeps this count from the last INSERT, UPDATE or DELETE, so after a SELECT it says
    // nothing about the statement just run.
    result.changed = sqlite3_changes(db_);
    // Ends the read that a finished statement could otherwise keep open while it waits in the
    // cache.
    sqlite3_reset(statement);
    return result;
}

} // namespace lbserver
