#pragma once

#include "tools/gameserver/SqlServerStore.h"

#include <map>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace lbserver {

// The embedded store: one SQLite file, the default for one machine and for tests.
class SqliteServerStore : public SqlServerStore {
public:
    SqliteServerStore() = default;
    ~SqliteServerStore() override;
    SqliteServerStore(const SqliteServerStore&) = delete;
    SqliteServerStore& operator=(const SqliteServerStore&) = delete;

    // Creates the file when missing and migrates its schema.
    bool open(const std::string& path, std::string& error);
    void close();

private:
    std::optional<SqlRows> query(const std::string& sql, const std::vector<SqlValue>& params) override;
    bool script(const std::string& sql) override;
    [[nodiscard]] const char* beginWriting() const override { return "BEGIN IMMEDIATE"; }
    [[nodiscard]] const char* lockingRead() const override { return ""; }
    [[nodiscard]] const char* exclusiveLock() const override { return ""; }

    sqlite3_stmt* prepared(const std::string& sql);
    void fail(const char* what);

    sqlite3* db_ = nullptr;
    std::map<std::string, sqlite3_stmt*> statements_;
};

} // namespace lbserver
