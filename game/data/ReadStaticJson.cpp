/*
 * Looks up and changes single values in JSON documents, where a copy in the writable directory
 * takes the place of the shipped one. locate_text finds and parses a copy, and document keeps that
 * result for the reader's later selects, which walk it with member and element and turn what they
 * find into text. An update drops the kept result, loads the document again, changes it in memory
 * and replaces the writable file with the whole new text. Its checks come before the write, so a
 * refused update leaves the file as it was and shows up in the log alone.
 */
#include "game/data/ReadStaticJson.h"

#include "engine/base/JsonReader.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "game/data/MySelfFunction.h"

#include <fstream>
#include <json/json.h>
#include <memory>
#include <sstream>
#include <utility>

namespace {

std::string readWholeFile(const std::string& path)
{
    // A file that cannot be opened and an empty file both give "", which locate_text treats alike
    // as no copy.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return {};
    }
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The same bytes FastWriter produces: the document on one line, then a newline.
std::string writeOneLine(const Json::Value& root)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["commentStyle"] = "None";
    return Json::writeString(builder, root) + "\n";
}

const Json::Value* member(const Json::Value& object, const std::string& key)
{
    // Json::Value::find accepts an object or null and fails on other kinds, so those are turned
    // away first. Unlike the non-const operator[], it adds nothing when the key is missing.
    if (!object.isObject()) {
        return nullptr;
    }
    return object.find(key.data(), key.data() + key.size());
}

// Takes the null pointer that member returns for a missing array, so the two calls can be chained.
// The result points into the document and must not outlive it.
const Json::Value* element(const Json::Value* array, int index)
{
    if (!array || !array->isArray() || index < 0 || static_cast<Json::ArrayIndex>(index) >= array->size()) {
        return nullptr;
    }
    return &(*array)[static_cast<Json::ArrayIndex>(index)];
}

// A missing member reads as 0 by design; a member that is there but no int is
// a fault of the document and gets its line.
std::string integerText(const Json::Value* value, const std::string& json_path, const std::string& key)
{
    if (!value || value->isNull()) {
        return "0";
    }
    if (auto n = eng::JsonReader::toInt(*value)) {
        return std::to_string(*n);
    }
    if (value->isBool() || (value->isDouble() && value->isConvertibleTo(Json::intValue))) {
        return std::to_string(value->asInt()); // true is 1, 2.5 is 2
    }
    eng::log("select_x_from_Json: %s: \"%s\" is not a whole number in range, read as 0", json_path.c_str(),
             key.c_str());
    return "0";
}

std::string plainText(const Json::Value* value, const std::string& json_path, const std::string& key)
{
    if (!value || value->isNull()) {
        return {};
    }
    // asString fails on an array or an object, while numbers and booleans convert: true reads as
    // "true".
    if (value->isArray() || value->isObject()) {
        eng::log("select_x_from_Json: %s: \"%s\" is not a text, read as empty", json_path.c_str(), key.c_str());
        return {};
    }
    return value->asString();
}

// Null counts because jsoncpp turns a null value into an object at the first operator[] with a
// key; a number, text or array would fail there.
bool holdsMembers(const Json::Value& value)
{
    return value.isNull() || value.isObject();
}

} // namespace

ReadStaticJson::ReadStaticJson(std::string json_path) : json_path(std::move(json_path))
{
}

std::string ReadStaticJson::locate_text(bool for_update, Json::Value& root, std::string& errors) const
{
    const eng::JsonReader::Mode mode =
        for_update ? eng::JsonReader::Mode::KeepComments : eng::JsonReader::Mode::Lenient;
    auto& files = eng::Director::getInstance().getFileUtils();
    const std::string all_path = files.writablePath() + json_path;
    std::string text = readWholeFile(all_path);
    if (!text.empty()) {
        if (eng::JsonReader::parse(text, root, errors, mode)) {
            return text;
        }
        // A damaged changed copy must not stop the game: the shipped one stands in.
        eng::log("%s: damaged (%s), using the shipped copy", all_path.c_str(), errors.c_str());
    } else if (for_update) {
        eng::log("no update all_path:%s", all_path.c_str());
    } else {
        eng::log("no select all_path:%s", all_path.c_str());
    }
    const std::string shipped = files.fullPathForFilename(json_path);
    text = shipped.empty() ? std::string() : readWholeFile(shipped);
    if (text.empty()) {
        // A failed parse of the writable copy may have left something in root, so it is emptied
        // before the failure is returned.
        root = Json::Value();
        errors = "no such document";
        return text;
    }
    if (!eng::JsonReader::parse(text, root, errors, mode)) {
        eng::log("%s: does not parse (%s)", shipped.c_str(), errors.c_str());
        return {};
    }
    // errors may still hold the complaint about a damaged writable copy at this point, so callers
    // judge by whether the returned text is empty.
    return text;
}

const ReadStaticJson::Document& ReadStaticJson::document()
{
    // A failed load is kept as well: its empty text stops this reader from trying the files again
    // at each select, until an update resets it.
    if (!read_document) {
        Document read;
        std::string errors;
        read.text = locate_text(false, read.root, errors);
        read_document = std::move(read);
    }
    return *read_document;
}

std::string ReadStaticJson::readJson()
{
    return document().text;
}

std::string ReadStaticJson::select_x_from_Json(const std::string& key, int type, int level,
                                               const std::string& array_key, int index)
{
    const Document& read = document();
    // With no parsed copy the answer is "" for either type; the "0" for a missing integer needs a
    // document that was read.
    if (read.text.empty()) {
        return {};
    }
    const Json::Value& root = read.root;
    const Json::Value* found = nullptr;
    if (level == 0) {
        found = member(root, key);
    } else if (level == 1) {
        // With array_key "list", index 2 and key "id" this reads root["list"][2]["id"]. A missing
        // array, an index past the end or an element that is no object ends as a null pointer, the
        // same as a missing member.
        const Json::Value* entry = element(member(root, array_key), index);
        found = entry ? member(*entry, key) : nullptr;
    } else {
        eng::log("select_x_from_Json: unknown level %d in %s", level, json_path.c_str());
        return {};
    }
    if (type == 0) {
        return integerText(found, json_path, key);
    }
    if (type == 1) {
        return plainText(found, json_path, key);
    }
    eng::log("select_x_from_Json: unknown type %d in %s", type, json_path.c_str());
    return {};
}

void ReadStaticJson::update_x_to_Json(const std::string& key, int type, const std::string& value, int level,
                                      const std::string& array_key, int index)
{
    eng::log("update:%s", json_path.c_str());
    // The change goes onto the document as it is now, which another reader may
    // have changed since this one read it; this reader then reads it afresh.
    read_document.reset();
    Json::Value root;
    std::string errors;
    // Without a usable writable copy the change starts from the shipped document, so the first
    // update writes all of that document plus the one new value.
    if (locate_text(true, root, errors).empty()) {
        eng::log("update_x_to_Json: %s does not parse, nothing changed: %s", json_path.c_str(), errors.c_str());
        return;
    }

    Json::Value stored;
    if (type == 0) {
        stored = Json::Value(MySelfFunction().stringToNum(value));
    } else if (type == 1) {
        stored = Json::Value(value);
    } else {
        eng::log("update_x_to_Json: unknown type %d for %s", type, json_path.c_str());
        return;
    }

    if (!holdsMembers(root)) {
        eng::log("update_x_to_Json: the root of %s is not an object", json_path.c_str());
        return;
    }
    if (level == 0) {
        root[key] = std::move(stored);
    } else if (level == 1) {
        // A missing array is added here as a null member, but just in memory; the returns below
        // leave the file without it.
        Json::Value& array = root[array_key];
        if (!(array.isNull() || array.isArray()) || index < 0) {
            eng::log("update_x_to_Json: %s has no array %s with element %d", json_path.c_str(), array_key.c_str(),
                     index);
            return;
        }
        // jsoncpp makes the array and the element as needed. Storing at index 2 of a missing array
        // writes two nulls followed by the new object.
        Json::Value& entry = array[static_cast<Json::ArrayIndex>(index)];
        if (!holdsMembers(entry)) {
            eng::log("update_x_to_Json: element %d of %s in %s is not an object", index, array_key.c_str(),
                     json_path.c_str());
            return;
        }
        entry[key] = std::move(stored);
    } else {
        eng::log("update_x_to_Json: unknown level %d for %s", level, json_path.c_str());
        return;
    }

    const std::string json_file = writeOneLine(root);
    const std::string writable = eng::Director::getInstance().getFileUtils().writablePath();

    // The part before the first slash is the directory made, "data" for "data/gameinit.json". If
    // that fails, the write below fails too and is logged.
    if (auto slash = json_path.find('/'); slash != std::string::npos) {
        const std::string dir = writable + json_path.substr(0, slash);
        if (!eng::FileUtils::isDirectoryExist(dir)) {
            bool is_ok = eng::FileUtils::createDirectory(dir);
            eng::log("%s", is_ok ? "is_ok true" : "is_ok false");
        }
    }

    // The new text goes beside the old copy and replaces it in one step, so an
    // interrupted write never leaves half a document behind.
    if (!eng::FileUtils::writeFileAtomically(writable + json_path, json_file)) {
        eng::log("open  fail");
        return;
    }
    // These three lines are log text and mean the file has been replaced; writeFileAtomically has
    // already done the work.
    eng::log("file = fopen(json_path.c_str()");
    eng::log("json_file.c_str(),json_file.size()");
    eng::log("fclose(file);");
}
