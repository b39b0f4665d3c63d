#pragma once

#include <optional>
#include <string>
#include <vector>

namespace lbserver {

// One premium top-up offer of the shop list (request type 12).
struct Offer {
    std::string key;
    std::string picture; // the shop shows "ui/yuanbao_" + picture + ".png"
    int amount = 0;      // premium currency credited
    std::string price;   // what it costs in the store, shown before the amount
};

// Prices and starting balances. Keys are those of the game's data/gameinit.json
// so that one file can serve both, and the built-in values are the game's own
// (its shipped prices, the balances of a new player's row), so that a new
// player and the server agree; see docs/network.md.
struct ServerRules {
    int rmbPreOneGolds = 10; // premium per gold unit
    int oneGolds = 10000;    // gold per unit
    int rmbPreOneHuoli = 10; // premium per stamina unit
    int oneHuoli = 60;       // stamina per unit
    int maxHuoli = 999;      // stamina above this cannot be bought
    int goldsPreday = 2000;  // hero contract, gold per day
    int rmbPreday = 5;       // hero contract, premium per day
    int renameRmb = 10;      // premium for a name change
    int maxPurchaseUnits = 10000;
    int startGold = 999999;
    int startRmb = 51;
    int startHuoli = 120;
    // Contract days a new player's heroes already have, by hero index.
    std::vector<int> startHeroDays{7, 7, 7};
    // A name holding one of these (in any case) is refused as not allowed.
    std::vector<std::string> bannedNameWords{"admin", "moderator", "gamemaster"};
    std::vector<std::string> rankingTitles{"Campaign", "Gold", "Premium"};
    std::vector<Offer> offers{
        {"0", "1", 60, "$0.99"}, {"1", "2", 300, "$4.99"}, {"2", "3", 680, "$9.99"}, {"3", "4", 1280, "$19.99"}};

    // Built-in values overridden by the members present in the JSON text.
    static std::optional<ServerRules> fromJson(const std::string& text, std::string& error);
    static std::optional<ServerRules> load(const std::string& path, std::string& error);
};

} // namespace lbserver
