/*
 * Moves jobs through two queues: submit() fills jobs_, a worker runs the work, and the job's done
 * callback then waits in finished_ until runCompleted() takes it. One mutex guards both queues,
 * the count and the stop flag, and is released while work or done runs.
 */
#include "tools/gameserver/HashingPool.h"

#include <utility>

namespace lbserver {

HashingPool::HashingPool(int threads, std::function<void()> wake) : wake_(std::move(wake))
{
    for (int n = 0; n < threads; ++n) {
        workers_.emplace_back([this] { workerLoop(); });
    }
}

HashingPool::~HashingPool()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // A job dropped here runs neither its work nor its done.
        jobs_.clear();
    }
    ready_.notify_all();
    for (auto& worker : workers_) {
        worker.join();
    }
}

void HashingPool::submit(Work work, Done done)
{
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back({std::move(work), std::move(done)});
        ++outstanding_;
    }
    ready_.notify_one();
}

void HashingPool::workerLoop()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) {
                return;
            }
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job.work();
        {
            std::lock_guard lock(mutex_);
            // Queued before the wake, so the woken loop finds it.
            finished_.push_back(std::move(job.done));
        }
        if (wake_) {
            wake_();
        }
    }
}

void HashingPool::runCompleted()
{
    std::deque<Done> finished;
    {
        std::lock_guard lock(mutex_);
        // Swapping takes the whole batch at once, so a done may call submit() without locking
        // mutex_ twice.
        finished.swap(finished_);
        outstanding_ -= static_cast<int>(finished.size());
    }
    for (auto& done : finished) {
        done();
    }
}

int HashingPool::outstanding() const
{
    std::lock_guard lock(mutex_);
    return outstanding_;
}

} // namespace lbserver
