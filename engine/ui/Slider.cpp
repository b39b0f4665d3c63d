/*
 * Turns touches into a whole percent from 0 to 100 and draws the bar, progress and thumb from that
 * one number. A press and a drag both go through slideTo(), which maps the touch into local space,
 * stores the percent and calls the listener. draw() and thumbRect() work from the stored percent
 * each time, so nothing has to be repositioned when it changes.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace eng {

RefPtr<Slider> Slider::create()
{
    return makeInitialized<Slider>();
}

RefPtr<Slider> Slider::create(const std::string& bar, const std::string& progress, const std::string& thumb)
{
    return makeInitialized<Slider>(bar, progress, thumb);
}

Slider::Slider()
{
    ignoreContentAdaptWithSize(true);
    setPropagateTouchEvents(false);
}

bool Slider::init()
{
    setTouchEnabled(true);
    return true;
}

bool Slider::init(const std::string& bar, const std::string& progress, const std::string& thumb)
{
    init();
    loadBarTexture(bar); // missing pictures are logged by the cache
    loadProgressBarTexture(progress);
    loadThumbTextures(thumb);
    return true;
}

bool Slider::loadBarTexture(const std::string& path)
{
    bar_ = loadPicture(path);
    barFile_ = bar_ ? path : std::string();
    // naturalSize() depends on the bar alone, so the other two loaders leave the content size as
    // it is.
    updateContentSize();
    return bar_ || path.empty();
}

bool Slider::loadProgressBarTexture(const std::string& path)
{
    progress_ = loadPicture(path);
    progressFile_ = progress_ ? path : std::string();
    return progress_ || path.empty();
}

bool Slider::loadThumbTextures(const std::string& normal, const std::string& pressed, const std::string& disabled)
{
    thumb_ = loadPicture(normal);
    thumbFile_ = thumb_ ? normal : std::string();
    thumbPressed_ = loadPicture(pressed);
    thumbDisabled_ = loadPicture(disabled);
    return (thumb_ || normal.empty()) && (thumbPressed_ || pressed.empty()) && (thumbDisabled_ || disabled.empty());
}

void Slider::setPercent(int percent)
{
    percent_ = std::clamp(percent, 0, 100);
}

Size Slider::naturalSize() const
{
    return bar_ ? bar_->size() : Size();
}

Texture* Slider::shownThumb() const
{
    // A state without its own picture falls through to the next case, down to the normal thumb,
    // which may be null.
    if (!isEnabled() && thumbDisabled_) {
        return thumbDisabled_.get();
    }
    if (isHighlighted() && thumbPressed_) {
        return thumbPressed_.get();
    }
    return thumb_.get();
}

Rect Slider::thumbRect() const
{
    const Texture* thumb = shownThumb();
    if (!thumb) {
        return {};
    }
    const Size& size = getContentSize();
    const Size t = thumb->size();
    const float x = size.width * static_cast<float>(percent_) / 100.0f;
    // A bar 200 wide at 25 percent with a thumb 40 wide gives a left edge of 50 - 20 = 30; at 0
    // percent it is -20, outside the bar.
    return {x - t.width / 2, (size.height - t.height) / 2, t.width, t.height};
}

bool Slider::hitTest(const Vec2& worldPoint) const
{
    if (Widget::hitTest(worldPoint)) {
        return true;
    }
    // The thumb can overhang the bar, so its rectangle is tested separately.
    const Rect thumb = thumbRect();
    Vec2 local;
    return thumb.size.width > 0 && toLocal(worldPoint, local) && thumb.containsPoint(local);
}

void Slider::onTouchPressed(const Vec2& worldPoint)
{
    slideTo(worldPoint);
}

void Slider::onTouchDragged(const Vec2& worldPoint)
{
    slideTo(worldPoint);
}

void Slider::slideTo(const Vec2& worldPoint)
{
    const float width = getContentSize().width;
    if (width <= 0) {
        return;
    }
    Vec2 local;
    if (!toLocal(worldPoint, local)) {
        return;
    }
    const float x = local.x;
    // x = 50 on a width of 300 is 16.67, rounded to 17; a drag past either end is clamped.
    const int percent = std::clamp(static_cast<int>(std::lround(x / width * 100.0f)), 0, 100);
    if (percent == percent_) {
        return;
    }
    percent_ = percent;
    if (eventCallback_) {
        // The listener may release this slider or replace itself through addEventListener(), so
        // both are held locally during the call.
        RefPtr<Slider> self(this);
        auto callback = eventCallback_;
        callback(this, EventType::PercentChanged);
    }
}

void Slider::draw(Renderer& renderer, const AffineTransform& transform, Color4B tint)
{
    const Size& size = getContentSize();
    if (bar_) {
        drawPicture(renderer, transform, bar_.get(), Rect(Vec2(), size), tint);
    }
    if (progress_ && percent_ > 0) {
        const float fraction = static_cast<float>(percent_) / 100.0f;
        drawPicture(renderer, transform, progress_.get(), Rect(0, 0, size.width * fraction, size.height), tint,
                    Rect(0, 0, fraction, 1));
    }
    if (Texture* thumb = shownThumb()) {
        drawPicture(renderer, transform, thumb, thumbRect(), tint);
    }
}

} // namespace eng
