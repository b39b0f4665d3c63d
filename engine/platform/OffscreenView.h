#pragma once

#include "engine/core/View.h"
#include "engine/render/SdlRenderer.h"

namespace eng {

// A frame in memory drawn by the software renderer; no display needed.
class OffscreenView : public View {
public:
    OffscreenView(std::string title, Size frameSize, bool keepFrames);

    [[nodiscard]] Size getFrameSize() const override { return frameSize_; }
    void setFrameSize(Size size) override;
    [[nodiscard]] Renderer* getRenderer() override { return renderer_.get(); }
    [[nodiscard]] const std::string& getTitle() const override { return title_; }

private:
    std::string title_;
    Size frameSize_;
    bool keepFrames_;
    std::unique_ptr<SdlRenderer> renderer_;
};

} // namespace eng
