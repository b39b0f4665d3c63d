/*
 * Opens TrueType fonts on demand and turns texts into textures with SDL_ttf. Both hasFont() and
 * renderText() go through open(), which reads a font file once and makes a separate font for each
 * pixel size and outline asked for. renderText() draws the fill, lays it over a stroked copy when
 * an outline is wanted, and copies the result into a Texture.
 */
#include "engine/render/FontCache.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/SurfaceImage.h"

#include <SDL_ttf.h>
#include <algorithm>
#include <tuple>

namespace eng {

// An outlined font is an instance of its own: switching one font's outline on and
// off for every text empties its glyph cache, and every glyph is stroked again.
struct FontCache::OpenFonts {
    // Keyed by path, pixel size and outline width: one file at size 24, plain and with outline 2,
    // takes two entries.
    std::map<std::tuple<std::string, int, int>, TTF_Font*> byKey;

    TTF_Font* find(const std::string& path, int pixelSize, int outline = 0) const
    {
        auto it = byKey.find({path, pixelSize, outline});
        return it == byKey.end() ? nullptr : it->second;
    }
};

namespace {

SDL_Surface* renderLines(TTF_Font* font, const std::string& text, SDL_Color color, int wrapWidth)
{
    // SDL_ttf refuses empty strings; the caller handles those.
    if (wrapWidth > 0 || text.find('\n') != std::string::npos) {
        // Only this call breaks at '\n'; with a width of 0 it breaks nowhere else. The clamp keeps
        // a negative width from wrapping round: -1 as Uint32 would be 4294967295.
        return TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), color, static_cast<Uint32>(std::max(0, wrapWidth)));
    }
    return TTF_RenderUTF8_Blended(font, text.c_str(), color);
}

SDL_Color sdlColor(Color4B c)
{
    return SDL_Color{c.r, c.g, c.b, c.a};
}

int wrappedAlign(TextStyle::Align align)
{
    switch (align) {
    case TextStyle::Align::Center: return TTF_WRAPPED_ALIGN_CENTER;
    case TextStyle::Align::Right: return TTF_WRAPPED_ALIGN_RIGHT;
    case TextStyle::Align::Left: break;
    }
    return TTF_WRAPPED_ALIGN_LEFT;
}

} // namespace

FontCache::FontCache(const FileUtils& files) : files_(files), fonts_(std::make_unique<OpenFonts>())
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
    // Fonts are closed before their bytes go, because an open font still reads from that memory.
    for (auto& [key, font] : fonts_->byKey) {
        TTF_CloseFont(font);
    }
    fonts_->byKey.clear();
    fileBytes_.clear();
    failed_.clear();
}

bool FontCache::hasFont(const std::string& path, int pixelSize)
{
    return open(path, pixelSize, 0);
}

bool FontCache::open(const std::string& path, int pixelSize, int outline)
{
    if (!ready_ || pixelSize <= 0 || outline < 0) {
        return false;
    }
    if (fonts_->find(path, pixelSize, outline)) {
        return true;
    }
    // Failures are stored by path alone, so one blocks every size not yet open until clear();
    // fonts already open were found above.
    if (failed_.count(path)) {
        return false;
    }
    auto& bytes = fileBytes_[path];
    if (!bytes) {
        auto read = files_.readBytes(path);
        if (!read || read->empty()) {
            log("font: no font file \"%s\"", path.c_str());
            fileBytes_.erase(path);
            failed_[path] = true;
            return false;
        }
        bytes = std::make_shared<std::vector<unsigned char>>(std::move(*read));
    }
    // SDL reads the bytes in place, without a copy. The 1 gives rw to SDL_ttf, which closes it
    // with the font or when opening fails.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    TTF_Font* font = TTF_OpenFontRW(rw, 1, pixelSize);
    if (!font) {
        log("font: \"%s\" is not a usable font: %s", path.c_str(), TTF_GetError());
        failed_[path] = true;
        return false;
    }
    if (outline > 0) {
        TTF_SetFontOutline(font, outline);
    }
    fonts_->byKey.emplace(std::make_tuple(path, pixelSize, outline), font);
    return true;
}

RefPtr<Texture> FontCache::renderText(const std::string& path, int pixelSize, const std::string& text,
                                      const TextStyle& style)
{
    if (text.empty() || !hasFont(path, pixelSize)) {
        return {};
    }
    TTF_Font* font = fonts_->find(path, pixelSize);
    // Alignment is state of the shared font, so it is set again before each text.
    TTF_SetFontWrappedAlign(font, wrappedAlign(style.align));
    SDL_Surface* fill = renderLines(font, text, sdlColor(style.color), style.wrapWidth);
    SDL_Surface* composed = fill;
    if (fill && style.outlineWidth > 0 && open(path, pixelSize, style.outlineWidth)) {
        TTF_Font* outlined = fonts_->find(path, pixelSize, style.outlineWidth);
        TTF_SetFontWrappedAlign(outlined, wrappedAlign(style.align));
        SDL_Surface* outline = renderLines(outlined, text, sdlColor(style.outlineColor), style.wrapWidth);
        if (outline) {
            // The stroke widens the picture by its width on every side, so the fill moves in by as
            // much: with width 2 its top-left pixel lands at (2, 2). If the outlined font or its
            // picture fails, the plain fill is used.
            SDL_Rect at{style.outlineWidth, style.outlineWidth, fill->w, fill->h};
            SDL_SetSurfaceBlendMode(fill, SDL_BLENDMODE_BLEND);
            SDL_BlitSurface(fill, nullptr, outline, &at);
            // From here composed is the one surface left to free.
            SDL_FreeSurface(fill);
            composed = outline;
        }
    }
    if (!composed) {
        log("label: cannot render \"%s\": %s", text.c_str(), TTF_GetError());
        return {};
    }
    auto texture = Texture::create(imageFromSurface(composed));
    SDL_FreeSurface(composed);
    return texture;
}

} // namespace eng
