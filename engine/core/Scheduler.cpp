#include "engine/core/Scheduler.h"

#include <algorithm>

namespace eng {

struct Scheduler::TargetState {
    bool paused = false;
    int users = 0;
};

struct Scheduler::Timer {
    SchedulerFunc func;
    const void* target;
    std::shared_ptr<TargetState> state;
    std::string key;
    float interval;
    float delay;
    unsigned repeat;
    unsigned timesFired = 0;
    float elapsed = 0;
    bool cancelled = false;
};

struct Scheduler::Update {
    SchedulerFunc func;
    const void* target;
    std::shared_ptr<TargetState> state;
    int priority;
    bool cancelled = false;
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

std::shared_ptr<Scheduler::TargetState> Scheduler::stateFor(const void* target, bool paused)
{
    auto& state = targets_[target];
    if (!state) {
        state = std::make_shared<TargetState>();
        state->paused = paused;
    }
    ++state->users;
    return state;
}

void Scheduler::schedule(SchedulerFunc func, const void* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key)
{
    for (auto* list : {&timers_, &addedTimers_}) {
        for (auto& t : *list) {
            if (!t->cancelled && t->target == target && t->key == key) {
                t->interval = interval;
                return;
            }
        }
    }
    auto timer = std::make_unique<Timer>(Timer{std::move(func), target, stateFor(target, paused), key,
                                               std::max(0.0f, interval), std::max(0.0f, delay), repeat});
    (updating_ ? addedTimers_ : timers_).push_back(std::move(timer));
}

void Scheduler::unschedule(const std::string& key, const void* target)
{
    for (auto* list : {&timers_, &addedTimers_}) {
        for (auto& t : *list) {
            if (!t->cancelled && t->target == target && t->key == key) {
                t->cancelled = true;
                needsCompact_ = true;
            }
        }
    }
    if (!updating_) {
        compact();
    }
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const
{
    for (const auto* list : {&timers_, &addedTimers_}) {
        for (const auto& t : *list) {
            if (!t->cancelled && t->target == target && t->key == key) {
                return true;
            }
        }
    }
    return false;
}

void Scheduler::scheduleUpdate(SchedulerFunc func, const void* target, int priority, bool paused)
{
    if (isUpdateScheduled(target)) {
        return;
    }
    auto update = std::make_unique<Update>(Update{std::move(func), target, stateFor(target, paused), priority});
    if (updating_) {
        addedUpdates_.push_back(std::move(update));
        return;
    }
    auto at = std::upper_bound(updates_.begin(), updates_.end(), priority,
                               [](int p, const std::unique_ptr<Update>& u) { return p < u->priority; });
    updates_.insert(at, std::move(update));
}

void Scheduler::unscheduleUpdate(const void* target)
{
    for (auto* list : {&updates_, &addedUpdates_}) {
        for (auto& u : *list) {
            if (!u->cancelled && u->target == target) {
                u->cancelled = true;
                needsCompact_ = true;
            }
        }
    }
    if (!updating_) {
        compact();
    }
}

bool Scheduler::isUpdateScheduled(const void* target) const
{
    for (const auto* list : {&updates_, &addedUpdates_}) {
        for (const auto& u : *list) {
            if (!u->cancelled && u->target == target) {
                return true;
            }
        }
    }
    return false;
}

void Scheduler::unscheduleAllForTarget(const void* target)
{
    for (auto* list : {&timers_, &addedTimers_}) {
        for (auto& t : *list) {
            if (t->target == target && !t->cancelled) {
                t->cancelled = true;
                needsCompact_ = true;
            }
        }
    }
    unscheduleUpdate(target);
    // A target without timers keeps no pause record; its next schedule says its own state.
    if (auto it = targets_.find(target); it != targets_.end() && it->second->users <= 0) {
        targets_.erase(it);
    }
}

void Scheduler::unscheduleAll()
{
    for (auto* list : {&timers_, &addedTimers_}) {
        for (auto& t : *list) {
            t->cancelled = true;
        }
    }
    for (auto* list : {&updates_, &addedUpdates_}) {
        for (auto& u : *list) {
            u->cancelled = true;
        }
    }
    needsCompact_ = true;
    if (!updating_) {
        compact();
    }
}

void Scheduler::pauseTarget(const void* target)
{
    targets_.try_emplace(target, std::make_shared<TargetState>()).first->second->paused = true;
}

void Scheduler::resumeTarget(const void* target)
{
    if (auto it = targets_.find(target); it != targets_.end()) {
        it->second->paused = false;
    }
}

bool Scheduler::isTargetPaused(const void* target) const
{
    auto it = targets_.find(target);
    return it != targets_.end() && it->second->paused;
}

void Scheduler::update(float dt)
{
    updating_ = true;
    // Index loops: callbacks may append to the pending lists but never to these.
    for (size_t i = 0; i < updates_.size(); ++i) {
        Update& u = *updates_[i];
        if (!u.cancelled && !u.state->paused) {
            u.func(dt);
        }
    }
    for (size_t i = 0; i < timers_.size(); ++i) {
        Timer& t = *timers_[i];
        if (t.cancelled || t.state->paused) {
            continue;
        }
        t.elapsed += dt;
        float due = t.timesFired == 0 && t.delay > 0 ? t.delay : t.interval;
        if (t.elapsed < due) {
            continue;
        }
        float fired = t.elapsed;
        t.elapsed = 0;
        ++t.timesFired;
        bool last = t.repeat != kRepeatForever && t.timesFired > t.repeat;
        if (last) {
            t.cancelled = true;
            needsCompact_ = true;
        }
        // The callback may unschedule or destroy its own target; copy what we need first.
        SchedulerFunc func = last ? std::move(t.func) : t.func;
        func(fired);
    }
    updating_ = false;

    for (auto& t : addedTimers_) {
        timers_.push_back(std::move(t));
    }
    addedTimers_.clear();
    for (auto& u : addedUpdates_) {
        auto at = std::upper_bound(updates_.begin(), updates_.end(), u->priority,
                                   [](int p, const std::unique_ptr<Update>& x) { return p < x->priority; });
        updates_.insert(at, std::move(u));
    }
    addedUpdates_.clear();
    compact();
}

void Scheduler::compact()
{
    if (!needsCompact_) {
        return;
    }
    needsCompact_ = false;
    auto release = [this](const void* target, const std::shared_ptr<TargetState>& state) {
        if (--state->users <= 0) {
            if (auto it = targets_.find(target); it != targets_.end() && it->second == state) {
                targets_.erase(it);
            }
        }
    };
    std::erase_if(timers_, [&](const std::unique_ptr<Timer>& t) {
        if (t->cancelled) {
            release(t->target, t->state);
        }
        return t->cancelled;
    });
    std::erase_if(updates_, [&](const std::unique_ptr<Update>& u) {
        if (u->cancelled) {
            release(u->target, u->state);
        }
        return u->cancelled;
    });
}

size_t Scheduler::timerCount() const
{
    size_t n = 0;
    for (const auto& t : timers_) {
        n += t->cancelled ? 0 : 1;
    }
    return n + addedTimers_.size();
}

} // namespace eng
