/*
 * Loads pictures through FileUtils, decodes them and keeps the textures by path, failures included
 * as null entries.
 */
#include "engine/render/TextureCache.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace eng {

RefPtr<Texture> TextureCache::getTexture(const std::string& path)
{
    if (auto it = textures_.find(path); it != textures_.end()) {
        return it->second;
    }
    RefPtr<Texture> texture;
    if (auto bytes = files_.readBytes(path)) {
        texture = Texture::create(Image::decode(*bytes));
        if (!texture) {
            log("texture: cannot decode \"%s\"", path.c_str());
        }
    } else {
        log("texture: no file \"%s\"", path.c_str());
    }
    textures_.emplace(path, texture); // a miss is remembered too, so it logs once
    return texture;
}

void TextureCache::addTexture(const std::string& key, const RefPtr<Texture>& texture)
{
    // Replaces whatever the key held, even a remembered miss.
    textures_[key] = texture;
}

void TextureCache::removeTexture(const std::string& path)
{
    // Also forgets a miss, so the next getTexture() reads the file again. Holders of a RefPtr keep
    // their texture.
    textures_.erase(path);
}

} // namespace eng
