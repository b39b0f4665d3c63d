#pragma once

#include "engine/base/Ref.h"
#include "engine/update/Manifest.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace eng {

// What the assets manager reports, always on the main thread.
struct AssetsManagerEvent {
    enum Code {
        ERROR_NO_LOCAL_MANIFEST = 0,
        ERROR_DOWNLOAD_MANIFEST = 1,
        ERROR_PARSE_MANIFEST = 2,
        NEW_VERSION_FOUND = 3,
        ALREADY_UP_TO_DATE = 4,
        UPDATE_PROGRESSION = 5,
        ASSET_UPDATED = 6,
        ERROR_UPDATING = 7,
        UPDATE_FINISHED = 8,
        UPDATE_FAILED = 9,
        ERROR_DECOMPRESS = 10,
    };
    int code = 0;
    std::string assetId;     // the file concerned, where there is one
    std::string message;     // why, for the errors
    float percentByFile = 0; // 0..100, of the file being loaded
    float percent = 0;       // 0..100, bytes loaded of all bytes to load
    std::string version;     // the remote manifest's version, from NEW_VERSION_FOUND on
};

// Brings the writable directory up to the newest manifest: fetches the remote
// manifest named by the local one, downloads every file whose SHA-256 differs,
// verifies each before it is used, unpacks zip archives, and moves everything
// into place only when the whole update is verified. Files verified by an
// update that then failed stay in the staging folder, so the next run does not
// download them again. The work runs on its own thread; events reach the
// listener through the Director's main-thread queue.
class AssetsManager : public Ref {
public:
    using Listener = std::function<void(const AssetsManagerEvent&)>;
    static constexpr const char* kStagingFolder = "update.staging/";
    static constexpr const char* kManifestFile = "project.manifest";

    // manifestPath is resolved through the search paths; storagePath is where
    // files and the newer manifest are written (normally the writable path).
    static RefPtr<AssetsManager> create(const std::string& manifestPath, const std::string& storagePath);
    ~AssetsManager() override;

    [[nodiscard]] bool isLocalManifestLoaded() const { return localManifest_.has_value(); }
    [[nodiscard]] const std::optional<Manifest>& getLocalManifest() const { return localManifest_; }
    [[nodiscard]] const std::string& getStoragePath() const { return storagePath_; }
    void setEventListener(Listener listener) { listener_ = std::move(listener); }

    // Starts an update unless one is running. Reads the local manifest again first.
    void update();
    [[nodiscard]] bool isUpdating() const { return updating_; }
    // Stops a running update and waits for its thread (what was verified stays staged).
    void cancel();

    // Connect and stall limits of each transfer, in seconds (tests shorten them).
    void setTimeouts(long connectSeconds, long stallSeconds);

    // The hex SHA-256 of a file, or nothing when it cannot be read.
    static std::optional<std::string> sha256OfFile(const std::string& path);

private:
    AssetsManager(std::string manifestPath, std::string storagePath);
    void loadLocalManifest();
    void run(std::optional<Manifest> local);
    void post(AssetsManagerEvent event);
    bool fetchToMemory(const std::string& url, std::string& out, std::string& error);
    // Downloads into `partPath`, resuming what is there; true when the transfer ended cleanly.
    bool fetchToFile(const std::string& url, const std::string& partPath, const ManifestAsset& asset,
                     std::uint64_t doneBefore, std::uint64_t total, std::string& error);
    bool unpack(const std::string& zipPath, const std::string& into, std::vector<std::string>& files,
                std::string& error);
    [[nodiscard]] bool insideStorage(const std::string& relative) const;

    std::string manifestPath_;
    std::string storagePath_;
    std::optional<Manifest> localManifest_;
    Listener listener_;
    std::thread worker_;
    std::atomic<bool> updating_{false};
    std::atomic<bool> cancel_{false};
    std::atomic<long> connectSeconds_{10};
    std::atomic<long> stallSeconds_{15};
    // Cleared when the manager goes, so events still queued find nobody.
    std::shared_ptr<std::atomic<bool>> alive_;
};

} // namespace eng
