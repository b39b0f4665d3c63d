#pragma once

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

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
};

} // namespace eng
