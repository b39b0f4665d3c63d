#include "engine/render/FontCache.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"

#include <SDL_ttf.h>

namespace eng {

FontCache::FontCache()
{
    ready_ = TTF_WasInit() > 0 || TTF_Init() == 0;
    if (!ready_) {
        log("font: SDL_ttf cannot start: %s", TTF_GetError());
    }
}

FontCache::~FontCache()
{
    clear();
}

void FontCache::clear()
{
    for (auto& [key, font] : fonts_) {
        TTF_CloseFont(font);
    }
    fonts_.clear();
    files_.clear();
    failed_.clear();
}

TTF_Font* FontCache::font(const std::string& path, int pixelSize, int outline)
{
    if (!ready_ || pixelSize <= 0 || outline < 0) {
        return nullptr;
    }
    auto key = std::make_tuple(path, pixelSize, outline);
    if (auto it = fonts_.find(key); it != fonts_.end()) {
        return it->second;
    }
    if (failed_.count(path)) {
        return nullptr;
    }
    auto& bytes = files_[path];
    if (!bytes) {
        auto read = Director::getInstance().getFileUtils().readBytes(path);
        if (!read || read->empty()) {
            log("font: no font file \"%s\"", path.c_str());
            files_.erase(path);
            failed_[path] = true;
            return nullptr;
        }
        bytes = std::make_shared<std::vector<unsigned char>>(std::move(*read));
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    TTF_Font* font = TTF_OpenFontRW(rw, 1, pixelSize);
    if (!font) {
        log("font: \"%s\" is not a usable font: %s", path.c_str(), TTF_GetError());
        failed_[path] = true;
        return nullptr;
    }
    if (outline > 0) {
        TTF_SetFontOutline(font, outline);
    }
    fonts_.emplace(key, font);
    return font;
}

} // namespace eng
