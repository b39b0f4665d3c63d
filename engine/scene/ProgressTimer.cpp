/*
 * Draws a percentage of a sprite's picture as a fan of triangles or as one cropped quad. The
 * sprite serves as a source of texture, rectangle, flips, colour and opacity; its own draw is not
 * called here. Both shapes are worked out in a 0..1 square with y up, then scaled by the content
 * size for positions and passed through uvAt for texture coordinates, so shape and picture stay
 * aligned.
 */
#include "engine/scene/ProgressTimer.h"

#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace eng {

RefPtr<ProgressTimer> ProgressTimer::create(const RefPtr<Sprite>& sprite)
{
    return makeInitialized<ProgressTimer>(sprite);
}

bool ProgressTimer::init(const RefPtr<Sprite>& sprite)
{
    if (!sprite) {
        return false;
    }
    setAnchorPoint({0.5f, 0.5f});
    setSprite(sprite);
    return true;
}

void ProgressTimer::setSprite(const RefPtr<Sprite>& sprite)
{
    sprite_ = sprite;
    // The size is copied once, so a later change to the sprite's texture rectangle alters the
    // picture but not the area drawn until setSprite is called again.
    setContentSize(sprite ? sprite->getContentSize() : Size());
}

void ProgressTimer::setPercentage(float percentage)
{
    percentage_ = std::clamp(percentage, 0.0f, 100.0f);
}

// Dereferences the sprite and its texture unchecked; draw has ruled out null for both before
// either shape is built.
Vec2 ProgressTimer::uvAt(Corner c) const
{
    const Texture* texture = sprite_->getTexture();
    const Rect& rect = sprite_->getTextureRect();
    const float tw = texture->size().width;
    const float th = texture->size().height;
    float u = c.x;
    float v = 1.0f - c.y; // picture rows run downwards
    if (sprite_->isFlippedX()) {
        u = 1.0f - u;
    }
    if (sprite_->isFlippedY()) {
        v = 1.0f - v;
    }
    return {(rect.minX() + u * rect.size.width) / tw, (rect.minY() + v * rect.size.height) / th};
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& transform, Color4B tint)
{
    if (!sprite_ || !sprite_->getTexture() || percentage_ <= 0) {
        return;
    }
    // The incoming tint knows nothing of the sprite's own colour and opacity, so they are
    // multiplied in here.
    const Color3B own = sprite_->getColor();
    const Color4B color(mulChannel(tint.r, own.r), mulChannel(tint.g, own.g), mulChannel(tint.b, own.b),
                        mulChannel(tint.a, sprite_->getOpacity()));
    if (type_ == Type::Radial) {
        drawRadial(renderer, transform, color);
    } else {
        drawBar(renderer, transform, color);
    }
}

void ProgressTimer::drawBar(Renderer& renderer, const AffineTransform& transform, Color4B tint)
{
    const float alpha = percentage_ / 100.0f;
    // Gives the visible stretch of one axis. Each end moves from the midpoint towards its edge in
    // proportion: at 50 percent a midpoint of 0.5 gives 0.25..0.75, and a midpoint of 0 gives
    // 0..0.5. Only the sign of the rate counts, so 0.5 grows as fast as 1.
    auto span = [alpha](float mid, float rate) {
        if (rate <= 0) {
            return std::pair{0.0f, 1.0f};
        }
        const float m = std::clamp(mid, 0.0f, 1.0f);
        return std::pair{m - m * alpha, m + (1.0f - m) * alpha};
    };
    auto [x0, x1] = span(midpoint_.x, barChangeRate_.x);
    auto [y0, y1] = span(midpoint_.y, barChangeRate_.y);
    const Size& s = getContentSize();
    const Vec2 corners[4] = {
        transform.apply({x0 * s.width, y0 * s.height}), transform.apply({x1 * s.width, y0 * s.height}),
        transform.apply({x1 * s.width, y1 * s.height}), transform.apply({x0 * s.width, y1 * s.height})};
    const Vec2 uvBottomLeft = uvAt({x0, y0});
    const Vec2 uvTopRight = uvAt({x1, y1});
    // drawQuad takes the picture rect top-left first.
    renderer.drawQuad(sprite_->getTexture(), corners, tint,
                      Rect(uvBottomLeft.x, uvTopRight.y, uvTopRight.x - uvBottomLeft.x, uvBottomLeft.y - uvTopRight.y));
}

void ProgressTimer::drawRadial(Renderer& renderer, const AffineTransform& transform, Color4B tint)
{
    constexpr float kPi = 3.14159265358979f;
    const float sweep = percentage_ / 100.0f * 2 * kPi;
    const float direction = reverse_ ? -1.0f : 1.0f;

    // The point where a ray from the centre at `angle` (0 = up, growing clockwise) leaves the unit square.
    auto edgePoint = [](float angle) {
        const float dx = std::sin(angle);
        const float dy = std::cos(angle);
        // Stretches the longer component to 0.5, which puts the point on the square's edge: at 45
        // degrees both become 0.5, giving the corner (1,1).
        const float scale = 0.5f / std::max(std::fabs(dx), std::fabs(dy));
        return Corner{0.5f + dx * scale, 0.5f + dy * scale};
    };

    std::vector<Corner> fan{{0.5f, 0.5f}, edgePoint(0)};
    // Square corners sit at 45, 135, 225 and 315 degrees; every one passed is a fan point.
    for (float corner = kPi / 4; corner < sweep; corner += kPi / 2) {
        fan.push_back(edgePoint(direction * corner));
    }
    fan.push_back(edgePoint(direction * sweep));

    const Size& s = getContentSize();
    std::vector<Vertex> vertices;
    vertices.reserve(fan.size());
    for (const Corner& c : fan) {
        vertices.push_back({transform.apply({c.x * s.width, c.y * s.height}), tint, uvAt(c)});
    }
    std::vector<int> indices;
    // Every triangle shares the centre, vertex 0, with two neighbouring edge points; four fan
    // points give two triangles.
    for (size_t i = 1; i + 1 < vertices.size(); ++i) {
        indices.insert(indices.end(), {0, static_cast<int>(i), static_cast<int>(i + 1)});
    }
    renderer.drawTriangles(sprite_->getTexture(), vertices, indices);
}

} // namespace eng
