#pragma once

// One effect a unit carries, as the effect timer moves it through its states:
// its trigger, the counter or interval it checks ("over-param"), its state, the
// repetitions made or the time it ends ("count or time"), when it repeats next, and
// which unit gave it (-1: its own).
struct ActiveEffect {
    int trigger = 0;
    float over = 0;
    int state = 0;
    int count = 0;
    float next_time = 0;
    int giver = -1;
};
