/*
 * Turns a TMX file into a TMXMapInfo, following external tilesets and flattening nested groups
 * into one list of layers. TMXMapInfo::read finds and parses the file, checks the map's form and
 * size, then reads the tilesets and last the layers, which take the map's size as their default.
 * The helpers share one convention: false means `fault` already holds the reason, and the caller
 * returns at once, adding at most the name of the layer or tileset file.
 */
#include "engine/tilemap/TMXMapInfo.h"

#include "engine/base/FileUtils.h"
#include "engine/core/Director.h"
#include "engine/tilemap/TMXTileData.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <pugixml.hpp>

namespace eng {

namespace fs = std::filesystem;

namespace {

// Far beyond any lane map, and small enough that a damaged size cannot ask for gigabytes.
constexpr long long kMaxTiles = 1LL << 22;

// Falls back to the path as given when no absolute one can be had, so the folder may then be
// relative.
std::string absoluteFolderOf(const std::string& path)
{
    std::error_code ec;
    fs::path absolute = fs::absolute(fs::path(path), ec);
    if (ec) {
        absolute = path;
    }
    return absolute.parent_path().lexically_normal().string();
}

// An absolute source ignores the folder. The ".." parts are folded without touching the disk:
// /game/maps with ../art/tiles.png gives /game/art/tiles.png, and that final path is what
// insideTheGame tests.
std::string resolveBeside(const std::string& folder, const std::string& source)
{
    if (FileUtils::isAbsolutePath(source)) {
        return fs::path(source).lexically_normal().string();
    }
    return (fs::path(folder) / source).lexically_normal().string();
}

// A file a map names: relative to the map, and still under the search paths.
bool insideTheGame(const std::string& source, const std::string& resolved)
{
    return !FileUtils::isAbsolutePath(source) && Director::getInstance().getFileUtils().isUnderSearchPaths(resolved);
}

std::string element(const pugi::xml_node& node)
{
    return std::string("<") + node.name() + ">";
}

// Parses from memory; load_buffer makes `doc` keep its own copy, so `text` may go when this
// returns.
bool loadXml(const std::string& fullPath, pugi::xml_document& doc, std::string& fault)
{
    auto text = Director::getInstance().getFileUtils().readText(fullPath);
    if (!text) {
        fault = "cannot read the file";
        return false;
    }
    pugi::xml_parse_result result = doc.load_buffer(text->data(), text->size());
    if (!result) {
        const auto offset = static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, result.offset));
        const auto line = 1 + std::count(text->begin(), text->begin() + std::min(offset, text->size()), '\n');
        fault = "bad XML at line " + std::to_string(line) + ": " + result.description();
        return false;
    }
    return true;
}

// An absent attribute leaves `out` as it is unless it is required; a malformed one is a fault.
bool readInt(const pugi::xml_node& node, const char* name, int& out, bool required, std::string& fault)
{
    pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute) {
        if (required) {
            fault = element(node) + " has no " + name;
            return false;
        }
        return true;
    }
    // from_chars must use up the whole text: "12px" stops after 12, " 12" and an empty value do
    // not start, and a number too large for int fails, so each is a fault.
    std::string_view text = attribute.value();
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) {
        fault = element(node) + " " + name + "=\"" + std::string(text) + "\" is not a whole number";
        return false;
    }
    out = value;
    return true;
}

// `out` already holds the bad value when the range test fails, so callers must drop it on false.
bool readPositive(const pugi::xml_node& node, const char* name, int& out, std::string& fault)
{
    if (!readInt(node, name, out, true, fault)) {
        return false;
    }
    if (out <= 0) {
        fault = element(node) + " " + name + " must be positive, not " + std::to_string(out);
        return false;
    }
    return true;
}

bool readNonNegative(const pugi::xml_node& node, const char* name, int& out, std::string& fault)
{
    if (!readInt(node, name, out, false, fault)) {
        return false;
    }
    if (out < 0) {
        fault = element(node) + " " + name + " must not be negative, not " + std::to_string(out);
        return false;
    }
    return true;
}

// Optional, and the whole text must be a number. from_chars also accepts "inf" and "nan"; isfinite
// refuses them, so they cannot spread through the opacity and offset sums.
bool readFloat(const pugi::xml_node& node, const char* name, float& out, std::string& fault)
{
    pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute) {
        return true;
    }
    std::string_view text = attribute.value();
    float value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        fault = element(node) + " " + name + "=\"" + std::string(text) + "\" is not a number";
        return false;
    }
    out = value;
    return true;
}

// Multiplies as long long because the product of two int sizes can overflow int. The limit itself
// passes: 2048x2048 is 4194304 tiles, equal to kMaxTiles, while 2049x2048 is refused. Both sizes
// must already be known to be positive.
bool checkArea(const pugi::xml_node& node, int width, int height, std::string& fault)
{
    if (static_cast<long long>(width) * height > kMaxTiles) {
        fault = element(node) + " is " + std::to_string(width) + "x" + std::to_string(height) +
                " tiles, more than this engine loads";
        return false;
    }
    return true;
}

// An owner without properties gives an empty map, as pugixml iterates a missing child as nothing.
// When a name occurs twice, the later value replaces the earlier one.
std::map<std::string, std::string> readProperties(const pugi::xml_node& owner)
{
    std::map<std::string, std::string> properties;
    for (pugi::xml_node property : owner.child("properties").children("property")) {
        pugi::xml_attribute value = property.attribute("value");
        // Text with line breaks is kept as the element's content instead of a value attribute.
        properties[property.attribute("name").value()] = value ? value.value() : property.child_value();
    }
    return properties;
}

// Reads what an embedded tileset and a .tsx root have in common; firstGid is left to readTileset.
// `folder` must be that of the file holding `node`, since the picture's path is relative to it.
bool readTilesetBody(const pugi::xml_node& node, const std::string& folder, TMXTilesetInfo& tileset, std::string& fault)
{
    tileset.name = node.attribute("name").value();
    // Stops at the first failure, so `fault` tells of that attribute. The tile size is required;
    // the other four keep the values `tileset` came with when absent.
    if (!readPositive(node, "tilewidth", tileset.tileWidth, fault) ||
        !readPositive(node, "tileheight", tileset.tileHeight, fault) ||
        !readNonNegative(node, "margin", tileset.margin, fault) ||
        !readNonNegative(node, "spacing", tileset.spacing, fault) ||
        !readNonNegative(node, "columns", tileset.columns, fault) ||
        !readNonNegative(node, "tilecount", tileset.tileCount, fault)) {
        return false;
    }
    pugi::xml_node image = node.child("image");
    if (!image) {
        fault = "tileset \"" + tileset.name + "\" has no <image> (one picture per tile is not supported)";
        return false;
    }
    tileset.imageSource = image.attribute("source").value();
    if (tileset.imageSource.empty()) {
        fault = "tileset \"" + tileset.name + "\" <image> has no source";
        return false;
    }
    tileset.imagePath = resolveBeside(folder, tileset.imageSource);
    if (!insideTheGame(tileset.imageSource, tileset.imagePath)) {
        fault = "tileset \"" + tileset.name + "\" <image> \"" + tileset.imageSource +
                "\" names a file outside the game's folders";
        return false;
    }
    return true;
}

// The first gid is read from the map's own element in both forms, because it depends on the other
// tilesets of that map and not on the .tsx file.
bool readTileset(const pugi::xml_node& node, const std::string& mapFolder, TMXTilesetInfo& tileset, std::string& fault)
{
    int firstGid = 0;
    if (!readPositive(node, "firstgid", firstGid, fault)) {
        return false;
    }
    tileset.firstGid = static_cast<std::uint32_t>(firstGid);
    const std::string source = node.attribute("source").value();
    if (source.empty()) {
        return readTilesetBody(node, mapFolder, tileset, fault);
    }
    // An external tileset: its picture is relative to the .tsx file, not to the map.
    const std::string tsxPath = resolveBeside(mapFolder, source);
    if (!insideTheGame(source, tsxPath)) {
        fault = "tileset file \"" + source + "\" names a file outside the game's folders";
        return false;
    }
    if (!FileUtils::fileExistsAt(tsxPath)) {
        fault = "tileset file \"" + source + "\" not found";
        return false;
    }
    pugi::xml_document doc;
    // Collects the fault apart, so that the name of the .tsx file can be put in front of it.
    std::string inner;
    if (!loadXml(tsxPath, doc, inner)) {
        fault = "tileset file \"" + source + "\": " + inner;
        return false;
    }
    pugi::xml_node root = doc.child("tileset");
    if (!root) {
        fault = "tileset file \"" + source + "\" has no <tileset>";
        return false;
    }
    if (!readTilesetBody(root, absoluteFolderOf(tsxPath), tileset, inner)) {
        fault = "tileset file \"" + source + "\": " + inner;
        return false;
    }
    return true;
}

// What a layer inherits from the groups around it.
struct GroupState {
    // Sum over the nested groups, in the file's pixels with y down.
    Vec2 offset;
    // Product of the groups' opacities, each clamped to 0..1 first.
    float opacity = 1.0f;
    // False as soon as one surrounding group is hidden.
    bool visible = true;
};

// On success layer.tiles holds exactly width * height gids, whichever form the data had. On false
// the layer may be half filled and must be dropped.
bool readLayer(const pugi::xml_node& node, const TMXMapInfo& map, const GroupState& group, TMXLayerInfo& layer,
               std::string& fault)
{
    layer.name = node.attribute("name").value();
    // The map's size is only a default; where the layer states its own, the checks and the tile
    // count below go by that.
    layer.width = map.width;
    layer.height = map.height;
    int visible = 1;
    std::string inner;
    if (!readInt(node, "width", layer.width, false, inner) || !readInt(node, "height", layer.height, false, inner) ||
        !readInt(node, "visible", visible, false, inner) || !readFloat(node, "opacity", layer.opacity, inner) ||
        !readFloat(node, "offsetx", layer.offset.x, inner) || !readFloat(node, "offsety", layer.offset.y, inner)) {
        fault = "layer \"" + layer.name + "\": " + inner;
        return false;
    }
    // Has to come before checkArea, where -2x-3 would multiply to 6 and pass.
    if (layer.width <= 0 || layer.height <= 0) {
        fault = "layer \"" + layer.name + "\" is " + std::to_string(layer.width) + "x" + std::to_string(layer.height) +
                " tiles";
        return false;
    }
    if (!checkArea(node, layer.width, layer.height, fault)) {
        return false;
    }
    layer.visible = visible != 0 && group.visible;
    // Clamped before the groups' share is applied: 0.8 inside two nested groups of 0.5 gives 0.8 *
    // 0.25 = 0.2, and a stated 3 counts as 1.
    layer.opacity = std::clamp(layer.opacity, 0.0f, 1.0f) * group.opacity;
    layer.offset += group.offset;
    layer.properties = readProperties(node);

    pugi::xml_node data = node.child("data");
    if (!data) {
        fault = "layer \"" + layer.name + "\" has no <data>";
        return false;
    }
    if (data.child("chunk")) {
        fault = "layer \"" + layer.name + "\" is stored in chunks (infinite maps are not supported)";
        return false;
    }
    const auto expected = static_cast<std::size_t>(layer.width) * static_cast<std::size_t>(layer.height);
    const std::string encoding = data.attribute("encoding").value();
    if (encoding.empty()) {
        // The oldest form: one <tile gid="..."/> element per tile.
        layer.tiles.reserve(expected);
        for (pugi::xml_node tile : data.children("tile")) {
            // Tested before adding, so reading stops at the first extra element and `tiles` stays
            // within its reserved room.
            if (layer.tiles.size() == expected) {
                fault = "layer \"" + layer.name + "\" data holds more than the " + std::to_string(expected) +
                        " tiles of the layer";
                return false;
            }
            // An element without a gid counts as 0, the empty tile. The unsigned 32-bit parse
            // leaves room for the flip flags in the top bits.
            std::string_view text = tile.attribute("gid").as_string("0");
            std::uint32_t gid = 0;
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), gid);
            if (ec != std::errc() || end != text.data() + text.size()) {
                fault = "layer \"" + layer.name + "\" <tile> gid=\"" + std::string(text) + "\" is not a tile gid";
                return false;
            }
            layer.tiles.push_back(gid);
        }
        if (layer.tiles.size() != expected) {
            fault = "layer \"" + layer.name + "\" data holds " + std::to_string(layer.tiles.size()) +
                    " tiles, expected " + std::to_string(expected);
            return false;
        }
        return true;
    }
    auto tiles =
        decodeTMXTileData(encoding, data.attribute("compression").value(), data.child_value(), expected, inner);
    if (!tiles) {
        fault = "layer \"" + layer.name + "\": " + inner;
        return false;
    }
    layer.tiles = std::move(*tiles);
    return true;
}

// Walks the children in file order and enters a group where it stands, which keeps map.layers flat
// and in drawing order. `map` and `fault` are shared by all levels of the recursion.
bool readLayers(const pugi::xml_node& parent, const GroupState& group, TMXMapInfo& map, std::string& fault)
{
    for (pugi::xml_node child : parent.children()) {
        const std::string_view kind = child.name();
        if (kind == "layer") {
            TMXLayerInfo layer;
            if (!readLayer(child, map, group, layer, fault)) {
                return false;
            }
            map.layers.push_back(std::move(layer));
        } else if (kind == "group") {
            // A copy, so this group's values reach its own children but not the siblings after it.
            // A group at x 10 inside one at x 5 hands 15 to its layers.
            GroupState inner = group;
            int visible = 1;
            float opacity = 1.0f;
            Vec2 offset;
            if (!readInt(child, "visible", visible, false, fault) || !readFloat(child, "opacity", opacity, fault) ||
                !readFloat(child, "offsetx", offset.x, fault) || !readFloat(child, "offsety", offset.y, fault)) {
                return false;
            }
            inner.visible = inner.visible && visible != 0;
            inner.opacity *= std::clamp(opacity, 0.0f, 1.0f);
            inner.offset += offset;
            if (!readLayers(child, inner, map, fault)) {
                return false;
            }
        }
        // Object groups and image layers carry no tiles; the game reads them its own way.
    }
    return true;
}

} // namespace

// Returns at the first fault, so a half-filled map is never handed out.
std::optional<TMXMapInfo> TMXMapInfo::read(const std::string& tmxPath, std::string& fault)
{
    const std::string fullPath = Director::getInstance().getFileUtils().fullPathForFilename(tmxPath);
    if (fullPath.empty()) {
        fault = "no such file";
        return std::nullopt;
    }
    pugi::xml_document doc;
    if (!loadXml(fullPath, doc, fault)) {
        return std::nullopt;
    }
    pugi::xml_node root = doc.child("map");
    if (!root) {
        fault = "no <map> element";
        return std::nullopt;
    }
    const std::string orientation = root.attribute("orientation").as_string("orthogonal");
    if (orientation != "orthogonal") {
        fault = "orientation \"" + orientation + "\" is not supported, only orthogonal";
        return std::nullopt;
    }
    int infinite = 0;
    if (!readInt(root, "infinite", infinite, false, fault)) {
        return std::nullopt;
    }
    if (infinite != 0) {
        fault = "infinite maps are not supported";
        return std::nullopt;
    }

    TMXMapInfo map;
    if (!readPositive(root, "width", map.width, fault) || !readPositive(root, "height", map.height, fault) ||
        !readPositive(root, "tilewidth", map.tileWidth, fault) ||
        !readPositive(root, "tileheight", map.tileHeight, fault) || !checkArea(root, map.width, map.height, fault)) {
        return std::nullopt;
    }
    map.properties = readProperties(root);

    // Taken from the resolved path, since tmxPath may only be relative to a search path.
    const std::string folder = absoluteFolderOf(fullPath);
    for (pugi::xml_node node : root.children("tileset")) {
        TMXTilesetInfo tileset;
        if (!readTileset(node, folder, tileset, fault)) {
            return std::nullopt;
        }
        map.tilesets.push_back(std::move(tileset));
    }
    // Gives the ascending order that TMXMapInfo promises and brings equal first gids side by side,
    // so the loop below need only compare neighbours: 101, 1, 101 becomes 1, 101, 101 and fails at
    // the last pair.
    std::stable_sort(map.tilesets.begin(), map.tilesets.end(),
                     [](const TMXTilesetInfo& a, const TMXTilesetInfo& b) { return a.firstGid < b.firstGid; });
    for (std::size_t i = 1; i < map.tilesets.size(); ++i) {
        if (map.tilesets[i].firstGid == map.tilesets[i - 1].firstGid) {
            fault = "two tilesets start at gid " + std::to_string(map.tilesets[i].firstGid);
            return std::nullopt;
        }
    }
    // The map itself acts as a visible group with no offset and full opacity.
    if (!readLayers(root, GroupState{}, map, fault)) {
        return std::nullopt;
    }
    return map;
}

} // namespace eng
