/*
 * Turns manifest text into a checked Manifest and back. Manifest::parse stops at the first rule
 * the text breaks, puts the reason in `error` and returns nothing, so a caller gets either a whole
 * manifest or none. Paths go through isSafeRelativePath, because an update writes files under
 * them. toJson writes a form that parse reads again, leaving out optional values that are not set.
 */
#include "engine/update/Manifest.h"

#include <json/json.h>

#include <memory>
#include <set>
#include <sstream>

namespace eng {

namespace {

// Upper-case digits are refused too, so a digest has just one spelling and can be compared as
// plain text.
bool isHexDigest(const std::string& text)
{
    if (text.size() != 64) {
        return false;
    }
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

bool isHttpUrl(const std::string& url)
{
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

} // namespace

bool Manifest::isSafeRelativePath(const std::string& path)
{
    if (path.empty() || path.size() > 1024 || path.front() == '/') {
        return false;
    }
    size_t start = 0;
    // The bound is <= so that a trailing slash is caught. For "a/" the second round starts at 2,
    // the size, finds an empty segment and refuses the path. After a last segment that is not
    // empty, start becomes size + 1 and the loop ends.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        const std::string segment = path.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") {
            return false;
        }
        start = end + 1;
    }
    // Read as unsigned, so bytes of UTF-8 names count as 0x80 and up instead of negative values
    // that would fall below 0x20. Refusing ':' keeps out drive prefixes such as "C:".
    for (unsigned char c : path) {
        if (c < 0x20 || c == 0x7f || c == '\\' || c == ':') {
            return false;
        }
    }
    return true;
}

std::optional<Manifest> Manifest::parse(const std::string& text, std::string& error)
{
    Json::Value root;
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    // JsonCpp returns false for ordinary syntax errors but throws for some others, such as nesting
    // that is too deep. Both must end as an error text.
    try {
        if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors)) {
            error = "not JSON: " + errors;
            return std::nullopt;
        }
    } catch (const std::exception& e) {
        error = std::string("not JSON: ") + e.what();
        return std::nullopt;
    }
    // isObject has to come first, since looking up a key in a JSON array or number is an error in
    // JsonCpp.
    if (!root.isObject() || !root["version"].isString() || !root["assets"].isObject()) {
        error = "needs a text \"version\" and an object \"assets\"";
        return std::nullopt;
    }
    Manifest manifest;
    manifest.version = root["version"].asString();
    if (manifest.version.empty()) {
        error = "empty version";
        return std::nullopt;
    }
    // Both addresses are optional. A missing or null one is skipped here and becomes an empty
    // string through asString below, while an empty string in the text is refused.
    for (const char* key : {"packageUrl", "remoteManifestUrl"}) {
        const Json::Value& value = root[key];
        if (value.isNull()) {
            continue;
        }
        if (!value.isString() || !isHttpUrl(value.asString())) {
            error = std::string("\"") + key + "\" is not an http or https address";
            return std::nullopt;
        }
    }
    manifest.packageUrl = root["packageUrl"].asString();
    // Keeps the promise that the base ends in '/', so a path can be appended directly: a base
    // ending in "files" becomes "files/".
    if (!manifest.packageUrl.empty() && manifest.packageUrl.back() != '/') {
        manifest.packageUrl += '/';
    }
    manifest.remoteManifestUrl = root["remoteManifestUrl"].asString();
    const Json::Value& assets = root["assets"];
    for (const std::string& path : assets.getMemberNames()) {
        const Json::Value& entry = assets[path];
        if (!isSafeRelativePath(path)) {
            error = "refused path \"" + path + "\"";
            return std::nullopt;
        }
        // The type checks stand before the conversions that depend on them. A negative size fails
        // isUInt64, and a size of exactly kMaxAssetBytes still passes. A missing "compressed" is
        // null, which asBool later reads as false.
        if (!entry.isObject() || !entry["size"].isUInt64() || !entry["sha256"].isString() ||
            !isHexDigest(entry["sha256"].asString()) || entry["size"].asUInt64() > kMaxAssetBytes ||
            (!entry["compressed"].isNull() && !entry["compressed"].isBool())) {
            error = "entry \"" + path +
                    "\" needs a size, a sha256 of 64 lower-case hex digits and no other kind of \"compressed\" than "
                    "true or false";
            return std::nullopt;
        }
        manifest.assets.push_back(
            {path, entry["size"].asUInt64(), entry["sha256"].asString(), entry["compressed"].asBool()});
    }
    return manifest;
}

std::string Manifest::toJson() const
{
    Json::Value root(Json::objectValue);
    root["version"] = version;
    // Empty addresses must be left out: parse accepts a missing key but refuses "" as an address.
    if (!packageUrl.empty()) {
        root["packageUrl"] = packageUrl;
    }
    if (!remoteManifestUrl.empty()) {
        root["remoteManifestUrl"] = remoteManifestUrl;
    }
    Json::Value assetsValue(Json::objectValue);
    for (const ManifestAsset& asset : assets) {
        Json::Value entry(Json::objectValue);
        entry["size"] = Json::UInt64(asset.size);
        entry["sha256"] = asset.sha256;
        if (asset.compressed) {
            entry["compressed"] = true;
        }
        assetsValue[asset.path] = entry;
    }
    root["assets"] = assetsValue;
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "  ";
    return Json::writeString(writer, root) + "\n";
}

// A linear search. The pointer leads into `assets`, so it holds only until that vector is changed
// or the manifest goes.
const ManifestAsset* Manifest::find(const std::string& path) const
{
    for (const ManifestAsset& asset : assets) {
        if (asset.path == path) {
            return &asset;
        }
    }
    return nullptr;
}

} // namespace eng
