/*
 * Draws a single picture over the widget's content area and takes its natural size from that
 * picture.
 */
#include "engine/ui/ImageView.h"

namespace eng {

RefPtr<ImageView> ImageView::create()
{
    return makeInitialized<ImageView>();
}

RefPtr<ImageView> ImageView::create(const std::string& path)
{
    return makeInitialized<ImageView>(path);
}

ImageView::ImageView()
{
    ignoreContentAdaptWithSize(true);
}

bool ImageView::init()
{
    return true;
}

bool ImageView::init(const std::string& path)
{
    loadTexture(path); // a missing picture is logged by the cache
    return true;
}

bool ImageView::loadTexture(const std::string& path)
{
    texture_ = loadPicture(path);
    file_ = texture_ ? path : std::string();
    // Done after both a load and a failure: without a picture naturalSize is zero, so a view that
    // adapts to its content does not keep the old picture's size.
    updateContentSize();
    return texture_ || path.empty();
}

Size ImageView::naturalSize() const
{
    return texture_ ? texture_->size() : Size();
}

void ImageView::draw(Renderer& renderer, const AffineTransform& transform, Color4B tint)
{
    if (texture_) {
        drawPicture(renderer, transform, texture_.get(), Rect(Vec2(), getContentSize()), tint);
    }
}

} // namespace eng
