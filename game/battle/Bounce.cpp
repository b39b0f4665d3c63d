/*
 * Lists the rewards of one level from its bounce file, each with its type, id, number and picture.
 * create only notes the level; create_Bounce reads the file and fills the list.
 */
#include "game/battle/Bounce.h"

#include "game/battle/GuanKaSoldGo.h"
#include "game/units/BattleJson.h"

eng::RefPtr<Bounce> Bounce::create(int chapter, int level)
{
    eng::RefPtr<Bounce> bounce(new Bounce());
    bounce->zhangjie = chapter;
    bounce->guanka = level;
    return bounce;
}

std::string Bounce::get_path() const
{
    return "guanka/bounce" + std::to_string(zhangjie) + "-" + std::to_string(guanka) + ".json";
}

void Bounce::create_Bounce()
{
    // Emptied first, so a second call does not double the list and an unreadable file leaves none.
    rewards.clear();
    Json::Value root;
    if (!BattleJson::load(get_path(), root)) {
        return;
    }
    const eng::ValueVector types = GuanKaSoldGo::split_ints(BattleJson::textOf(root, "type"));
    const eng::ValueVector ids = GuanKaSoldGo::split_ints(BattleJson::textOf(root, "id"));
    const eng::ValueVector nums = GuanKaSoldGo::split_ints(BattleJson::textOf(root, "num"));
    // The three lists run in parallel, and the shortest sets how many rewards there are.
    for (size_t k = 0; k < types.size() && k < ids.size() && k < nums.size(); ++k) {
        Reward reward{types[k].asInt(), ids[k].asInt(), nums[k].asInt(), {}};
        if (reward.num == -1) {
            continue;
        }
        if (reward.type == 5) {
            // Ids from 20 go in groups of five, each group ten numbers further: 20 gives 110, and
            // 27 gives 10 + 110 + 2 = 122.
            const int n = ((reward.id - 20) / 5) * 10 + 110 + ((reward.id - 20) % 5);
            reward.picture = "png/SoldOpt" + std::to_string(n) + ".png";
        } else if (reward.type == 4) {
            Json::Value item;
            // If the item's file cannot be read, IconPre reads as 0 and the picture is
            // item/img_0.png.
            BattleJson::load("item/item_" + std::to_string(reward.id) + ".json", item);
            reward.picture = "item/img_" + std::to_string(BattleJson::intOf(item, "IconPre")) + ".png";
        } else {
            reward.picture = "item/res" + std::to_string(reward.type) + ".png";
        }
        rewards.push_back(reward);
    }
}
