/*
 * Draws a horizontal slice of a picture whose width follows a percentage, cropping the target
 * rectangle and the texture rectangle by the same fraction.
 */
#include "engine/ui/LoadingBar.h"

#include <algorithm>
#include <cmath>

namespace eng {

RefPtr<LoadingBar> LoadingBar::create()
{
    return makeInitialized<LoadingBar>();
}

RefPtr<LoadingBar> LoadingBar::create(const std::string& path, float percent)
{
    return makeInitialized<LoadingBar>(path, percent);
}

LoadingBar::LoadingBar()
{
    ignoreContentAdaptWithSize(true);
}

bool LoadingBar::init()
{
    return true;
}

bool LoadingBar::init(const std::string& path, float percent)
{
    loadTexture(path); // a missing picture is logged by the cache
    setPercent(percent);
    return true;
}

bool LoadingBar::loadTexture(const std::string& path)
{
    texture_ = loadPicture(path);
    // Only a path that loaded is kept; an empty path clears the picture and still counts as
    // success.
    file_ = texture_ ? path : std::string();
    updateContentSize();
    return texture_ || path.empty();
}

void LoadingBar::setPercent(float percent)
{
    // NaN is handled apart because clamp would let it through.
    percent_ = std::isnan(percent) ? 0.0f : std::clamp(percent, 0.0f, 100.0f);
}

Size LoadingBar::naturalSize() const
{
    return texture_ ? texture_->size() : Size();
}

void LoadingBar::draw(Renderer& renderer, const AffineTransform& transform, Color4B tint)
{
    if (!texture_ || percent_ <= 0) {
        return;
    }
    const Size& size = getContentSize();
    // For a bar 200 wide at 25 percent, left to right fills 0 to 50 with the texture's first
    // quarter; right to left fills 150 to 200 with its last quarter.
    const float fraction = percent_ / 100.0f;
    const float width = size.width * fraction;
    if (direction_ == Direction::LeftToRight) {
        drawPicture(renderer, transform, texture_.get(), Rect(0, 0, width, size.height), tint, Rect(0, 0, fraction, 1));
    } else {
        drawPicture(renderer, transform, texture_.get(), Rect(size.width - width, 0, width, size.height), tint,
                    Rect(1 - fraction, 0, fraction, 1));
    }
}

} // namespace eng
