#pragma once

#include <sqlite3.h>
#include <string>

// Writes that belong together land together or not at all. While one is open
// on a thread, every SqliteData access of that thread to the same file runs on
// its connection. A second one opened on the same file and thread joins the
// first: only the outermost commits, and a failure anywhere rolls all back.
class SqliteTransaction {
public:
    explicit SqliteTransaction(const std::string& db_path);
    ~SqliteTransaction(); // rolls back unless committed
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    // Begun, and no write in it has failed so far.
    [[nodiscard]] bool ok() const;
    // Makes the whole transaction roll back.
    void fail();
    // The outermost commits; a joined one only reports ok(). False when
    // nothing was kept.
    bool commit();

    // True when a transaction is open on this thread for that file; *db is then
    // its connection, or nullptr when it could not begin (and nothing may be written).
    static bool joined_connection(const std::string& db_path, sqlite3** db);
    // Called by the database layer when a write inside a transaction fails.
    static void write_failed(const std::string& db_path);

    struct Shared;

private:
    bool commit_or_rollback(bool keep);

    Shared* shared = nullptr;
    bool outermost = false;
    bool done = false;
};
