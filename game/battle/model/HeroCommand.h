#pragma once

#include <algorithm>

// The player's command of the hero as numbers: the skill's cooldown, what a touch of
// the skill button does, the way home's countdown and the death cooldown. The scene
// keeps the button flags and the skill's state where the design puts them and runs
// these clocks from its own: the frame for the cooldown, 1 s timers for the others.
class HeroCommand {
public:
    // --- the skill's cooldown
    void start_cooldown(float seconds);
    // Adds a frame's time; true once, the frame the skill becomes ready.
    bool advance_cooldown(float dt);
    [[nodiscard]] bool cooling_down() const { return cooling_; }
    // What is left of it, 100 at the start and 0 when it is ready.
    [[nodiscard]] float cooldown_percent() const;
    // Seconds left of it, 0 when it is ready.
    [[nodiscard]] float cooldown_left() const { return cooling_ ? std::max(cooldown_ - cooled_, 0.0f) : 0.0f; }

    // What a touch of the skill button does.
    enum class SkillTouch {
        Ignored, // the button is not armed, or nobody can cast: nothing changes
        Spent,   // armed but the skill is not ready: the touch uses up the arming
        Cast,    // the skill goes off: the button and the way home are disarmed, the cooldown is due again
    };
    static SkillTouch skill_touch(bool enabled, bool hero_can_cast, int skill_state);

    // --- the way home
    // Starts the countdown; false when one runs already.
    bool start_way_home(int seconds);
    // One 1 s tick; true when the hero leaves.
    bool way_home_tick();
    void stop_way_home() { going_home_ = false; }
    [[nodiscard]] bool going_home() const { return going_home_; }
    [[nodiscard]] int way_home_percent() const { return home_percent_; }

    // --- the death cooldown
    // Starts it with the hero's death cooldown in seconds; the whole seconds count.
    void start_death_cooldown(float seconds);
    // One 1 s tick; true when it is over and the hero may come again.
    bool death_tick();
    [[nodiscard]] int dead_seconds() const { return dead_seconds_; }

private:
    float cooldown_ = 0;
    float cooled_ = 0;
    bool cooling_ = false;
    int home_seconds_ = 3;
    int home_percent_ = 0;
    bool going_home_ = false;
    int dead_seconds_ = 0;
};
