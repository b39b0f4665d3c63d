#pragma once

#include "engine/tilemap/TMXLayerInfo.h"
#include "engine/tilemap/TMXTilesetInfo.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace eng {

// Everything a TMX file (and the external tilesets it names) says about a map.
// Pictures are not loaded here; tileset image paths are resolved and absolute.
struct TMXMapInfo {
    int width = 0; // in tiles
    int height = 0;
    int tileWidth = 0; // in pixels
    int tileHeight = 0;
    std::vector<TMXTilesetInfo> tilesets; // by ascending first gid
    std::vector<TMXLayerInfo> layers;     // in drawing order
    std::map<std::string, std::string> properties;

    // Reads a map through the search paths. On any fault returns nothing and says
    // why in `fault` (the caller names the map file).
    static std::optional<TMXMapInfo> read(const std::string& tmxPath, std::string& fault);
};

} // namespace eng
