#pragma once

#include "engine/core/View.h"
#include "engine/render/SdlRenderer.h"

struct SDL_Window;

namespace eng {

// A resizable desktop window; the design area is stretched over it.
class WindowView : public View {
public:
    static std::unique_ptr<WindowView> open(const std::string& title, Size frameSize);
    ~WindowView() override;

    [[nodiscard]] Size getFrameSize() const override;
    void setFrameSize(Size size) override;
    [[nodiscard]] Renderer* getRenderer() override { return renderer_.get(); }
    [[nodiscard]] const std::string& getTitle() const override { return title_; }
    [[nodiscard]] SDL_Window* window() const { return window_; }
    [[nodiscard]] unsigned windowId() const;
    void setKeepFrames(bool keep);
    // Fullscreen on the desktop's own resolution, or back to the window it was.
    void toggleFullscreen();
    [[nodiscard]] bool isFullscreen() const;

private:
    WindowView(std::string title, SDL_Window* window, std::unique_ptr<SdlRenderer> renderer);

    std::string title_;
    SDL_Window* window_;
    std::unique_ptr<SdlRenderer> renderer_;
};

} // namespace eng
