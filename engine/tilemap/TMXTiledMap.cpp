/*
 * Builds a map node from a TMX file: init reads the description, loads the picture of each tileset
 * and then adds one TMXLayer child per tile layer. The first fault ends init with false. Later
 * look-ups search the children by name and the stored properties.
 */
#include "engine/tilemap/TMXTiledMap.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/render/TextureCache.h"
#include "engine/tilemap/TMXMapInfo.h"

namespace eng {

namespace {

// layOut needs the real size of the picture, so it comes after the texture is loaded.
bool loadTilesetPicture(TMXTilesetInfo& tileset, std::string& fault)
{
    const std::string which = "tileset \"" + tileset.name + "\" image \"" + tileset.imageSource + "\"";
    // Checked here so that a missing picture is reported once, as a fault of the map.
    if (!FileUtils::fileExistsAt(tileset.imagePath)) {
        fault = which + " not found";
        return false;
    }
    tileset.texture = Director::getInstance().getTextureCache().getTexture(tileset.imagePath);
    if (!tileset.texture) {
        fault = which + " cannot be decoded";
        return false;
    }
    std::string layout;
    if (!tileset.layOut(tileset.texture->width(), tileset.texture->height(), layout)) {
        fault = "tileset \"" + tileset.name + "\": " + layout;
        return false;
    }
    return true;
}

} // namespace

RefPtr<TMXTiledMap> TMXTiledMap::create(const std::string& tmxPath)
{
    return makeInitialized<TMXTiledMap>(tmxPath);
}

bool TMXTiledMap::init(const std::string& tmxPath)
{
    std::string fault;
    auto info = TMXMapInfo::read(tmxPath, fault);
    if (!info) {
        log("tilemap: %s: %s", tmxPath.c_str(), fault.c_str());
        return false;
    }
    for (auto& tileset : info->tilesets) {
        if (!loadTilesetPicture(tileset, fault)) {
            log("tilemap: %s: %s", tmxPath.c_str(), fault.c_str());
            return false;
        }
    }
    mapSize_ = Size(static_cast<float>(info->width), static_cast<float>(info->height));
    tileSize_ = Size(static_cast<float>(info->tileWidth), static_cast<float>(info->tileHeight));
    // In pixels: 20x15 tiles of 32x32 give 640x480.
    setContentSize(Size(mapSize_.width * tileSize_.width, mapSize_.height * tileSize_.height));
    properties_ = std::move(info->properties);
    // Has to happen before the loop, which creates the layers from tilesets_.
    tilesets_ = std::move(info->tilesets);

    // Rising z keeps the layers in file order.
    int z = 0;
    for (auto& layerInfo : info->layers) {
        auto layer = TMXLayer::create(std::move(layerInfo), tilesets_, tileSize_, tmxPath);
        // Not logged here, since create has already reported the reason.
        if (!layer) {
            return false;
        }
        // layerInfo has been moved from, so the name is asked of the layer.
        const std::string name = layer->getName();
        addChild(layer, z++, name);
    }
    return true;
}

// A child of another type with that name is passed over. If two layers share a name, the first in
// child order is returned.
TMXLayer* TMXTiledMap::getLayer(const std::string& name) const
{
    for (const auto& child : getChildren()) {
        if (child->getName() == name) {
            if (auto* layer = dynamic_cast<TMXLayer*>(child.get())) {
                return layer;
            }
        }
    }
    return nullptr;
}

// An absent property and one with an empty value look the same to the caller.
std::string TMXTiledMap::getProperty(const std::string& name) const
{
    auto it = properties_.find(name);
    return it == properties_.end() ? std::string() : it->second;
}

} // namespace eng
