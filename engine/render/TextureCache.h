#pragma once

#include "engine/base/Ref.h"
#include "engine/render/Texture.h"

#include <string>
#include <unordered_map>

namespace eng {

class FileUtils;

// Pictures by path, decoded once. A missing or unreadable picture logs once and yields null.
class TextureCache {
public:
    // Pictures are read through files, which must outlive the cache.
    explicit TextureCache(const FileUtils& files) : files_(files) {}

    RefPtr<Texture> getTexture(const std::string& path);
    void addTexture(const std::string& key, const RefPtr<Texture>& texture);
    void removeTexture(const std::string& path);
    void removeAll() { textures_.clear(); }
    [[nodiscard]] size_t size() const { return textures_.size(); }

private:
    const FileUtils& files_;
    std::unordered_map<std::string, RefPtr<Texture>> textures_;
};

} // namespace eng
