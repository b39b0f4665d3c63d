/*
 * Draws a string as a row of equal cells cut from one grid picture. Picture and cell size are set
 * together, and cellOf() turns a character code into a cell index. That one mapping decides both
 * how many characters count towards the size and which quads get drawn, so measuring and drawing
 * agree. A change of text or picture ends in updateContentSize(), which reads the new size through
 * naturalSize().
 */
#include "engine/ui/TextAtlas.h"

#include "engine/base/Log.h"

namespace eng {

RefPtr<TextAtlas> TextAtlas::create()
{
    return makeInitialized<TextAtlas>();
}

RefPtr<TextAtlas> TextAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth,
                                    int itemHeight, char startChar)
{
    return makeInitialized<TextAtlas>(text, charMapFile, itemWidth, itemHeight, startChar);
}

TextAtlas::TextAtlas()
{
    ignoreContentAdaptWithSize(true);
}

bool TextAtlas::init()
{
    return true;
}

bool TextAtlas::init(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                     char startChar)
{
    // Like the other picture widgets it exists without its picture; the cause is logged.
    setProperty(text, charMapFile, itemWidth, itemHeight, startChar);
    return true;
}

bool TextAtlas::setProperty(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                            char startChar)
{
    text_ = text;
    startChar_ = startChar;
    // Rejected before loading because cellOf() and draw() divide by the cell size. Dropping the
    // picture here keeps the rule that a held texture_ comes with a positive cell size.
    if (itemWidth <= 0 || itemHeight <= 0) {
        log("text atlas: cell size %dx%d of \"%s\" is not positive", itemWidth, itemHeight, charMapFile.c_str());
        itemWidth_ = itemHeight_ = 0;
        texture_.reset();
        file_.clear();
        updateContentSize();
        return false;
    }
    itemWidth_ = itemWidth;
    itemHeight_ = itemHeight;
    texture_ = loadPicture(charMapFile);
    // Stays empty after a failed load, so the path names only a picture that is held.
    file_ = texture_ ? charMapFile : std::string();
    updateContentSize();
    return static_cast<bool>(texture_);
}

void TextAtlas::setString(const std::string& text)
{
    text_ = text;
    updateContentSize();
}

int TextAtlas::cellOf(unsigned char c) const
{
    if (!texture_ || itemWidth_ <= 0 || itemHeight_ <= 0 || c >= 0x80) {
        return -1;
    }
    const int columns = texture_->width() / itemWidth_;
    const int rows = texture_->height() / itemHeight_;
    // With start '0' (48), '7' (55) gives cell 7. On a map of 10 cells ':' (58) gives 10, which is
    // out of range.
    const int cell = static_cast<int>(c) - static_cast<int>(static_cast<unsigned char>(startChar_));
    return cell >= 0 && cell < columns * rows ? cell : -1;
}

int TextAtlas::getShownCount() const
{
    int count = 0;
    for (unsigned char c : text_) {
        count += cellOf(c) >= 0 ? 1 : 0;
    }
    return count;
}

Size TextAtlas::naturalSize() const
{
    const int count = getShownCount();
    return count > 0 ? Size(static_cast<float>(count * itemWidth_), static_cast<float>(itemHeight_)) : Size();
}

void TextAtlas::draw(Renderer& renderer, const AffineTransform& transform, Color4B tint)
{
    if (!texture_) {
        return;
    }
    const int columns = texture_->width() / itemWidth_;
    const float tw = texture_->size().width;
    const float th = texture_->size().height;
    const Size& size = getContentSize();
    const int count = getShownCount();
    if (count == 0) {
        return;
    }
    // Cells share the widget's width evenly, so a stretched atlas stays in step.
    const float cellWidth = size.width / static_cast<float>(count);
    // Counts drawn characters only, so a skipped one leaves no gap.
    int drawn = 0;
    for (unsigned char c : text_) {
        const int cell = cellOf(c);
        if (cell < 0) {
            continue;
        }
        // With 16x24 cells in a 160x48 picture, cell 13 is column 3 of row 1: u = 48/160 = 0.3 and
        // v = 24/48 = 0.5.
        const float u = static_cast<float>((cell % columns) * itemWidth_) / tw;
        const float v = static_cast<float>((cell / columns) * itemHeight_) / th;
        drawPicture(renderer, transform, texture_.get(),
                    Rect(cellWidth * static_cast<float>(drawn), 0, cellWidth, size.height), tint,
                    Rect(u, v, static_cast<float>(itemWidth_) / tw, static_cast<float>(itemHeight_) / th));
        ++drawn;
    }
}

} // namespace eng
