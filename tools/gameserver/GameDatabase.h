#pragma once

#include "tools/gameserver/ServerRules.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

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

enum class Outcome { Done, NotEnough, OverCap, Failed };

// The server's own SQLite store: players with accounts, names and balances,
// hero contracts, top-ups and chat. Every value goes in as a bound parameter.
class GameDatabase {
public:
    static constexpr const char* kDefaultName = "user";

    GameDatabase() = default;
    ~GameDatabase();
    GameDatabase(const GameDatabase&) = delete;
    GameDatabase& operator=(const GameDatabase&) = delete;

    bool open(const std::string& path, std::string& error);
    void close();

    std::optional<int> createPlayer(const ServerRules& rules);
    std::optional<PlayerRow> player(int id);
    bool playerExists(int id);

    struct Credentials {
        int player_id = 0;
        std::string password_hash;
    };
    std::optional<Credentials> findAccount(const std::string& account);
    bool setAccount(int player_id, const std::string& account, const std::string& password_hash,
                    const std::string& name);
    bool nameTaken(const std::string& name, int except_id);

    // Pays `cost` from one balance and adds `gain` to another in one transaction;
    // `cap` (>= 0) is the most the gained balance may reach.
    struct Exchange {
        Outcome outcome = Outcome::Failed;
        std::int64_t paid_balance = 0;
        std::int64_t gained_balance = 0;
    };
    Exchange exchange(int id, Balance pay, std::int64_t cost, Balance gain, std::int64_t amount, std::int64_t cap);

    struct Contract {
        Outcome outcome = Outcome::Failed;
        std::int64_t balance = 0;
        int days = 0;
    };
    // A hero the player never hired starts from start_days.
    Contract heroContract(int id, Balance pay, std::int64_t cost, int hero, int days, int start_days = 0);

    struct Rename {
        Outcome outcome = Outcome::Failed;
        std::int64_t rmb = 0;
    };
    Rename rename(int id, const std::string& name, std::int64_t cost);

    bool setPicture(int id, int picture);
    // Moves the player's campaign progress on to (chapter, level) when that is further.
    bool raiseProgress(int id, int chapter, int level);
    // Records a premium top-up and credits it; the new balance, or nothing on failure.
    std::optional<std::int64_t> topUp(int id, const std::string& offer, std::int64_t amount, std::int64_t time);

    // Ranking kinds: 1 campaign progress, 2 gold, 3 premium.
    std::vector<RankRow> ranking(int kind, int limit);
    std::optional<int> rankOf(int kind, int id);

    std::optional<std::int64_t> addChat(const ChatRow& row, bool delivered);
    std::vector<ChatRow> undeliveredFor(int to_id);
    bool markDelivered(std::int64_t chat_id);
    std::vector<ChatRow> chatHistory(int limit);

private:
    bool exec(const char* sql);
    bool begin();
    bool commit();
    void rollback();
    std::optional<std::int64_t> balance(int id, Balance which);
    bool addBalance(int id, Balance which, std::int64_t delta);

    sqlite3* db_ = nullptr;
};

} // namespace lbserver
