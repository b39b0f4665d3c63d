/*
 * Collects callbacks from other threads under a mutex and runs them in posting order on whichever
 * thread calls runPending(). A separate counter tracks background work, and waiters sleep on a
 * condition variable until it drops to zero.
 */
#include "engine/base/MainThreadQueue.h"

namespace eng {

void MainThreadQueue::post(std::function<void()> task)
{
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
}

void MainThreadQueue::runPending()
{
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        // Taking the whole list lets tasks run unlocked, so a task may post() without deadlocking.
        batch.swap(tasks_);
    }
    for (auto& task : batch) {
        task();
    }
}

void MainThreadQueue::discardPending()
{
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(tasks_);
    }
    // Freed outside the lock: a task's captures may post again as they go.
}

bool MainThreadQueue::empty() const
{
    std::lock_guard lock(mutex_);
    return tasks_.empty();
}

void MainThreadQueue::beginBackgroundWork()
{
    std::lock_guard lock(mutex_);
    ++backgroundWork_;
}

void MainThreadQueue::endBackgroundWork()
{
    {
        std::lock_guard lock(mutex_);
        // A worker should post its result before this, or a waiter can wake and find the queue
        // still empty.
        --backgroundWork_;
    }
    idle_.notify_all();
}

void MainThreadQueue::waitForBackgroundWork()
{
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return backgroundWork_ <= 0; });
}

} // namespace eng
