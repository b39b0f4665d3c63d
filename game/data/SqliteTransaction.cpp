/*
 * Runs SQLite transactions that nest per thread and per file, using a thread-local linked list of
 * the open ones. The constructor looks its path up in that list and joins a match; otherwise it
 * opens a connection, begins, and puts a new entry at the head. A joined object can only mark the
 * shared entry failed, while the outermost one commits or rolls back, closes the connection and
 * frees the entry. Ending sets the head back to the entry's outer link, so transactions on
 * different files must end in reverse order of opening.
 */
#include "game/data/SqliteTransaction.h"

#include "engine/base/Log.h"
#include "game/data/SqliteData.h"

struct SqliteTransaction::Shared {
    std::string path;
    sqlite3* db = nullptr;
    bool failed = false;
    Shared* outer = nullptr; // another file's transaction open on this thread
};

namespace {

thread_local SqliteTransaction::Shared* open_transactions = nullptr;

} // namespace

SqliteTransaction::SqliteTransaction(const std::string& db_path)
{
    for (Shared* s = open_transactions; s; s = s->outer) {
        if (s->path == db_path) {
            shared = s;
            return;
        }
    }
    auto* s = new Shared{db_path, nullptr, false, open_transactions};
    // "begin immediate" takes the write lock now, so a competing writer shows up here and not at a
    // later write.
    if (SqliteData::open_db(db_path, &s->db) != SQLITE_OK) {
        eng::log("SqliteTransaction: cannot open %s", db_path.c_str());
        s->failed = true;
    } else if (char* message = nullptr;
               sqlite3_exec(s->db, "begin immediate", nullptr, nullptr, &message) != SQLITE_OK) {
        eng::log("SqliteTransaction: cannot begin: %s", message ? message : sqlite3_errmsg(s->db));
        sqlite3_free(message);
        sqlite3_close(s->db);
        s->db = nullptr;
        s->failed = true;
    }
    shared = s;
    outermost = true;
    // Linked even when the begin failed: joined_connection then answers true with a null
    // connection, which keeps writes from running outside the transaction.
    open_transactions = s;
}

SqliteTransaction::~SqliteTransaction()
{
    if (!done) {
        if (outermost) {
            commit_or_rollback(false);
        } else {
            // A joined object that goes out of scope uncommitted, say by an early return, makes
            // the outermost commit roll back.
            shared->failed = true;
        }
    }
}

bool SqliteTransaction::ok() const
{
    return !shared->failed && shared->db;
}

void SqliteTransaction::fail()
{
    shared->failed = true;
}

bool SqliteTransaction::commit()
{
    if (done) {
        return false;
    }
    if (!outermost) {
        done = true;
        return ok();
    }
    return commit_or_rollback(true);
}

bool SqliteTransaction::commit_or_rollback(bool keep)
{
    done = true;
    bool kept = false;
    if (shared->db) {
        if (keep && !shared->failed) {
            char* message = nullptr;
            if (sqlite3_exec(shared->db, "commit", nullptr, nullptr, &message) == SQLITE_OK) {
                kept = true;
            } else {
                eng::log("SqliteTransaction: commit failed: %s", message ? message : sqlite3_errmsg(shared->db));
                sqlite3_free(message);
            }
        }
        if (!kept) {
            // SQLite can leave the transaction open after a refused commit, for instance when
            // busy, so it is ended explicitly before the close.
            sqlite3_exec(shared->db, "rollback", nullptr, nullptr, nullptr);
            eng::log("SqliteTransaction: rolled back, nothing of it was kept");
        }
        sqlite3_close(shared->db);
    }
    open_transactions = shared->outer;
    delete shared;
    shared = nullptr;
    return kept;
}

bool SqliteTransaction::joined_connection(const std::string& db_path, sqlite3** db)
{
    for (Shared* s = open_transactions; s; s = s->outer) {
        if (s->path == db_path) {
            *db = s->db;
            return true;
        }
    }
    *db = nullptr;
    return false;
}

void SqliteTransaction::write_failed(const std::string& db_path)
{
    for (Shared* s = open_transactions; s; s = s->outer) {
        if (s->path == db_path) {
            s->failed = true;
        }
    }
}
