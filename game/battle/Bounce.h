#pragma once

#include "engine/base/Ref.h"

#include <string>
#include <vector>

// A level's rewards, from "guanka/bounce" + chapter + "-" + level + ".json".
class Bounce : public eng::Ref {
public:
    // Types: 0 gold, 1 premium currency, 2 stamina, 3 stone, 4 item, 5 unit.
    struct Reward {
        int type = 0;
        int id = 0;
        int num = 0;
        std::string picture;
    };

    static eng::RefPtr<Bounce> create(int zhangjie, int guanka);

    void create_Bounce();
    [[nodiscard]] std::vector<Reward> get_reward_vector() const { return rewards; }
    [[nodiscard]] std::string get_path() const;

private:
    int zhangjie = 0;
    int guanka = 0;
    std::vector<Reward> rewards;
};
