#pragma once

#include "tools/gameserver/ServerStore.h"

#include <string>
#include <variant>
#include <vector>

namespace lbserver {

using SqlValue = std::variant<std::int64_t, std::string>;

// What a statement returned: every cell as text (NULL as ""), and how many rows it changed.
struct SqlRows {
    std::vector<std::vector<std::string>> rows;
    int changed = 0;

    [[nodiscard]] std::int64_t integer(size_t row, size_t column) const;
};

// The store's rules written once in the SQL both databases speak: statements
// use $1, $2... placeholders and every value is bound. A backend supplies the
// connection, its schema migrations and the few words where the two differ.
class SqlServerStore : public ServerStore {
public:
    [[nodiscard]] int schemaVersion() override;
    [[nodiscard]] std::string lastError() const override { return error_; }

    std::optional<int> createPlayer(const ServerRules& rules) override;
    std::optional<PlayerRow> player(int id) override;
    bool playerExists(int id) override;
    std::optional<Credentials> findAccount(const std::string& account) override;
    Registration registerAccount(int player_id, const std::string& account, const std::string& password_hash) override;
    bool nameTaken(const std::string& name, int except_id) override;
    Exchange exchange(int id, Balance pay, std::int64_t cost, Balance gain, std::int64_t amount,
                      std::int64_t cap) override;
    Contract heroContract(int id, Balance pay, std::int64_t cost, int hero, int days, int start_days) override;
    Rename rename(int id, const std::string& name, std::int64_t cost) override;
    bool setPicture(int id, int picture) override;
    bool raiseProgress(int id, int chapter, int level) override;
    std::optional<std::int64_t> topUp(int id, const std::string& offer, std::int64_t amount,
                                      std::int64_t time) override;
    std::vector<RankRow> ranking(int kind, int limit) override;
    std::optional<int> rankOf(int kind, int id) override;
    std::optional<std::int64_t> addChat(const ChatRow& row, bool delivered) override;
    std::vector<ChatRow> claimUndelivered(int to_id) override;
    bool markDelivered(std::int64_t chat_id) override;

protected:
    // Runs one statement; nothing on failure, with the reason in error_ and
    // conflict_ set when a unique key refused the row.
    virtual std::optional<SqlRows> query(const std::string& sql, const std::vector<SqlValue>& params) = 0;
    // Runs fixed statements without values (schema changes).
    virtual bool script(const std::string& sql) = 0;
    // Opens a transaction that writes.
    [[nodiscard]] virtual const char* beginWriting() const = 0;
    // Appended to a SELECT of a player's balances inside a transaction.
    [[nodiscard]] virtual const char* lockingRead() const = 0;
    // Run first in a transaction that must not overlap another of its kind
    // (names, accounts, migrations); empty where beginWriting() already serialises writers.
    [[nodiscard]] virtual const char* exclusiveLock() const = 0;

    // Brings the schema up to the last of `migrations`, each applied once in order and counted in schema_version.
    bool migrate(const std::vector<const char*>& migrations, std::string& error);

    std::string error_;
    bool conflict_ = false;

private:
    class Transaction;

    bool exec(const std::string& sql, const std::vector<SqlValue>& params = {});
    std::optional<std::int64_t> balance(int id, Balance which);
    bool addBalance(int id, Balance which, std::int64_t delta);
};

} // namespace lbserver
