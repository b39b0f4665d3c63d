#pragma once

#include "tools/gameserver/ServerRules.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lbserver {

struct PlayerRow {
    int id = 0;
    std::string account; // empty for a guest
    std::string name;
    int picture = 0;
    int frame = 0;
    std::int64_t gold = 0;
    std::int64_t rmb = 0;
    std::int64_t huoli = 0;
    int chapter = 1;
    int level = 1;

    // The name as other players see it: a default name carries the player id.
    [[nodiscard]] std::string shownName() const;
};

struct ChatRow {
    std::int64_t id = 0;
    int from_id = 0;
    int to_id = -1; // -1: the public channel
    std::string text;
    std::int64_t time = 0;
};

struct RankRow {
    int rank = 0;
    std::string name;
    int chapter = 1;
    int level = 1;
};

enum class Balance { Gold, Rmb, Huoli };

enum class Outcome { Done, NotEnough, OverCap, Taken, Failed };

// Where the server keeps players with accounts, names and balances, hero
// contracts, top-ups and chat. Every exchange is one transaction that checks
// the balance inside it, so servers sharing one database never spend the same
// premium currency twice.
class ServerStore {
public:
    static constexpr const char* kDefaultName = "user";

    virtual ~ServerStore() = default;

    // A "postgresql://" or "postgres://" address opens PostgreSQL; anything else is a SQLite file.
    static std::unique_ptr<ServerStore> open(const std::string& where, std::string& error);
    static bool isPostgresAddress(const std::string& where);

    // The newest schema this store migrated to.
    [[nodiscard]] virtual int schemaVersion() = 0;
    // The latest failure, for the log.
    [[nodiscard]] virtual std::string lastError() const = 0;

    virtual std::optional<int> createPlayer(const ServerRules& rules) = 0;
    virtual std::optional<PlayerRow> player(int id) = 0;
    virtual bool playerExists(int id) = 0;

    struct Credentials {
        int player_id = 0;
        std::string password_hash;
    };
    virtual std::optional<Credentials> findAccount(const std::string& account) = 0;
    struct Registration {
        Outcome outcome = Outcome::Failed; // Taken: the account is someone else's
        std::string name;
    };
    // Gives the player the account; a player with the default name takes the
    // account's name, or the account's name and the id when that is taken.
    virtual Registration registerAccount(int player_id, const std::string& account,
                                         const std::string& password_hash) = 0;
    virtual bool nameTaken(const std::string& name, int except_id) = 0;

    // Pays `cost` from one balance and adds `gain` to another in one transaction;
    // `cap` (>= 0) is the most the gained balance may reach.
    struct Exchange {
        Outcome outcome = Outcome::Failed;
        std::int64_t paid_balance = 0;
        std::int64_t gained_balance = 0;
    };
    virtual Exchange exchange(int id, Balance pay, std::int64_t cost, Balance gain, std::int64_t amount,
                              std::int64_t cap) = 0;

    struct Contract {
        Outcome outcome = Outcome::Failed;
        std::int64_t balance = 0;
        int days = 0;
    };
    // A hero the player never hired starts from start_days.
    virtual Contract heroContract(int id, Balance pay, std::int64_t cost, int hero, int days, int start_days = 0) = 0;

    struct Rename {
        Outcome outcome = Outcome::Failed; // Taken: another player has the name
        std::int64_t rmb = 0;
    };
    virtual Rename rename(int id, const std::string& name, std::int64_t cost) = 0;

    virtual bool setPicture(int id, int picture) = 0;
    // Moves the player's campaign progress on to (chapter, level) when that is further.
    virtual bool raiseProgress(int id, int chapter, int level) = 0;
    // Records a premium top-up and credits it; the new balance, or nothing on failure.
    virtual std::optional<std::int64_t> topUp(int id, const std::string& offer, std::int64_t amount,
                                              std::int64_t time) = 0;

    // Ranking kinds: 1 campaign progress, 2 gold, 3 premium.
    virtual std::vector<RankRow> ranking(int kind, int limit) = 0;
    virtual std::optional<int> rankOf(int kind, int id) = 0;

    virtual std::optional<std::int64_t> addChat(const ChatRow& row, bool delivered) = 0;
    // The private messages still waiting for the player, oldest first, marked
    // delivered in the same step so that no other connection takes them too.
    virtual std::vector<ChatRow> claimUndelivered(int to_id) = 0;
    virtual bool markDelivered(std::int64_t chat_id) = 0;
};

} // namespace lbserver
