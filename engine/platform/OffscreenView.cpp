/*
 * Gives the game a view whose frame is an offscreen renderer, rebuilt whenever the size changes.
 */
#include "engine/platform/OffscreenView.h"

namespace eng {

OffscreenView::OffscreenView(std::string title, Size frameSize, bool keepFrames)
    : title_(std::move(title)), keepFrames_(keepFrames)
{
    setFrameSize(frameSize);
}

void OffscreenView::setFrameSize(Size size)
{
    // If creation failed, renderer_ is null, and asking for the same size tries again.
    if (size == frameSize_ && renderer_) {
        return;
    }
    frameSize_ = size;
    renderer_ = SdlRenderer::offscreen(static_cast<int>(size.width), static_cast<int>(size.height));
    if (renderer_) {
        renderer_->setKeepFrames(keepFrames_);
        renderer_->setDesignSize(getDesignResolutionSize());
    }
}

} // namespace eng
