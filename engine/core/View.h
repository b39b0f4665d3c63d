#pragma once

#include "engine/base/Geometry.h"

#include <functional>
#include <memory>
#include <string>

namespace eng {

class Renderer;

enum class ResolutionPolicy {
    ExactFit, // the design area is stretched over the whole frame, x and y independently
    ShowAll,  // the design area keeps its shape, as large as fits, with bars beside it (a letterbox)
};

// The surface the game is shown on: a window, or an offscreen frame when headless.
class View {
public:
    virtual ~View() = default;

    // Made by the running platform: a window there, an offscreen frame headless.
    static std::unique_ptr<View> create(const std::string& title, Size frameSize);
    using Factory = std::function<std::unique_ptr<View>(const std::string& title, Size frameSize)>;
    static void setFactory(Factory factory);

    [[nodiscard]] virtual Size getFrameSize() const = 0;
    virtual void setFrameSize(Size size) = 0;
    [[nodiscard]] virtual Renderer* getRenderer() = 0;
    [[nodiscard]] virtual const std::string& getTitle() const = 0;

    void setDesignResolutionSize(Size size, ResolutionPolicy policy);
    [[nodiscard]] Size getDesignResolutionSize() const { return designSize_; }
    [[nodiscard]] ResolutionPolicy getResolutionPolicy() const { return policy_; }
    // Frame pixels (top-left origin) to design coordinates (bottom-left origin).
    [[nodiscard]] Vec2 frameToDesign(Vec2 framePoint) const;

private:
    Size designSize_{1280, 800};
    ResolutionPolicy policy_ = ResolutionPolicy::ExactFit;
};

} // namespace eng
