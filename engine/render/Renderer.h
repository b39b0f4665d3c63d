#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

#include <span>
#include <string>

namespace eng {

class Texture;

struct Vertex {
    Vec2 position; // design coordinates, y up
    Color4B color;
    Vec2 uv; // 0..1, v grows downwards in the picture
};

// What the scene graph draws through. Coordinates are design coordinates
// (origin bottom-left, y up); the implementation stretches them to its output.
class Renderer {
public:
    virtual ~Renderer() = default;

    virtual void beginFrame(Color4B clear) = 0;
    // texture may be null for flat colour. indices index into vertices. An
    // axis-aligned quad whose two triangles share its top-left to bottom-right
    // diagonal may be copied as a plain rectangle (SDL's software renderer does,
    // many times faster than filling triangles); such a copy can mirror but not
    // swap axes.
    virtual void drawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                               std::span<const int> indices) = 0;
    // Clip rectangles nest: each one is intersected with the one below it.
    virtual void pushClip(const Rect& designRect) = 0;
    virtual void popClip() = 0;
    virtual void endFrame() = 0;

    // Writes the last finished frame as PNG.
    virtual bool saveScreenshot(const std::string& path) = 0;

    void setDesignSize(Size size) { designSize_ = size; }
    [[nodiscard]] Size designSize() const { return designSize_; }
    // Keep the design area's shape in a frame of another shape (bars beside it) instead of stretching it.
    void setKeepShape(bool keep) { keepShape_ = keep; }
    [[nodiscard]] bool keepsShape() const { return keepShape_; }

    // Convenience for solid and textured quads given their four corners
    // (bottom-left, bottom-right, top-right, top-left).
    // uvRect may run backwards (a negative width or height) to mirror the picture.
    virtual void drawQuad(const Texture* texture, const Vec2 corners[4], Color4B color, const Rect& uvRect);

private:
    Size designSize_{1280, 800};
    bool keepShape_ = false;
};

} // namespace eng
