/*
 * Runs the SQL of the shared store over one libpq connection. open() connects and migrates; after
 * that query() handles single statements with parameters, and script() handles plain text such as
 * BEGIN, COMMIT and ROLLBACK. Both ask usable() before they send anything, and it reconnects after
 * a break unless a transaction was under way. Prepared statements belong to the database session,
 * so the cache of their names is emptied whenever the connection is closed or reset.
 */
#include "tools/gameserver/PostgresServerStore.h"

#include <algorithm>
#include <cstring>
#include <libpq-fe.h>

namespace lbserver {

namespace {

// The order matters: the second entry indexes the players table that the first one creates.
const std::vector<const char*> kMigrations = {
    R"(
CREATE TABLE players (
  id SERIAL PRIMARY KEY,
  account TEXT UNIQUE,
  password_hash TEXT,
  name TEXT NOT NULL,
  picture INTEGER NOT NULL DEFAULT 0,
  frame INTEGER NOT NULL DEFAULT 0,
  gold BIGINT NOT NULL DEFAULT 0,
  rmb BIGINT NOT NULL DEFAULT 0,
  huoli BIGINT NOT NULL DEFAULT 0,
  chapter INTEGER NOT NULL DEFAULT 1,
  level INTEGER NOT NULL DEFAULT 1
);
CREATE INDEX players_name ON players(name);
CREATE TABLE hero_days (
  player_id INTEGER NOT NULL REFERENCES players(id),
  hero_index INTEGER NOT NULL,
  days INTEGER NOT NULL,
  PRIMARY KEY (player_id, hero_index)
);
CREATE TABLE topups (
  id BIGSERIAL PRIMARY KEY,
  player_id INTEGER NOT NULL REFERENCES players(id),
  offer TEXT NOT NULL,
  amount BIGINT NOT NULL,
  time BIGINT NOT NULL
);
CREATE TABLE chat (
  id BIGSERIAL PRIMARY KEY,
  from_id INTEGER NOT NULL,
  to_id INTEGER NOT NULL,
  text TEXT NOT NULL,
  time BIGINT NOT NULL,
  delivered INTEGER NOT NULL
);
CREATE INDEX chat_undelivered ON chat(to_id, delivered);
)",
    // The rankings read the top rows in these orders instead of sorting every player.
    R"(
CREATE INDEX players_by_progress ON players(chapter DESC, level DESC, id);
CREATE INDEX players_by_gold ON players(gold DESC, id);
CREATE INDEX players_by_rmb ON players(rmb DESC, id);
)",
};

// A unique key refused the row.
constexpr const char* kUniqueViolation = "23505";

// libpq's messages end with a line break; the log wants one line.
std::string oneLine(const char* message)
{
    std::string text = message ? message : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

} // namespace

PostgresServerStore::~PostgresServerStore()
{
    close();
}

// Can be called repeatedly and on a store that was never opened; open() relies on that to drop an
// earlier connection and to clean up after a failure.
void PostgresServerStore::close()
{
    if (conn_) {
        PQfinish(conn_);
        conn_ = nullptr;
    }
    statements_.clear();
    inTransaction_ = false;
}

bool PostgresServerStore::open(const std::string& address, std::string& error)
{
    close();
    conn_ = PQconnectdb(address.c_str());
    // PQconnectdb returns null only when memory runs out. A failed connection is still an object
    // that has to be finished, hence the close() below.
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
        // libpq's message names the host and the reason, never the password.
        error = "cannot connect to PostgreSQL: " + (conn_ ? oneLine(PQerrorMessage(conn_)) : "out of memory");
        close();
        return false;
    }
    std::string why;
    if (!script("SET client_min_messages TO warning") || !migrate(kMigrations, why)) {
        // `why` is still empty when the SET statement failed; the reason is then in error_, which
        // script() filled.
        error = "cannot set up the PostgreSQL database: " + (why.empty() ? error_ : why);
        close();
        return false;
    }
    return true;
}

bool PostgresServerStore::usable()
{
    if (!conn_) {
        error_ = "the database is not open";
        return false;
    }
    // PQstatus reports the last known state without asking the server, so a break shows up here
    // only after some earlier call has run into it.
    if (PQstatus(conn_) == CONNECTION_OK) {
        return true;
    }
    if (inTransaction_) {
        // Whatever the transaction did is gone with the connection; only its ROLLBACK may pass.
        error_ = "the connection to PostgreSQL broke inside a transaction";
        return false;
    }
    PQreset(conn_);
    // The new session knows none of the old prepared names; keeping them would make query()
    // execute statements that do not exist.
    statements_.clear();
    if (PQstatus(conn_) != CONNECTION_OK) {
        error_ = "the connection to PostgreSQL is lost: " + oneLine(PQerrorMessage(conn_));
        return false;
    }
    return true;
}

bool PostgresServerStore::script(const std::string& sql)
{
    const bool ends = sql == "COMMIT" || sql == "ROLLBACK";
    // On a dead connection the server discards the open transaction by itself, so ROLLBACK has its
    // effect and succeeds while COMMIT fails. This comes before usable(), which would refuse both
    // as long as inTransaction_ is set.
    if (ends && PQstatus(conn_) != CONNECTION_OK) {
        inTransaction_ = false;
        return sql == "ROLLBACK";
    }
    if (!usable()) {
        return false;
    }
    // PQexec accepts several statements in one string, which the prepared statements of query() do
    // not.
    PGresult* result = PQexec(conn_, sql.c_str());
    const auto status = PQresultStatus(result);
    const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    if (!ok) {
        error_ = oneLine(PQresultErrorMessage(result));
    }
    PQclear(result);
    if (sql == beginWriting() && ok) {
        inTransaction_ = true;
    } else if (ends) {
        inTransaction_ = false;
    }
    return ok;
}

// Gives nullopt on failure, with conflict_ telling a refused unique key from other errors; a
// statement that ran but matched nothing gives empty rows instead.
std::optional<SqlRows> PostgresServerStore::query(const std::string& sql, const std::vector<SqlValue>& params)
{
    conflict_ = false;
    if (!usable()) {
        return std::nullopt;
    }
    auto found = statements_.find(sql);
    if (found == statements_.end()) {
        // Names count up as s0, s1, s2. A statement that fails to prepare is not stored, so its
        // name is free for the next one.
        std::string name = "s" + std::to_string(statements_.size());
        PGresult* made = PQprepare(conn_, name.c_str(), sql.c_str(), static_cast<int>(params.size()), nullptr);
        const bool ok = PQresultStatus(made) == PGRES_COMMAND_OK;
        if (!ok) {
            error_ = oneLine(PQresultErrorMessage(made));
        }
        PQclear(made);
        if (!ok) {
            return std::nullopt;
        }
        found = statements_.emplace(sql, std::move(name)).first;
    }
    std::vector<std::string> texts;
    texts.reserve(params.size());
    for (const auto& param : params) {
        if (const auto* number = std::get_if<std::int64_t>(&param)) {
            texts.push_back(std::to_string(*number));
        } else {
            texts.push_back(std::get<std::string>(param));
        }
    }
    // These pointers look into `texts`, which must be complete and stay unchanged until the
    // statement has run.
    std::vector<const char*> values;
    std::vector<int> lengths;
    for (const auto& text : texts) {
        values.push_back(text.c_str());
        lengths.push_back(static_cast<int>(text.size()));
    }
    PGresult* result = PQexecPrepared(conn_, found->second.c_str(), static_cast<int>(values.size()), values.data(),
                                      lengths.data(), nullptr, 0);
    const auto status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        // The state is null when the error did not come from the server, as with a lost
        // connection.
        const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
        conflict_ = state && std::strcmp(state, kUniqueViolation) == 0;
        error_ = oneLine(PQresultErrorMessage(result));
        PQclear(result);
        return std::nullopt;
    }
    SqlRows rows;
    const int count = PQntuples(result);
    const int columns = PQnfields(result);
    rows.rows.reserve(static_cast<size_t>(count));
    for (int row = 0; row < count; ++row) {
        auto& cells = rows.rows.emplace_back();
        for (int column = 0; column < columns; ++column) {
            // Cells arrive as text, and an SQL NULL reads as an empty string here.
            cells.emplace_back(PQgetvalue(result, row, column), static_cast<size_t>(PQgetlength(result, row, column)));
        }
    }
    // The count comes as text, "3" after an UPDATE of three rows, and is empty for commands that
    // have no count.
    const char* changed = PQcmdTuples(result);
    rows.changed = changed && *changed ? std::atoi(changed) : 0;
    PQclear(result);
    return rows;
}

} // namespace lbserver
