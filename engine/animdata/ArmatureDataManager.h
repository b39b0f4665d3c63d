#pragma once

#include "engine/animdata/ArmatureData.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace eng {

class FileUtils;
class MainThreadQueue;
class Node;
class TextureCache;

// The loaded armature files and the armatures they hold, by name. Every method is
// for the main thread. Asynchronous loads read, parse and decode pictures on a small
// pool of loader threads and finish on the main thread through the main-thread
// queue, where the textures are made and the callbacks run.
class ArmatureDataManager {
public:
    // progress: the share (0..1) of the asynchronous requests of the current run that
    // have been answered, this one included.
    using LoadCallback = std::function<void(float progress)>;

    // Files are read through files and pictures land in textures; all three must outlive the manager.
    ArmatureDataManager(MainThreadQueue& mainThread, const FileUtils& files, TextureCache& textures);
    ~ArmatureDataManager();
    ArmatureDataManager(const ArmatureDataManager&) = delete;
    ArmatureDataManager& operator=(const ArmatureDataManager&) = delete;

    // Loads a file now (path relative to the search paths). True when it is loaded,
    // also when it already was; false with one log line naming the file and the fault.
    bool addArmatureFileInfo(const std::string& path);
    // Loads a file in the background. The callback runs exactly once, on the main
    // thread from the main-thread queue: when the file is loaded, when it turns out
    // missing or broken (one log line), or on the next frame when it already was
    // loaded. It never runs once cancelCallbacksFor(target) was called (a node calls it
    // when it is cleaned up or destroyed); a null target never cancels.
    void addArmatureFileInfoAsync(const std::string& path, Node* target, LoadCallback callback);
    // Forgets a file's armatures (nodes made from them keep their data). A background
    // load of it that is still running is discarded when it arrives; its callbacks still run.
    void removeArmatureFileInfo(const std::string& path);
    void cancelCallbacksFor(const Node* target);

    // Null when no loaded file holds that name.
    [[nodiscard]] std::shared_ptr<const ArmatureData> getArmatureData(const std::string& name) const;
    [[nodiscard]] bool isFileLoaded(const std::string& path) const { return files_.count(path) > 0; }
    // Asynchronous requests whose callback has not run yet (cancelled ones excluded).
    [[nodiscard]] size_t pendingRequestCount() const { return requests_.size(); }

private:
    struct Request {
        std::string path;
        const Node* target = nullptr;
        LoadCallback callback;
    };
    struct Job {
        std::string path;                     // as requested, for messages and the result
        std::string fullPath;                 // resolved on the main thread; empty when missing
        std::vector<std::string> searchPaths; // for the pictures, copied from the main thread
    };
    struct Result;
    struct InFlight {
        std::vector<std::uint64_t> requests; // in the order they were made
        bool discard = false;
    };

    void registerFile(const std::string& path, std::vector<std::shared_ptr<const ArmatureData>> armatures);
    void finishJob(const std::shared_ptr<Result>& result);
    void deliver(std::uint64_t requestId);
    void countAnswered();
    void startWorkers();
    void workerLoop();
    Result runJob(const Job& job);

    MainThreadQueue& mainThread_;
    const FileUtils& fileUtils_;
    TextureCache& textures_;

    // main thread only
    std::unordered_map<std::string, std::vector<std::string>> files_; // path -> armature names
    std::unordered_map<std::string, std::pair<std::shared_ptr<const ArmatureData>, std::string>> armatures_;
    std::map<std::uint64_t, Request> requests_;
    std::unordered_map<std::string, InFlight> inFlight_;
    std::uint64_t nextRequestId_ = 1;
    size_t runRequested_ = 0;
    size_t runAnswered_ = 0;
    bool shuttingDown_ = false;
    std::shared_ptr<int> lifeToken_; // queued main-thread work checks that the manager still exists

    // shared with the loader threads
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::unordered_set<std::string> claimedPictures_; // decoded (or being decoded) by a loader thread
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

} // namespace eng
