#pragma once

#include "tools/gameserver/SqlServerStore.h"

#include <map>
#include <string>

struct pg_conn;

namespace lbserver {

// The shared store: one PostgreSQL database that several servers use at once.
// Balances are read FOR UPDATE inside each exchange, so two servers serving
// one player wait for each other instead of spending the same balance twice.
class PostgresServerStore : public SqlServerStore {
public:
    PostgresServerStore() = default;
    ~PostgresServerStore() override;
    PostgresServerStore(const PostgresServerStore&) = delete;
    PostgresServerStore& operator=(const PostgresServerStore&) = delete;

    // `address` is a libpq connection string or URI; migrates the schema.
    bool open(const std::string& address, std::string& error);
    void close();

private:
    std::optional<SqlRows> query(const std::string& sql, const std::vector<SqlValue>& params) override;
    bool script(const std::string& sql) override;
    [[nodiscard]] const char* beginWriting() const override { return "BEGIN"; }
    [[nodiscard]] const char* lockingRead() const override { return " FOR UPDATE"; }
    [[nodiscard]] const char* exclusiveLock() const override { return "SELECT pg_advisory_xact_lock(1717)"; }

    // False when the connection is gone and cannot come back yet.
    bool usable();

    pg_conn* conn_ = nullptr;
    std::map<std::string, std::string> statements_; // text -> prepared name
    bool inTransaction_ = false;
};

} // namespace lbserver
