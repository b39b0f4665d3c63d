#pragma once

#include "engine/base/Value.h"

#include <functional>
#include <string>
#include <vector>

// Stateless conversions between text, numbers and the comma- or bar-separated
// lists kept in the database and the JSON documents, plus the enemy AI's draw.
class MySelfFunction {
public:
    // "1,2,3" -> 1 2 3; one leading separator is dropped; "" -> one empty element.
    std::vector<std::string> to_vector(std::string text, const std::string& separator);
    std::vector<std::string> to_vector(const std::string& text, char separator);

    // Leading integer of the text as a text stream reads it; 0 when there is none.
    int stringToNum(const std::string& text);
    std::string ToString(int value);
    std::string ToString(double value);
    std::vector<int> change_stringVector_to_intVector(const std::vector<std::string>& texts);

    // Joins with ","; the element at replace_index is written as replacement instead.
    std::string valueVector_to_string(const eng::ValueVector& values);
    std::string valueVector_to_string(const eng::ValueVector& values, int replace_index,
                                      const std::string& replacement);
    std::string vector_to_string(const std::vector<std::string>& texts, int replace_index,
                                 const std::string& replacement);

    // "3,4,5" -> 3.0 4.0 5.0; each field's leading integer, 0 when it has none.
    eng::ValueVector string_to_valueVector(const std::string& text);

    // Reseeds from the wall clock's whole seconds on every call, so calls within
    // one second agree. mode 0: low..high. mode 1: an item, uniformly
    // (pick_mode 0) or by weights (pick_mode 1).
    int get_random_num(int mode, int low, int high, const std::vector<int>& items, int pick_mode,
                       const std::vector<int>& weights);

    // Pins the draws: seeded from seed + the whole seconds of game time instead of the wall clock,
    // so runs with the same seed draw alike (--seed). unpin_draws goes back to the clock.
    static void pin_draws(long long seed);
    static void unpin_draws();
    [[nodiscard]] static bool draws_pinned();
    // Sees the seed of every draw and may replace it (a replay records its draws and plays them back).
    static void set_draw_hook(std::function<long long(long long seed)> hook);
};
