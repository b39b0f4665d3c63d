/*
 * Runs whole updates of AssetsManager against a small HTTP server in the same process and checks
 * the events, the files on disk and the manifest left behind. A test publishes files and a
 * manifest, calls runUpdate and compares the event codes it returns. The server can shorten a file
 * or drop the connection, which exercises verification, staging and resuming. Since runUpdate
 * makes a new manager each time, what carries over between runs is the storage folder and what the
 * server publishes. The Manifest test calls the parser directly, without a server.
 */
#include "engine/update/AssetsManager.h"
#include "engine/base/FileUtils.h"
#include "engine/core/Director.h"
#include "tests/support/HeadlessTest.h"

#include <httplib.h>
#include <zip.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using eng::AssetsManager;
using eng::AssetsManagerEvent;

// A missing file reads as an empty string, so a comparison with expected content fails without a
// separate existence check.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream out;
    out << in.rdbuf();
    return out.str();
}

// A zip archive holding the given files.
std::string zipOf(const std::map<std::string, std::string>& files, const std::string& scratch)
{
    int error = 0;
    // ZIP_TRUNCATE drops the content of an archive that an earlier call left at this path.
    zip_t* archive = zip_open(scratch.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    for (const auto& [name, bytes] : files) {
        // The final 0 tells libzip not to free the bytes. It does not copy them either but reads
        // them in zip_close, so they must live until then; that is why the loop binds by
        // reference.
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE);
    }
    // The archive is written to disk by this call, so it can be read back only afterwards.
    zip_close(archive);
    return readFile(scratch);
}

// How a published file is sent.
enum class Fault {
    None,
    Short,      // a complete answer that lacks the file's last bytes
    GoneMidway, // the connection ends after half the file
};

// An update server on a free loopback port: files published by path, each
// with a fault, and the Range headers it was asked with.
class UpdateServer {
public:
    UpdateServer()
    {
        server_.Get("/update/(.*)", [this](const httplib::Request& request, httplib::Response& response) {
            const std::string path = request.matches[1];
            // Handlers run on the server's threads while the test publishes files and reads
            // ranges, so both containers are used under this lock.
            std::lock_guard lock(mutex_);
            auto file = files_.find(path);
            if (file == files_.end()) {
                response.status = 404;
                return;
            }
            // A request is noted as path, space and header value, for example "big.bin
            // bytes=32768-". httplib cuts the range out of the body by itself, so the cases below
            // set the whole content.
            if (request.has_header("Range")) {
                ranges_.push_back(path + " " + request.get_header_value("Range"));
            }
            // This is a copy because the content provider below is called after the handler has
            // returned and released the lock.
            const std::string body = file->second.first;
            switch (file->second.second) {
            case Fault::None: response.set_content(body, "application/octet-stream"); break;
            // The declared length fits the shortened body, so for HTTP the answer is complete. Of
            // 4096 bytes 4093 arrive, and it takes the manifest's size or hash to notice.
            case Fault::Short: response.set_content(body.substr(0, body.size() - 3), "application/octet-stream"); break;
            case Fault::GoneMidway:
                // The full length is announced but half is sent. With 4096 bytes, the call at
                // offset 0 writes 2048 and the call at offset 2048 returns false, which closes the
                // connection early.
                response.set_content_provider(body.size(), "application/octet-stream",
                                              [body](size_t offset, size_t, httplib::DataSink& sink) {
                                                  if (offset >= body.size() / 2) {
                                                      return false; // the server goes away
                                                  }
                                                  sink.write(body.data(), body.size() / 2);
                                                  return true;
                                              });
                break;
            }
        });
        // The port is bound before the thread starts, so base() is right as soon as the
        // constructor returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~UpdateServer()
    {
        // stop() makes listen_after_bind return, so it must precede the join, which would
        // otherwise wait for ever. Destroying the thread without joining it would end the program.
        server_.stop();
        thread_.join();
    }
    // Publishing a path again replaces its bytes and its fault; tests use this to change the
    // server between runs.
    void publish(const std::string& path, const std::string& bytes, Fault fault = Fault::None)
    {
        std::lock_guard lock(mutex_);
        files_[path] = {bytes, fault};
    }
    // The copy is made under the lock, so the caller can read it while the server goes on.
    std::vector<std::string> ranges()
    {
        std::lock_guard lock(mutex_);
        return ranges_;
    }
    [[nodiscard]] std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/update/"; }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::map<std::string, std::pair<std::string, Fault>> files_;
    std::vector<std::string> ranges_;
};

class AssetsManagerTest : public eng::testing::HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        storage = writableDir();
        // The storage path ends in a slash, so parent_path() strips just that slash and filename()
        // gives the folder's name: "/tmp/x/" leads to "/tmp/x/../x.scratch". The scratch file thus
        // lies beside the storage folder, where filesInUse does not count it.
        scratch = storage + "../" + fs::path(storage).parent_path().filename().string() + ".scratch";
        writeLocalManifest("1.0.0", "{}");
    }
    void TearDown() override
    {
        // The manager is released while the engine set up by the base class still exists.
        manager.reset();
        std::error_code ec;
        // The error_code overload keeps a missing scratch file from throwing.
        fs::remove(scratch, ec);
        HeadlessTest::TearDown();
    }

    std::string sha256(const std::string& bytes)
    {
        // The temporary stream is closed at the end of this statement, so the bytes are on disk
        // before they are hashed.
        std::ofstream(scratch, std::ios::binary) << bytes;
        return *AssetsManager::sha256OfFile(scratch);
    }
    // Size and hash are taken from the same bytes. A test gets a false entry by passing other
    // bytes than those it publishes.
    std::string entry(const std::string& bytes, bool compressed = false)
    {
        return "{\"size\": " + std::to_string(bytes.size()) + ", \"sha256\": \"" + sha256(bytes) + "\"" +
               (compressed ? ", \"compressed\": true" : "") + "}";
    }
    void writeLocalManifest(const std::string& version, const std::string& assets)
    {
        // The assets text is inserted as raw JSON, so the caller must pass a complete object, such
        // as "{}" for none.
        std::ofstream(storage + "project.manifest")
            << "{\"version\": \"" + version + "\", \"packageUrl\": \"" + server.base() +
                   "\", \"remoteManifestUrl\": \"" + server.base() + "project.manifest\", \"assets\": " + assets + "}";
    }
    // This manifest carries no packageUrl; the local one names the download address.
    void publishManifest(const std::string& version, const std::string& assets)
    {
        server.publish("project.manifest", "{\"version\": \"" + version + "\", \"assets\": " + assets + "}");
    }

    // Runs one update to its last event; the codes of every event, in order.
    std::vector<int> runUpdate()
    {
        std::vector<int> codes;
        bool over = false;
        // A new manager remembers nothing of an earlier run, so each call acts like a fresh start
        // of the program.
        manager = AssetsManager::create(storage + "project.manifest", storage);
        manager->setTimeouts(2, 2);
        manager->setEventListener([&](const AssetsManagerEvent& event) {
            codes.push_back(event.code);
            events.push_back(event);
            // The last comparison relies on the numeric order of the codes: those up to
            // ERROR_PARSE_MANIFEST end the update by themselves. ERROR_UPDATING and
            // ERROR_DECOMPRESS are not among the ending codes, because UPDATE_FAILED still follows
            // them.
            over = over || event.code == AssetsManagerEvent::ALREADY_UP_TO_DATE ||
                   event.code == AssetsManagerEvent::UPDATE_FINISHED ||
                   event.code == AssetsManagerEvent::UPDATE_FAILED ||
                   event.code <= AssetsManagerEvent::ERROR_PARSE_MANIFEST;
        });
        // The listener is already set, so an event sent from inside update() would be recorded
        // too.
        manager->update();
        // 2000 rounds of 5 milliseconds give an update at least 10 seconds, and frames are stepped
        // meanwhile to keep the engine running.
        for (int i = 0; i < 2000 && !over; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            stepFrame(0.005f);
        }
        EXPECT_TRUE(over) << "the update never ended";
        EXPECT_FALSE(manager->isUpdating());
        // Progress is reported by bytes; keep only the events that are not progress.
        std::vector<int> steps;
        // How many progress events occur depends on how the bytes arrive, so leaving them in would
        // make the returned list unpredictable. They remain available in events.
        for (int code : codes) {
            if (code != AssetsManagerEvent::UPDATE_PROGRESSION) {
                steps.push_back(code);
            }
        }
        return steps;
    }

    bool exists(const std::string& relative) const { return fs::exists(storage + relative); }
    // Files under the storage folder outside the staging folder, the manifest left out.
    std::vector<std::string> filesInUse() const
    {
        std::vector<std::string> out;
        for (const auto& item : fs::recursive_directory_iterator(storage)) {
            const std::string relative = fs::relative(item.path(), storage).generic_string();
            // rfind with position 0 can match only at the start, which makes it a prefix test.
            // generic_string() gives forward slashes on all platforms, so the comparison holds
            // everywhere.
            if (item.is_regular_file() && relative != "project.manifest" &&
                relative.rfind(AssetsManager::kStagingFolder, 0) != 0) {
                out.push_back(relative);
            }
        }
        return out;
    }

    // The server starts when the fixture is built, before SetUp writes its address into the local
    // manifest, and it stops after TearDown has released the manager.
    UpdateServer server;
    std::string storage;
    std::string scratch;
    eng::RefPtr<AssetsManager> manager;
    // Events pile up over several runs, so a test that wants those of one run clears the list
    // first.
    std::vector<AssetsManagerEvent> events;
};

constexpr int kFound = AssetsManagerEvent::NEW_VERSION_FOUND;
constexpr int kUpdated = AssetsManagerEvent::ASSET_UPDATED;
constexpr int kError = AssetsManagerEvent::ERROR_UPDATING;
constexpr int kFinished = AssetsManagerEvent::UPDATE_FINISHED;
constexpr int kFailed = AssetsManagerEvent::UPDATE_FAILED;

TEST_F(AssetsManagerTest, ACleanUpdateMovesVerifiedFilesAndUnpackedArchivesIntoPlace)
{
    const std::string news = "Chapter two is open!";
    const std::string archive = zipOf({{"ui/a.txt", "first"}, {"data/b.json", "{\"b\": 2}"}}, scratch + ".zip");
    server.publish("news.txt", news);
    server.publish("pack.zip", archive);
    publishManifest("1.1.0", "{\"news.txt\": " + entry(news) + ", \"pack.zip\": " + entry(archive, true) + "}");

    EXPECT_EQ(runUpdate(), (std::vector<int>{kFound, kUpdated, kUpdated, kUpdated, kFinished}));
    EXPECT_EQ(readFile(storage + "news.txt"), news);
    EXPECT_EQ(readFile(storage + "ui/a.txt"), "first");
    EXPECT_EQ(readFile(storage + "data/b.json"), "{\"b\": 2}");
    EXPECT_FALSE(exists("pack.zip")) << "an archive is unpacked, not kept";
    EXPECT_FALSE(exists(AssetsManager::kStagingFolder));
    EXPECT_NE(readFile(storage + "project.manifest").find("\"1.1.0\""), std::string::npos);
    // Progress by bytes reaches the whole.
    float last = 0;
    for (const auto& event : events) {
        if (event.code == AssetsManagerEvent::UPDATE_PROGRESSION) {
            // The percentage may stand still but not fall.
            EXPECT_GE(event.percent, last);
            last = event.percent;
        }
    }
    EXPECT_FLOAT_EQ(last, 100);

    // The same version again: nothing to do.
    events.clear();
    // The finished run left version 1.1.0 in the local manifest, which now equals the server's, so
    // a new manager finds nothing to fetch.
    EXPECT_EQ(runUpdate(), (std::vector<int>{AssetsManagerEvent::ALREADY_UP_TO_DATE}));
}

// A file that cannot be verified fails the whole update: nothing of it is used,
// the manifest keeps the old version, and the files that were verified wait staged.
struct BadDownload {
    const char* name;
    Fault fault;
    // When set, the server sends its bytes intact and the manifest lists the hash of different
    // ones.
    bool wrongHash;
    int errorCode;
};

void PrintTo(const BadDownload& bad, std::ostream* os)
{
    *os << bad.name;
}

// WithParamInterface adds the parameter to an existing fixture; TestWithParam would bring in a
// second ::testing::Test base.
class AssetsManagerFaults : public AssetsManagerTest, public ::testing::WithParamInterface<BadDownload> {};

TEST_P(AssetsManagerFaults, NothingHalfWrittenIsUsed)
{
    const BadDownload& bad = GetParam();
    const std::string good = "verified bytes";
    std::string broken(4096, 'x');
    server.publish("good.txt", good);
    if (bad.errorCode == AssetsManagerEvent::ERROR_DECOMPRESS) {
        // The bytes begin like a zip file but are none. The manifest lists their true size and
        // hash, so the download passes and unpacking is the step that fails.
        broken = "PK\x03\x04 this is no archive at all";
        server.publish("pack.zip", broken);
        publishManifest("2.0.0", "{\"good.txt\": " + entry(good) + ", \"pack.zip\": " + entry(broken, true) + "}");
    } else {
        server.publish("big.bin", broken, bad.fault);
        // The listed bytes have the same length as those sent, 4096, so the sizes agree and the
        // hash alone can tell them apart.
        const std::string listed = bad.wrongHash ? std::string(4096, 'y') : broken;
        publishManifest("2.0.0", "{\"good.txt\": " + entry(good) + ", \"big.bin\": " + entry(listed) + "}");
    }

    const std::vector<int> steps = runUpdate();
    EXPECT_EQ(steps.front(), kFound);
    // The code is searched for anywhere in the list, since the events of good.txt may come before
    // or after it.
    EXPECT_NE(std::find(steps.begin(), steps.end(), bad.errorCode), steps.end());
    EXPECT_EQ(steps.back(), kFailed);
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(filesInUse().empty()) << filesInUse().front();
    EXPECT_NE(readFile(storage + "project.manifest").find("\"1.0.0\""), std::string::npos);
    EXPECT_EQ(readFile(storage + AssetsManager::kStagingFolder + "good.txt"), good);
}

// The names are used unchanged as test names, so they must consist of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Downloads, AssetsManagerFaults,
                         ::testing::Values(BadDownload{"WrongHash", Fault::None, true, kError},
                                           BadDownload{"Truncated", Fault::Short, false, kError},
                                           BadDownload{"ServerGoneMidFile", Fault::GoneMidway, false, kError},
                                           BadDownload{"BadZip", Fault::None, false,
                                                       AssetsManagerEvent::ERROR_DECOMPRESS}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AssetsManagerTest, AnInterruptedUpdateResumesWhereItStoppedAndKeepsWhatWasVerified)
{
    std::string big(64 * 1024, 'a');
    // A repeating alphabet makes a wrong resume offset visible: the second half starts at byte
    // 32768, which is 'i' (32768 % 26 = 8). With equal bytes a shifted join would look correct.
    for (size_t i = 0; i < big.size(); ++i) {
        big[i] = static_cast<char>('a' + i % 26);
    }
    const std::string small = "small file";
    server.publish("a_small.txt", small);
    server.publish("big.bin", big, Fault::GoneMidway);
    publishManifest("3.0.0", "{\"a_small.txt\": " + entry(small) + ", \"big.bin\": " + entry(big) + "}");
    EXPECT_EQ(runUpdate().back(), kFailed);
    EXPECT_FALSE(exists("big.bin"));
    EXPECT_FALSE(exists("a_small.txt"));

    // The next start: the server is whole again.
    server.publish("a_small.txt", "this would be the wrong file now");
    server.publish("big.bin", big);
    events.clear();
    EXPECT_EQ(runUpdate().back(), kFinished);
    EXPECT_EQ(readFile(storage + "big.bin"), big);
    EXPECT_EQ(readFile(storage + "a_small.txt"), small) << "the verified file was kept, not fetched again";
    // One Range request in all: the first run asks for whole files, and the second continues
    // big.bin after the 32768 bytes it already has.
    ASSERT_EQ(server.ranges().size(), 1u);
    EXPECT_EQ(server.ranges()[0], "big.bin bytes=" + std::to_string(big.size() / 2) + "-");
}

TEST_F(AssetsManagerTest, PathsThatTryToLeaveTheWritableFolderAreRefused)
{
    // These cover climbing out, an absolute path, climbing out through a subfolder, an empty
    // segment, a dot segment and a backslash.
    const char* const paths[] = {"../evil.txt", "/tmp/evil.txt", "ui/../../evil.txt",
                                 "ui//a.txt",   "./a.txt",       "ui\\a.txt"};
    for (const char* path : paths) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(eng::Manifest::isSafeRelativePath(path));
        // The backslash must be doubled inside JSON. Written singly, "\a" is an invalid escape,
        // and the manifest would be refused as bad JSON, not for its path.
        publishManifest("4.0.0", std::string("{\"") + (std::string(path) == "ui\\a.txt" ? "ui\\\\a.txt" : path) +
                                     "\": " + entry("x") + "}");
        server.publish(path, "x");
        EXPECT_EQ(runUpdate(), (std::vector<int>{AssetsManagerEvent::ERROR_PARSE_MANIFEST}));
    }
    // A symbolic link inside the folder that points out of it.
    fs::create_directory_symlink(fs::temp_directory_path(), storage + "outside");
    // As text this path is acceptable, so the manifest parses and kFound is sent first. The
    // refusal has to come from the folder on disk, where "outside" leads to the temporary
    // directory.
    publishManifest("4.0.0", "{\"outside/evil.txt\": " + entry("x") + "}");
    server.publish("outside/evil.txt", "x");
    EXPECT_EQ(runUpdate(), (std::vector<int>{kFound, AssetsManagerEvent::ERROR_PARSE_MANIFEST}));
    EXPECT_FALSE(fs::exists(fs::temp_directory_path() / "evil.txt"));

    // An archive entry that climbs out.
    const std::string archive = zipOf({{"../evil.txt", "x"}}, scratch + ".zip");
    server.publish("pack.zip", archive);
    publishManifest("4.0.0", "{\"pack.zip\": " + entry(archive, true) + "}");
    const std::vector<int> steps = runUpdate();
    // The archive matches its listed size and hash, so it is the unpacking that refuses the entry.
    EXPECT_EQ(steps, (std::vector<int>{kFound, AssetsManagerEvent::ERROR_DECOMPRESS, kFailed}));
    // The first parent_path() strips the trailing slash and the second goes up one folder:
    // "/tmp/x/" gives "/tmp/evil.txt", where the entry would land.
    EXPECT_FALSE(fs::exists(fs::path(storage).parent_path().parent_path() / "evil.txt"));
    EXPECT_TRUE(logged("assets manager: refused path \"../evil.txt\" in " + storage + AssetsManager::kStagingFolder +
                       "pack.zip"));
}

TEST(Manifest, ReadsItsEntriesAndRefusesWhatIsNotOne)
{
    // 64 characters is the length of a SHA-256 hash in hexadecimal.
    const std::string hash(64, 'a');
    std::string error;
    auto good = eng::Manifest::parse(
        "{\"version\": \"2\", \"packageUrl\": \"http://h/u\", \"assets\": {\"a/b.png\": {\"size\": 3, \"sha256\": \"" +
            hash + "\"}, \"p.zip\": {\"size\": 0, \"sha256\": \"" + hash + "\", \"compressed\": true}}}",
        error);
    ASSERT_TRUE(good) << error;
    // parse adds the missing slash at the end, so a file's path can be appended directly.
    EXPECT_EQ(good->packageUrl, "http://h/u/");
    ASSERT_NE(good->find("p.zip"), nullptr);
    EXPECT_TRUE(good->find("p.zip")->compressed);
    EXPECT_EQ(good->find("a/b.png")->size, 3u);
    // Writing the parsed manifest and reading it back must give the same text, which shows that
    // toJson produces what parse accepts and that the added slash is not added twice.
    auto again = eng::Manifest::parse(good->toJson(), error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->toJson(), good->toJson());

    const std::string entry = "{\"size\": 1, \"sha256\": \"" + hash + "\"}";
    // From the fifth text on, the version is valid and the fault sits in one field: a file URL, a
    // size of -1, a hash of three characters, a size of 1e12, or a path that climbs out.
    const std::string refused[] = {
        "not json",
        "[]",
        "{\"assets\": {}}",
        "{\"version\": \"\", \"assets\": {}}",
        "{\"version\": \"1\", \"assets\": {}, \"packageUrl\": \"file:///etc/\"}",
        "{\"version\": \"1\", \"assets\": {\"a\": {\"size\": -1, \"sha256\": \"" + hash + "\"}}}",
        "{\"version\": \"1\", \"assets\": {\"a\": {\"size\": 1, \"sha256\": \"ABC\"}}}",
        "{\"version\": \"1\", \"assets\": {\"a\": {\"size\": 1e12, \"sha256\": \"" + hash + "\"}}}",
        "{\"version\": \"1\", \"assets\": {\"../a\": " + entry + "}}",
    };
    for (const std::string& text : refused) {
        EXPECT_FALSE(eng::Manifest::parse(text, error)) << text;
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(AssetsManagerTest, ManifestsThatCannotBeHadEndTheUpdateWithTheirCode)
{
    // No remote manifest published: 404.
    EXPECT_EQ(runUpdate(), (std::vector<int>{AssetsManagerEvent::ERROR_DOWNLOAD_MANIFEST}));
    // A manifest now arrives but is not JSON, so the code changes from a download error to a parse
    // error.
    server.publish("project.manifest", "{ not json");
    EXPECT_EQ(runUpdate(), (std::vector<int>{AssetsManagerEvent::ERROR_PARSE_MANIFEST}));
    std::error_code ec;
    fs::remove(storage + "project.manifest", ec);
    // The server still publishes the malformed manifest, so this code shows that the local
    // manifest is checked before the remote one is parsed.
    EXPECT_EQ(runUpdate(), (std::vector<int>{AssetsManagerEvent::ERROR_NO_LOCAL_MANIFEST}));
}

} // namespace
