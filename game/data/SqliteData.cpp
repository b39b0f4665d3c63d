/*
 * Keeps the player's save in an SQLite table and gives access to it by column name. check_db runs
 * first: it opens or replaces the file and leaves its connection to check_table, which makes the
 * table and its first row when they are missing. Later operations check names against
 * kUserColumns, open a connection, run a Statement and close again; when a SqliteTransaction is
 * open on the same file they borrow its connection and leave it open. pay_rmb_and_set runs a
 * transaction of its own, and result_palyer_db turns a selected row into the current Player.
 */
#include "game/data/SqliteData.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "game/data/MySelfFunction.h"
#include "game/data/Player.h"
#include "game/data/ReadStaticJson.h"
#include "game/data/SqliteTransaction.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <variant>

namespace {

// Both members are pasted into the create statement as they stand, so they must be valid SQL.
struct Column {
    const char* name;
    const char* declaration;
};

// Table user, in table order. The create statement, the column check of
// every statement and the row callback all read this one list.
constexpr std::array<Column, 26> kUserColumns{{
    {"id", "integer primary key autoincrement"},
    {"account", "varchar(38) default NULL"},
    {"passwords", "varchar(38) default NULL"},
    {"name", "varchar(22) default 'user'"},
    {"online", "integer(3) NOT NULL default '0'"},
    {"lev", "integer(3) NOT NULL default '1'"},
    {"exp", "integer(11) NOT NULL default '1'"},
    {"huoli", "integer(11) default '120'"},
    {"gold", "integer(10) NOT NULL default '999999'"},
    {"rmb", "integer(10) NOT NULL default '51'"},
    {"stone", "integer(10) NOT NULL default '0'"},
    {"vip", "integer(3) NOT NULL default '0'"},
    {"tfwnum", "integer(3) default '5'"},
    {"zhangjie", "integer(3) NOT NULL default '1'"},
    {"guanka", "integer(3) NOT NULL default '1'"},
    {"havedSold", "varchar(100) default '301,25'"},
    {"haveHero", "varchar(100) default '401,402,405'"},
    {"ishavehero", "varchar(30) default '1,1,1'"},
    {"heroDay", "varchar(100) default '7,7,7'"},
    {"herostoptime", "varchar(90) default '1463147706,1463147706,1463147706'"},
    {"heroSkillid", "varchar(100) default '1,2,5'"},
    {"heroSkillLevel", "varchar(100) default '1,1,1'"},
    {"currentEnergy", "varchar(100) default '8000,8000,8000'"},
    {"lastSelected", "varchar(100) default '301,25,401'"},
    {"touXiangid", "integer(3) default '1'"},
    {"touXiangKuangid", "integer(3) default '1'"},
}};

constexpr const char* kUserTable = "user";

// Positions in kUserColumns, used by result_palyer_db to pick values out of a row. They are
// written by hand, so inserting or moving a column means renumbering those after it. Columns the
// callback does not pass on, such as account (1) and lastSelected (23), have no entry.
enum UserColumn {
    kId = 0,
    kName = 3,
    kLev = 5,
    kExp = 6,
    kHuoli = 7,
    kGold = 8,
    kRmb = 9,
    kStone = 10,
    kVip = 11,
    kTfwnum = 12,
    kZhangjie = 13,
    kGuanka = 14,
    kHavedSold = 15,
    kHaveHero = 16,
    kIshavehero = 17,
    kHeroDay = 18,
    kHerostoptime = 19,
    kHeroSkillid = 20,
    kHeroSkillLevel = 21,
    kCurrentEnergy = 22,
    kTouXiangid = 24,
};

// Folds the letters A to Z and no others, which is how SQLite itself compares column names.
bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// Gives "create table user(id integer primary key autoincrement, account varchar(38) default NULL,
// ...)". There is no "if not exists": the statement fails on an existing table, and check_table
// relies on that to leave a save alone.
std::string createStatement()
{
    std::string sql = std::string("create table ") + kUserTable + "(";
    for (size_t i = 0; i < kUserColumns.size(); ++i) {
        sql += (i == 0 ? "" : ", ");
        sql += kUserColumns[i].name;
        sql += " ";
        sql += kUserColumns[i].declaration;
    }
    return sql + ")";
}

// A statement prepared on a connection, finalized when it goes out of scope.
class Statement {
public:
    Statement(sqlite3* db, const std::string& sql) : db_(db)
    {
        // A failed prepare leaves stmt_ null and the error in rc_. Later binds and the step then
        // do nothing, so the first error is kept and one check of step() covers the whole chain.
        rc_ = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt_, nullptr);
    }
    // sqlite3_finalize does nothing on null, so a statement that failed to prepare needs no
    // special case.
    ~Statement() { sqlite3_finalize(stmt_); }
    // Two copies would finalize the same stmt_ twice.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Row and done are results of a step, not errors, so all three codes count as success.
    [[nodiscard]] bool ok() const { return rc_ == SQLITE_OK || rc_ == SQLITE_ROW || rc_ == SQLITE_DONE; }
    [[nodiscard]] std::string error() const { return sqlite3_errmsg(db_); }
    [[nodiscard]] sqlite3_stmt* get() const { return stmt_; }

    void bindText(int slot, const std::string& text)
    {
        if (ok()) {
            // SQLITE_TRANSIENT makes SQLite take its own copy, so the caller's string may change
            // or go away before the step.
            rc_ = sqlite3_bind_text(stmt_, slot, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        }
    }
    // An empty text leaves the column NULL.
    void bindTextOrNull(int slot, const std::string& text)
    {
        if (text.empty()) {
            if (ok()) {
                rc_ = sqlite3_bind_null(stmt_, slot);
            }
            return;
        }
        bindText(slot, text);
    }
    void bindInt(int slot, sqlite3_int64 value)
    {
        if (ok()) {
            rc_ = sqlite3_bind_int64(stmt_, slot, value);
        }
    }
    void bindDouble(int slot, double value)
    {
        if (ok()) {
            rc_ = sqlite3_bind_double(stmt_, slot, value);
        }
    }
    // Runs one step; true for a row or the end of the statement.
    bool step()
    {
        if (ok()) {
            rc_ = sqlite3_step(stmt_);
        }
        return ok();
    }
    // Tells a row from a plain end: a select that matches nothing steps successfully but has no
    // row.
    [[nodiscard]] bool hasRow() const { return rc_ == SQLITE_ROW; }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_OK;
};

// A number as SQL arithmetic takes it: a whole number or a finite decimal,
// blanks around it allowed, nothing else.
bool parseNumber(const std::string& text, std::variant<sqlite3_int64, double>& out)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return false;
    }
    const auto last = text.find_last_not_of(" \t");
    const std::string trimmed = text.substr(first, last - first + 1);
    char* end = nullptr;
    errno = 0;
    // Whole numbers are tried first because a double cannot hold every 64-bit value exactly. "12"
    // ends here as an integer; "2.5" stops at the point and goes on to strtod, and so does a
    // number too large for 64 bits, which then becomes a double.
    long long whole = std::strtoll(trimmed.c_str(), &end, 10);
    if (errno == 0 && end == trimmed.c_str() + trimmed.size()) {
        out = static_cast<sqlite3_int64>(whole);
        return true;
    }
    errno = 0;
    double real = std::strtod(trimmed.c_str(), &end);
    // strtod would also take hexadecimal, "nan" and "inf"; the search for x and n refuses these
    // spellings. "1e3" passes as 1000.0, while "12abc" fails because the end is not reached.
    if (errno == 0 && end == trimmed.c_str() + trimmed.size() && std::isfinite(real) &&
        trimmed.find_first_of("xXnN") == std::string::npos) {
        out = real;
        return true;
    }
    return false;
}

} // namespace

// Works out the path and no more; the file is first touched when an operation opens it.
SqliteData::SqliteData() : db_path(eng::Director::getInstance().getFileUtils().writablePath() + db_name)
{
}

// pdb and borrowed keep their defaults, so the copy does not share a handle that both destructors
// would close.
SqliteData::SqliteData(const SqliteData& other) : db_path(other.db_path)
{
}

SqliteData& SqliteData::operator=(const SqliteData& other)
{
    if (this != &other) {
        // Closes the old connection before the path changes, as it belongs to the old file.
        close_connection();
        db_path = other.db_path;
    }
    return *this;
}

SqliteData::~SqliteData()
{
    close_connection();
}

int SqliteData::open_db(const std::string& path, sqlite3** db)
{
    int rc = sqlite3_open(path.c_str(), db);
    if (rc == SQLITE_OK) {
        // The timeout is a setting of the connection and not of the file, so each new connection
        // needs it again.
        rc = sqlite3_busy_timeout(*db, busy_timeout_ms);
    }
    if (rc != SQLITE_OK) {
        // sqlite3_open usually hands out a handle even when it fails, and that handle must be
        // closed as well.
        sqlite3_close(*db);
        *db = nullptr;
    }
    return rc;
}

// Column names cannot be bound as parameters, so callers paste the name returned here into their
// SQL. It comes from kUserColumns and not from the argument: "heroday" gives "heroDay", and a name
// outside the list gives "".
std::string SqliteData::schema_column(const std::string& table, const std::string& column)
{
    if (!equalsIgnoringCase(table, kUserTable)) {
        return {};
    }
    for (const auto& c : kUserColumns) {
        if (equalsIgnoringCase(column, c.name)) {
            return c.name;
        }
    }
    return {};
}

bool SqliteData::open_connection()
{
    close_connection();
    // While a SqliteTransaction is open on this path its connection is used, so the statement
    // becomes part of that transaction and does not wait for its lock.
    if (SqliteTransaction::joined_connection(db_path, &pdb)) {
        borrowed = true;
        return pdb != nullptr;
    }
    return open_db(db_path, &pdb) == SQLITE_OK;
}

void SqliteData::close_connection()
{
    // A borrowed connection belongs to the transaction; closing it here would pull it away from
    // the transaction's other statements. It is just forgotten.
    if (pdb && !borrowed) {
        sqlite3_close(pdb);
    }
    pdb = nullptr;
    borrowed = false;
}

namespace {
// Shared by all instances and threads, hence atomic. Negative means off.
std::atomic<int> fault_countdown{-1};
} // namespace

void SqliteData::inject_write_fault(int writes_before)
{
    fault_countdown = writes_before;
}

// Counts down by one per call and says true at zero. Starting from 2, two calls see 2 and 1 and
// pass, the third sees 0 and fails, and the counter rests at -1. exec_write and update_x ask here;
// table setup and pay_rmb_and_set do not.
bool SqliteData::injected_fault()
{
    int left = fault_countdown.load();
    while (left >= 0) {
        // If another thread changed the counter first, the exchange fails and reloads left, and
        // the loop decides again. That way just one write gets the zero.
        if (fault_countdown.compare_exchange_weak(left, left - 1)) {
            return left == 0;
        }
    }
    return false;
}

// The SQL runs as given, without the name checks of select_x and update_x, so the caller answers
// for its content.
std::string SqliteData::exec_write(const std::string& sql)
{
    if (!open_connection()) {
        return "cannot open the database";
    }
    std::string failure;
    if (injected_fault()) {
        failure = "disk I/O error (injected)";
    } else {
        char* message = nullptr;
        if (sqlite3_exec(pdb, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            failure = message ? message : sqlite3_errmsg(pdb);
        }
        // SQLite allocated the message, so it has to be freed with sqlite3_free, which accepts
        // null.
        sqlite3_free(message);
    }
    if (!failure.empty()) {
        // The failed statement may have been part of an open transaction on this path, so
        // SqliteTransaction is told before the connection is let go.
        SqliteTransaction::write_failed(db_path);
    }
    close_connection();
    return failure;
}

void SqliteData::check_db()
{
    // Opens with open_db and not open_connection, because the file may have to be renamed and that
    // needs a connection of its own.
    close_connection();
    int result = open_db(db_path, &pdb);
    if (result != SQLITE_OK) {
        eng::log("sqliteData 11 faile%d", result);
        return;
    }
    // A save that is no database at all (a disk fault, a foreign file) would stop
    // every start: it is kept aside and a new save begins.
    const int schema = sqlite3_exec(pdb, "pragma schema_version", nullptr, nullptr, nullptr);
    if (schema == SQLITE_NOTADB || schema == SQLITE_CORRUPT) {
        // The file is closed before the rename, since some systems refuse to rename an open one.
        close_connection();
        const std::string aside = db_path + ".damaged";
        // An earlier aside copy is removed because rename may not replace an existing file on
        // every platform. One damaged copy is kept at a time.
        std::remove(aside.c_str());
        if (std::rename(db_path.c_str(), aside.c_str()) != 0 || open_db(db_path, &pdb) != SQLITE_OK) {
            eng::log("sqliteData: %s is damaged and cannot be set aside", db_path.c_str());
            return;
        }
        eng::log("sqliteData: %s is damaged; kept as %s, a new save begins", db_path.c_str(), aside.c_str());
    }
    check_table();
}

void SqliteData::check_table()
{
    // Uses the connection check_db left open, or opens one when called by itself.
    if (!pdb && !open_connection()) {
        eng::log("sqliteData 11 faile%d", SQLITE_CANTOPEN);
        return;
    }
    // Table and row are made together: a start that stops half-way leaves
    // neither, and the next start makes both.
    char* message = nullptr;
    // "immediate" takes the write lock at once, so another connection cannot create the table
    // between this line and the commit.
    if (sqlite3_exec(pdb, "begin immediate", nullptr, nullptr, &message) != SQLITE_OK) {
        eng::log("create_table faile SqliteData 35.msgerror:%s", message ? message : sqlite3_errmsg(pdb));
        sqlite3_free(message);
        close_connection();
        return;
    }
    // On a normal start with an existing save the create fails here, the failure is logged and the
    // rollback leaves table and rows unchanged. The insert below therefore runs for a new table
    // alone.
    if (sqlite3_exec(pdb, createStatement().c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        eng::log("create_table faile SqliteData 35.msgerror:%s", message ? message : sqlite3_errmsg(pdb));
        sqlite3_free(message);
        sqlite3_exec(pdb, "rollback", nullptr, nullptr, nullptr);
        close_connection();
        return;
    }
    eng::log("create_table sucess");

    // The default account is a setting. The default password stays in the
    // settings only: nothing reads it back from here, and a save file must
    // not hold a password in the clear, so passwords is left NULL.
    ReadStaticJson settings("data/gameinit.json");
    const std::string account = settings.select_x_from_Json("defaultAccount", 1, 0, "", 0);
    {
        // Columns not named here get their declared defaults, for example gold 999999 and rmb 51.
        // The first row of a new table gets id 1, the row pay_rmb_and_set works on. A missing
        // account setting reads as "" and is stored as NULL.
        Statement insert(pdb, std::string("insert into ") + kUserTable + "(account) values(?1)");
        insert.bindTextOrNull(1, account);
        if (!insert.step()) {
            eng::log("create_table faile SqliteData 42.msgerror:%s", insert.error().c_str());
            sqlite3_exec(pdb, "rollback", nullptr, nullptr, nullptr);
            close_connection();
            return;
        }
    }
    if (sqlite3_exec(pdb, "commit", nullptr, nullptr, &message) != SQLITE_OK) {
        eng::log("create_table faile SqliteData 42.msgerror:%s", message ? message : sqlite3_errmsg(pdb));
        sqlite3_free(message);
        sqlite3_exec(pdb, "rollback", nullptr, nullptr, nullptr);
        close_connection();
        return;
    }
    eng::log("insert_data sucess");
    close_connection();
}

std::string SqliteData::select_x(const std::string& column, int id, const std::string& table)
{
    // Refusals come back as text worded like SQLite's own errors, in the same string that would
    // carry a value.
    if (!equalsIgnoringCase(table, kUserTable)) {
        eng::log("SqliteData select_x refused table:%s", table.c_str());
        return "no such table: " + table;
    }
    const std::string name = schema_column(table, column);
    if (name.empty()) {
        eng::log("SqliteData select_x refused column:%s", column.c_str());
        return "no such column: " + column;
    }
    if (!open_connection()) {
        return {};
    }
    std::string result;
    {
        // The inner block ends the statement before close_connection, because sqlite3_close
        // refuses a connection that still has statements.
        Statement select(pdb, "select " + name + " from " + kUserTable + " where id=?1");
        select.bindInt(1, id);
        if (!select.step()) {
            result = select.error();
            eng::log("SqliteData select_x:%s", result.c_str());
        } else if (select.hasRow()) {
            const unsigned char* text = sqlite3_column_text(select.get(), 0);
            // SQLite converts numbers to text here, so gold 999999 gives "999999". The pointer
            // belongs to the statement and is copied before the block ends; NULL arrives as a null
            // pointer and becomes "".
            result = text ? reinterpret_cast<const char*>(text) : "";
        }
    }
    close_connection();
    return result;
}

int SqliteData::update_x(const std::string& column, const std::string& value, int value_kind, int operation, int id,
                         const std::string& table)
{
    if (!equalsIgnoringCase(table, kUserTable)) {
        eng::log("SqliteData update_x refused table:%s", table.c_str());
        return 1;
    }
    const std::string name = schema_column(table, column);
    if (name.empty()) {
        eng::log("SqliteData update_x refused column:%s", column.c_str());
        return 1;
    }
    // Guards the lookups in kApply and kJoin below, which operation indexes directly.
    if ((value_kind != 0 && value_kind != 1) || operation < 0 || operation > 2) {
        eng::log("SqliteData update_x refused kind %d operation %d", value_kind, operation);
        return 1;
    }
    std::variant<sqlite3_int64, double> number;
    // The number is parsed before the file is opened, so a bad value costs no connection and is
    // not reported as a failed write.
    if (value_kind == 0 && !parseNumber(value, number)) {
        eng::log("SqliteData update_x refused a value that is not a number for %s", name.c_str());
        return 1;
    }

    std::string sql = std::string("update ") + kUserTable + " set " + name + " =";
    std::string text;
    if (value_kind == 0) {
        static constexpr const char* kApply[] = {" + ?1", " - ?1", "?1"};
        // For gold, operation 1 gives "update user set gold =gold - ?1 where id =?2", and
        // operation 2 gives "set gold =?1". Letting SQL do the sum means no other writer can slip
        // in between reading the old value and storing the new one.
        sql += (operation == 2 ? "" : name) + kApply[operation];
    } else {
        // A text value is stored as the text the pieces spell out, quotes and all.
        static constexpr const char* kJoin[] = {" + ", " - "};
        // For column heroDay, operation 0 and value 7 the stored text is "heroDay + 7"; operation
        // 2 stores the value by itself.
        text = operation == 2 ? value : name + kJoin[operation] + value;
        sql += "?1";
    }
    sql += " where id =?2";

    if (!open_connection()) {
        return 1;
    }
    int failed = 0;
    {
        Statement update(pdb, sql);
        if (value_kind == 1) {
            update.bindText(1, text);
        } else if (const auto* whole = std::get_if<sqlite3_int64>(&number)) {
            update.bindInt(1, *whole);
        } else {
            update.bindDouble(1, std::get<double>(number));
        }
        update.bindInt(2, id);
        // An injected fault skips the step, so the row stays as it was, as it would after a real
        // failure.
        if (injected_fault()) {
            eng::log("what the fuck:sqliteDataa update_x()--- %s", "disk I/O error (injected)");
            failed = 1;
        } else if (!update.step()) {
            eng::log("what the fuck:sqliteDataa update_x()--- %s", update.error().c_str());
            failed = 1;
        }
    }
    if (failed) {
        SqliteTransaction::write_failed(db_path);
    }
    close_connection();
    // 0 means the statement ran without an error; an id that matches no row also gives 0.
    return failed;
}

int result_palyer_db(void* para, int n_column, char** column_value, char** column_name)
{
    std::array<std::string, kUserColumns.size()> taken;
    int next = 0;
    // Walks the schema and the row side by side and moves on in the row when the names match. If a
    // row lacks stone, position 10 finds vip and leaves "" there, then position 11 takes vip. The
    // row must keep table order: a name not in the list stops the matching for all columns after
    // it.
    for (int i = 0; i < n_column && static_cast<size_t>(i) < kUserColumns.size(); ++i) {
        if (next < n_column && column_name[next] && std::string_view(column_name[next]) == kUserColumns[i].name) {
            taken[i] = column_value[next] ? column_value[next] : "";
            ++next;
        }
    }

    // The new Player is installed before its fields are set, so player_sqlite already points to it
    // while the setters run.
    player_sqlite = Player::create();
    Player& p = *player_sqlite;
    MySelfFunction f;
    p.set_id(f.stringToNum(taken[kId]));
    p.set_name(taken[kName]);
    p.set_lev(f.stringToNum(taken[kLev]));
    p.set_exp(f.stringToNum(taken[kExp]));
    p.set_huoli(f.stringToNum(taken[kHuoli]));
    p.set_gold(f.stringToNum(taken[kGold]));
    p.set_rmb(f.stringToNum(taken[kRmb]));
    p.set_stone(f.stringToNum(taken[kStone]));
    p.set_vip(f.stringToNum(taken[kVip]));
    p.set_tfwnum(f.stringToNum(taken[kTfwnum]));
    p.set_zhangjie_num(f.stringToNum(taken[kZhangjie]));
    p.set_guanka_num(f.stringToNum(taken[kGuanka]));
    p.set_haved_sold(taken[kHavedSold]);
    p.set_haved_hero(taken[kHaveHero]);
    p.set_ishave_hero(taken[kIshavehero]);
    p.set_heroday(taken[kHeroDay]);
    p.set_hero_stop_time(taken[kHerostoptime]);
    p.set_hero_skill_id(taken[kHeroSkillid]);
    p.set_hero_skill_start_level(taken[kHeroSkillLevel]);
    p.set_currentEnergy(taken[kCurrentEnergy]);
    p.set_touxiang_id(f.stringToNum(taken[kTouXiangid]));
    return 0;
}

SqliteData::Purchase SqliteData::pay_rmb_and_set(int price, const std::string& column, const std::string& value)
{
    const std::string name = schema_column(kUserTable, column);
    // A negative price would add to rmb, so it is refused. The connection is opened last, and
    // nothing needs closing when an earlier test fails.
    if (name.empty() || price < 0 || !open_connection()) {
        eng::log("pay_rmb_and_set: cannot open %s or no column %s", db_path.c_str(), column.c_str());
        return Purchase::PayFailed;
    }
    auto exec = [this](const char* sql) { return sqlite3_exec(pdb, sql, nullptr, nullptr, nullptr) == SQLITE_OK; };
    Purchase result = Purchase::PayFailed;
    // The write lock is taken before the balance is read, so no other connection can spend the
    // same rmb between the check and the payment. If begin fails, no rollback is sent, which
    // spares a transaction already open on a borrowed connection.
    if (exec("begin immediate")) {
        Statement balance(pdb, "select rmb from user where id=1");
        if (balance.step() && balance.hasRow()) {
            // A balance equal to the price is enough: with rmb 51 a price of 51 leaves 0, and a
            // price of 52 gives NotEnough.
            if (sqlite3_column_int64(balance.get(), 0) < price) {
                result = Purchase::NotEnough;
            } else {
                Statement pay(pdb, "update user set rmb=rmb-?1 where id=1");
                pay.bindInt(1, price);
                Statement deliver(pdb, "update user set " + name + "=?1 where id=1");
                // An empty value is stored as NULL. A column declared NOT NULL, such as lev,
                // refuses that, and the purchase ends as DeliverFailed.
                deliver.bindTextOrNull(1, value);
                // sqlite3_changes reports on the latest finished write, so it is read right after
                // each step. A count other than 1 means row 1 was not there to update.
                if (!pay.step() || sqlite3_changes(pdb) != 1) {
                    eng::log("pay_rmb_and_set: paying failed: %s", pay.error().c_str());
                } else if (!deliver.step() || sqlite3_changes(pdb) != 1) {
                    eng::log("pay_rmb_and_set: setting %s failed: %s", name.c_str(), deliver.error().c_str());
                    result = Purchase::DeliverFailed;
                } else if (exec("commit")) {
                    result = Purchase::Bought;
                }
            }
        }
        // Covers every way out but a successful commit. After DeliverFailed it also takes back the
        // payment already made; a failed commit leaves the result at PayFailed.
        if (result != Purchase::Bought) {
            exec("rollback");
        }
    }
    close_connection();
    return result;
}
