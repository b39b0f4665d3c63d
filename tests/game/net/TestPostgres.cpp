/*
 * Gives a test a PostgreSQL schema of its own. The constructor creates it through the base
 * address, then forms an address whose search path leads into it, so unqualified table names land
 * there. An empty address_ means there is no usable schema, and the other methods test for that.
 * Each statement opens and closes its own connection, so session settings and open transactions do
 * not carry over from one call to the next.
 */
#include "tests/game/net/TestPostgres.h"

#include <atomic>
#include <cstdlib>
#include <libpq-fe.h>
#include <unistd.h>

namespace nettest {

namespace {

std::string withOption(const std::string& uri, const std::string& option)
{
    return uri + (uri.find('?') == std::string::npos ? "?" : "&") + option;
}

// Runs one fixed statement; the first cell of its answer, or nothing on failure.
std::optional<std::string> ask(const std::string& address, const std::string& sql)
{
    // libpq returns a connection object even when connecting fails, which is why PQfinish runs on
    // both paths.
    PGconn* conn = PQconnectdb(address.c_str());
    std::optional<std::string> answer;
    if (PQstatus(conn) == CONNECTION_OK) {
        PQsetNoticeProcessor(
            conn, [](void*, const char*) {}, nullptr); // DROP ... CASCADE lists what it drops
        PGresult* result = PQexec(conn, sql.c_str());
        const auto status = PQresultStatus(result);
        if (status == PGRES_TUPLES_OK && PQntuples(result) > 0) {
            answer = PQgetvalue(result, 0, 0);
        } else if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
            // Success without a row gives an empty string, so has_value() alone tells success from
            // failure.
            answer = std::string();
        }
        PQclear(result);
    }
    PQfinish(conn);
    return answer;
}

} // namespace

std::string backendName(const ::testing::TestParamInfo<StoreBackend>& info)
{
    return info.param == StoreBackend::Sqlite ? "Sqlite" : "Postgres";
}

PostgresSchema::PostgresSchema()
{
    const char* base = std::getenv("LB_TEST_POSTGRES");
    if (!base || !*base) {
        skipReason_ = "LB_TEST_POSTGRES is not set: run the tests through scripts/test (or scripts/with-postgres) "
                      "to test against PostgreSQL";
        return;
    }
    // Process id plus counter, as in "t4711_0" and "t4711_1", keeps names apart between parallel
    // test processes and within one.
    static std::atomic<int> made{0};
    base_ = base;
    schema_ = "t" + std::to_string(::getpid()) + "_" + std::to_string(made++);
    if (!ask(base_, "CREATE SCHEMA " + schema_)) {
        skipReason_ = "cannot create a schema in the PostgreSQL at LB_TEST_POSTGRES";
        return;
    }
    // %3D is an equals sign encoded for the URI; the server receives -csearch_path=t4711_0. Set
    // last, so a failed creation leaves the address empty and the destructor has nothing to drop.
    address_ = withOption(base_, "options=-csearch_path%3D" + schema_);
}

PostgresSchema::~PostgresSchema()
{
    if (!address_.empty()) {
        ask(base_, "DROP SCHEMA " + schema_ + " CASCADE");
    }
}

bool PostgresSchema::run(const std::string& sql) const
{
    return !address_.empty() && ask(address_, sql).has_value();
}

std::optional<std::string> PostgresSchema::value(const std::string& sql) const
{
    return address_.empty() ? std::nullopt : ask(address_, sql);
}

} // namespace nettest
