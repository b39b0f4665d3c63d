#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

// The battle's gold writes: one worker thread that stores gold values in the
// player row, one write at a time, in the order they were posted, each on a
// connection of its own. Values posted within a moment of each other, or while
// a write runs, are folded into the newest, so the row always ends with the
// latest gold however fast gold changes. drain() waits until every posted value has landed; the destructor
// drains and joins, so no value is lost when the battle goes.
class GoldWriter {
public:
    explicit GoldWriter(std::string db_path);
    ~GoldWriter();
    GoldWriter(const GoldWriter&) = delete;
    GoldWriter& operator=(const GoldWriter&) = delete;

    void post(int gold);
    void drain();
    // Posted values that have landed (written, failed or folded into a newer one), for tests and the log.
    [[nodiscard]] long long finished() const;

private:
    static constexpr std::chrono::milliseconds kGatherTime{100};

    void run();
    void write(int gold) const;

    std::string db_path;
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<int> pending;
    bool writing = false;
    int draining = 0; // callers waiting in drain()
    bool stopping = false;
    long long done = 0;
    std::thread worker;
};
