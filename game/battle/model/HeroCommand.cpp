/*
 * Keeps three separate countdowns for the hero and tells the caller through a bool when one runs
 * out. The skill's cooldown adds up the frame times it is given. The other two count calls, so
 * their pace is the caller's.
 */
#include "game/battle/model/HeroCommand.h"

#include <algorithm>

void HeroCommand::start_cooldown(float seconds)
{
    // Zero or less still sets cooling_, so the next advance_cooldown() reports the skill ready.
    cooldown_ = std::max(seconds, 0.0f);
    cooled_ = 0;
    cooling_ = true;
}

bool HeroCommand::advance_cooldown(float dt)
{
    if (!cooling_) {
        return false;
    }
    cooled_ += dt;
    if (cooled_ < cooldown_) {
        return false;
    }
    cooling_ = false;
    return true;
}

float HeroCommand::cooldown_percent() const
{
    if (!cooling_ || cooldown_ <= 0) {
        return 0;
    }
    return 100.0f * (1.0f - std::clamp(cooled_ / cooldown_, 0.0f, 1.0f));
}

HeroCommand::SkillTouch HeroCommand::skill_touch(bool enabled, bool hero_can_cast, int skill_state)
{
    if (!enabled || !hero_can_cast) {
        return SkillTouch::Ignored;
    }
    return skill_state == 2 ? SkillTouch::Cast : SkillTouch::Spent;
}

bool HeroCommand::start_way_home(int seconds)
{
    if (going_home_ || seconds < 1) {
        return false;
    }
    home_seconds_ = seconds;
    // Starts on a multiple of the tick's step: 3 s gives 99, then 66, 33 and 0, and the third tick
    // ends it.
    home_percent_ = 100 - 100 % seconds;
    going_home_ = true;
    return true;
}

bool HeroCommand::way_home_tick()
{
    if (!going_home_) {
        return false;
    }
    const int step = 100 / home_seconds_;
    home_percent_ -= step;
    if (home_percent_ >= step) {
        return false;
    }
    going_home_ = false;
    return true;
}

void HeroCommand::start_death_cooldown(float seconds)
{
    dead_seconds_ = std::max(static_cast<int>(seconds), 0);
}

bool HeroCommand::death_tick()
{
    // From 3 the ticks leave 2, then 1, and the third returns true; from 0 the first one does.
    const int n = dead_seconds_ - 1;
    if (n >= 1) {
        dead_seconds_ = n;
        return false;
    }
    dead_seconds_ = 0;
    return true;
}
