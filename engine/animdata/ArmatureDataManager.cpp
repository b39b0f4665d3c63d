/*
 * Loads armature files at once or in the background and keeps their armatures by name. A
 * background request gets an id, and requests for a path already being read join that load. A
 * loader thread takes the job, parses the file and decodes its pictures, then posts the result to
 * the main thread, where finishJob makes textures, registers the armatures and answers the waiting
 * requests. The mutex guards the job queue, the stop flag and the set of claimed pictures; the
 * other tables belong to the main thread.
 */
#include "engine/animdata/ArmatureDataManager.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace eng {

// Filled by one loader thread and then handed whole to the main thread, so it needs no lock. The
// pictures are decoded but not yet textures.
struct ArmatureDataManager::Result {
    std::string path;
    std::vector<std::shared_ptr<const ArmatureData>> armatures;
    std::string error; // empty on success
    std::vector<std::pair<std::string, Image>> pictures;
};

namespace {

constexpr const char* kMissing = "no such file";

std::optional<std::string> readWholeFile(const std::string& fullPath)
{
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Works on the copied search paths, as it runs on a loader thread. The first folder holding the
// file wins, and folder and path are joined with no separator added.
std::optional<std::vector<unsigned char>> readPicture(const std::string& path,
                                                      const std::vector<std::string>& searchPaths)
{
    std::string full;
    if (FileUtils::isAbsolutePath(path)) {
        full = FileUtils::fileExistsAt(path) ? path : std::string();
    } else {
        for (const auto& dir : searchPaths) {
            if (FileUtils::fileExistsAt(dir + path)) {
                full = dir + path;
                break;
            }
        }
    }
    if (full.empty()) {
        return std::nullopt;
    }
    std::ifstream in(full, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

} // namespace

ArmatureDataManager::ArmatureDataManager(MainThreadQueue& mainThread, const FileUtils& files, TextureCache& textures)
    : mainThread_(mainThread), fileUtils_(files), textures_(textures), lifeToken_(std::make_shared<int>(0))
{
}

ArmatureDataManager::~ArmatureDataManager()
{
    size_t dropped = 0;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        dropped = jobs_.size();
        jobs_.clear();
    }
    // Queued jobs will not reach the endBackgroundWork call in workerLoop, so it is made here for
    // them. A job already running makes its own.
    for (size_t i = 0; i < dropped; ++i) {
        mainThread_.endBackgroundWork();
    }
    wake_.notify_all();
    // Waits for jobs in progress, which still use the mutex and other members of this object.
    for (auto& worker : workers_) {
        worker.join();
    }
    // Dropping the callbacks may destroy the nodes they hold, which call back here.
    shuttingDown_ = true;
    // Moved to a local so that requests_ is already empty while the callbacks are destroyed, which
    // happens at the end of this body with the members still alive.
    auto requests = std::move(requests_);
    requests_.clear();
}

bool ArmatureDataManager::addArmatureFileInfo(const std::string& path)
{
    if (files_.count(path)) {
        return true;
    }
    auto text = fileUtils_.readText(path);
    if (!text) {
        log("armature: cannot load \"%s\": %s", path.c_str(), kMissing);
        return false;
    }
    std::string error;
    auto armatures = ArmatureData::parseFile(*text, error);
    if (armatures.empty()) {
        log("armature: cannot load \"%s\": %s", path.c_str(), error.c_str());
        return false;
    }
    for (const auto& armature : armatures) {
        // Fetches the textures up front, so the cost falls here instead of at first use. The
        // result is ignored: a missing picture does not fail the file.
        for (const auto& picture : armature->displays()) {
            textures_.getTexture(picture);
        }
    }
    registerFile(path, std::move(armatures));
    return true;
}

void ArmatureDataManager::addArmatureFileInfoAsync(const std::string& path, Node* target, LoadCallback callback)
{
    const std::uint64_t id = nextRequestId_++;
    requests_.emplace(id, Request{path, target, std::move(callback)});
    ++runRequested_;
    // Posted instead of called directly, so the callback does not run before this function has
    // returned.
    if (files_.count(path)) {
        std::weak_ptr<int> life = lifeToken_;
        mainThread_.post([life, this, id] {
            if (life.lock()) {
                deliver(id);
            }
        });
        return;
    }
    auto [it, fresh] = inFlight_.try_emplace(path);
    it->second.requests.push_back(id);
    // A new request after removeArmatureFileInfo wants the file again, so it revives the load
    // still running.
    it->second.discard = false;
    if (!fresh) {
        return; // the file is already being read; this request waits for the same result
    }
    Job job{path, fileUtils_.fullPathForFilename(path), fileUtils_.searchPaths()};
    startWorkers();
    // Must come before the job is queued, or a quick worker could end the work before it was
    // begun.
    mainThread_.beginBackgroundWork();
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void ArmatureDataManager::removeArmatureFileInfo(const std::string& path)
{
    if (auto file = files_.find(path); file != files_.end()) {
        for (const auto& name : file->second) {
            // Another file may have replaced this armature. If A and B both hold "hero" and B was
            // loaded last, removing A leaves B's in place.
            if (auto a = armatures_.find(name); a != armatures_.end() && a->second.second == path) {
                armatures_.erase(a);
            }
        }
        files_.erase(file);
    }
    if (auto flight = inFlight_.find(path); flight != inFlight_.end()) {
        flight->second.discard = true;
    }
}

void ArmatureDataManager::cancelCallbacksFor(const Node* target)
{
    if (shuttingDown_ || !target) {
        return;
    }
    for (auto it = requests_.begin(); it != requests_.end();) {
        if (it->second.target == target) {
            it = requests_.erase(it);
            // A cancelled request counts as answered, otherwise the progress of the remaining ones
            // could not reach 1.
            countAnswered();
        } else {
            ++it;
        }
    }
}

std::shared_ptr<const ArmatureData> ArmatureDataManager::getArmatureData(const std::string& name) const
{
    auto it = armatures_.find(name);
    return it == armatures_.end() ? nullptr : it->second.first;
}

void ArmatureDataManager::registerFile(const std::string& path,
                                       std::vector<std::shared_ptr<const ArmatureData>> armatures)
{
    std::vector<std::string> names;
    for (auto& armature : armatures) {
        // Refers into the ArmatureData itself, not the pointer, so it stays valid when the pointer
        // is moved into the map below.
        const std::string& name = armature->name();
        if (auto old = armatures_.find(name); old != armatures_.end() && old->second.second != path) {
            log("armature: \"%s\" of \"%s\" replaces the one of \"%s\"", name.c_str(), path.c_str(),
                old->second.second.c_str());
        }
        names.push_back(name);
        armatures_[name] = {std::move(armature), path};
    }
    files_[path] = std::move(names);
}

void ArmatureDataManager::finishJob(const std::shared_ptr<Result>& result)
{
    auto it = inFlight_.find(result->path);
    if (it == inFlight_.end()) {
        return;
    }
    // Taken out of the table before any callback runs, so a callback asking for the same path
    // starts a new entry.
    InFlight flight = std::move(it->second);
    inFlight_.erase(it);
    // Textures come first, so that they are in the cache by the time the callbacks use the
    // armatures.
    for (auto& [picture, image] : result->pictures) {
        if (auto texture = Texture::create(std::move(image))) {
            textures_.addTexture(picture, texture);
        }
    }
    if (!result->error.empty()) {
        log("armature: cannot load \"%s\": %s", result->path.c_str(), result->error.c_str());
    } else if (!flight.discard && !files_.count(result->path)) {
        // Skipped when the file was removed during the load, or when a synchronous load has
        // registered it meanwhile.
        registerFile(result->path, std::move(result->armatures));
    }
    for (std::uint64_t id : flight.requests) {
        deliver(id);
    }
}

void ArmatureDataManager::deliver(std::uint64_t requestId)
{
    auto it = requests_.find(requestId);
    if (it == requests_.end()) {
        return; // its target went away
    }
    // The request leaves the table before its callback runs, so the callback may add or cancel
    // requests without disturbing this one.
    Request request = std::move(it->second);
    requests_.erase(it);
    // Computed before countAnswered, which may reset both counters. With 4 requested and 1
    // answered, this one reports (1 + 1) / 4 = 0.5.
    const float progress =
        runRequested_ > 0 ? static_cast<float>(runAnswered_ + 1) / static_cast<float>(runRequested_) : 1.0f;
    countAnswered();
    if (request.callback) {
        request.callback(std::min(progress, 1.0f));
    }
}

void ArmatureDataManager::countAnswered()
{
    // The last answer ends the run, so the next request starts counting from zero.
    if (++runAnswered_ >= runRequested_) {
        runAnswered_ = 0;
        runRequested_ = 0;
    }
}

void ArmatureDataManager::startWorkers()
{
    if (!workers_.empty()) {
        return;
    }
    // hardware_concurrency may return 0 when unknown. Half the cores are used, within 1 to 4: 2
    // cores give 1 thread, 6 give 3 and 16 give 4.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const unsigned count = std::clamp(cores / 2, 1u, 4u);
    for (unsigned i = 0; i < count; ++i) {
        workers_.emplace_back([this] { workerLoop(); });
    }
}

void ArmatureDataManager::workerLoop()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // Checked before the queue, so stopping wins over jobs still waiting.
            if (stopping_) {
                return;
            }
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        auto result = std::make_shared<Result>(runJob(job));
        std::weak_ptr<int> life = lifeToken_;
        // The queue may run this after the manager is gone; the weak token then fails to lock and
        // the result is dropped.
        mainThread_.post([life, this, result] {
            if (life.lock()) {
                finishJob(result);
            }
        });
        // Comes after the post, so the background work does not count as ended before its result
        // is queued.
        mainThread_.endBackgroundWork();
    }
}

ArmatureDataManager::Result ArmatureDataManager::runJob(const Job& job)
{
    Result result;
    result.path = job.path;
    auto text = job.fullPath.empty() ? std::nullopt : readWholeFile(job.fullPath);
    if (!text) {
        result.error = kMissing;
        return result;
    }
    result.armatures = ArmatureData::parseFile(*text, result.error);
    if (result.armatures.empty()) {
        return result;
    }
    for (const auto& armature : result.armatures) {
        for (const auto& picture : armature->displays()) {
            {
                std::lock_guard lock(mutex_);
                // Claimed under the lock, so two jobs sharing a picture do not both decode it. The
                // decoding itself runs unlocked.
                if (!claimedPictures_.insert(picture).second) {
                    continue; // another load decodes it
                }
            }
            Image image;
            if (auto bytes = readPicture(picture, job.searchPaths)) {
                image = Image::decode(*bytes);
            }
            if (image.empty()) {
                // Left to the texture cache, which logs the fault when the picture is used.
                std::lock_guard lock(mutex_);
                // Giving up the claim lets a later load try this picture again.
                claimedPictures_.erase(picture);
                continue;
            }
            result.pictures.emplace_back(picture, std::move(image));
        }
    }
    return result;
}

} // namespace eng
