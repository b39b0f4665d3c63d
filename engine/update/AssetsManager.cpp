/*
 * Brings a storage folder to the version that a remote manifest describes. update() rereads the
 * local manifest and starts a worker thread on run(), which fetches the remote manifest, compares
 * the two and downloads what differs into a staging folder. Files are checked by size and SHA-256
 * there, archives are unpacked beside them, and then everything is renamed into place, with the
 * new manifest written last. The worker reports through post(), which hands events to the main
 * thread queue. The worker and the owning thread share the flags cancel_ and updating_, and alive_
 * keeps queued events from reaching a destroyed manager.
 */
#include "engine/update/AssetsManager.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"

#include <curl/curl.h>
#include <openssl/evp.h>
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace eng {

namespace fs = std::filesystem;

namespace {

// Upper limit for a manifest, which is collected in memory: 4194304 bytes. The error text in
// fetchToMemory() repeats this number in words, so change both.
constexpr size_t kMaxManifestBytes = 4 * 1024 * 1024;

// The library's global setup must run once per process, however many managers are created. The
// constructor calls this, so it is done before a worker thread uses curl.
void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// High four bits first, in lower case: the byte 0xAB becomes "ab". run() compares hashes as plain
// strings, so the case of the letters matters.
std::string hex(const unsigned char* bytes, unsigned length)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned i = 0; i < length; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

// A missing or unreadable file counts as 0 bytes, which makes fetchToFile() start it from the
// beginning.
std::uint64_t fileSize(const std::string& path)
{
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    return ec ? 0 : static_cast<std::uint64_t>(size);
}

// Folders that already exist are no error, so this can be called for each file.
bool makeParent(const std::string& path)
{
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    return !ec;
}

// Each segment of a relative path escaped for a URL.
std::string urlPath(CURL* curl, const std::string& path)
{
    // Slashes have to survive as separators, so the text between them is escaped piece by piece:
    // "img/a b.png" becomes "img/a%20b.png". Escaping the whole path at once would turn each slash
    // into %2F.
    std::string out;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        const std::string segment = path.substr(start, end - start);
        char* escaped = curl_easy_escape(curl, segment.c_str(), static_cast<int>(segment.size()));
        out += escaped ? escaped : "";
        curl_free(escaped);
        if (end < path.size()) {
            out += '/';
        }
        start = end + 1;
    }
    return out;
}

// The flag records why the write callback stopped, since curl itself only reports a general write
// error.
struct MemorySink {
    std::string* out;
    bool tooBig = false;
};

// Returning fewer bytes than were offered makes curl abort the transfer. The size is tested before
// appending, so the string never grows past the limit, even when the server announces no length.
size_t writeToMemory(char* data, size_t size, size_t count, void* user)
{
    auto* sink = static_cast<MemorySink*>(user);
    if (sink->out->size() + size * count > kMaxManifestBytes) {
        sink->tooBig = true;
        return 0;
    }
    sink->out->append(data, size * count);
    return size * count;
}

// The file stays owned by fetchToFile(), which opens and closes it; the write callback only
// appends and counts.
struct FileSink {
    std::FILE* file = nullptr;
    std::uint64_t written = 0; // bytes in the file, resumed ones included
    std::uint64_t expected = 0;
    bool tooBig = false;
};

// Checks the running total before writing, so a file on disk never exceeds the size in the
// manifest. With 1000 expected and 900 written, a block of 200 is refused whole.
size_t writeToFile(char* data, size_t size, size_t count, void* user)
{
    auto* sink = static_cast<FileSink*>(user);
    const size_t bytes = size * count;
    if (sink->written + bytes > sink->expected) {
        sink->tooBig = true; // more than the manifest promised: not the file it names
        return 0;
    }
    if (std::fwrite(data, 1, bytes, sink->file) != bytes) {
        return 0;
    }
    sink->written += bytes;
    return bytes;
}

// Must outlive the transfer, since curl keeps just a pointer to it. An empty `report` means that
// the transfer can be cancelled but sends no progress.
struct ProgressState {
    AssetsManager* manager;
    const std::atomic<bool>* cancel;
    std::function<void(std::uint64_t)> report;
};

// Curl calls this regularly during a transfer, also while no data arrives, which is what lets
// cancel() end a waiting download. A non-zero result aborts the transfer.
int onProgress(void* user, curl_off_t, curl_off_t now, curl_off_t, curl_off_t)
{
    auto* state = static_cast<ProgressState*>(user);
    if (state->cancel->load()) {
        return 1;
    }
    if (state->report) {
        state->report(static_cast<std::uint64_t>(now));
    }
    return 0;
}

// What every transfer shares: http(s) only, no signals, an error status or a stall fails it.
void setTransferOptions(CURL* curl, const std::string& url, curl_write_callback write, void* sink,
                        ProgressState* progress, char* message, long connectSeconds, long stallSeconds)
{
    // Curl copies the URL, but keeps the pointers to the sink, the progress state and the message
    // buffer, so these must live until the transfer is over.
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, connectSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Less than one byte per second for this many seconds fails the transfer. There is no limit on
    // the total time, so a large file on a slow line can still finish.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, stallSeconds);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, write);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, sink);
    // The progress callback is off by default; without this line onProgress() would not run and
    // cancel() could not interrupt a transfer.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, progress);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
}

} // namespace

RefPtr<AssetsManager> AssetsManager::create(const std::string& manifestPath, const std::string& storagePath)
{
    return RefPtr<AssetsManager>(new AssetsManager(manifestPath, storagePath));
}

AssetsManager::AssetsManager(std::string manifestPath, std::string storagePath)
    : manifestPath_(std::move(manifestPath)), storagePath_(std::move(storagePath)),
      alive_(std::make_shared<std::atomic<bool>>(true))
{
    // Later code joins paths by plain concatenation, so "data" becomes "data/" here. An empty path
    // is left alone, as a slash would turn it into the root folder.
    if (!storagePath_.empty() && storagePath_.back() != '/') {
        storagePath_ += '/';
    }
    initCurlOnce();
    loadLocalManifest();
}

AssetsManager::~AssetsManager()
{
    // Cleared before the worker is joined. Events may still sit in the main thread queue after
    // this object is gone; they hold their own reference to the flag and see that they must not
    // touch the manager.
    alive_->store(false);
    cancel();
}

// Each transfer reads the values when it is set up, so a change applies from the next file on and
// not to one already running.
void AssetsManager::setTimeouts(long connectSeconds, long stallSeconds)
{
    connectSeconds_ = connectSeconds;
    stallSeconds_ = stallSeconds;
}

// The old manifest is dropped first, so after a failed read or parse localManifest_ is empty and
// run() ends with ERROR_NO_LOCAL_MANIFEST.
void AssetsManager::loadLocalManifest()
{
    localManifest_.reset();
    auto text = Director::getInstance().getFileUtils().readText(manifestPath_);
    if (!text) {
        log("assets manager: no local manifest %s", manifestPath_.c_str());
        return;
    }
    std::string error;
    localManifest_ = Manifest::parse(*text, error);
    if (!localManifest_) {
        log("assets manager: %s: %s", manifestPath_.c_str(), error.c_str());
    }
}

// Blocks until the worker has ended. Transfers notice the flag in onProgress() and the download
// loop tests it between files; after the downloads it only silences events, so the call then waits
// for unpacking and moving to finish. The flag is reset after the join, which allows a new
// update().
void AssetsManager::cancel()
{
    cancel_ = true;
    if (worker_.joinable()) {
        worker_.join();
    }
    cancel_ = false;
}

void AssetsManager::update()
{
    // A call during a running update is ignored.
    if (updating_) {
        return;
    }
    // A worker that has finished still counts as joinable until it is joined, and assigning a new
    // thread over a joinable one terminates the program.
    if (worker_.joinable()) {
        worker_.join();
    }
    loadLocalManifest();
    updating_ = true;
    // The worker gets its own copy of the manifest, so localManifest_ can be reloaded without a
    // lock.
    worker_ = std::thread([this, local = localManifest_] { run(local); });
}

void AssetsManager::post(AssetsManagerEvent event)
{
    if (cancel_) {
        return; // stopped: the frame loop may be going away
    }
    // The queued function owns a copy of the flag. It must test that before listener_, because
    // `this` may be gone by then.
    auto alive = alive_;
    Director::getInstance().getMainThreadQueue().post([this, alive, event = std::move(event)] {
        if (alive->load() && listener_) {
            listener_(event);
        }
    });
}

// Reads in blocks of 64 KiB, so the size of the file does not matter for memory. Gives no value
// when the file cannot be opened or read or the digest fails; callers treat that like a wrong
// hash. A result has 64 characters.
std::optional<std::string> AssetsManager::sha256OfFile(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        return std::nullopt;
    }
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    bool ok = context && EVP_DigestInit_ex(context, EVP_sha256(), nullptr) == 1;
    unsigned char buffer[65536];
    size_t got = 0;
    while (ok && (got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        ok = EVP_DigestUpdate(context, buffer, got) == 1;
    }
    // A read of 0 bytes means either the end or an error. Without this test a file that broke off
    // while being read would get a hash of its first part.
    ok = ok && !std::ferror(file);
    std::fclose(file);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    ok = ok && EVP_DigestFinal_ex(context, digest, &length) == 1;
    EVP_MD_CTX_free(context);
    if (!ok) {
        return std::nullopt;
    }
    return hex(digest, length);
}

bool AssetsManager::insideStorage(const std::string& relative) const
{
    // A symbolic link inside the storage folder could still lead out of it.
    std::error_code ec;
    const fs::path base = fs::weakly_canonical(fs::path(storagePath_), ec);
    if (ec) {
        return false;
    }
    // Resolves links and ".." in the part of the path that exists and keeps the rest as written,
    // so files that are yet to be created can be checked too. An absolute `relative` replaces the
    // base and fails the comparison below.
    const fs::path target = fs::weakly_canonical(base / relative, ec);
    if (ec) {
        return false;
    }
    // Compares whole path components, not characters: for the base /a/data the target /a/database
    // is refused, though its text begins the same way. The folder itself is refused as well, since
    // a file is expected.
    auto [end, unused] = std::mismatch(base.begin(), base.end(), target.begin(), target.end());
    return end == base.end() && target != base;
}

// Appends to `out`, so the caller passes an empty string. After a failure it may hold part of the
// text.
bool AssetsManager::fetchToMemory(const std::string& url, std::string& out, std::string& error)
{
    CURL* curl = curl_easy_init();
    if (!curl) {
        error = "no transfer handle";
        return false;
    }
    MemorySink sink{&out};
    ProgressState progress{this, &cancel_, {}};
    char message[CURL_ERROR_SIZE] = {0};
    setTransferOptions(curl, url, writeToMemory, &sink, &progress, message, connectSeconds_.load(),
                       stallSeconds_.load());
    const CURLcode result = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    if (result != CURLE_OK) {
        error = sink.tooBig ? "larger than 4 MiB" : (message[0] ? message : curl_easy_strerror(result));
        return false;
    }
    return true;
}

// Downloads into the part file and continues one left by an earlier run. `doneBefore` and `total`
// serve only the overall percentage. Success means that the transfer ended without an error; run()
// still has to check size and hash.
bool AssetsManager::fetchToFile(const std::string& url, const std::string& partPath, const ManifestAsset& asset,
                                std::uint64_t doneBefore, std::uint64_t total, std::string& error)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::uint64_t resumeFrom = fileSize(partPath);
        // A part file longer than the asset cannot be its beginning, so it is thrown away.
        if (resumeFrom > asset.size) {
            std::remove(partPath.c_str());
            resumeFrom = 0;
        }
        // An asset of 0 bytes must not return here: its part file may not exist yet, and the
        // transfer below creates it.
        if (resumeFrom == asset.size && asset.size > 0) {
            return true; // all there from an earlier run; the hash decides
        }
        if (!makeParent(partPath)) {
            error = "cannot make the folder of " + partPath;
            return false;
        }
        FileSink sink;
        sink.file = std::fopen(partPath.c_str(), resumeFrom > 0 ? "ab" : "wb");
        if (!sink.file) {
            error = "cannot write " + partPath;
            return false;
        }
        // Counting starts with the bytes already there, so the limit in writeToFile() applies to
        // the whole file and not to this transfer alone.
        sink.written = resumeFrom;
        sink.expected = asset.size;
        CURL* curl = curl_easy_init();
        if (!curl) {
            std::fclose(sink.file);
            error = "no transfer handle";
            return false;
        }
        float lastPercent = -1;
        ProgressState progress{
            this, &cancel_, [&](std::uint64_t now) {
                // Curl counts from the point of resumption. With 400 of 1000 bytes on disk and 100
                // received, the file is at 500, or 50 percent; with 1000 bytes done before and a
                // total of 4000, the update is at 37.5 percent.
                const std::uint64_t inFile = resumeFrom + now;
                const float percent =
                    total ? 100.0f * static_cast<float>(doneBefore + inFile) / static_cast<float>(total) : 100.0f;
                // Sends an event for each further percent of the whole update, so the main thread
                // queue is not flooded. Starting at -1 lets the first call through, and a
                // completed file is reported even after a smaller step.
                if (percent - lastPercent < 1.0f && inFile != asset.size) {
                    return;
                }
                lastPercent = percent;
                AssetsManagerEvent event;
                event.code = AssetsManagerEvent::UPDATE_PROGRESSION;
                event.assetId = asset.path;
                event.percentByFile =
                    asset.size ? 100.0f * static_cast<float>(inFile) / static_cast<float>(asset.size) : 100.0f;
                event.percent = percent;
                post(event);
            }};
        char message[CURL_ERROR_SIZE] = {0};
        setTransferOptions(curl, url, writeToFile, &sink, &progress, message, connectSeconds_.load(),
                           stallSeconds_.load());
        if (resumeFrom > 0) {
            curl_easy_setopt(curl, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(resumeFrom));
        }
        const CURLcode result = curl_easy_perform(curl);
        curl_easy_cleanup(curl);
        // Closing writes out what is still buffered, so a full disk may show up only here. It is
        // closed on every result, before the part file may be removed or renamed.
        const bool closed = std::fclose(sink.file) == 0;
        // Happens at most once in practice: with the part file removed, the second attempt asks
        // for no range.
        if (result == CURLE_RANGE_ERROR && resumeFrom > 0) {
            // The server cannot resume: start the file again.
            std::remove(partPath.c_str());
            continue;
        }
        if (result != CURLE_OK) {
            // An oversized file is removed because its bytes cannot be right. After other errors,
            // such as a lost connection, the part file stays and the next run resumes it.
            if (sink.tooBig) {
                std::remove(partPath.c_str());
                error = "more bytes than the manifest's " + std::to_string(asset.size);
            } else {
                error = message[0] ? message : curl_easy_strerror(result);
            }
            return false;
        }
        if (!closed) {
            error = "cannot write " + partPath;
            return false;
        }
        return true;
    }
    error = "the server cannot resume the download";
    return false;
}

// Extracts below `into` and appends each entry's relative name to `files`. It stops at the first
// bad entry; files already extracted stay behind, and run() removes the folder.
bool AssetsManager::unpack(const std::string& zipPath, const std::string& into, std::vector<std::string>& files,
                           std::string& error)
{
    int code = 0;
    zip_t* archive = zip_open(zipPath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive) {
        zip_error_t reason;
        zip_error_init_with_code(&reason, code);
        error = std::string("not a zip archive: ") + zip_error_strerror(&reason);
        zip_error_fini(&reason);
        return false;
    }
    bool ok = true;
    const zip_int64_t entries = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; ok && i < entries; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat) != 0) {
            error = "unreadable entry";
            ok = false;
            break;
        }
        std::string name = stat.name;
        if (!name.empty() && name.back() == '/') {
            continue; // folders are made for the files in them
        }
        // The name is checked against the storage folder, not `into`, because that is where run()
        // moves the file in the end. One refused name fails the whole archive.
        if (!Manifest::isSafeRelativePath(name) || !insideStorage(name)) {
            log("assets manager: refused path \"%s\" in %s", name.c_str(), zipPath.c_str());
            error = "refused path \"" + name + "\"";
            ok = false;
            break;
        }
        const std::string target = into + name;
        zip_file_t* entry = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        if (!entry || !makeParent(target)) {
            error = "cannot open entry " + name;
            ok = false;
            if (entry) {
                zip_fclose(entry);
            }
            break;
        }
        std::FILE* out = std::fopen(target.c_str(), "wb");
        char buffer[65536];
        zip_int64_t got = 0;
        while (out && (got = zip_fread(entry, buffer, sizeof buffer)) > 0) {
            if (std::fwrite(buffer, 1, static_cast<size_t>(got), out) != static_cast<size_t>(got)) {
                got = -1;
                break;
            }
        }
        // A bad checksum shows as a failed read at the end of the entry.
        if (!out || got < 0 || std::fclose(out) != 0) {
            error = "cannot unpack " + name;
            ok = false;
            std::remove(target.c_str());
        }
        zip_fclose(entry);
        if (ok) {
            files.push_back(name);
        }
    }
    // Closes the archive without writing anything back, which suits one opened for reading.
    zip_discard(archive);
    return ok;
}

// The worker thread's whole job. Each way out goes through finish() exactly once, so updating_ is
// cleared whatever happens.
void AssetsManager::run(std::optional<Manifest> local)
{
    auto finish = [this](AssetsManagerEvent event) {
        // Cleared before the last event is posted, so a listener may call update() in answer to
        // it. The other way round, that call could be ignored as coming during an update.
        updating_ = false;
        post(std::move(event));
    };
    AssetsManagerEvent event;
    if (!local) {
        event.code = AssetsManagerEvent::ERROR_NO_LOCAL_MANIFEST;
        event.message = "no local manifest";
        finish(event);
        return;
    }
    std::string text;
    std::string error;
    // An empty URL skips the transfer through the short circuit.
    if (local->remoteManifestUrl.empty() || !fetchToMemory(local->remoteManifestUrl, text, error)) {
        log("assets manager: remote manifest %s: %s", local->remoteManifestUrl.c_str(),
            local->remoteManifestUrl.empty() ? "none named" : error.c_str());
        event.code = AssetsManagerEvent::ERROR_DOWNLOAD_MANIFEST;
        event.message = error;
        finish(event);
        return;
    }
    auto remote = Manifest::parse(text, error);
    if (!remote) {
        log("assets manager: remote manifest %s: %s", local->remoteManifestUrl.c_str(), error.c_str());
        event.code = AssetsManagerEvent::ERROR_PARSE_MANIFEST;
        event.message = error;
        finish(event);
        return;
    }
    // The remote manifest is saved as the local one at the end, so addresses it leaves out are
    // filled in here. Otherwise the next update would not know where to ask.
    if (remote->packageUrl.empty()) {
        remote->packageUrl = local->packageUrl;
    }
    if (remote->remoteManifestUrl.empty()) {
        remote->remoteManifestUrl = local->remoteManifestUrl;
    }
    event.version = remote->version;
    // Tests for equality, not order: a remote version with a lower number is installed as well.
    if (remote->version == local->version) {
        event.code = AssetsManagerEvent::ALREADY_UP_TO_DATE;
        finish(event);
        return;
    }
    event.code = AssetsManagerEvent::NEW_VERSION_FOUND;
    post(event);

    // What this version changes, and how many bytes that is.
    const std::string staging = storagePath_ + kStagingFolder;
    std::vector<const ManifestAsset*> wanted;
    std::uint64_t total = 0;
    for (const ManifestAsset& asset : remote->assets) {
        const ManifestAsset* had = local->find(asset.path);
        // An asset is skipped only if both its hash and its compressed flag are unchanged. The
        // same bytes with a new flag have to be handled again, since they are now unpacked, or no
        // longer are.
        if (had && had->sha256 == asset.sha256 && had->compressed == asset.compressed) {
            continue;
        }
        // One refused path ends the update here, before any asset is downloaded.
        if (!insideStorage(asset.path)) {
            log("assets manager: refused path \"%s\"", asset.path.c_str());
            event.code = AssetsManagerEvent::ERROR_PARSE_MANIFEST;
            event.message = "refused path \"" + asset.path + "\"";
            finish(event);
            return;
        }
        // Points into remote->assets, so that list must not change for the rest of this function.
        wanted.push_back(&asset);
        total += asset.size;
    }

    CURL* escaper = curl_easy_init();
    bool failed = false;
    std::uint64_t done = 0;
    // A failed asset does not stop the others: what arrives now is kept in staging and need not be
    // fetched by the next run. Cancelling does stop the loop.
    for (const ManifestAsset* asset : wanted) {
        if (cancel_) {
            failed = true;
            break;
        }
        const std::string staged = staging + asset->path;
        // A file staged by an earlier run is reused if its hash still fits, and then counts as
        // done without a transfer.
        auto stagedHash = sha256OfFile(staged);
        if (!stagedHash || *stagedHash != asset->sha256) {
            const std::string part = staged + ".part";
            const std::string url = remote->packageUrl + urlPath(escaper, asset->path);
            bool ok = fetchToFile(url, part, *asset, done, total, error);
            if (ok) {
                auto hash = sha256OfFile(part);
                // Size comes before hash because the two failures differ. A short part file is
                // kept so that it can be resumed. One of full length with a wrong hash must go, or
                // fetchToFile() would accept it as complete on each later run.
                if (fileSize(part) != asset->size) {
                    ok = false;
                    error = "got " + std::to_string(fileSize(part)) + " bytes of " + std::to_string(asset->size);
                } else if (!hash || *hash != asset->sha256) {
                    ok = false;
                    error = "wrong SHA-256";
                    std::remove(part.c_str()); // all its bytes came and they are not the file
                }
            }
            if (ok) {
                std::error_code ec;
                // The final staged name is given only after the checks, so a file without the
                // .part ending was complete when it got it.
                fs::rename(part, staged, ec);
                if (ec) {
                    ok = false;
                    error = "cannot move " + part + ": " + ec.message();
                }
            }
            if (!ok) {
                log("assets manager: %s: %s", asset->path.c_str(), error.c_str());
                AssetsManagerEvent bad;
                bad.code = AssetsManagerEvent::ERROR_UPDATING;
                bad.assetId = asset->path;
                bad.message = error;
                bad.version = remote->version;
                post(bad);
                failed = true;
                // Counted although it failed, so the overall percentage for the files after it
                // still fits their place in the total.
                done += asset->size;
                continue;
            }
        }
        done += asset->size;
        AssetsManagerEvent progress;
        progress.code = AssetsManagerEvent::UPDATE_PROGRESSION;
        progress.assetId = asset->path;
        progress.percentByFile = 100;
        // With assets of 100 and 300 bytes this gives 25 and then 100 percent. If the wanted
        // assets have no bytes at all, the total is 0 and the division is avoided.
        progress.percent = total ? 100.0f * static_cast<float>(done) / static_cast<float>(total) : 100.0f;
        progress.version = remote->version;
        post(progress);
    }
    curl_easy_cleanup(escaper);

    // Archives are unpacked beside the staged files, so a bad one changes nothing in use.
    std::vector<std::pair<std::string, std::string>> moves; // staged file, relative target
    const std::string unpacked = staging + "unpacked/";
    // After a failed or cancelled download the list is empty, so nothing is unpacked and control
    // falls through to the cleanup below.
    for (const ManifestAsset* asset : failed ? std::vector<const ManifestAsset*>{} : wanted) {
        if (!asset->compressed) {
            moves.emplace_back(staging + asset->path, asset->path);
            continue;
        }
        std::vector<std::string> files;
        if (!unpack(staging + asset->path, unpacked, files, error)) {
            log("assets manager: %s: %s", asset->path.c_str(), error.c_str());
            std::remove((staging + asset->path).c_str()); // the next run fetches it again
            AssetsManagerEvent bad;
            bad.code = AssetsManagerEvent::ERROR_DECOMPRESS;
            bad.assetId = asset->path;
            bad.message = error;
            bad.version = remote->version;
            post(bad);
            failed = true;
            break;
        }
        for (const std::string& file : files) {
            moves.emplace_back(unpacked + file, file);
        }
    }
    // Up to here nothing outside the staging folder has changed, so the installed files still
    // match the old manifest.
    if (failed) {
        std::error_code ec;
        fs::remove_all(unpacked, ec);
        event.code = AssetsManagerEvent::UPDATE_FAILED;
        event.message = "the update did not finish; verified files stay staged";
        finish(event);
        return;
    }
    // Everything is verified: each file replaces the old one in a single rename.
    for (const auto& [from, relative] : moves) {
        const std::string target = storagePath_ + relative;
        std::error_code ec;
        makeParent(target);
        fs::rename(from, target, ec);
        if (ec) {
            log("assets manager: cannot move %s into place: %s", relative.c_str(), ec.message().c_str());
            failed = true;
            continue;
        }
        AssetsManagerEvent updated;
        updated.code = AssetsManagerEvent::ASSET_UPDATED;
        updated.assetId = relative;
        updated.version = remote->version;
        post(updated);
    }
    std::error_code ec;
    fs::remove_all(unpacked, ec);
    // The manifest is written last because it declares the new version installed. If a move
    // failed, the short circuit skips the write, and the stored manifest still names the old
    // version.
    if (failed || !FileUtils::writeFileAtomically(storagePath_ + kManifestFile, remote->toJson())) {
        event.code = AssetsManagerEvent::UPDATE_FAILED;
        event.message = "cannot write into " + storagePath_;
        finish(event);
        return;
    }
    // The archives themselves are not needed once unpacked.
    fs::remove_all(staging, ec);
    event.code = AssetsManagerEvent::UPDATE_FINISHED;
    finish(event);
}

} // namespace eng
