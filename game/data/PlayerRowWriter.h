#pragma once

#include <string>
#include <variant>
#include <vector>

// Writes what the server confirmed (balances, hero days, name, avatar) to the
// player's row, all columns of one change in one transaction, so that a
// restart shows what the player paid for.
class PlayerRowWriter {
public:
    using Value = std::variant<long long, std::string>;
    struct Column {
        std::string name;
        Value value;
    };

    // Sets every column on row 1 of table user in the database at db_path,
    // all of them or none. Unknown columns are refused. False on failure (logged).
    static bool write(const std::string& db_path, const std::vector<Column>& columns);
    // The same on the game's own database in the writable directory.
    static bool write(const std::vector<Column>& columns);
};
