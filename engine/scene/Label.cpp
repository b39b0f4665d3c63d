#include "engine/scene/Label.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/render/FontCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/SurfaceImage.h"

#include <SDL_ttf.h>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {

namespace {

SDL_Surface* renderLines(TTF_Font* font, const std::string& text, SDL_Color color, int wrapWidth)
{
    // SDL_ttf refuses empty strings; the caller handles those.
    if (wrapWidth > 0 || text.find('\n') != std::string::npos) {
        return TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), color, static_cast<Uint32>(std::max(0, wrapWidth)));
    }
    return TTF_RenderUTF8_Blended(font, text.c_str(), color);
}

} // namespace

RefPtr<Label> Label::createWithTTF(const std::string& text, const std::string& fontPath, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    return makeInitialized<Label>(text, fontPath, fontSize, dimensions, hAlignment, vAlignment);
}

Label::Label()
{
    setAnchorPoint({0.5f, 0.5f});
}

bool Label::init(const std::string& text, const std::string& fontPath, float fontSize, const Size& dimensions,
                 TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    text_ = text;
    fontPath_ = fontPath;
    fontSize_ = fontSize;
    dimensions_ = dimensions;
    hAlignment_ = hAlignment;
    vAlignment_ = vAlignment;
    if (!Director::getInstance().getFontCache().font(fontPath_, static_cast<int>(std::lround(fontSize_)))) {
        return false;
    }
    refresh();
    return true;
}

void Label::setString(const std::string& text)
{
    if (text != text_) {
        text_ = text;
        refresh();
    }
}

void Label::setFontPath(const std::string& path)
{
    fontPath_ = path;
    refresh();
}

void Label::setFontSize(float size)
{
    fontSize_ = size;
    refresh();
}

void Label::setTextColor(Color4B color)
{
    textColor_ = color;
    refresh();
}

void Label::enableOutline(Color4B color, int width)
{
    outlineColor_ = color;
    outlineWidth_ = std::max(0, width);
    refresh();
}

void Label::setDimensions(const Size& dimensions)
{
    dimensions_ = dimensions;
    refresh();
}

void Label::setHorizontalAlignment(TextHAlignment alignment)
{
    hAlignment_ = alignment;
    refresh();
}

void Label::setVerticalAlignment(TextVAlignment alignment)
{
    vAlignment_ = alignment;
    refresh();
}

void Label::refresh()
{
    texture_.reset();
    textSize_ = Size();
    TTF_Font* font = Director::getInstance().getFontCache().font(fontPath_, static_cast<int>(std::lround(fontSize_)));
    if (font && !text_.empty()) {
        TTF_SetFontWrappedAlign(font, hAlignment_ == TextHAlignment::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                      : hAlignment_ == TextHAlignment::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                             : TTF_WRAPPED_ALIGN_LEFT);
        const int wrap = dimensions_.width > 0 ? static_cast<int>(dimensions_.width) : 0;
        SDL_Surface* fill =
            renderLines(font, text_, SDL_Color{textColor_.r, textColor_.g, textColor_.b, textColor_.a}, wrap);
        SDL_Surface* composed = fill;
        if (fill && outlineWidth_ > 0) {
            TTF_SetFontOutline(font, outlineWidth_);
            SDL_Surface* outline = renderLines(
                font, text_, SDL_Color{outlineColor_.r, outlineColor_.g, outlineColor_.b, outlineColor_.a}, wrap);
            TTF_SetFontOutline(font, 0);
            if (outline) {
                SDL_Rect at{outlineWidth_, outlineWidth_, fill->w, fill->h};
                SDL_SetSurfaceBlendMode(fill, SDL_BLENDMODE_BLEND);
                SDL_BlitSurface(fill, nullptr, outline, &at);
                SDL_FreeSurface(fill);
                composed = outline;
            }
        }
        if (composed) {
            texture_ = Texture::create(imageFromSurface(composed));
            SDL_FreeSurface(composed);
        } else {
            log("label: cannot render \"%s\": %s", text_.c_str(), TTF_GetError());
        }
    }
    if (texture_) {
        textSize_ = texture_->size();
    }
    setContentSize(dimensions_.width > 0 && dimensions_.height > 0 ? dimensions_ : textSize_);
}

void Label::draw(Renderer& renderer, const AffineTransform& transform, Color4B tint)
{
    if (!texture_) {
        return;
    }
    const Size& box = getContentSize();
    float x = 0;
    if (box.width > textSize_.width) {
        x = hAlignment_ == TextHAlignment::Center  ? (box.width - textSize_.width) / 2
            : hAlignment_ == TextHAlignment::Right ? box.width - textSize_.width
                                                   : 0.0f;
    }
    float y = box.height - textSize_.height; // top
    if (vAlignment_ == TextVAlignment::Center) {
        y = (box.height - textSize_.height) / 2;
    } else if (vAlignment_ == TextVAlignment::Bottom) {
        y = 0;
    }
    const float w = textSize_.width;
    const float h = textSize_.height;
    const Vec2 corners[4] = {transform.apply({x, y}), transform.apply({x + w, y}), transform.apply({x + w, y + h}),
                             transform.apply({x, y + h})};
    renderer.drawQuad(texture_.get(), corners, tint, Rect(0, 0, 1, 1));
}

} // namespace eng
