#pragma once

#include <vector>

// The random routine the commander draws with: the game's clock-seeded one in a
// battle, a script in tests. Each call is one draw.
class Chance {
public:
    virtual ~Chance() = default;
    // A whole number low..high, uniformly.
    virtual int number(int low, int high) = 0;
    // One of the items, uniformly.
    virtual int pick(const std::vector<int>& items) = 0;
    // One of the items, each as likely as its weight (paired by position).
    virtual int pick_weighted(const std::vector<int>& items, const std::vector<int>& weights) = 0;
};
