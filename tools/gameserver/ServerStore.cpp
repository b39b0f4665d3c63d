/*
 * Picks the database back end from the address text, opens it and passes ownership to the caller;
 * a failed open destroys the store and returns null.
 */
#include "tools/gameserver/ServerStore.h"

#include "tools/gameserver/PostgresServerStore.h"
#include "tools/gameserver/SqliteServerStore.h"

namespace lbserver {

bool ServerStore::isPostgresAddress(const std::string& where)
{
    // Position 0 limits rfind to the prefix, so "postgres.db" is a SQLite file.
    return where.rfind("postgresql://", 0) == 0 || where.rfind("postgres://", 0) == 0;
}

std::unique_ptr<ServerStore> ServerStore::open(const std::string& where, std::string& error)
{
    if (isPostgresAddress(where)) {
        auto store = std::make_unique<PostgresServerStore>();
        return store->open(where, error) ? std::move(store) : nullptr;
    }
    auto store = std::make_unique<SqliteServerStore>();
    return store->open(where, error) ? std::move(store) : nullptr;
}

} // namespace lbserver
