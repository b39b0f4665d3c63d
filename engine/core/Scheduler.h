#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <map>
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
// Work on one target costs in proportion to that target's own timers.
class Scheduler {
public:
    static constexpr unsigned kRepeatForever = UINT_MAX;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // repeat: how many times the timer fires again after its first firing.
    // Scheduling an existing key for the same target updates its interval only.
    // paused applies to a target the scheduler has no record of yet; a known
    // target keeps its own paused state.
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

    // Per-frame updates run before the timers, lowest priority first, and in
    // the order they were scheduled within one priority. One per target.
    void scheduleUpdate(SchedulerFunc func, const void* target, int priority, bool paused);
    void unscheduleUpdate(const void* target);
    [[nodiscard]] bool isUpdateScheduled(const void* target) const;

    // A per-frame update that runs after the timers, in the order scheduled: for
    // work that must see what the frame's timers did, as the actions do. One per
    // target besides its update; it waits while the target is paused.
    void scheduleLateUpdate(SchedulerFunc func, const void* target, bool paused);
    void unscheduleLateUpdate(const void* target);
    [[nodiscard]] bool isLateUpdateScheduled(const void* target) const;

    // Also forgets the target's paused state.
    void unscheduleAllForTarget(const void* target);
    void unscheduleAll();

    // A paused target keeps its timers, which wait; the state is remembered
    // even for a target with nothing scheduled yet.
    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    [[nodiscard]] bool isTargetPaused(const void* target) const;

    void update(float dt);
    // The number of the frame being run, or of the last one run: what an update
    // scheduled now waits out.
    [[nodiscard]] std::uint64_t frame() const { return frame_; }

    // Live timers (per-frame updates not included).
    [[nodiscard]] size_t timerCount() const { return timerCount_; }

private:
    struct Timer;
    struct Update;
    struct Target;
    // Pointers in firing order; removed entries leave a hole until the next compaction.
    template <typename T> struct Slots {
        std::vector<T*> items;
        size_t holes = 0;
        void add(T* item);
        void remove(T* item);
        void compact();
        [[nodiscard]] bool worthCompacting() const;
    };

    Target& targetFor(const void* target, bool paused);
    Target* find(const void* target) const;
    void removeTimer(Target& target, size_t index);
    void removeUpdate(Target& target);
    void removeLateUpdate(Target& target);
    void eraseTargetIfUnused(const void* target);
    void collect();

    std::unordered_map<const void*, std::unique_ptr<Target>> targets_;
    Slots<Timer> timers_;
    std::map<int, Slots<Update>> updates_;
    Slots<Update> lateUpdates_;
    // What callbacks removed while the frame ran; freed once it is over, since
    // the function being called may be among them.
    std::vector<std::unique_ptr<Timer>> retiredTimers_;
    std::vector<std::unique_ptr<Update>> retiredUpdates_;
    std::uint64_t frame_ = 0;
    size_t timerCount_ = 0;
    bool updating_ = false;
};

} // namespace eng
