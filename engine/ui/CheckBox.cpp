/*
 * Shows a background with a cross over it and flips its state when a touch is released inside. The
 * pictures fall back to their normal versions when no disabled one is loaded. The background sets
 * the natural size, or the cross when there is no background.
 */
#include "engine/ui/CheckBox.h"

namespace eng {

RefPtr<CheckBox> CheckBox::create()
{
    return makeInitialized<CheckBox>();
}

RefPtr<CheckBox> CheckBox::create(const std::string& background, const std::string& cross)
{
    return makeInitialized<CheckBox>(background, cross);
}

CheckBox::CheckBox()
{
    ignoreContentAdaptWithSize(true);
}

bool CheckBox::init()
{
    setTouchEnabled(true);
    return true;
}

bool CheckBox::init(const std::string& background, const std::string& cross)
{
    init();
    loadTextureBackGround(background); // missing pictures are logged by the cache
    loadTextureFrontCross(cross);
    return true;
}

bool CheckBox::loadTextureBackGround(const std::string& path)
{
    background_ = loadPicture(path);
    backgroundFile_ = background_ ? path : std::string();
    // The content size follows the new picture unless a fixed size was chosen.
    updateContentSize();
    return background_ || path.empty();
}

bool CheckBox::loadTextureFrontCross(const std::string& path)
{
    cross_ = loadPicture(path);
    crossFile_ = cross_ ? path : std::string();
    updateContentSize();
    return cross_ || path.empty();
}

bool CheckBox::loadTextureBackGroundDisabled(const std::string& path)
{
    // No size update here: naturalSize looks only at the two normal pictures.
    backgroundDisabled_ = loadPicture(path);
    return backgroundDisabled_ || path.empty();
}

bool CheckBox::loadTextureFrontCrossDisabled(const std::string& path)
{
    crossDisabled_ = loadPicture(path);
    return crossDisabled_ || path.empty();
}

Size CheckBox::naturalSize() const
{
    if (background_) {
        return background_->size();
    }
    return cross_ ? cross_->size() : Size();
}

void CheckBox::onTouchReleased(const Vec2& worldPoint, bool inside)
{
    // A touch that slid off the box before its release changes nothing.
    if (!inside) {
        return;
    }
    // Flipped before reporting, so isSelected already gives the new state inside the callback.
    selected_ = !selected_;
    if (eventCallback_) {
        // Holds the box for the length of the call, since the callback may drop the last other
        // reference to it. The callback is copied as well, because it may install another listener
        // and so replace the function being run.
        RefPtr<CheckBox> self(this);
        auto callback = eventCallback_;
        callback(this, selected_ ? EventType::Selected : EventType::Unselected);
    }
}

void CheckBox::draw(Renderer& renderer, const AffineTransform& transform, Color4B tint)
{
    const Rect area(Vec2(), getContentSize());
    const bool disabled = !isEnabled();
    Texture* background = disabled && backgroundDisabled_ ? backgroundDisabled_.get() : background_.get();
    if (background) {
        drawPicture(renderer, transform, background, area, tint);
    }
    Texture* cross = disabled && crossDisabled_ ? crossDisabled_.get() : cross_.get();
    if (selected_ && cross) {
        drawPicture(renderer, transform, cross, area, tint);
    }
}

} // namespace eng
