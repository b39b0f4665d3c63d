/*
 * Feeds raw bytes to the game's and the test server's parsers, each target wrapping one parser or
 * a pair that reads the same kind of text. Results are dropped, since a target looks for crashes
 * and not for right answers. Targets that need the engine call prepareEngine() first, which sets
 * up a scratch folder once per process unless useHostEngine() was called before. State that would
 * leak from one input into the next is overwritten or cleared.
 */
#include "tests/fuzz/FuzzTargets.h"

#include "engine/animdata/ArmatureData.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/tilemap/TMXMapInfo.h"
#include "engine/ui/LayoutReader.h"
#include "game/data/ReadStaticJson.h"
#include "game/net/FromServerMsg.h"
#include "game/net/MessageFramer.h"
#include "game/net/ServerSettings.h"
#include "game/net/socketMsgManger.h"
#include "tools/gameserver/RequestStream.h"
#include "tools/gameserver/ServerRules.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <unistd.h>

namespace fuzz {

namespace {

// The length is passed on, so zero bytes inside the input are kept and don't end the text.
std::string text(const std::uint8_t* data, std::size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

// A server text as the receive thread hands it on: framed or not, then dispatched.
void messages(const std::uint8_t* data, std::size_t size)
{
    prepareEngine();
    const std::string bytes = text(data, size);
    MessageFramer framer;
    auto dispatcher = socketMsgManger::create();
    // The first byte chooses how the bytes arrive: as one receive or in pieces of that size.
    const std::size_t piece = bytes.empty() ? 1 : static_cast<unsigned char>(bytes[0]) % 16 + 1;
    // With a first byte of 35 the piece is 35 % 16 + 1 = 4, so ten bytes arrive as 4, 4 and 2;
    // substr shortens the last piece.
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        for (const std::string& message : framer.feed(std::string_view(bytes).substr(at, piece))) {
            FromServerMsg parsed;
            parsed.parse(message);
            dispatcher->pushMsg(message);
        }
    }
    dispatcher->update(0.05f);
    // The chat list is static, so without this it would grow with each input and make a result
    // depend on earlier inputs.
    socketMsgManger::liaoTian_vector.clear();
}

void layout(const std::uint8_t* data, std::size_t size)
{
    prepareEngine();
    eng::LayoutReader::loadFromString(text(data, size), "ui/Fuzz.json");
}

void armature(const std::uint8_t* data, std::size_t size)
{
    std::string error;
    eng::ArmatureData::parseFile(text(data, size), error);
}

void tmx(const std::uint8_t* data, std::size_t size)
{
    prepareEngine();
    const std::string dir = eng::Director::getInstance().getFileUtils().writablePath() + "map/";
    eng::FileUtils::createDirectory(dir);
    // The temporary stream is closed at the end of this statement, so the whole file is on disk
    // before the reader opens it.
    std::ofstream(dir + "fuzz.tmx", std::ios::binary | std::ios::trunc) << text(data, size);
    std::string fault;
    eng::TMXMapInfo::read("map/fuzz.tmx", fault);
}

void jsonStore(const std::uint8_t* data, std::size_t size)
{
    prepareEngine();
    const std::string writable = eng::Director::getInstance().getFileUtils().writablePath();
    std::ofstream(writable + "fuzz.json", std::ios::binary | std::ios::trunc) << text(data, size);
    ReadStaticJson doc("fuzz.json");
    doc.select_x_from_Json("music1", 0);
    doc.select_x_from_Json("txt", 1, 1, "Txt", 1);
    // The updates run after the reads and write into a document of any shape. The next input
    // truncates the file, so nothing written here survives.
    doc.update_x_to_Json("music1", 0, "1");
    doc.update_x_to_Json("txt", 1, "x", 1, "Txt", 2);
}

void settings(const std::uint8_t* data, std::size_t size)
{
    prepareEngine();
    const std::string bytes = text(data, size);
    ServerSettings::fromJson(bytes);
    std::string error;
    lbserver::ServerRules::fromJson(bytes, error);
}

void requests(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes = text(data, size);
    lbserver::RequestStream stream;
    const std::size_t piece = bytes.empty() ? 1 : static_cast<unsigned char>(bytes[0]) % 16 + 1;
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        stream.append(std::string_view(bytes).substr(at, piece));
        // Taking after each piece tests the stream at every cut, also in the middle of a request.
        stream.take();
    }
    stream.flush();
    lbserver::Request request;
    // The same bytes are also parsed as one request, without the stream's splitting in front.
    lbserver::RequestStream::parse(bytes, request);
}

} // namespace

const std::vector<Target>& targets()
{
    // A name is both the value a fuzz build selects its target by and the corpus folder, so the
    // two have to change together.
    static const std::vector<Target> all = {
        {"messages", messages},    {"layout", layout},     {"armature", armature}, {"tmx", tmx},
        {"json_store", jsonStore}, {"settings", settings}, {"requests", requests},
    };
    return all;
}

namespace {
bool ready = false;
} // namespace

// Must come before the first target runs; otherwise prepareEngine() replaces the caller's log
// sink, writable folder and search paths.
void useHostEngine()
{
    ready = true;
}

void prepareEngine()
{
    if (ready) {
        return;
    }
    ready = true;
    eng::setLogSink([](const std::string&) {}); // millions of inputs: no log output
    // The process id keeps fuzzers running side by side out of each other's files. The string is
    // static because the exit handler uses it after this function has returned, and it is built
    // before the handler is registered, so it is still alive when the handler runs.
    static const std::string dir =
        std::filesystem::temp_directory_path().string() + "/lanebattle-fuzz-" + std::to_string(::getpid()) + "/";
    eng::Director::getInstance().getFileUtils().setWritablePath(dir);
    // The scratch folder is the one search path, so a target reads back the file it has just
    // written.
    eng::Director::getInstance().getFileUtils().setSearchPaths({dir});
    std::atexit([] {
        // With an error code the removal doesn't throw during exit.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    });
}

} // namespace fuzz
