#pragma once

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

using SchedulerFunc = std::function<void(float dt)>;

// Timers and per-frame updates, grouped by target (any object address; nullptr
// is the global group). A timer with interval t fires on the first frame at
// which its accumulated time reaches t and receives that accumulated time as dt.
// Scheduling and unscheduling from inside a callback is safe: additions take
// part from the next frame on, and a removed timer is never called again.
class Scheduler {
public:
    static constexpr unsigned kRepeatForever = UINT_MAX;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // repeat: how many times the timer fires again after its first firing.
    // Scheduling an existing key for the same target updates its interval only.
    void schedule(SchedulerFunc func, const void* target, float interval, unsigned repeat, float delay, bool paused,
                  const std::string& key);
    void schedule(SchedulerFunc func, const void* target, float interval, bool paused, const std::string& key)
    {
        schedule(std::move(func), target, interval, kRepeatForever, 0.0f, paused, key);
    }
    void scheduleOnce(SchedulerFunc func, const void* target, float delay, bool paused, const std::string& key)
    {
        schedule(std::move(func), target, 0.0f, 0, delay, paused, key);
    }
    void unschedule(const std::string& key, const void* target);
    [[nodiscard]] bool isScheduled(const std::string& key, const void* target) const;

    // Per-frame updates run before the timers, lowest priority first.
    void scheduleUpdate(SchedulerFunc func, const void* target, int priority, bool paused);
    void unscheduleUpdate(const void* target);
    [[nodiscard]] bool isUpdateScheduled(const void* target) const;

    void unscheduleAllForTarget(const void* target);
    void unscheduleAll();

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    [[nodiscard]] bool isTargetPaused(const void* target) const;

    void update(float dt);

    [[nodiscard]] size_t timerCount() const;

private:
    struct TargetState;
    struct Timer;
    struct Update;

    std::shared_ptr<TargetState> stateFor(const void* target, bool paused);
    void compact();

    std::unordered_map<const void*, std::shared_ptr<TargetState>> targets_;
    std::vector<std::unique_ptr<Timer>> timers_;
    std::vector<std::unique_ptr<Timer>> addedTimers_;
    std::vector<std::unique_ptr<Update>> updates_;
    std::vector<std::unique_ptr<Update>> addedUpdates_;
    bool updating_ = false;
    bool needsCompact_ = false;
};

} // namespace eng
