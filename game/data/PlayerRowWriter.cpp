/*
 * Writes several columns of the player's row in one transaction, so either all of them change or
 * none do. Column names are checked before the database is opened; then each value is bound and
 * updated in turn, and the first failure rolls everything back.
 */
#include "game/data/PlayerRowWriter.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "game/data/SqliteData.h"

#include <sqlite3.h>

namespace {

bool exec(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    const bool ok = sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK;
    if (!ok) {
        eng::log("PlayerRowWriter: %s failed: %s", sql, error ? error : sqlite3_errmsg(db));
    }
    sqlite3_free(error);
    return ok;
}

// SQL parameters cannot stand for column names, so the name is pasted into the statement and must
// already have come from schema_column. The value is always bound.
bool set_column(sqlite3* db, const std::string& column, const PlayerRowWriter::Value& value)
{
    sqlite3_stmt* stmt = nullptr;
    const std::string sql = "update user set " + column + "=?1 where id=1";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        eng::log("PlayerRowWriter: cannot prepare %s: %s", sql.c_str(), sqlite3_errmsg(db));
        return false;
    }
    if (const auto* number = std::get_if<long long>(&value)) {
        sqlite3_bind_int64(stmt, 1, *number);
    } else {
        const std::string& text = std::get<std::string>(value);
        sqlite3_bind_text(stmt, 1, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    // An update that matches no row also ends in SQLITE_DONE, so the change count is what reveals
    // a missing row 1.
    const bool ok = sqlite3_step(stmt) == SQLITE_DONE && sqlite3_changes(db) == 1;
    if (!ok) {
        eng::log("PlayerRowWriter: %s did not change row 1: %s", sql.c_str(), sqlite3_errmsg(db));
    }
    sqlite3_finalize(stmt);
    return ok;
}

} // namespace

bool PlayerRowWriter::write(const std::string& db_path, const std::vector<Column>& columns)
{
    std::vector<std::string> names;
    for (const Column& column : columns) {
        std::string name = SqliteData::schema_column("user", column.name);
        // id is refused because the updates find their row by it.
        if (name.empty() || name == "id") {
            eng::log("PlayerRowWriter: refused column %s", column.name.c_str());
            return false;
        }
        names.push_back(std::move(name));
    }
    sqlite3* db = nullptr;
    if (SqliteData::open_db(db_path, &db) != SQLITE_OK) {
        eng::log("PlayerRowWriter: cannot open %s", db_path.c_str());
        return false;
    }
    // Taking the write lock at once makes a busy database fail here, before any column is updated.
    bool ok = exec(db, "begin immediate");
    for (size_t i = 0; ok && i < columns.size(); ++i) {
        ok = set_column(db, names[i], columns[i].value);
    }
    if (ok) {
        ok = exec(db, "commit");
    }
    if (!ok) {
        // The result is ignored because there may be no open transaction, as when begin itself
        // failed.
        sqlite3_exec(db, "rollback", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
    return ok;
}

bool PlayerRowWriter::write(const std::vector<Column>& columns)
{
    return write(eng::Director::getInstance().getFileUtils().writablePath() + SqliteData::db_name, columns);
}
