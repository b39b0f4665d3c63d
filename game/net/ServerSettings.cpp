/*
 * Turns a JSON text into connection settings and keeps one set for the process. current() hands
 * out the stored set and, when there is none, goes through reload(), load() and fromJson();
 * set_current() stores a copy without touching the file. Each key is checked by itself, so one bad
 * value costs that key alone and the others still apply.
 */
#include "game/net/ServerSettings.h"

#include "engine/base/FileUtils.h"
#include "engine/base/JsonReader.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"

#include <arpa/inet.h>
#include <fstream>
#include <json/json.h>
#include <memory>
#include <sstream>

namespace {

constexpr int kMinConnectTimeoutMs = 50;
constexpr int kMaxConnectTimeoutMs = 10000;

// The static is built on the first call, so it is ready even for code that asks during static
// initialization. Null means that nothing has been loaded or set yet.
std::unique_ptr<ServerSettings>& currentSettings()
{
    static std::unique_ptr<ServerSettings> settings;
    return settings;
}

bool isIpv4(const std::string& text)
{
    in_addr address{};
    return ::inet_pton(AF_INET, text.c_str(), &address) == 1;
}

} // namespace

ServerSettings ServerSettings::fromJson(const std::string& text)
{
    ServerSettings settings;
    Json::Value root;
    std::string errors;
    if (!eng::JsonReader::parse(text, root, errors)) {
        eng::log("settings: %s does not parse, using the built-in defaults (%s)", kFileName, errors.c_str());
        return settings;
    }
    if (!root.isObject()) {
        eng::log("settings: %s is not a JSON object, using the built-in defaults", kFileName);
        return settings;
    }
    if (root.isMember("server_address")) {
        const Json::Value& v = root["server_address"];
        if (v.isString() && isIpv4(v.asString())) {
            settings.server_address = v.asString();
        } else {
            eng::log("settings: server_address must be a dotted-decimal IPv4 address; keeping %s",
                     settings.server_address.c_str());
        }
    }
    if (root.isMember("server_port")) {
        const Json::Value& v = root["server_port"];
        // The upper bound 65535 is the largest value a 16-bit unsigned short holds, so the cast
        // below loses nothing.
        if (auto port = eng::JsonReader::integer(v, 1, 65535)) {
            settings.server_port = static_cast<unsigned short>(*port);
        } else {
            eng::log("settings: server_port must be 1..65535; keeping %u", settings.server_port);
        }
    }
    if (root.isMember("connect_timeout_ms")) {
        const Json::Value& v = root["connect_timeout_ms"];
        if (auto ms = eng::JsonReader::integer(v, kMinConnectTimeoutMs, kMaxConnectTimeoutMs)) {
            settings.connect_timeout_ms = static_cast<int>(*ms);
        } else {
            eng::log("settings: connect_timeout_ms must be %d..%d; keeping %d", kMinConnectTimeoutMs,
                     kMaxConnectTimeoutMs, settings.connect_timeout_ms);
        }
    }
    if (root.isMember("web_page_url")) {
        const Json::Value& v = root["web_page_url"];
        if (v.isString() && !v.asString().empty()) {
            settings.web_page_url = v.asString();
        } else {
            eng::log("settings: web_page_url must be a non-empty text; keeping %s", settings.web_page_url.c_str());
        }
    }
    return settings;
}

ServerSettings ServerSettings::load(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    return fromJson(text.str());
}

const ServerSettings& ServerSettings::current()
{
    auto& settings = currentSettings();
    if (!settings) {
        return reload();
    }
    return *settings;
}

// Replacing the pointer destroys the previous object. A reference obtained earlier from current()
// or reload() is dead after this call, and after set_current() too, so fetch it again instead of
// keeping it.
const ServerSettings& ServerSettings::reload()
{
    const std::string& dir = eng::Director::getInstance().getFileUtils().writablePath();
    currentSettings() = std::make_unique<ServerSettings>(load(dir + kFileName));
    return *currentSettings();
}

void ServerSettings::set_current(const ServerSettings& settings)
{
    // The copy is made before the old object is released, so passing in the reference from
    // current() works.
    currentSettings() = std::make_unique<ServerSettings>(settings);
}
