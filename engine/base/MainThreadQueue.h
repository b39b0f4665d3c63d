#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace eng {

// Worker threads hand results to the main thread through this queue; the
// Director runs what was queued at the start of each frame.
class MainThreadQueue {
public:
    void post(std::function<void()> task);
    // Runs every task queued so far; tasks queued while running wait for the next call.
    void runPending();
    // Drops what is queued without running it (for a shutdown).
    void discardPending();
    [[nodiscard]] bool empty() const;

    // Background work that will post here counts itself in and out, so that a
    // fixed-step headless run can wait for it: there, game time passes far
    // faster than the workers run, and a frame must not outrun their results.
    void beginBackgroundWork();
    void endBackgroundWork();
    void waitForBackgroundWork();

private:
    mutable std::mutex mutex_;
    std::condition_variable idle_;
    int backgroundWork_ = 0;
    std::vector<std::function<void()>> tasks_;
};

} // namespace eng
