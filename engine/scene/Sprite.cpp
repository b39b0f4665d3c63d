/*
 * Shows a rectangle of a texture as one quad. The creation and texture setters all end in
 * setTextureRect, which keeps the rectangle and the content size in step. At draw time the content
 * size decides where the corners go and the rectangle decides which part of the picture fills
 * them.
 */
#include "engine/scene/Sprite.h"

#include "engine/core/Director.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

#include <utility>

namespace eng {

RefPtr<Sprite> Sprite::create()
{
    return makeInitialized<Sprite>();
}

RefPtr<Sprite> Sprite::create(const std::string& path)
{
    RefPtr<Sprite> sprite(new Sprite());
    return sprite->initWithFile(path) ? sprite : RefPtr<Sprite>();
}

RefPtr<Sprite> Sprite::createWithTexture(const RefPtr<Texture>& texture)
{
    return texture ? createWithTexture(texture, Rect(Vec2(), texture->size())) : RefPtr<Sprite>();
}

RefPtr<Sprite> Sprite::createWithTexture(const RefPtr<Texture>& texture, const Rect& rect)
{
    RefPtr<Sprite> sprite(new Sprite());
    return sprite->initWithTexture(texture, rect) ? sprite : RefPtr<Sprite>();
}

Sprite::Sprite()
{
    setAnchorPoint({0.5f, 0.5f});
}

bool Sprite::init()
{
    return true;
}

bool Sprite::initWithFile(const std::string& path)
{
    auto texture = Director::getInstance().getTextureCache().getTexture(path);
    return texture && initWithTexture(texture, Rect(Vec2(), texture->size()));
}

bool Sprite::initWithTexture(const RefPtr<Texture>& texture, const Rect& rect)
{
    if (!texture) {
        // Fails before anything is assigned, so a sprite that already had a picture keeps it.
        return false;
    }
    texture_ = texture;
    setTextureRect(rect);
    return true;
}

bool Sprite::setTexture(const std::string& path)
{
    auto texture = Director::getInstance().getTextureCache().getTexture(path);
    if (!texture) {
        return false;
    }
    setTexture(texture);
    return true;
}

void Sprite::setTexture(const RefPtr<Texture>& texture)
{
    texture_ = texture;
    // A null texture empties the rectangle and the content size too, and draw then skips the
    // sprite.
    setTextureRect(texture ? Rect(Vec2(), texture->size()) : Rect());
}

void Sprite::setTextureRect(const Rect& rect)
{
    rect_ = rect;
    // Overwrites any size set earlier, so a custom content size has to be set after the texture or
    // rectangle.
    setContentSize(rect.size);
}

void Sprite::draw(Renderer& renderer, const AffineTransform& transform, Color4B tint)
{
    if (!texture_ || rect_.size.width <= 0 || rect_.size.height <= 0) {
        return;
    }
    const Size& s = getContentSize();
    const Vec2 corners[4] = {transform.apply({0, 0}), transform.apply({s.width, 0}),
                             transform.apply({s.width, s.height}), transform.apply({0, s.height})};
    const float tw = texture_->size().width;
    const float th = texture_->size().height;
    float u0 = rect_.minX() / tw;
    float u1 = rect_.maxX() / tw;
    float v0 = rect_.minY() / th;
    float v1 = rect_.maxY() / th;
    if (flippedX_) {
        // Swapping the edges mirrors the picture while the corners stay put. In a 64 pixel wide
        // texture, a rectangle from 16 to 48 gives 0.25..0.75; flipped, the quad starts at 0.75
        // with width -0.5.
        std::swap(u0, u1);
    }
    if (flippedY_) {
        std::swap(v0, v1);
    }
    renderer.drawQuad(texture_.get(), corners, tint, Rect(u0, v0, u1 - u0, v1 - v0));
}

} // namespace eng
