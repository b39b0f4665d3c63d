#pragma once

#include <string>
#include <vector>

// The player-facing texts of "txt.json" by number, and filling them in. The table is
// read once per game (a new Director reads it afresh).
class GameText {
public:
    static constexpr const char* kFile = "txt.json";
    // Text n; "" when the table has none.
    static std::string get(int n);
    // The text with its %d and %s replaced by the values in order. The text is data and never used
    // as a format, and a filled value is not searched again.
    static std::string fill_in(std::string text, const std::vector<std::string>& values);
    // Text n filled in.
    static std::string filled(int n, const std::vector<std::string>& values) { return fill_in(get(n), values); }
};
