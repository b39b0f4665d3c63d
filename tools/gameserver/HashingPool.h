#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace lbserver {

// A few worker threads for the slow password work, so the server's one loop
// keeps serving other clients meanwhile. Work runs on a worker; its `done`
// runs on the loop's thread when that thread calls runCompleted().
class HashingPool {
public:
    using Work = std::function<void()>;
    using Done = std::function<void()>;

    // wake is called from a worker after each finished job (the loop's wake-up).
    HashingPool(int threads, std::function<void()> wake);
    ~HashingPool(); // finishes the jobs already taken, drops the rest
    HashingPool(const HashingPool&) = delete;
    HashingPool& operator=(const HashingPool&) = delete;

    void submit(Work work, Done done);
    // Runs the `done` of every finished job, in the order they finished.
    void runCompleted();
    // Submitted and not yet completed by runCompleted().
    [[nodiscard]] int outstanding() const;

private:
    struct Job {
        Work work;
        Done done;
    };
    void workerLoop();

    std::function<void()> wake_;
    mutable std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Job> jobs_;
    std::deque<Done> finished_;
    int outstanding_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

} // namespace lbserver
