/*
 * Draws a push button from up to three pictures and an optional title. The normal picture gives
 * the natural size, and getShownTexture picks the picture for the current state at draw time. The
 * title label is not a child node: refreshTitle builds or drops it as text and font change, and
 * draw visits it by hand after the picture.
 */
#include "engine/ui/Button.h"

#include "engine/render/Renderer.h"

namespace eng {

namespace {
constexpr float kPressedZoom = 1.1f;

// Loads into the slot; on failure the slot is emptied and false returned.
bool loadInto(const std::string& path, std::string& file, RefPtr<Texture>& texture,
              RefPtr<Texture> (*load)(const std::string&))
{
    texture = load(path);
    file = texture ? path : std::string();
    // An empty path is a request to clear the slot, so ending up without a picture is then a
    // success.
    return texture || path.empty();
}
} // namespace

RefPtr<Button> Button::create()
{
    return makeInitialized<Button>();
}

RefPtr<Button> Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled)
{
    return makeInitialized<Button>(normal, pressed, disabled);
}

Button::Button()
{
    ignoreContentAdaptWithSize(true);
}

bool Button::init()
{
    setTouchEnabled(true);
    return true;
}

bool Button::init(const std::string& normal, const std::string& pressed, const std::string& disabled)
{
    // Called first so touch is on whichever pictures turn out to load.
    init();
    // A missing picture is logged by the cache; the button still works without it.
    loadTextureNormal(normal);
    loadTexturePressed(pressed);
    loadTextureDisabled(disabled);
    return true;
}

bool Button::loadTextureNormal(const std::string& path)
{
    const bool ok = loadInto(path, normalFile_, normal_, &Widget::loadPicture);
    // Only the normal picture feeds naturalSize, so the other two loaders skip this. The title is
    // centred again afterwards because the size may have changed.
    updateContentSize();
    refreshTitle();
    return ok;
}

bool Button::loadTexturePressed(const std::string& path)
{
    return loadInto(path, pressedFile_, pressed_, &Widget::loadPicture);
}

bool Button::loadTextureDisabled(const std::string& path)
{
    return loadInto(path, disabledFile_, disabled_, &Widget::loadPicture);
}

Size Button::naturalSize() const
{
    return normal_ ? normal_->size() : Size();
}

Texture* Button::getShownTexture() const
{
    // Disabled is tested before highlighted, so a disabled button shows its disabled picture even
    // if it is still marked as pressed.
    if (!isEnabled() && disabled_) {
        return disabled_.get();
    }
    if (isHighlighted() && pressed_) {
        return pressed_.get();
    }
    return normal_.get();
}

void Button::setTitleText(const std::string& text)
{
    titleText_ = text;
    refreshTitle();
}

void Button::setTitleFontName(const std::string& fontPath)
{
    titleFont_ = fontPath;
    title_.reset(); // rebuilt in the new font
    refreshTitle();
}

void Button::setTitleFontSize(float size)
{
    titleSize_ = size;
    if (title_) {
        title_->setFontSize(size);
    }
    refreshTitle();
}

void Button::setTitleColor(Color3B color)
{
    titleColor_ = color;
    refreshTitle();
}

void Button::refreshTitle()
{
    // Both a text and a font are needed; when either is emptied the label goes too.
    if (titleText_.empty() || titleFont_.empty()) {
        title_.reset();
        return;
    }
    if (!title_) {
        title_ = Label::createWithTTF(titleText_, titleFont_, titleSize_, Size(), TextHAlignment::Center,
                                      TextVAlignment::Center);
        if (!title_) {
            return; // the font cache has said why
        }
    }
    title_->setString(titleText_);
    title_->setTextColor(Color4B(titleColor_));
    const Size& size = getContentSize();
    title_->setPosition(size.width / 2, size.height / 2);
}

void Button::draw(Renderer& renderer, const AffineTransform& transform, Color4B tint)
{
    const Size& size = getContentSize();
    AffineTransform t = transform;
    if (zoomOnPress_ && isHighlighted()) {
        // Scales about the centre: shift it to the origin, zoom, shift back. A width of 100 then
        // spans -5 to 105. The content size itself stays as it was.
        t = transform * AffineTransform::translation(size.width / 2, size.height / 2) *
            AffineTransform::scaling(kPressedZoom, kPressedZoom) *
            AffineTransform::translation(-size.width / 2, -size.height / 2);
    }
    if (Texture* picture = getShownTexture()) {
        drawPicture(renderer, t, picture, Rect(Vec2(), size), tint);
    }
    if (title_) {
        // Placed on each draw, since the content size can change without refreshTitle being
        // called. Visiting with t makes the title zoom along with the picture.
        title_->setPosition(size.width / 2, size.height / 2);
        title_->visit(renderer, t, tint.a, tint.rgb());
    }
}

} // namespace eng
