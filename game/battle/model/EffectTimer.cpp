/*
 * Runs each effect entry as a small state machine, one tick at a time. A waiting entry whose
 * trigger fires is activated, and from the next tick run_active() decides by duration kind when
 * its change is applied and removed. Nothing here touches the unit: the returned Step tells the
 * caller what to do, and only the entry is modified. An ended entry is spent, held, waiting again,
 * or re-armed once its unit leaves the fight.
 */
#include "game/battle/model/EffectTimer.h"

namespace EffectTimer {

namespace {

// The meaning of count depends on the duration kind: repetitions made for 0, the end second for 1,
// the hit total to reach for 2.
void activate(ActiveEffect& entry, const Timing& timing, const Holder& holder, float clock)
{
    const float s = timing.interval;
    switch (timing.duration_kind) {
    case 0:
        entry.count = 0;
        entry.next_time = s + clock;
        entry.state = kActive;
        break;
    case 1:
        // The end is cut to a whole second: interval 2.5 at clock 10.3 gives 12, so the effect
        // ends on the first tick past 12.
        entry.count = static_cast<int>(s + clock);
        // Any whole value but 100 means not applied yet; run_active() sets 100 so the change is
        // applied once.
        entry.over = 99.0f;
        entry.state = kActive;
        break;
    case 2:
        if (entry.trigger == 7) {
            // The total counts from now: 3 hits so far and times 2 make it end at 5.
            entry.count = holder.hit_times + static_cast<int>(timing.times);
            entry.state = kActive;
        }
        break;
    case 5:
        if (entry.trigger == 1 || entry.trigger == 8) {
            entry.state = kActive;
        }
        break;
    default: break; // an inert effect keeps waiting
    }
}

Step run_active(ActiveEffect& entry, const Timing& timing, const Holder& holder, float clock)
{
    Step step;
    const float s = timing.interval;
    switch (timing.duration_kind) {
    case 0: {
        const int times = static_cast<int>(timing.times);
        const bool held = holder.holds_while_fighting;
        // Checked before applying, so a unit already engaged goes to kHeld without another
        // repetition.
        if ((entry.count == 0 || entry.count < times) && held && holder.engaged) {
            entry.state = kHeld;
        } else if (entry.count == 0) {
            step.apply = true;
            entry.count = 1;
            entry.next_time = s + clock;
        } else if (entry.count < times) {
            // Due within this tick, or overdue: float steps can carry the clock from just over 0.1
            // before the repetition to exactly on it, and a window open only above 0 would then
            // never see it again.
            if (static_cast<double>(entry.next_time) - static_cast<double>(clock) < 0.1) {
                step.apply = true;
                entry.count += 1;
                // Counted from the current clock, not from the missed due time, so a late
                // repetition shifts those after it.
                entry.next_time = s + clock;
            }
        } else {
            // No removal is requested here, so the repetitions stay in effect; a held entry is
            // taken back later by the kHeld case of tick().
            entry.state = entry.trigger == 7 ? kReArm : held ? kHeld : kSpent;
        }
        break;
    }
    case 1:
        if (static_cast<int>(entry.over) != 100) {
            step.apply = true;
            entry.over = 100.0f;
        }
        // Apply and remove can fall in one step: interval 0.5 at clock 10.3 ends at 10, already
        // past on the next tick.
        if (clock > static_cast<float>(entry.count)) {
            step.remove = true;
            entry.state = entry.trigger == 7 ? kReArm : kSpent;
        }
        break;
    case 2: {
        // The holder was read before this step, so taking the mark below must also set mine, or a
        // removal in the same tick would be missed.
        bool mine = holder.this_one_in_force;
        if (!holder.effect_in_force) {
            step.take_in_force = true;
            step.apply = true;
            mine = true;
        }
        // At or past the total: two strikes can land within one tick.
        if (holder.hit_times >= entry.count) {
            // Only the entry that was applied takes its change back and frees the mark.
            if (mine) {
                step.remove = true;
                step.free_in_force = true;
            }
            entry.state = kWaiting;
        }
        break;
    }
    case 5: {
        // Without a giver (the unit's own skill) the effect stays for the unit's life.
        bool mine = holder.this_one_in_force;
        // If the giver is already dead, an entry that never took the mark is spent without
        // applying or removing anything.
        if (!holder.effect_in_force && !holder.giver_dead) {
            step.take_in_force = true;
            step.apply = true;
            mine = true;
        }
        if (holder.giver_dead) {
            if (mine) {
                step.remove = true;
                step.free_in_force = true;
            }
            entry.state = kSpent;
        }
        break;
    }
    default: break;
    }
    return step;
}

} // namespace

bool fires(const ActiveEffect& entry, const Timing& timing, const Holder& holder)
{
    const int c = static_cast<int>(timing.count_goal);
    const int over = static_cast<int>(entry.over);
    switch (entry.trigger) {
    // Compares whole parts, so 3.7 meets a goal of 3 but 4.0 no longer does.
    case 1: return over == c;
    case 2:
    case 8: return true;
    case 3:
    case 9: return holder.xiangyu_cishu == 1;
    case 4: return holder.arrived;
    case 5: return holder.hp < static_cast<int>(timing.hp_threshold);
    case 7: return holder.hit_times != 0 && over == c;
    default: return false;
    }
}

bool reads_hp(const ActiveEffect& entry)
{
    return entry.state == kWaiting && entry.trigger == 5;
}

Step tick(ActiveEffect& entry, const Timing& timing, const Holder& holder, float clock)
{
    Step step;
    switch (entry.state) {
    case kWaiting:
        if (fires(entry, timing, holder)) {
            activate(entry, timing, holder, clock);
        }
        break;
    case kActive: step = run_active(entry, timing, holder, clock); break;
    case kReArm:
        // Waiting for the fight to end, then zeroing over, makes the trigger reach its goal
        // afresh.
        if (!holder.engaged) {
            entry.over = 0;
            entry.count = 0;
            entry.next_time = 0;
            entry.state = kWaiting;
        }
        break;
    case kHeld:
        if (holder.hit_times > 1) {
            entry.state = kSpent;
            step.remove = true;
        }
        break;
    // A spent entry lands here, and no tick brings it back.
    default: break;
    }
    return step;
}

} // namespace EffectTimer
