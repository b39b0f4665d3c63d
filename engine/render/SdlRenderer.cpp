/*
 * Draws design-space quads and triangles through an SDL_Renderer, into a window or a memory
 * surface. beginFrame() resets the clip stack, the draw calls convert their points with mapping()
 * and drop what misses the output, and endFrame() shows the frame. Textures are uploaded on first
 * use and kept by id until the Texture dies, which the release hook reports. When frames are kept,
 * endFrame() also copies the pixels that saveScreenshot() later writes.
 */
#include "engine/render/SdlRenderer.h"

#include "engine/base/Letterbox.h"

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {

// Falls back to SDL's software renderer when no accelerated one with vsync can be made, and
// returns null when both fail. The window is not destroyed with the renderer.
std::unique_ptr<SdlRenderer> SdlRenderer::forWindow(SDL_Window* window)
{
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!r) {
        r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!r) {
        log("renderer: cannot create a window renderer: %s", SDL_GetError());
        return nullptr;
    }
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(r, nullptr));
}

std::unique_ptr<SdlRenderer> SdlRenderer::offscreen(int width, int height)
{
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ABGR8888);
    if (!surface) {
        log("renderer: cannot create a %dx%d surface: %s", width, height, SDL_GetError());
        return nullptr;
    }
    // The software renderer draws straight into the surface, so the surface must outlive it; the
    // new object takes over both.
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    if (!r) {
        log("renderer: cannot create a software renderer: %s", SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(r, surface));
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface) : renderer_(renderer), surface_(surface)
{
    // SDL's default for untextured drawing is to overwrite; with blending, a flat quad of alpha
    // 128 lets what lies below show through.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // The hook is one slot shared by all textures and captures this, so the destructor has to
    // empty it.
    Texture::setReleaseHook([this](std::uint64_t id) {
        if (auto it = textures_.find(id); it != textures_.end()) {
            SDL_DestroyTexture(it->second);
            textures_.erase(it);
        }
    });
}

// The order matters: the hook goes first so that textures dying later do not call into a dead
// object, then the SDL textures, then the renderer that owns them, and last the surface it draws
// into.
SdlRenderer::~SdlRenderer()
{
    Texture::setReleaseHook({});
    for (auto& [id, texture] : textures_) {
        SDL_DestroyTexture(texture);
    }
    SDL_DestroyRenderer(renderer_);
    if (surface_) {
        SDL_FreeSurface(surface_);
    }
}

void SdlRenderer::outputSize(int& w, int& h) const
{
    // When SDL cannot tell the size, the design size stands in, which gives a scale of 1 in the
    // stretched case.
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) {
        w = static_cast<int>(designSize().width);
        h = static_cast<int>(designSize().height);
    }
}

// oy is the output row of the design area's bottom edge, because design y grows upwards and output
// y downwards. Stretching 1280x800 to 1920x1200 gives sx = sy = 1.5 and oy = 1200, so design point
// (100, 100) lands on (150, 1050). With the shape kept, both axes share one scale and the bars
// shift the origin.
SdlRenderer::Mapping SdlRenderer::mapping() const
{
    int w = 0;
    int h = 0;
    outputSize(w, h);
    const Size frame{static_cast<float>(w), static_cast<float>(h)};
    if (keepsShape()) {
        const Letterbox box = Letterbox::fit(designSize(), frame);
        return {box.scale, box.scale, box.left, box.top + designSize().height * box.scale};
    }
    return {frame.width / designSize().width, frame.height / designSize().height, 0, frame.height};
}

// Returns the SDL copy of a texture, making it on first use. A failed creation is not stored, so
// the next draw tries again.
SDL_Texture* SdlRenderer::upload(const Texture& texture)
{
    if (auto it = textures_.find(texture.id()); it != textures_.end()) {
        return it->second;
    }
    const Image& image = texture.image();
    SDL_Texture* t =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
    if (!t) {
        log("renderer: cannot upload a %dx%d texture: %s", image.width, image.height, SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(t, nullptr, image.pixels.data(), image.width * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    textures_.emplace(texture.id(), t);
    return t;
}

bool SdlRenderer::offOutput(float x0, float y0, float x1, float y1) const
{
    int w = 0;
    int h = 0;
    outputSize(w, h);
    // A box that only touches an edge counts as off: on an output 1280 wide the last column is
    // 1279, so a box starting at x = 1280 shows nothing.
    return x1 <= 0 || y1 <= 0 || x0 >= static_cast<float>(w) || y0 >= static_cast<float>(h);
}

void SdlRenderer::beginFrame(Color4B clear)
{
    // Drops clips left over from the frame before.
    clips_.clear();
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer_);
    if (keepsShape()) {
        // The bars stay clear: nothing drawn past the design area's edges shows in them.
        const Mapping m = mapping();
        // This becomes the bottom of the clip stack, so later clips are cut to it. Its top is oy
        // minus the scaled height: with oy 850, sy 1 and height 800 it starts at row 50.
        clips_.emplace_back(std::round(m.ox), std::round(m.oy - designSize().height * m.sy),
                            std::round(designSize().width * m.sx), std::round(designSize().height * m.sy));
        applyClip();
    }
}

void SdlRenderer::drawTriangles(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices)
{
    if (vertices.empty() || indices.empty()) {
        return;
    }
    const Mapping m = mapping();

    // The scratch arrays are members so that their memory is reused from one call to the next.
    scratchXY_.resize(vertices.size() * 2);
    scratchUV_.resize(vertices.size() * 2);
    scratchColor_.resize(vertices.size() * 4);
    // The bounds start inside out, so the first vertex sets all four.
    float x0 = std::numeric_limits<float>::max();
    float y0 = x0;
    float x1 = std::numeric_limits<float>::lowest();
    float y1 = x1;
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vertex& v = vertices[i];
        // On whole pixels, as the quads are: triangles that share an edge (a map's tiles) meet exactly.
        const float x = std::round(v.position.x * m.sx + m.ox);
        const float y = std::round(m.oy - v.position.y * m.sy);
        scratchXY_[i * 2] = x;
        scratchXY_[i * 2 + 1] = y;
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
        scratchUV_[i * 2] = v.uv.x;
        scratchUV_[i * 2 + 1] = v.uv.y;
        scratchColor_[i * 4] = v.color.r;
        scratchColor_[i * 4 + 1] = v.color.g;
        scratchColor_[i * 4 + 2] = v.color.b;
        scratchColor_[i * 4 + 3] = v.color.a;
    }
    // A crowded field is mostly beyond the screen's edges: what is wholly off it is never sent.
    if (offOutput(x0, y0, x1, y1)) {
        return;
    }
    SDL_Texture* sdlTexture = texture ? upload(*texture) : nullptr;
    // Positions and uvs are packed pairs and colours packed groups of four bytes, which the
    // strides describe. The uvs go through unchanged, since v already grows downwards.
    SDL_RenderGeometryRaw(renderer_, sdlTexture, scratchXY_.data(), 2 * sizeof(float),
                          reinterpret_cast<const SDL_Color*>(scratchColor_.data()), 4, scratchUV_.data(),
                          2 * sizeof(float), static_cast<int>(vertices.size()), indices.data(),
                          static_cast<int>(indices.size()), sizeof(int));
}

void SdlRenderer::drawQuad(const Texture* texture, const Vec2 corners[4], Color4B color, const Rect& uv)
{
    // The comparison is exact. A quad turned by 90 degrees fails it too, as its first edge is then
    // vertical, and a plain copy cannot swap axes.
    const bool upright = corners[0].y == corners[1].y && corners[2].y == corners[3].y && corners[0].x == corners[3].x &&
                         corners[1].x == corners[2].x;
    if (!upright) {
        Renderer::drawQuad(texture, corners, color, uv);
        return;
    }
    const Mapping m = mapping();
    // Corner order may be mirrored by negative scales; normalise and carry it as a flip.
    float left = corners[0].x;
    float right = corners[1].x;
    float bottom = corners[0].y;
    float top = corners[3].y;
    int flip = SDL_FLIP_NONE;
    if (right < left) {
        std::swap(left, right);
        flip ^= SDL_FLIP_HORIZONTAL;
    }
    if (top < bottom) {
        std::swap(top, bottom);
        flip ^= SDL_FLIP_VERTICAL;
    }
    // Edges on whole pixels: quads that meet (the tiles of a map) meet on the same pixel at any scroll or scale.
    const float x0 = std::round(left * m.sx + m.ox);
    const float x1 = std::round(right * m.sx + m.ox);
    const float y0 = std::round(m.oy - top * m.sy);
    const float y1 = std::round(m.oy - bottom * m.sy);
    // The size comes from the rounded edges and is not rounded by itself. Tiles 10 wide at scale
    // 1.25 have edges at 0, 12.5 and 25, which round to 0, 13 and 25: widths 13 and 12, with no
    // gap. A quad from 10.1 to 10.4 gets width 0 and is skipped.
    const SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
    if (dst.w <= 0 || dst.h <= 0 || offOutput(x0, y0, x1, y1)) {
        return;
    }
    if (!texture) {
        SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
        SDL_RenderFillRectF(renderer_, &dst);
        return;
    }
    SDL_Texture* sdlTexture = upload(*texture);
    if (!sdlTexture) {
        return;
    }
    float u0 = uv.minX();
    float u1 = uv.maxX();
    float v0 = uv.minY();
    float v1 = uv.maxY();
    // Toggling the same flip bits lets a mirrored picture on mirrored corners cancel out to an
    // unflipped copy.
    if (u1 < u0) {
        std::swap(u0, u1);
        flip ^= SDL_FLIP_HORIZONTAL;
    }
    if (v1 < v0) {
        std::swap(v0, v1);
        flip ^= SDL_FLIP_VERTICAL;
    }
    const float tw = static_cast<float>(texture->width());
    const float th = static_cast<float>(texture->height());
    // From fractions to whole texels: u from 0.25 to 0.5 in a picture 256 wide gives x = 64 and w
    // = 64.
    const SDL_Rect src{static_cast<int>(std::lround(u0 * tw)), static_cast<int>(std::lround(v0 * th)),
                       static_cast<int>(std::lround((u1 - u0) * tw)), static_cast<int>(std::lround((v1 - v0) * th))};
    if (src.w <= 0 || src.h <= 0) {
        return;
    }
    // The tint stays on the SDL texture after the call, so it is set for every copy, white
    // included.
    SDL_SetTextureColorMod(sdlTexture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(sdlTexture, color.a);
    SDL_RenderCopyExF(renderer_, sdlTexture, &src, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
}

void SdlRenderer::pushClip(const Rect& designRect)
{
    const Mapping m = mapping();
    // The y axis flips, so the design rectangle's upper edge, maxY, becomes the smallest output y.
    Rect r(designRect.minX() * m.sx + m.ox, m.oy - designRect.maxY() * m.sy, designRect.size.width * m.sx,
           designRect.size.height * m.sy);
    if (!clips_.empty()) {
        const Rect& top = clips_.back();
        float x0 = std::max(r.minX(), top.minX());
        float y0 = std::max(r.minY(), top.minY());
        float x1 = std::min(r.maxX(), top.maxX());
        float y1 = std::min(r.maxY(), top.maxY());
        // Clips that do not meet get size 0 instead of a negative one: 0..100 against 150..200
        // gives x0 = 150, x1 = 100 and width 0. The empty result is still pushed, so each
        // popClip() matches its pushClip().
        r = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
    }
    clips_.push_back(r);
    applyClip();
}

void SdlRenderer::popClip()
{
    if (!clips_.empty()) {
        clips_.pop_back();
    }
    // Brings back the enclosing clip, or none when the stack is empty.
    applyClip();
}

void SdlRenderer::applyClip()
{
    if (clips_.empty()) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const Rect& r = clips_.back();
    SDL_Rect rect{static_cast<int>(std::floor(r.minX())), static_cast<int>(std::floor(r.minY())),
                  static_cast<int>(std::ceil(r.size.width)), static_cast<int>(std::ceil(r.size.height))};
    if (rect.w <= 0 || rect.h <= 0) {
        // SDL treats an empty rectangle as "no clipping"; keep one pixel off-screen instead.
        rect = SDL_Rect{-2, -2, 1, 1};
    }
    SDL_RenderSetClipRect(renderer_, &rect);
}

void SdlRenderer::endFrame()
{
    if (!keepFrames_) {
        SDL_RenderPresent(renderer_);
        return;
    }
    int w = 0;
    int h = 0;
    outputSize(w, h);
    // Four bytes per pixel: 1280x800 takes 4,096,000 bytes.
    lastFrame_.resize(static_cast<size_t>(w) * h * 4);
    lastFrameWidth_ = w;
    lastFrameHeight_ = h;
    SDL_RenderSetClipRect(renderer_, nullptr);
    // The pixels are read before presenting, because the back buffer's content is undefined
    // afterwards. A failed read empties the buffer, so saveScreenshot() refuses instead of writing
    // garbage.
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, lastFrame_.data(), w * 4) != 0) {
        lastFrame_.clear();
    }
    SDL_RenderPresent(renderer_);
}

bool SdlRenderer::saveScreenshot(const std::string& path)
{
    if (lastFrame_.empty()) {
        log("renderer: no finished frame to save as %s", path.c_str());
        return false;
    }
    Image image{lastFrameWidth_, lastFrameHeight_, lastFrame_};
    // Every fourth byte from index 3 is alpha. Blending leaves arbitrary values there, which would
    // make the PNG see-through; the change is made on a copy of the frame.
    for (size_t i = 3; i < image.pixels.size(); i += 4) {
        image.pixels[i] = 255;
    }
    return image.savePng(path);
}

} // namespace eng
