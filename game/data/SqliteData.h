#pragma once

#include <sqlite3.h>
#include <string>

// The player database: one file in the writable directory, table user, the
// player's row 1. Every operation opens the file, runs its statement and
// closes it again. Create one per thread; an instance is not shared.
class SqliteData {
public:
    static constexpr const char* db_name = "game_db.db";
    // How long a connection waits for another connection's lock (the gold
    // writer and the main thread write at the same time) before giving up.
    static constexpr int busy_timeout_ms = 5000;

    SqliteData();
    // A copy talks to the same file on a connection of its own.
    SqliteData(const SqliteData& other);
    SqliteData& operator=(const SqliteData& other);
    ~SqliteData();

    // Opens (creating the file if missing) and makes sure table user and row 1 exist.
    void check_db();
    // Creates table user with the player's row when it does not exist yet; closes the connection.
    void check_table();

    // The text of one column of row id; "" for NULL or no row; SQLite's error
    // message when the statement fails; "" when the file cannot be opened.
    std::string select_x(const std::string& column, int id, const std::string& table);

    // value_kind: 0 number, 1 text. operation: 0 add, 1 subtract, 2 set.
    // Returns 0 on success, 1 on failure (logged).
    int update_x(const std::string& column, const std::string& value, int value_kind, int operation, int id,
                 const std::string& table);

    // Runs one write statement (no values bound); "" on success, else the error (logged by the caller).
    std::string exec_write(const std::string& sql);

    // One transaction on row 1: pays price from rmb and sets column to value
    // (a text). Either both land or neither does.
    enum class Purchase { Bought, NotEnough, PayFailed, DeliverFailed };
    Purchase pay_rmb_and_set(int price, const std::string& column, const std::string& value);

    [[nodiscard]] const std::string& get_db_path() const { return db_path; }

    // For tests of interrupted writes: the write after `writes_before` more
    // successful ones fails as a full disk would; -1 switches it off.
    static void inject_write_fault(int writes_before);

    // Opens a connection to the database file at path the way every access
    // must: waiting up to busy_timeout_ms for locks. On failure *db is closed
    // and set to nullptr; returns SQLite's result code.
    static int open_db(const std::string& path, sqlite3** db);

    // The schema's name for a column of table, matched without regard to
    // case; "" when table has no such column.
    static std::string schema_column(const std::string& table, const std::string& column);

private:
    bool open_connection();
    void close_connection();

    // Whether the next write is the one a test asked to fail.
    static bool injected_fault();

    std::string db_path;
    sqlite3* pdb = nullptr;
    bool borrowed = false; // pdb belongs to an open SqliteTransaction
};

// Row callback for "select * from user where id=1": makes a new Player from
// the row and installs it as player_sqlite. Returns 0 (go on).
int result_palyer_db(void* para, int n_column, char** column_value, char** column_name);
