/*
 * Keeps players, hero contracts, top-ups and chat in one SQLite connection. Single reads and
 * writes prepare a short-lived Statement, bind its values and step it; operations that touch a
 * balance together with something else run between begin() and commit(), with rollback() on each
 * early exit. open() must succeed before the other calls can do anything useful, since it makes
 * the connection and the tables. Missing rows and database errors both come back as an empty
 * optional, false or Outcome::Failed, so callers cannot tell the two apart from the result alone.
 */
#include "tools/gameserver/GameDatabase.h"

#include <sqlite3.h>

namespace lbserver {

namespace {

// One prepared statement; values are always bound, never spliced into the text.
class Statement {
public:
    // A failed prepare leaves stmt_ null instead of throwing. The bind calls then do nothing and
    // step() reports SQLITE_ERROR, so callers may chain everything and test just the final result.
    Statement(sqlite3* db, const char* sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
            stmt_ = nullptr;
        }
    }
    // Finalizing a null statement is a harmless no-op, so a failed prepare needs no special case.
    // Copying is disabled because two owners would finalize the same statement twice.
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    explicit operator bool() const { return stmt_ != nullptr; }
    Statement& bind(int index, std::int64_t value)
    {
        if (stmt_) {
            sqlite3_bind_int64(stmt_, index, value);
        }
        return *this;
    }
    Statement& bind(int index, const std::string& value)
    {
        if (stmt_) {
            // SQLITE_TRANSIENT makes SQLite take its own copy at once, so a temporary string may
            // be passed, as createPlayer() does. The explicit size keeps bytes after an embedded
            // zero.
            sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        }
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_ERROR; }
    // Fits statements that return no rows: SQLITE_DONE means the statement ran to its end, not
    // that it changed a row. Callers that need a changed row also look at sqlite3_changes().
    bool run() { return step() == SQLITE_DONE; }
    // Column numbers count from 0, while bind indexes count from 1. Both column readers are valid
    // only after step() has returned SQLITE_ROW.
    std::int64_t integer(int column) const { return sqlite3_column_int64(stmt_, column); }
    std::string text(int column) const
    {
        // The text is fetched before its byte count, because fetching may convert the value and so
        // change its length. SQL NULL gives a null pointer and becomes an empty string.
        const unsigned char* value = sqlite3_column_text(stmt_, column);
        return value ? std::string(reinterpret_cast<const char*>(value),
                                   static_cast<size_t>(sqlite3_column_bytes(stmt_, column)))
                     : std::string();
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// A column name cannot be a bound parameter, so it has to be put into the SQL text. Taking it from
// these literals keeps that text fixed.
const char* columnOf(Balance which)
{
    switch (which) {
    case Balance::Gold: return "gold";
    case Balance::Rmb: return "rmb";
    case Balance::Huoli: return "huoli";
    }
    return "gold";
}

// Ordering of each ranking kind; chosen from this fixed table, never from request text.
const char* rankingOrder(int kind)
{
    switch (kind) {
    case 1: return "chapter DESC, level DESC, id ASC";
    case 2: return "gold DESC, id ASC";
    case 3: return "rmb DESC, id ASC";
    default: return nullptr;
    }
}

// IF NOT EXISTS lets open() run this on each start without touching existing data; it also means
// that a column added here does not reach a table that already exists. UNIQUE on account still
// allows many guests, as SQLite treats NULLs as distinct. AUTOINCREMENT keeps the id of a deleted
// row from being given out again. The primary key of hero_days is what the upsert in
// heroContract() conflicts on.
constexpr const char* kSchema = R"(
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
)";

} // namespace

// Player 42 with the default name is shown as that name followed by 42, which tells unnamed
// players apart; the stored name stays as it was.
std::string PlayerRow::shownName() const
{
    return name == GameDatabase::kDefaultName ? name + std::to_string(id) : name;
}

GameDatabase::~GameDatabase()
{
    close();
}

void GameDatabase::close()
{
    if (db_) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

// May be called again on an open object: the earlier connection is closed first. On failure the
// object is left closed and the reason is in error.
bool GameDatabase::open(const std::string& path, std::string& error)
{
    close();
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // SQLite usually hands back a connection even when opening fails, and the message lives in
        // it. It must therefore be read before close(); a null handle means that not even the
        // connection could be allocated.
        error = "cannot open the database " + path + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory");
        close();
        return false;
    }
    // Waits up to 2000 ms for a lock held by another connection before a statement fails as busy.
    sqlite3_busy_timeout(db_, 2000);
    // SQLite keeps foreign key checks per connection, so they are switched on at each open.
    // topUp() relies on them to refuse an unknown player.
    if (!exec("PRAGMA foreign_keys = ON;") || !exec(kSchema)) {
        error = "cannot set up the database " + path + ": " + sqlite3_errmsg(db_);
        close();
        return false;
    }
    return true;
}

bool GameDatabase::exec(const char* sql)
{
    return db_ && sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// IMMEDIATE takes the write lock at the start, so no other connection can change a balance between
// reading it and paying from it. SQLite does not nest transactions: calling this inside an open
// one fails.
bool GameDatabase::begin()
{
    return exec("BEGIN IMMEDIATE;");
}

// A COMMIT that fails, for example because the database is busy, can leave the transaction open.
// Rolling back here closes it, so callers must not roll back again after a false result.
bool GameDatabase::commit()
{
    if (exec("COMMIT;")) {
        return true;
    }
    rollback();
    return false;
}

void GameDatabase::rollback()
{
    exec("ROLLBACK;");
}

// The account stays NULL, which makes the new player a guest. The id is the rowid of the insert
// just done on this connection.
std::optional<int> GameDatabase::createPlayer(const ServerRules& rules)
{
    Statement insert(db_, "INSERT INTO players (name, gold, rmb, huoli) VALUES (?1, ?2, ?3, ?4)");
    insert.bind(1, std::string(kDefaultName))
        .bind(2, std::int64_t{rules.startGold})
        .bind(3, std::int64_t{rules.startRmb})
        .bind(4, std::int64_t{rules.startHuoli});
    if (!insert || !insert.run()) {
        return std::nullopt;
    }
    return static_cast<int>(sqlite3_last_insert_rowid(db_));
}

std::optional<PlayerRow> GameDatabase::player(int id)
{
    Statement select(db_, "SELECT id, IFNULL(account, ''), name, picture, frame, gold, rmb, huoli, chapter, level "
                          "FROM players WHERE id = ?1");
    select.bind(1, std::int64_t{id});
    if (select.step() != SQLITE_ROW) {
        return std::nullopt;
    }
    PlayerRow row;
    row.id = static_cast<int>(select.integer(0));
    row.account = select.text(1);
    row.name = select.text(2);
    row.picture = static_cast<int>(select.integer(3));
    row.frame = static_cast<int>(select.integer(4));
    row.gold = select.integer(5);
    row.rmb = select.integer(6);
    row.huoli = select.integer(7);
    row.chapter = static_cast<int>(select.integer(8));
    row.level = static_cast<int>(select.integer(9));
    return row;
}

bool GameDatabase::playerExists(int id)
{
    Statement select(db_, "SELECT 1 FROM players WHERE id = ?1");
    select.bind(1, std::int64_t{id});
    return select.step() == SQLITE_ROW;
}

// Matches the account exactly as stored. The caller gets the stored hash and does the password
// check itself.
std::optional<GameDatabase::Credentials> GameDatabase::findAccount(const std::string& account)
{
    Statement select(db_, "SELECT id, password_hash FROM players WHERE account = ?1");
    select.bind(1, account);
    if (select.step() != SQLITE_ROW) {
        return std::nullopt;
    }
    return Credentials{static_cast<int>(select.integer(0)), select.text(1)};
}

bool GameDatabase::setAccount(int player_id, const std::string& account, const std::string& password_hash,
                              const std::string& name)
{
    Statement update(db_, "UPDATE players SET account = ?1, password_hash = ?2, name = ?3 WHERE id = ?4");
    update.bind(1, account).bind(2, password_hash).bind(3, name).bind(4, std::int64_t{player_id});
    // An UPDATE that matches no row still succeeds, so the change count is what reveals an unknown
    // player. An account already held by another player fails in run() through the UNIQUE column.
    return update.run() && sqlite3_changes(db_) == 1;
}

// Compares chapter first, then level: from 3-5, a report of 3-4 changes nothing, while 3-6 and 4-1
// are stored. Returns true as well when nothing was raised, because an old report is not an error.
bool GameDatabase::raiseProgress(int id, int chapter, int level)
{
    Statement update(db_, "UPDATE players SET chapter = ?1, level = ?2 WHERE id = ?3 AND "
                          "(chapter < ?1 OR (chapter = ?1 AND level < ?2))");
    update.bind(1, std::int64_t{chapter}).bind(2, std::int64_t{level}).bind(3, std::int64_t{id});
    return update.run();
}

// The player's own row is left out, so keeping one's present name does not count as taken. Ids
// start at 1, so an except_id of 0 leaves nobody out.
bool GameDatabase::nameTaken(const std::string& name, int except_id)
{
    Statement select(db_, "SELECT 1 FROM players WHERE name = ?1 AND id != ?2");
    select.bind(1, name).bind(2, std::int64_t{except_id});
    return select.step() == SQLITE_ROW;
}

std::optional<std::int64_t> GameDatabase::balance(int id, Balance which)
{
    std::string sql = std::string("SELECT ") + columnOf(which) + " FROM players WHERE id = ?1";
    Statement select(db_, sql.c_str());
    select.bind(1, std::int64_t{id});
    if (select.step() != SQLITE_ROW) {
        return std::nullopt;
    }
    return select.integer(0);
}

// Adds inside the UPDATE rather than writing back a value read earlier; a negative delta pays. It
// makes no check against going below zero, so the callers compare the balance with the cost first.
bool GameDatabase::addBalance(int id, Balance which, std::int64_t delta)
{
    std::string column = columnOf(which);
    std::string sql = "UPDATE players SET " + column + " = " + column + " + ?1 WHERE id = ?2";
    Statement update(db_, sql.c_str());
    update.bind(1, delta).bind(2, std::int64_t{id});
    return update.run() && sqlite3_changes(db_) == 1;
}

// Reads both balances, checks the price and then the cap, and changes them last. With 50 to pay
// from, a cost of 30, 90 in the gained balance, an amount of 20 and a cap of 100, the result is
// OverCap, since 90 + 20 is 110; with a cap of 110 it is Done with balances 20 and 110. A negative
// cap means no limit.
GameDatabase::Exchange GameDatabase::exchange(int id, Balance pay, std::int64_t cost, Balance gain, std::int64_t amount,
                                              std::int64_t cap)
{
    Exchange result;
    if (!begin()) {
        return result;
    }
    auto paid = balance(id, pay);
    auto gained = balance(id, gain);
    if (!paid || !gained) {
        rollback();
        return result;
    }
    if (*paid < cost) {
        rollback();
        result.outcome = Outcome::NotEnough;
        return result;
    }
    if (cap >= 0 && *gained + amount > cap) {
        rollback();
        result.outcome = Outcome::OverCap;
        return result;
    }
    if (!addBalance(id, pay, -cost) || !addBalance(id, gain, amount)) {
        rollback();
        return result;
    }
    // The outcome is set to Done only after the commit, so a failed one reaches the caller as
    // Failed.
    if (!commit()) {
        return result;
    }
    result.outcome = Outcome::Done;
    result.paid_balance = *paid - cost;
    result.gained_balance = *gained + amount;
    return result;
}

// Pays and extends the contract in one transaction. With start_days 2 and days 5, a first contract
// stores 7 and a second one makes it 12, because the conflict branch adds only the new days.
GameDatabase::Contract GameDatabase::heroContract(int id, Balance pay, std::int64_t cost, int hero, int days,
                                                  int start_days)
{
    Contract result;
    if (!begin()) {
        return result;
    }
    auto paid = balance(id, pay);
    if (!paid) {
        rollback();
        return result;
    }
    if (*paid < cost) {
        rollback();
        result.outcome = Outcome::NotEnough;
        return result;
    }
    Statement upsert(db_, "INSERT INTO hero_days (player_id, hero_index, days) VALUES (?1, ?2, ?4 + ?3) "
                          "ON CONFLICT (player_id, hero_index) DO UPDATE SET days = days + ?3");
    upsert.bind(1, std::int64_t{id})
        .bind(2, std::int64_t{hero})
        .bind(3, std::int64_t{days})
        .bind(4, std::int64_t{start_days});
    Statement select(db_, "SELECT days FROM hero_days WHERE player_id = ?1 AND hero_index = ?2");
    select.bind(1, std::int64_t{id}).bind(2, std::int64_t{hero});
    // The order matters: the days are read after the upsert, so they include this contract. The ||
    // stops at the first failure, and the rollback then takes back the payment too.
    if (!addBalance(id, pay, -cost) || !upsert.run() || select.step() != SQLITE_ROW) {
        rollback();
        return result;
    }
    result.days = static_cast<int>(select.integer(0));
    if (!commit()) {
        return result;
    }
    result.outcome = Outcome::Done;
    result.balance = *paid - cost;
    return result;
}

// Charges and renames together, so a player neither pays without getting the name nor gets it
// without paying. Whether the name is already in use is not looked at here; nameTaken() answers
// that.
GameDatabase::Rename GameDatabase::rename(int id, const std::string& name, std::int64_t cost)
{
    Rename result;
    if (!begin()) {
        return result;
    }
    auto rmb = balance(id, Balance::Rmb);
    if (!rmb) {
        rollback();
        return result;
    }
    if (*rmb < cost) {
        rollback();
        result.outcome = Outcome::NotEnough;
        return result;
    }
    Statement update(db_, "UPDATE players SET name = ?1 WHERE id = ?2");
    update.bind(1, name).bind(2, std::int64_t{id});
    // addBalance() already fails for an unknown id, so the name update needs no row count of its
    // own.
    if (!addBalance(id, Balance::Rmb, -cost) || !update.run()) {
        rollback();
        return result;
    }
    if (!commit()) {
        return result;
    }
    result.outcome = Outcome::Done;
    result.rmb = *rmb - cost;
    return result;
}

bool GameDatabase::setPicture(int id, int picture)
{
    Statement update(db_, "UPDATE players SET picture = ?1 WHERE id = ?2");
    update.bind(1, std::int64_t{picture}).bind(2, std::int64_t{id});
    return update.run() && sqlite3_changes(db_) == 1;
}

std::optional<std::int64_t> GameDatabase::topUp(int id, const std::string& offer, std::int64_t amount,
                                                std::int64_t time)
{
    if (!begin()) {
        return std::nullopt;
    }
    Statement insert(db_, "INSERT INTO topups (player_id, offer, amount, time) VALUES (?1, ?2, ?3, ?4)");
    insert.bind(1, std::int64_t{id}).bind(2, offer).bind(3, amount).bind(4, time);
    if (!insert.run() || !addBalance(id, Balance::Rmb, amount)) {
        rollback();
        return std::nullopt;
    }
    auto rmb = balance(id, Balance::Rmb);
    // commit() rolls back by itself when it fails, so the rollback below is needed just for the
    // case where the balance could not be read.
    if (!rmb || !commit()) {
        if (!rmb) {
            rollback();
        }
        return std::nullopt;
    }
    return rmb;
}

// An unknown kind gives an empty list. Ties are settled by the lower id, so the order is stable,
// and ranks are numbered from 1 with no shared places.
std::vector<RankRow> GameDatabase::ranking(int kind, int limit)
{
    std::vector<RankRow> rows;
    const char* order = rankingOrder(kind);
    if (!order) {
        return rows;
    }
    std::string sql = std::string("SELECT id, name, chapter, level FROM players ORDER BY ") + order + " LIMIT ?1";
    Statement select(db_, sql.c_str());
    select.bind(1, std::int64_t{limit});
    while (select.step() == SQLITE_ROW) {
        PlayerRow player;
        player.id = static_cast<int>(select.integer(0));
        player.name = select.text(1);
        RankRow row;
        row.rank = static_cast<int>(rows.size()) + 1;
        row.name = player.shownName();
        row.chapter = static_cast<int>(select.integer(2));
        row.level = static_cast<int>(select.integer(3));
        rows.push_back(std::move(row));
    }
    return rows;
}

// Numbers all players by the same ordering text as ranking(), so the position agrees with the rank
// shown in that list, also for players beyond its limit.
std::optional<int> GameDatabase::rankOf(int kind, int id)
{
    const char* order = rankingOrder(kind);
    if (!order) {
        return std::nullopt;
    }
    std::string sql = std::string("SELECT position FROM (SELECT id, ROW_NUMBER() OVER (ORDER BY ") + order +
                      ") AS position FROM players) WHERE id = ?1";
    Statement select(db_, sql.c_str());
    select.bind(1, std::int64_t{id});
    if (select.step() != SQLITE_ROW) {
        return std::nullopt;
    }
    return static_cast<int>(select.integer(0));
}

std::optional<std::int64_t> GameDatabase::addChat(const ChatRow& row, bool delivered)
{
    Statement insert(db_, "INSERT INTO chat (from_id, to_id, text, time, delivered) VALUES (?1, ?2, ?3, ?4, ?5)");
    insert.bind(1, std::int64_t{row.from_id})
        .bind(2, std::int64_t{row.to_id})
        .bind(3, row.text)
        .bind(4, row.time)
        .bind(5, std::int64_t{delivered ? 1 : 0});
    if (!insert.run()) {
        return std::nullopt;
    }
    return sqlite3_last_insert_rowid(db_);
}

// Oldest first, and the rows stay undelivered until markDelivered() is called for them.
std::vector<ChatRow> GameDatabase::undeliveredFor(int to_id)
{
    std::vector<ChatRow> rows;
    Statement select(db_, "SELECT id, from_id, to_id, text, time FROM chat WHERE to_id = ?1 AND delivered = 0 "
                          "ORDER BY id");
    select.bind(1, std::int64_t{to_id});
    while (select.step() == SQLITE_ROW) {
        rows.push_back({select.integer(0), static_cast<int>(select.integer(1)), static_cast<int>(select.integer(2)),
                        select.text(3), select.integer(4)});
    }
    return rows;
}

bool GameDatabase::markDelivered(std::int64_t chat_id)
{
    Statement update(db_, "UPDATE chat SET delivered = 1 WHERE id = ?1");
    update.bind(1, chat_id);
    return update.run();
}

// Takes the newest rows, then puts each in front of the previous one so that the result reads
// oldest first: from ids 1 to 5 with limit 3, the query gives 5, 4, 3 and the caller gets 3, 4, 5.
std::vector<ChatRow> GameDatabase::chatHistory(int limit)
{
    std::vector<ChatRow> rows;
    Statement select(db_, "SELECT id, from_id, to_id, text, time FROM chat ORDER BY id DESC LIMIT ?1");
    select.bind(1, std::int64_t{limit});
    while (select.step() == SQLITE_ROW) {
        rows.insert(rows.begin(), ChatRow{select.integer(0), static_cast<int>(select.integer(1)),
                                          static_cast<int>(select.integer(2)), select.text(3), select.integer(4)});
    }
    return rows;
}

} // namespace lbserver
