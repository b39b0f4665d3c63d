/*
 * Runs callbacks once a frame in three passes: updates by priority, then timers, then late
 * updates. Each target's record owns its entries, while the firing lists hold raw pointers to them
 * in the order they were added. Removing an entry empties its list slot and moves its ownership to
 * a retired list, so a running callback and the loop's indices stay valid. Compacting the lists
 * and freeing retired entries wait until no frame is running. The unschedule calls therefore end
 * with collect(), and update() does the same work after its last pass.
 */
#include "engine/core/Scheduler.h"

#include "engine/base/Log.h"

#include <algorithm>

namespace eng {

// elapsed counts from the last firing, or from scheduling, and stands still while the owner is
// paused. slot is the timer's index in timers_.items, which spares removal a search.
struct Scheduler::Timer {
    SchedulerFunc func;
    Target* owner;
    std::string key;
    float interval;
    float delay;
    unsigned repeat;
    unsigned timesFired = 0;
    float elapsed = 0;
    size_t slot = 0;
};

// Serves for both kinds of per-frame update; a late one is stored with priority 0 and is not
// sorted by it.
struct Scheduler::Update {
    SchedulerFunc func;
    Target* owner;
    int priority;
    // The frame it was scheduled in; it first runs in the frame after.
    std::uint64_t since;
    size_t slot = 0;
};

// Sole owner of its live entries. They point back here through owner, so the record is allocated
// on its own and keeps its address when targets_ rehashes.
struct Scheduler::Target {
    const void* address;
    bool paused;
    std::vector<std::unique_ptr<Timer>> timers;
    std::unique_ptr<Update> update;
    std::unique_ptr<Update> lateUpdate;
};

template <typename T> void Scheduler::Slots<T>::add(T* item)
{
    item->slot = items.size();
    items.push_back(item);
}

template <typename T> void Scheduler::Slots<T>::remove(T* item)
{
    // Emptying the slot instead of erasing it leaves the other entries' slots, and the index of a
    // running loop, correct.
    items[item->slot] = nullptr;
    ++holes;
}

// With 10 entries, 4 holes wait (8 < 10) and 5 are enough. Without the first test an empty list
// would qualify, since 0 >= 0.
template <typename T> bool Scheduler::Slots<T>::worthCompacting() const
{
    // At least half holes: each compaction is paid for by the removals before it.
    return holes > 0 && holes * 2 >= items.size();
}

template <typename T> void Scheduler::Slots<T>::compact()
{
    // kept never passes the read position, so entries can move down in place. Order is preserved
    // and each slot is rewritten to match: [A, null, C] becomes [A, C], with C now at slot 1.
    size_t kept = 0;
    for (T* item : items) {
        if (item) {
            item->slot = kept;
            items[kept++] = item;
        }
    }
    items.resize(kept);
    holes = 0;
}

Scheduler::Scheduler() = default;

Scheduler::~Scheduler()
{
    unscheduleAll();
}

Scheduler::Target* Scheduler::find(const void* target) const
{
    auto it = targets_.find(target);
    return it == targets_.end() ? nullptr : it->second.get();
}

Scheduler::Target& Scheduler::targetFor(const void* target, bool paused)
{
    // The lookup inserts a null pointer for an unknown target, so null here means a new record
    // that must be filled in.
    auto& slot = targets_[target];
    if (!slot) {
        slot = std::make_unique<Target>(Target{target, paused, {}, {}, {}});
    }
    return *slot;
}

// The target's last timer fills the gap, so indices into target.timers change; firing order does
// not, as it comes from timers_. The callback is only retired here, and the caller frees it with
// collect() once its own bookkeeping is done.
void Scheduler::removeTimer(Target& target, size_t index)
{
    std::unique_ptr<Timer> timer = std::move(target.timers[index]);
    target.timers[index] = std::move(target.timers.back());
    target.timers.pop_back();
    timers_.remove(timer.get());
    --timerCount_;
    if (!updating_ && timers_.worthCompacting()) {
        timers_.compact();
    }
    retiredTimers_.push_back(std::move(timer));
}

// Needs target.update to be set. Its bucket then exists, because a bucket is erased only when it
// has no entries left.
void Scheduler::removeUpdate(Target& target)
{
    std::unique_ptr<Update> update = std::move(target.update);
    auto bucket = updates_.find(update->priority);
    bucket->second.remove(update.get());
    if (!updating_ && bucket->second.worthCompacting()) {
        bucket->second.compact();
        if (bucket->second.items.empty()) {
            updates_.erase(bucket);
        }
    }
    retiredUpdates_.push_back(std::move(update));
}

void Scheduler::removeLateUpdate(Target& target)
{
    std::unique_ptr<Update> update = std::move(target.lateUpdate);
    lateUpdates_.remove(update.get());
    if (!updating_ && lateUpdates_.worthCompacting()) {
        lateUpdates_.compact();
    }
    retiredUpdates_.push_back(std::move(update));
}

void Scheduler::eraseTargetIfUnused(const void* target)
{
    auto it = targets_.find(target);
    // A paused record stays even when empty, being the only memory of the pause. References to the
    // Target may be dead after this call.
    if (it != targets_.end() && it->second->timers.empty() && !it->second->update && !it->second->lateUpdate &&
        !it->second->paused) {
        targets_.erase(it);
    }
}

void Scheduler::collect()
{
    if (updating_) {
        return;
    }
    // Freeing a callback can free what it captured, and that may call back in
    // here: everything above is consistent by now, and the lists are swapped out.
    auto timers = std::move(retiredTimers_);
    retiredTimers_.clear();
    auto updates = std::move(retiredUpdates_);
    retiredUpdates_.clear();
}

void Scheduler::schedule(SchedulerFunc func, const void* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key)
{
    if (!func) {
        log("scheduler: timer \"%s\" has no function", key.c_str());
        return;
    }
    Target& owner = targetFor(target, paused);
    for (auto& timer : owner.timers) {
        // The new function, repeat and delay are dropped, and elapsed is kept: a timer with 0.4 s
        // gathered and no delay pending fires on its next step if its interval is cut from 1 to
        // 0.3.
        if (timer->key == key) {
            timer->interval = std::max(0.0f, interval);
            return;
        }
    }
    auto timer = std::make_unique<Timer>(
        Timer{std::move(func), &owner, key, std::max(0.0f, interval), std::max(0.0f, delay), repeat});
    timers_.add(timer.get());
    owner.timers.push_back(std::move(timer));
    ++timerCount_;
}

void Scheduler::unschedule(const std::string& key, const void* target)
{
    Target* owner = find(target);
    if (!owner) {
        return;
    }
    for (size_t i = 0; i < owner->timers.size(); ++i) {
        if (owner->timers[i]->key == key) {
            removeTimer(*owner, i);
            break;
        }
    }
    eraseTargetIfUnused(target);
    collect();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const
{
    const Target* owner = find(target);
    return owner && std::any_of(owner->timers.begin(), owner->timers.end(),
                                [&](const std::unique_ptr<Timer>& t) { return t->key == key; });
}

void Scheduler::scheduleUpdate(SchedulerFunc func, const void* target, int priority, bool paused)
{
    if (!func) {
        log("scheduler: per-frame update has no function");
        return;
    }
    Target& owner = targetFor(target, paused);
    if (owner.update) {
        return;
    }
    // The frame stamp delays the first run: scheduled during frame 8, it sits out 8 and runs in 9;
    // scheduled between frames 7 and 8, it is stamped 7 and runs in 8.
    owner.update = std::make_unique<Update>(Update{std::move(func), &owner, priority, frame_});
    updates_[priority].add(owner.update.get());
}

void Scheduler::unscheduleUpdate(const void* target)
{
    Target* owner = find(target);
    if (!owner || !owner->update) {
        return;
    }
    removeUpdate(*owner);
    eraseTargetIfUnused(target);
    collect();
}

bool Scheduler::isUpdateScheduled(const void* target) const
{
    const Target* owner = find(target);
    return owner && owner->update;
}

void Scheduler::scheduleLateUpdate(SchedulerFunc func, const void* target, bool paused)
{
    if (!func) {
        log("scheduler: late per-frame update has no function");
        return;
    }
    Target& owner = targetFor(target, paused);
    if (owner.lateUpdate) {
        return;
    }
    owner.lateUpdate = std::make_unique<Update>(Update{std::move(func), &owner, 0, frame_});
    lateUpdates_.add(owner.lateUpdate.get());
}

void Scheduler::unscheduleLateUpdate(const void* target)
{
    Target* owner = find(target);
    if (!owner || !owner->lateUpdate) {
        return;
    }
    removeLateUpdate(*owner);
    eraseTargetIfUnused(target);
    collect();
}

bool Scheduler::isLateUpdateScheduled(const void* target) const
{
    const Target* owner = find(target);
    return owner && owner->lateUpdate;
}

void Scheduler::unscheduleAllForTarget(const void* target)
{
    auto it = targets_.find(target);
    if (it == targets_.end()) {
        return;
    }
    Target& owner = *it->second;
    while (!owner.timers.empty()) {
        removeTimer(owner, owner.timers.size() - 1);
    }
    if (owner.update) {
        removeUpdate(owner);
    }
    if (owner.lateUpdate) {
        removeLateUpdate(owner);
    }
    // The record goes before collect(), so a captured object that calls back in while being freed
    // finds this target already gone.
    targets_.erase(it);
    collect();
}

void Scheduler::unscheduleAll()
{
    // Detaching the whole map also forgets every remembered pause.
    auto all = std::move(targets_);
    targets_.clear();
    for (auto& [address, owner] : all) {
        while (!owner->timers.empty()) {
            removeTimer(*owner, owner->timers.size() - 1);
        }
        if (owner->update) {
            removeUpdate(*owner);
        }
        if (owner->lateUpdate) {
            removeLateUpdate(*owner);
        }
    }
    all.clear();
    collect();
}

void Scheduler::pauseTarget(const void* target)
{
    targetFor(target, true).paused = true;
}

void Scheduler::resumeTarget(const void* target)
{
    if (Target* owner = find(target)) {
        owner->paused = false;
        // Drops a record that existed only to remember the pause.
        eraseTargetIfUnused(target);
    }
}

bool Scheduler::isTargetPaused(const void* target) const
{
    const Target* owner = find(target);
    return owner && owner->paused;
}

void Scheduler::update(float dt)
{
    if (updating_) {
        log("scheduler: update() called from inside a callback; ignored");
        return;
    }
    updating_ = true;
    ++frame_;

    // Callbacks may add to these lists (the vectors may move, hence indices) but
    // nothing is compacted or erased until the frame is over.
    for (auto& [priority, bucket] : updates_) {
        for (size_t i = 0; i < bucket.items.size(); ++i) {
            Update* u = bucket.items[i];
            // A count taken up front would not be enough here: a callback can add a bucket of a
            // later priority that this walk still reaches. Comparing since covers that case too.
            // Null marks an entry already removed.
            if (u && u->since != frame_ && !u->owner->paused) {
                u->func(dt);
            }
        }
    }

    // Timers added from here on sit past `count` and wait for the next frame.
    const size_t count = timers_.items.size();
    for (size_t i = 0; i < count; ++i) {
        Timer* t = timers_.items[i];
        if (!t || t->owner->paused) {
            continue;
        }
        t->elapsed += dt;
        // A delay replaces the first interval instead of adding to it: delay 2 and interval 0.5
        // fire at about 2, 2.5 and 3 seconds.
        const float due = t->timesFired == 0 && t->delay > 0 ? t->delay : t->interval;
        if (t->elapsed < due) {
            continue;
        }
        // Overshoot is reported, not carried over: interval 0.5 with frames of 0.2 fires on the
        // third frame with about 0.6, then counts from 0 again. A single 2-second frame fires it
        // once, not four times.
        const float fired = t->elapsed;
        t->elapsed = 0;
        ++t->timesFired;
        // repeat 0 ends the timer on its first firing (1 > 0), repeat 2 on its third (3 > 2).
        if (t->repeat != kRepeatForever && t->timesFired > t->repeat) {
            // Done before the call, so the callback may schedule the same key again.
            Target& owner = *t->owner;
            auto at = std::find_if(owner.timers.begin(), owner.timers.end(),
                                   [t](const std::unique_ptr<Timer>& x) { return x.get() == t; });
            removeTimer(owner, static_cast<size_t>(at - owner.timers.begin()));
            // This may destroy the Target, so t->owner must not be read past this point.
            eraseTargetIfUnused(owner.address);
        }
        // Still alive even if removed: removed timers are freed after the frame.
        t->func(fired);
    }

    for (size_t i = 0; i < lateUpdates_.items.size(); ++i) {
        Update* u = lateUpdates_.items[i];
        if (u && u->since != frame_ && !u->owner->paused) {
            u->func(dt);
        }
    }

    // Must be cleared before collect(), which returns at once while it is set.
    updating_ = false;
    if (lateUpdates_.worthCompacting()) {
        lateUpdates_.compact();
    }
    if (timers_.worthCompacting()) {
        timers_.compact();
    }
    for (auto it = updates_.begin(); it != updates_.end();) {
        if (it->second.worthCompacting()) {
            it->second.compact();
        }
        // Holes count as items, so a bucket tests empty only after compaction has dropped them.
        it = it->second.items.empty() ? updates_.erase(it) : std::next(it);
    }
    collect();
}

} // namespace eng
