/*
 * Carries out the store's operations as SQL with numbered parameters, reading results back as text
 * cells through SqlRows. The begin statement, the optional exclusive lock and the suffix for
 * balance reads come from beginWriting, exclusiveLock and lockingRead, so the methods can share
 * their statements. Operations that check before they write, or write twice, run inside a
 * Transaction and leave early on trouble, which rolls everything back. Their results start as
 * Failed and become Done only after the commit. migrate has to bring the tables up to date before
 * the other methods can use them.
 */
#include "tools/gameserver/SqlServerStore.h"

#include <algorithm>
#include <charconv>

namespace lbserver {

namespace {

// Column names cannot be bound as parameters, so they are spliced into the SQL text. Taking them
// from these literals keeps request text out of the statement.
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
    // The final id ASC breaks ties, so the order is total and ranking and rankOf agree: of two
    // players with equal gold, ids 3 and 8, player 3 stands first.
    case 1: return "chapter DESC, level DESC, id ASC";
    case 2: return "gold DESC, id ASC";
    case 3: return "rmb DESC, id ASC";
    // Null marks an unknown kind; both callers test for it before they build any SQL.
    default: return nullptr;
    }
}

std::int64_t id64(int id)
{
    return std::int64_t{id};
}

// Expects the columns in the order id, from_id, to_id, text, time, which the RETURNING list in
// claimUndelivered must keep.
ChatRow chatRow(const SqlRows& rows, size_t row)
{
    return {rows.integer(row, 0), static_cast<int>(rows.integer(row, 1)), static_cast<int>(rows.integer(row, 2)),
            rows.rows[row][3], rows.integer(row, 4)};
}

} // namespace

// Converts the number at the start of a text cell. A missing cell, text without a leading number
// or a value beyond 64 bits gives 0, so callers that must tell a missing row from a real 0 test
// rows.empty() first.
std::int64_t SqlRows::integer(size_t row, size_t column) const
{
    if (row >= rows.size() || column >= rows[row].size()) {
        return 0;
    }
    const std::string& text = rows[row][column];
    std::int64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::string PlayerRow::shownName() const
{
    // Player 12 with the untouched name "user" is shown as "user12"; the stored name stays "user",
    // which is what registerAccount compares.
    return name == ServerStore::kDefaultName ? name + std::to_string(id) : name;
}

// Rolls back unless committed, so that every early return leaves nothing half done.
class SqlServerStore::Transaction {
public:
    // The caller must test the object before going on, because a failed begin leaves no
    // transaction to protect its statements. Methods called while one is open, such as balance or
    // nameTaken, start none of their own.
    explicit Transaction(SqlServerStore& store, bool exclusive = false) : store_(store)
    {
        open_ = store_.script(store_.beginWriting());
        if (open_ && exclusive && *store_.exclusiveLock() != '\0') {
            open_ = store_.exec(store_.exclusiveLock());
            // The begin has already succeeded here, and with open_ false the destructor will not
            // roll back, so it is done at once.
            if (!open_) {
                store_.script("ROLLBACK");
            }
        }
    }
    ~Transaction()
    {
        if (open_) {
            store_.script("ROLLBACK");
        }
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    explicit operator bool() const { return open_; }
    bool commit()
    {
        if (!open_) {
            return false;
        }
        // Cleared before COMMIT so that the destructor does not end the transaction a second time;
        // a failed commit is rolled back explicitly below.
        open_ = false;
        if (store_.script("COMMIT")) {
            return true;
        }
        store_.script("ROLLBACK");
        return false;
    }

private:
    SqlServerStore& store_;
    bool open_ = false;
};

// True means that the statement ran, even if it matched no row. Callers that need a row to have
// changed use query and look at changed.
bool SqlServerStore::exec(const std::string& sql, const std::vector<SqlValue>& params)
{
    return query(sql, params).has_value();
}

// Reads the version, runs the outstanding steps and records the new version in one exclusive
// transaction, so a failing step leaves the version as it was. With version 2 stored and four
// migrations, the entries at index 2 and 3 run and 4 is recorded.
bool SqlServerStore::migrate(const std::vector<const char*>& migrations, std::string& error)
{
    Transaction transaction(*this, true);
    if (!transaction || !script("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)")) {
        error = "cannot read the schema version: " + error_;
        return false;
    }
    auto found = query("SELECT version FROM schema_version", {});
    if (!found) {
        error = "cannot read the schema version: " + error_;
        return false;
    }
    // A new version table has no row. It counts as version 0 and needs the INSERT below, as an
    // UPDATE would match nothing and still succeed.
    const bool fresh = found->rows.empty();
    const auto version = fresh ? 0 : found->integer(0, 0);
    // Without this stop the loop would run no step and the UPDATE would then write a lower version
    // over the newer one.
    if (version > static_cast<std::int64_t>(migrations.size())) {
        error = "the database has schema version " + std::to_string(version) + ", newer than this server's " +
                std::to_string(migrations.size());
        return false;
    }
    // The stored version is an index into the list, so new migrations belong at its end; inserting
    // or reordering entries would skip or repeat steps on existing databases.
    for (auto step = static_cast<size_t>(version); step < migrations.size(); ++step) {
        if (!script(migrations[step])) {
            error = "schema migration " + std::to_string(step + 1) + " failed: " + error_;
            return false;
        }
    }
    const std::vector<SqlValue> latest{static_cast<std::int64_t>(migrations.size())};
    if (!(fresh ? exec("INSERT INTO schema_version (version) VALUES ($1)", latest)
                : exec("UPDATE schema_version SET version = $1", latest)) ||
        !transaction.commit()) {
        error = "cannot record the schema version: " + error_;
        return false;
    }
    return true;
}

// Gives 0 both when the query fails and when no version is recorded.
int SqlServerStore::schemaVersion()
{
    auto found = query("SELECT version FROM schema_version", {});
    return found ? static_cast<int>(found->integer(0, 0)) : 0;
}

// Stores only the shared default name and the three starting balances; the other columns are left
// to the table. Starting hero days are not written here but reach heroContract as start_days.
// RETURNING delivers the new id without a second lookup.
std::optional<int> SqlServerStore::createPlayer(const ServerRules& rules)
{
    auto made = query("INSERT INTO players (name, gold, rmb, huoli) VALUES ($1, $2, $3, $4) RETURNING id",
                      {std::string(kDefaultName), std::int64_t{rules.startGold}, std::int64_t{rules.startRmb},
                       std::int64_t{rules.startHuoli}});
    if (!made || made->rows.empty()) {
        return std::nullopt;
    }
    return static_cast<int>(made->integer(0, 0));
}

std::optional<PlayerRow> SqlServerStore::player(int id)
{
    // A guest's account is NULL, which COALESCE turns into the empty text that PlayerRow uses for
    // guests. The cells are read by position below, so the column list and the indexes must change
    // together.
    auto found = query("SELECT id, COALESCE(account, ''), name, picture, frame, gold, rmb, huoli, chapter, level "
                       "FROM players WHERE id = $1",
                       {id64(id)});
    if (!found || found->rows.empty()) {
        return std::nullopt;
    }
    PlayerRow row;
    row.id = static_cast<int>(found->integer(0, 0));
    row.account = found->rows[0][1];
    row.name = found->rows[0][2];
    row.picture = static_cast<int>(found->integer(0, 3));
    row.frame = static_cast<int>(found->integer(0, 4));
    row.gold = found->integer(0, 5);
    row.rmb = found->integer(0, 6);
    row.huoli = found->integer(0, 7);
    row.chapter = static_cast<int>(found->integer(0, 8));
    row.level = static_cast<int>(found->integer(0, 9));
    return row;
}

bool SqlServerStore::playerExists(int id)
{
    auto found = query("SELECT 1 FROM players WHERE id = $1", {id64(id)});
    return found && !found->rows.empty();
}

std::optional<ServerStore::Credentials> SqlServerStore::findAccount(const std::string& account)
{
    auto found = query("SELECT id, password_hash FROM players WHERE account = $1", {account});
    if (!found || found->rows.empty()) {
        return std::nullopt;
    }
    return Credentials{static_cast<int>(found->integer(0, 0)), found->rows[0][1]};
}

ServerStore::Registration SqlServerStore::registerAccount(int player_id, const std::string& account,
                                                          const std::string& password_hash)
{
    Registration result;
    // The lock is exclusive because the checks concern other players' rows: two connections could
    // otherwise both find the same account or name free and then both write it.
    Transaction transaction(*this, true);
    if (!transaction) {
        return result;
    }
    if (findAccount(account)) {
        result.outcome = Outcome::Taken;
        return result;
    }
    auto row = player(player_id);
    if (!row) {
        return result;
    }
    result.name = row->name;
    if (result.name == kDefaultName) {
        // Player 12, still called "user", who registers "ann" becomes "ann", or "ann_12" if
        // another player is named "ann". A name the player chose earlier is kept.
        result.name = nameTaken(account, player_id) ? account + "_" + std::to_string(player_id) : account;
    }
    auto updated = query("UPDATE players SET account = $1, password_hash = $2, name = $3 WHERE id = $4",
                         {account, password_hash, result.name, id64(player_id)});
    if (!updated || updated->changed != 1 || !transaction.commit()) {
        // A conflict reported by the database is passed on as Taken, so the caller can tell it
        // from other failures.
        result.outcome = conflict_ ? Outcome::Taken : Outcome::Failed;
        return result;
    }
    result.outcome = Outcome::Done;
    return result;
}

// The WHERE clause compares chapter first and level second, so no earlier read is needed and
// progress cannot move back. From (2, 5), both (2, 6) and (3, 1) are stored, while (2, 4) changes
// nothing and still returns true.
bool SqlServerStore::raiseProgress(int id, int chapter, int level)
{
    return exec("UPDATE players SET chapter = $1, level = $2 WHERE id = $3 AND "
                "(chapter < $1 OR (chapter = $1 AND level < $2))",
                {std::int64_t{chapter}, std::int64_t{level}, id64(id)});
}

// Leaves out the row of except_id, so a player's own present name does not count as taken.
bool SqlServerStore::nameTaken(const std::string& name, int except_id)
{
    auto found = query("SELECT 1 FROM players WHERE name = $1 AND id <> $2", {name, id64(except_id)});
    return found && !found->rows.empty();
}

// heroContract and rename call this inside a transaction and decide on a payment from the result;
// lockingRead() is appended to the query for that use.
std::optional<std::int64_t> SqlServerStore::balance(int id, Balance which)
{
    auto found =
        query(std::string("SELECT ") + columnOf(which) + " FROM players WHERE id = $1" + lockingRead(), {id64(id)});
    if (!found || found->rows.empty()) {
        return std::nullopt;
    }
    return found->integer(0, 0);
}

// Adds to the stored value in SQL instead of writing back a computed one; a payment is a negative
// delta. It sets no lower limit, so callers compare the balance with the cost first. An unknown
// player changes no row and gives false.
bool SqlServerStore::addBalance(int id, Balance which, std::int64_t delta)
{
    const std::string column = columnOf(which);
    auto updated = query("UPDATE players SET " + column + " = " + column + " + $1 WHERE id = $2", {delta, id64(id)});
    return updated && updated->changed == 1;
}

// Reads both balances, checks them and moves both in one UPDATE. Paying 10 rmb for 60 huoli from
// balances of 51 and 120 gives 41 and 180. With 950 huoli and a cap of 999, the sum of 1010 ends
// in OverCap and nothing is paid.
ServerStore::Exchange SqlServerStore::exchange(int id, Balance pay, std::int64_t cost, Balance gain,
                                               std::int64_t amount, std::int64_t cap)
{
    Exchange result;
    // With equal balances the UPDATE would name one column twice in its SET list, so this is
    // refused before a transaction starts.
    if (pay == gain) {
        error_ = "an exchange pays from one balance into another";
        return result;
    }
    Transaction transaction(*this);
    if (!transaction) {
        return result;
    }
    const std::string paid = columnOf(pay);
    const std::string gained = columnOf(gain);
    auto before = query("SELECT " + paid + ", " + gained + " FROM players WHERE id = $1" + lockingRead(), {id64(id)});
    if (!before || before->rows.empty()) {
        return result;
    }
    const std::int64_t paidBefore = before->integer(0, 0);
    const std::int64_t gainedBefore = before->integer(0, 1);
    // Tested before the cap, so a player who fails both tests gets NotEnough.
    if (paidBefore < cost) {
        result.outcome = Outcome::NotEnough;
        return result;
    }
    // A negative cap means no limit, and landing exactly on the cap is allowed.
    if (cap >= 0 && gainedBefore + amount > cap) {
        result.outcome = Outcome::OverCap;
        return result;
    }
    auto updated =
        query("UPDATE players SET " + paid + " = " + paid + " - $1, " + gained + " = " + gained + " + $2 WHERE id = $3",
              {cost, amount, id64(id)});
    if (!updated || updated->changed != 1 || !transaction.commit()) {
        return result;
    }
    result.outcome = Outcome::Done;
    // Worked out from the values read in this same transaction, which saves another query.
    result.paid_balance = paidBefore - cost;
    result.gained_balance = gainedBefore + amount;
    return result;
}

// Takes the payment first and adds the days second; if the second step or the commit fails, the
// rollback returns the payment.
ServerStore::Contract SqlServerStore::heroContract(int id, Balance pay, std::int64_t cost, int hero, int days,
                                                   int start_days)
{
    Contract result;
    Transaction transaction(*this);
    if (!transaction) {
        return result;
    }
    auto paid = balance(id, pay);
    if (!paid) {
        return result;
    }
    if (*paid < cost) {
        result.outcome = Outcome::NotEnough;
        return result;
    }
    if (!addBalance(id, pay, -cost)) {
        return result;
    }
    // start_days counts only when the row is inserted; on a conflict just the new days are added.
    // With start_days 7, a first one-day contract gives 8 and the next gives 9, although 7 is
    // passed again.
    auto hired = query("INSERT INTO hero_days (player_id, hero_index, days) VALUES ($1, $2, CAST($4 AS INTEGER) + $3) "
                       "ON CONFLICT (player_id, hero_index) DO UPDATE SET days = hero_days.days + $3 RETURNING days",
                       {id64(id), std::int64_t{hero}, std::int64_t{days}, std::int64_t{start_days}});
    if (!hired || hired->rows.empty() || !transaction.commit()) {
        return result;
    }
    result.outcome = Outcome::Done;
    result.balance = *paid - cost;
    result.days = static_cast<int>(hired->integer(0, 0));
    return result;
}

ServerStore::Rename SqlServerStore::rename(int id, const std::string& name, std::int64_t cost)
{
    Rename result;
    // Exclusive for the same reason as in registerAccount: the name check looks at other players'
    // rows and must still hold at the write.
    Transaction transaction(*this, true);
    if (!transaction) {
        return result;
    }
    auto rmb = balance(id, Balance::Rmb);
    if (!rmb) {
        return result;
    }
    // Comes before the balance test, so a taken name is reported even to a player who could not
    // pay.
    if (nameTaken(name, id)) {
        result.outcome = Outcome::Taken;
        return result;
    }
    if (*rmb < cost) {
        result.outcome = Outcome::NotEnough;
        return result;
    }
    // Fee and name stand or fall together, so a refused name costs nothing. A cost of 0 still
    // matches the player's row and passes addBalance.
    if (!addBalance(id, Balance::Rmb, -cost) || !exec("UPDATE players SET name = $1 WHERE id = $2", {name, id64(id)}) ||
        !transaction.commit()) {
        result.outcome = conflict_ ? Outcome::Taken : Outcome::Failed;
        return result;
    }
    result.outcome = Outcome::Done;
    result.rmb = *rmb - cost;
    return result;
}

// False also covers an unknown player, since then no row changes.
bool SqlServerStore::setPicture(int id, int picture)
{
    auto updated = query("UPDATE players SET picture = $1 WHERE id = $2", {std::int64_t{picture}, id64(id)});
    return updated && updated->changed == 1;
}

std::optional<std::int64_t> SqlServerStore::topUp(int id, const std::string& offer, std::int64_t amount,
                                                  std::int64_t time)
{
    Transaction transaction(*this);
    if (!transaction) {
        return std::nullopt;
    }
    // The credit goes first because its RETURNING row both proves that the player exists and holds
    // the new balance. If recording the top-up then fails, the credit is rolled back with it.
    auto credited = query("UPDATE players SET rmb = rmb + $1 WHERE id = $2 RETURNING rmb", {amount, id64(id)});
    if (!credited || credited->rows.size() != 1 ||
        !exec("INSERT INTO topups (player_id, offer, amount, time) VALUES ($1, $2, $3, $4)",
              {id64(id), offer, amount, time}) ||
        !transaction.commit()) {
        return std::nullopt;
    }
    return credited->integer(0, 0);
}

// Returns an empty list for an unknown kind and for a failed query. Ranks are the row positions
// counted from 1.
std::vector<RankRow> SqlServerStore::ranking(int kind, int limit)
{
    std::vector<RankRow> rows;
    const char* order = rankingOrder(kind);
    if (!order) {
        return rows;
    }
    auto found = query(std::string("SELECT id, name, chapter, level FROM players ORDER BY ") + order + " LIMIT $1",
                       {std::int64_t{limit}});
    if (!found) {
        return rows;
    }
    for (size_t i = 0; i < found->rows.size(); ++i) {
        // Only id and name are filled in, as shownName needs no more.
        PlayerRow player;
        player.id = static_cast<int>(found->integer(i, 0));
        player.name = found->rows[i][1];
        rows.push_back({static_cast<int>(i) + 1, player.shownName(), static_cast<int>(found->integer(i, 2)),
                        static_cast<int>(found->integer(i, 3))});
    }
    return rows;
}

std::optional<int> SqlServerStore::rankOf(int kind, int id)
{
    const char* order = rankingOrder(kind);
    if (!order) {
        return std::nullopt;
    }
    // The id filter has to stay outside the subquery: inside, it would leave one row to number and
    // every player would rank first.
    auto found = query(std::string("SELECT position FROM (SELECT id, ROW_NUMBER() OVER (ORDER BY ") + order +
                           ") AS position FROM players) AS ranked WHERE id = $1",
                       {id64(id)});
    if (!found || found->rows.empty()) {
        return std::nullopt;
    }
    return static_cast<int>(found->integer(0, 0));
}

// A message stored with delivered false stays open for claimUndelivered to pick up; the flag is
// kept as 1 or 0.
std::optional<std::int64_t> SqlServerStore::addChat(const ChatRow& row, bool delivered)
{
    auto added = query("INSERT INTO chat (from_id, to_id, text, time, delivered) VALUES ($1, $2, $3, $4, $5) "
                       "RETURNING id",
                       {id64(row.from_id), id64(row.to_id), row.text, row.time, std::int64_t{delivered ? 1 : 0}});
    if (!added || added->rows.empty()) {
        return std::nullopt;
    }
    return added->integer(0, 0);
}

std::vector<ChatRow> SqlServerStore::claimUndelivered(int to_id)
{
    std::vector<ChatRow> rows;
    auto claimed = query("UPDATE chat SET delivered = 1 WHERE to_id = $1 AND delivered = 0 "
                         "RETURNING id, from_id, to_id, text, time",
                         {id64(to_id)});
    if (!claimed) {
        return rows;
    }
    for (size_t i = 0; i < claimed->rows.size(); ++i) {
        rows.push_back(chatRow(*claimed, i));
    }
    // RETURNING promises no row order, so the messages are sorted by id, lowest first.
    std::sort(rows.begin(), rows.end(), [](const ChatRow& a, const ChatRow& b) { return a.id < b.id; });
    return rows;
}

// Keeps a message from being claimed later. Like exec, it returns true even when no message has
// this id.
bool SqlServerStore::markDelivered(std::int64_t chat_id)
{
    return exec("UPDATE chat SET delivered = 1 WHERE id = $1", {chat_id});
}

} // namespace lbserver
