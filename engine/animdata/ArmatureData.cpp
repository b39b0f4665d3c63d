/*
 * Turns the text of an armature file into shared, read-only ArmatureData objects and looks up
 * their bones and movements by name. parseFile hands the text to a reader, which walks the JSON
 * tree from armatures down to bones, movements, tracks and keyframes. Bones must be complete
 * before movements, because tracks are sized and addressed by bone index. Picture paths from bones
 * and keyframes share one table per armature and are referred to by index. A fault leaves its
 * message in the reader, travels up as false and fails the whole file, even when earlier armatures
 * were good.
 */
#include "engine/animdata/ArmatureData.h"
#include "engine/base/FileUtils.h"
#include "engine/base/JsonReader.h"

#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

namespace eng {

// Reads the JSON tree of one file into ArmatureData objects, stopping at the first fault.
class ArmatureFileReader {
public:
    std::vector<std::shared_ptr<const ArmatureData>> read(const std::string& text, std::string& error);

private:
    // Keeps the first message, so a later and vaguer one cannot replace it. It returns false so
    // that a caller can report and leave in one statement.
    bool fail(const std::string& message)
    {
        if (error_.empty()) {
            error_ = message;
        }
        return false;
    }
    bool readArmature(const Json::Value& json, ArmatureData& data);
    // displayIndex maps a picture path to its place in data's display list. The same map must be
    // passed for all bones and movements of one armature, or the indices would no longer match the
    // list.
    bool readBone(const Json::Value& json, ArmatureData& data, std::unordered_map<std::string, int>& displayIndex);
    bool readMovement(const Json::Value& json, ArmatureData& data, std::unordered_map<std::string, int>& displayIndex);
    bool readKeyframe(const Json::Value& json, const ArmatureData::Bone& bone, int duration,
                      std::unordered_map<std::string, int>& displayIndex, ArmatureData& data,
                      ArmatureData::Keyframe& key);
    // An absent or null key gives the fallback and counts as success; where is the prefix that
    // tells the user which element is at fault.
    bool readNumber(const Json::Value& object, const char* key, float fallback, float& out, const std::string& where);
    bool readPair(const Json::Value& object, const char* key, bool required, Vec2 fallback, Vec2& out,
                  const std::string& where);

    std::string error_;
};

namespace {

// Gives equal paths the same index, so a picture used by many bones is listed once. With two paths
// listed, a new path gets index 2 and is appended, while a repeat of the first path gets 0 and
// adds nothing. An empty path is not stored and means no picture.
int internDisplay(const std::string& path, std::vector<std::string>& displays,
                  std::unordered_map<std::string, int>& index)
{
    if (path.empty()) {
        return ArmatureData::kNoDisplay;
    }
    // The size is taken before the push below, so the stored index is the position the path is
    // about to occupy.
    auto [it, added] = index.emplace(path, static_cast<int>(displays.size()));
    if (added) {
        displays.push_back(path);
    }
    return it->second;
}

// The match is exact, including case. On an unknown name ease keeps its value and the caller
// reports the fault.
bool easeFromName(const std::string& name, ArmatureData::Ease& ease)
{
    static const std::pair<const char*, ArmatureData::Ease> kNames[] = {{"linear", ArmatureData::Ease::Linear},
                                                                        {"in", ArmatureData::Ease::In},
                                                                        {"out", ArmatureData::Ease::Out},
                                                                        {"inOut", ArmatureData::Ease::InOut}};
    for (const auto& [text, value] : kNames) {
        if (name == text) {
            ease = value;
            return true;
        }
    }
    return false;
}

} // namespace

bool ArmatureFileReader::readNumber(const Json::Value& object, const char* key, float fallback, float& out,
                                    const std::string& where)
{
    // Indexing a const Json::Value with a missing key yields a null value instead of adding the
    // key, so absent and explicit null are treated alike.
    const Json::Value& v = object[key];
    if (v.isNull()) {
        out = fallback;
        return true;
    }
    if (!v.isNumeric() || !std::isfinite(v.asDouble())) {
        return fail(where + ": \"" + key + "\" is not a number");
    }
    out = v.asFloat();
    return true;
}

bool ArmatureFileReader::readPair(const Json::Value& object, const char* key, bool required, Vec2 fallback, Vec2& out,
                                  const std::string& where)
{
    const Json::Value& v = object[key];
    // For a required pair null falls through to the array check below and is reported there, so
    // the fallback only matters for optional pairs.
    if (v.isNull() && !required) {
        out = fallback;
        return true;
    }
    if (!v.isArray() || v.size() != 2 || !v[0].isNumeric() || !v[1].isNumeric()) {
        return fail(where + ": \"" + key + "\" must be a pair of numbers");
    }
    out = {v[0].asFloat(), v[1].asFloat()};
    return true;
}

std::vector<std::shared_ptr<const ArmatureData>> ArmatureFileReader::read(const std::string& text, std::string& error)
{
    // fail() keeps an existing message, so one left from an earlier read would hide the new fault.
    error_.clear();
    std::vector<std::shared_ptr<const ArmatureData>> result;
    Json::Value root;
    if (std::string why; !JsonReader::parse(text, root, why)) {
        error = "not valid JSON (" + why + ")";
        return result;
    }
    if (!root.isObject() || !root["armatures"].isArray() || root["armatures"].empty()) {
        error = "no \"armatures\" list";
        return result;
    }
    // Names must be unique within one file, since armatures are looked up by name alone. Names
    // shared between different files are not checked here.
    std::unordered_set<std::string> names;
    // JsonCpp throws when a value is converted to, or indexed as, a kind it is not. Catching it
    // here turns that into an ordinary load error instead of letting it leave the parser.
    try {
        for (const auto& json : root["armatures"]) {
            auto data = std::make_shared<ArmatureData>();
            if (!readArmature(json, *data)) {
                error = error_;
                return {};
            }
            if (!names.insert(data->name_).second) {
                error = "armature \"" + data->name_ + "\" appears twice";
                return {};
            }
            result.push_back(std::move(data));
        }
    } catch (const std::exception& e) {
        // A value of the wrong kind where the walk expected another.
        error = std::string("malformed document (") + e.what() + ")";
        return {};
    }
    // The caller's string may hold text from before the call; an empty error goes with a filled
    // list.
    error.clear();
    return result;
}

bool ArmatureFileReader::readArmature(const Json::Value& json, ArmatureData& data)
{
    if (!json.isObject() || !json["name"].isString() || json["name"].asString().empty()) {
        return fail("an armature has no name");
    }
    data.name_ = json["name"].asString();
    const std::string where = "armature \"" + data.name_ + "\"";
    Vec2 size;
    if (!readPair(json, "size", true, {}, size, where) || !readPair(json, "anchor", true, {}, data.anchor_, where)) {
        return false;
    }
    if (size.x <= 0 || size.y <= 0) {
        return fail(where + ": size must be positive");
    }
    data.contentSize_ = {size.x, size.y};
    // Must be read before the movements, because a movement without its own frameRate takes this
    // one.
    if (!readNumber(json, "frameRate", 24, data.frameRate_, where)) {
        return false;
    }
    if (data.frameRate_ <= 0) {
        return fail(where + ": frameRate must be positive");
    }

    const Json::Value& bones = json["bones"];
    if (!bones.isArray() || bones.empty()) {
        return fail(where + ": no bones");
    }
    // Lives for one armature only, because its indices point into that armature's own display
    // list.
    std::unordered_map<std::string, int> displayIndex;
    for (const auto& bone : bones) {
        if (!readBone(bone, data, displayIndex)) {
            return false;
        }
    }
    // Holds a permutation of the bone indices, leaving bones_ itself in file order so that parent
    // indices and track positions stay valid. The stable sort keeps file order among equal z:
    // bones with z 0, -1, 0 give the order 1, 0, 2.
    data.drawOrder_.resize(data.bones_.size());
    std::iota(data.drawOrder_.begin(), data.drawOrder_.end(), 0);
    std::stable_sort(data.drawOrder_.begin(), data.drawOrder_.end(),
                     [&](int a, int b) { return data.bones_[a].z < data.bones_[b].z; });

    const Json::Value& movements = json["movements"];
    if (!movements.isNull() && !movements.isArray()) {
        return fail(where + ": \"movements\" is not a list");
    }
    // Iterating a null value visits nothing, so an armature without movements passes.
    for (const auto& movement : movements) {
        if (!readMovement(movement, data, displayIndex)) {
            return false;
        }
    }
    return true;
}

// Appends the bone only after all its fields have been accepted. Until then it cannot be found by
// name, which both the duplicate check and the parent lookup rely on.
bool ArmatureFileReader::readBone(const Json::Value& json, ArmatureData& data,
                                  std::unordered_map<std::string, int>& displayIndex)
{
    const std::string owner = "armature \"" + data.name_ + "\"";
    if (!json.isObject() || !json["name"].isString() || json["name"].asString().empty()) {
        return fail(owner + ": a bone has no name");
    }
    ArmatureData::Bone bone;
    bone.name = json["name"].asString();
    const std::string where = owner + ", bone \"" + bone.name + "\"";
    if (data.boneIndex(bone.name) >= 0) {
        return fail(where + ": the name is used twice");
    }
    const Json::Value& parent = json["parent"];
    if (!parent.isNull() && !parent.isString()) {
        return fail(where + ": \"parent\" is not a text");
    }
    if (parent.isString() && !parent.asString().empty()) {
        // Only bones already read can be found, so a parent's index is always lower than its
        // child's. That rules out cycles and a bone being its own parent, and lets one forward
        // pass over bones_ meet parents before children.
        bone.parent = data.boneIndex(parent.asString());
        if (bone.parent < 0) {
            return fail(where + ": parent \"" + parent.asString() + "\" is not an earlier bone");
        }
    }
    const Json::Value& z = json["z"];
    // isInt also checks the range, so a whole number too large for int is rejected here and asInt
    // cannot throw.
    if (!z.isNull() && !z.isInt()) {
        return fail(where + ": \"z\" is not a whole number");
    }
    bone.z = z.isNull() ? 0 : z.asInt();
    const Json::Value& display = json["display"];
    if (!display.isNull() && !display.isString()) {
        return fail(where + ": \"display\" is not a text");
    }
    // The path comes from the data file, so one that leads out of the game's folders is refused
    // before it enters the display list, from which pictures are later loaded.
    if (display.isString() && !display.asString().empty() && !FileUtils::staysInside(display.asString())) {
        return fail(where + ": \"display\" names a file outside the game's folders");
    }
    bone.display = internDisplay(display.isString() ? display.asString() : std::string(), data.displays_, displayIndex);
    auto& r = bone.rest;
    if (!readPair(json, "pivot", false, {0.5f, 0.5f}, bone.pivot, where) || !readNumber(json, "x", 0, r.x, where) ||
        !readNumber(json, "y", 0, r.y, where) || !readNumber(json, "rotation", 0, r.rotation, where) ||
        !readNumber(json, "scaleX", 1, r.scaleX, where) || !readNumber(json, "scaleY", 1, r.scaleY, where) ||
        !readNumber(json, "opacity", 255, r.opacity, where)) {
        return false;
    }
    r.opacity = std::clamp(r.opacity, 0.0f, 255.0f);
    data.bones_.push_back(std::move(bone));
    return true;
}

// Reads one movement against the finished bone list and appends it once it is complete. Tracks
// must arrive in frame order, while events may come in any order and are sorted at the end.
bool ArmatureFileReader::readMovement(const Json::Value& json, ArmatureData& data,
                                      std::unordered_map<std::string, int>& displayIndex)
{
    const std::string owner = "armature \"" + data.name_ + "\"";
    if (!json.isObject() || !json["name"].isString() || json["name"].asString().empty()) {
        return fail(owner + ": a movement has no name");
    }
    ArmatureData::Movement movement;
    movement.name = json["name"].asString();
    const std::string where = owner + ", movement \"" + movement.name + "\"";
    if (data.movementIndex(movement.name) >= 0) {
        return fail(where + ": the name is used twice");
    }
    // At least one frame, together with the positive frame rate required below, keeps the result
    // of Movement::seconds() above zero.
    if (!json["duration"].isInt() || json["duration"].asInt() < 1) {
        return fail(where + ": \"duration\" must be a whole number of frames, at least 1");
    }
    movement.duration = json["duration"].asInt();
    if (!readNumber(json, "frameRate", data.frameRate_, movement.frameRate, where)) {
        return false;
    }
    if (movement.frameRate <= 0) {
        return fail(where + ": frameRate must be positive");
    }
    const Json::Value& loop = json["loop"];
    if (!loop.isNull() && !loop.isBool()) {
        return fail(where + ": \"loop\" is not true or false");
    }
    movement.loop = loop.isBool() && loop.asBool();
    const Json::Value& blend = json["blend"];
    if (!blend.isNull() && (!blend.isInt() || blend.asInt() < 0)) {
        return fail(where + ": \"blend\" must be a whole number of frames");
    }
    movement.blendFrames = blend.isNull() ? 0 : blend.asInt();

    // One slot per bone, in bone order, so track b belongs to bones_[b]. Bones the file does not
    // mention keep an empty track.
    movement.tracks.resize(data.bones_.size());
    const Json::Value& tracks = json["tracks"];
    if (!tracks.isNull() && !tracks.isObject()) {
        return fail(where + ": \"tracks\" is not an object of bone names");
    }
    // A null value has no member names, so a movement without tracks skips the loop.
    for (const auto& boneName : tracks.getMemberNames()) {
        const int b = data.boneIndex(boneName);
        if (b < 0) {
            return fail(where + ": track for unknown bone \"" + boneName + "\"");
        }
        const Json::Value& keys = tracks[boneName];
        if (!keys.isArray() || keys.empty()) {
            return fail(where + ", bone \"" + boneName + "\": the track has no keyframes");
        }
        auto& track = movement.tracks[b];
        for (const auto& keyJson : keys) {
            ArmatureData::Keyframe key;
            if (!readKeyframe(keyJson, data.bones_[b], movement.duration, displayIndex, data, key)) {
                // Assigned directly because fail() would keep the message already stored.
                // readKeyframe knows only the keyframe, so the movement and bone are put in front
                // here.
                error_ = where + ", bone \"" + boneName + "\": " + error_;
                return false;
            }
            // Frames must strictly increase: 0, 5, 9 passes, while 0, 5, 5 is refused because 5 is
            // not after 5. Two keyframes of a track therefore never have zero distance between
            // them.
            if (!track.empty() && key.frame <= track.back().frame) {
                std::ostringstream m;
                m << where << ", bone \"" << boneName << "\": keyframe " << key.frame << " is not after frame "
                  << track.back().frame;
                return fail(m.str());
            }
            track.push_back(key);
        }
    }

    const Json::Value& events = json["events"];
    if (!events.isNull() && !events.isArray()) {
        return fail(where + ": \"events\" is not a list");
    }
    for (const auto& e : events) {
        if (!e.isObject() || !e["name"].isString() || e["name"].asString().empty() || !e["frame"].isInt()) {
            return fail(where + ": a frame event needs a name and a whole frame number");
        }
        ArmatureData::FrameEvent event{e["frame"].asInt(), e["name"].asString(), {}};
        // The last valid event frame is duration - 1, whereas a keyframe may also sit on duration
        // itself. With a duration of 10, an event at 10 is refused but a keyframe at 10 is
        // accepted.
        if (event.frame < 0 || event.frame >= movement.duration) {
            std::ostringstream m;
            m << where << ": event \"" << event.name << "\" at frame " << event.frame << " is outside 0.."
              << movement.duration - 1;
            return fail(m.str());
        }
        const Json::Value& bone = e["bone"];
        if (!bone.isNull() && !bone.isString()) {
            return fail(where + ": event \"" + event.name + "\": \"bone\" is not a text");
        }
        if (bone.isString() && !bone.asString().empty()) {
            if (data.boneIndex(bone.asString()) < 0) {
                return fail(where + ": event \"" + event.name + "\" names unknown bone \"" + bone.asString() + "\"");
            }
            event.bone = bone.asString();
        }
        movement.events.push_back(std::move(event));
    }
    // Stable, so events on the same frame keep their file order: frames 5, 2, 5 become 2, then the
    // first 5, then the second.
    std::stable_sort(movement.events.begin(), movement.events.end(),
                     [](const auto& a, const auto& b) { return a.frame < b.frame; });
    data.movements_.push_back(std::move(movement));
    return true;
}

// Fills key from one JSON object. Its messages name only the keyframe; readMovement adds the rest.
bool ArmatureFileReader::readKeyframe(const Json::Value& json, const ArmatureData::Bone& bone, int duration,
                                      std::unordered_map<std::string, int>& displayIndex, ArmatureData& data,
                                      ArmatureData::Keyframe& key)
{
    if (!json.isObject() || !json["frame"].isInt()) {
        error_ = "a keyframe has no whole frame number";
        return false;
    }
    key.frame = json["frame"].asInt();
    if (key.frame < 0 || key.frame > duration) {
        std::ostringstream m;
        m << "keyframe " << key.frame << " is outside 0.." << duration;
        error_ = m.str();
        return false;
    }
    const std::string where = "keyframe " + std::to_string(key.frame);
    auto& d = key.delta;
    // The fallbacks leave the rest pose unchanged: 0 for values that add, 1 for scales that
    // multiply. Opacity is absolute, so it falls back to the bone's own; with a rest opacity of
    // 128, a keyframe that omits it gets 128.
    if (!readNumber(json, "x", 0, d.x, where) || !readNumber(json, "y", 0, d.y, where) ||
        !readNumber(json, "rotation", 0, d.rotation, where) || !readNumber(json, "scaleX", 1, d.scaleX, where) ||
        !readNumber(json, "scaleY", 1, d.scaleY, where) ||
        !readNumber(json, "opacity", bone.rest.opacity, d.opacity, where)) {
        // readNumber stored the message in error_; keep it as it is.
        return false;
    }
    d.opacity = std::clamp(d.opacity, 0.0f, 255.0f);
    const Json::Value& display = json["display"];
    // Three cases differ here: no display leaves kKeepDisplay, an empty text becomes kNoDisplay
    // and hides the picture, and a path becomes an index. Treating empty like absent would make it
    // impossible to hide a picture.
    if (!display.isNull()) {
        if (!display.isString()) {
            error_ = where + ": \"display\" is not a text";
            return false;
        }
        if (!display.asString().empty() && !FileUtils::staysInside(display.asString())) {
            error_ = where + ": \"display\" names a file outside the game's folders";
            return false;
        }
        key.display = internDisplay(display.asString(), data.displays_, displayIndex);
    }
    const Json::Value& tween = json["tween"];
    if (!tween.isNull() && !tween.isBool()) {
        error_ = where + ": \"tween\" is not true or false";
        return false;
    }
    key.tween = tween.isNull() || tween.asBool();
    const Json::Value& ease = json["ease"];
    // The name is converted inside the condition, so a valid one has already set key.ease; an
    // absent one leaves it Linear.
    if (!ease.isNull() && (!ease.isString() || !easeFromName(ease.asString(), key.ease))) {
        error_ = where + ": \"ease\" must be linear, in, out or inOut";
        return false;
    }
    return true;
}

std::vector<std::shared_ptr<const ArmatureData>> ArmatureData::parseFile(const std::string& text, std::string& error)
{
    // A fresh reader for each call means that loader threads parsing at the same time share no
    // reader state.
    ArmatureFileReader reader;
    return reader.read(text, error);
}

// A linear search that returns the first match. It is also used while the armature is being built,
// when it sees only the bones added so far.
int ArmatureData::boneIndex(const std::string& name) const
{
    for (size_t i = 0; i < bones_.size(); ++i) {
        if (bones_[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int ArmatureData::movementIndex(const std::string& name) const
{
    for (size_t i = 0; i < movements_.size(); ++i) {
        if (movements_[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The pointer leads into movements_, so it is valid only as long as this ArmatureData is kept
// alive.
const ArmatureData::Movement* ArmatureData::findMovement(const std::string& name) const
{
    const int i = movementIndex(name);
    return i < 0 ? nullptr : &movements_[static_cast<size_t>(i)];
}

} // namespace eng
