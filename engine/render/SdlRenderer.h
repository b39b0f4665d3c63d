#pragma once

#include "engine/render/Renderer.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace eng {

// Draws through SDL_Renderer: hardware-accelerated into a window, or SDL's
// software rasteriser into a surface when there is no display.
class SdlRenderer : public Renderer {
public:
    static std::unique_ptr<SdlRenderer> forWindow(SDL_Window* window);
    static std::unique_ptr<SdlRenderer> offscreen(int width, int height);
    ~SdlRenderer() override;

    void beginFrame(Color4B clear) override;
    void drawTriangles(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices) override;
    // Upright rectangles go through SDL's exact blitter; anything turned or sheared is triangles.
    void drawQuad(const Texture* texture, const Vec2 corners[4], Color4B color, const Rect& uvRect) override;
    void pushClip(const Rect& designRect) override;
    void popClip() override;
    void endFrame() override;
    bool saveScreenshot(const std::string& path) override;
    // Reading a frame back is costly on a GPU; only renderers asked to keep frames do it.
    void setKeepFrames(bool keep) { keepFrames_ = keep; }

private:
    SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface);
    SDL_Texture* upload(const Texture& texture);
    void applyClip();
    void outputSize(int& w, int& h) const;
    // From design points to output pixels: x' = x * sx + ox, y' = oy - y * sy.
    struct Mapping {
        float sx, sy, ox, oy;
    };
    [[nodiscard]] Mapping mapping() const;
    // Whether an output-pixel box lies wholly off the output, so drawing it would show nothing.
    [[nodiscard]] bool offOutput(float x0, float y0, float x1, float y1) const;

    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr; // only for the offscreen renderer
    std::unordered_map<std::uint64_t, SDL_Texture*> textures_;
    std::vector<Rect> clips_; // in output pixels, top-left origin
    std::vector<std::uint8_t> lastFrame_;
    bool keepFrames_ = true;
    int lastFrameWidth_ = 0;
    int lastFrameHeight_ = 0;
    std::vector<float> scratchXY_;
    std::vector<float> scratchUV_;
    std::vector<std::uint8_t> scratchColor_;
};

} // namespace eng
