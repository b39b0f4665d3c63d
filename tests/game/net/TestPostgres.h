#pragma once

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace nettest {

// The server's two stores, for tests that run as one table over both.
enum class StoreBackend { Sqlite, Postgres };
std::string backendName(const ::testing::TestParamInfo<StoreBackend>& info);

// A schema of its own for one test in the throw-away PostgreSQL that
// scripts/with-postgres starts and names in LB_TEST_POSTGRES; dropped afterwards.
class PostgresSchema {
public:
    PostgresSchema();
    ~PostgresSchema();
    PostgresSchema(const PostgresSchema&) = delete;
    PostgresSchema& operator=(const PostgresSchema&) = delete;

    // Empty when there is no database to test against; skipReason() says why.
    [[nodiscard]] const std::string& address() const { return address_; }
    [[nodiscard]] const std::string& skipReason() const { return skipReason_; }
    // Runs fixed SQL in the schema; false with nothing else on failure.
    bool run(const std::string& sql) const;
    // The first cell of a query's answer.
    [[nodiscard]] std::optional<std::string> value(const std::string& sql) const;

private:
    std::string base_;
    std::string schema_;
    std::string address_;
    std::string skipReason_;
};

} // namespace nettest
