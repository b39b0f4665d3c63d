/*
 * Keeps the chosen battle speed in the settings file and sets it on the Director. The two are
 * separate: store does not change the running battle, and apply does not save.
 */
#include "game/battle/BattleSpeed.h"

#include "engine/core/Director.h"
#include "game/data/MySelfFunction.h"
#include "game/data/ReadStaticJson.h"

namespace {
constexpr const char* kSettings = "data/gameinit.json";
constexpr const char* kKey = "battleSpeed";
} // namespace

// Out of range falls back to the slowest, not to the nearest: 4 gives 1, not 3.
int BattleSpeed::valid(int speed)
{
    return speed >= kSlowest && speed <= kFastest ? speed : kSlowest;
}

int BattleSpeed::stored()
{
    return valid(MySelfFunction().stringToNum(ReadStaticJson(kSettings).select_x_from_Json(kKey, 0)));
}

void BattleSpeed::store(int speed)
{
    ReadStaticJson(kSettings).update_x_to_Json(kKey, 0, std::to_string(valid(speed)));
}

void BattleSpeed::apply(int speed)
{
    eng::Director::getInstance().setTimeScale(valid(speed));
}

int BattleSpeed::applied()
{
    return eng::Director::getInstance().getTimeScale();
}
