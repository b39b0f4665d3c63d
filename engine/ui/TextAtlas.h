#pragma once

#include "engine/render/Texture.h"
#include "engine/ui/Widget.h"

#include <string>

namespace eng {

// A string drawn from a character-map picture: cells of itemWidth x itemHeight
// pixels, read left to right and then row by row from the top, the first cell
// showing startChar and each next cell the next character code. Characters the
// map does not hold (and any non-ASCII ones) are skipped and take no room.
class TextAtlas : public Widget {
public:
    static RefPtr<TextAtlas> create();
    static RefPtr<TextAtlas> create(const std::string& text, const std::string& charMapFile, int itemWidth,
                                    int itemHeight, char startChar);
    TextAtlas();
    bool init() override;
    bool init(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight, char startChar);

    // False when the picture cannot be loaded or the cell size is not positive.
    bool setProperty(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                     char startChar);
    void setString(const std::string& text);
    [[nodiscard]] const std::string& getString() const { return text_; }
    [[nodiscard]] const std::string& getCharMapFile() const { return file_; }
    [[nodiscard]] int getItemWidth() const { return itemWidth_; }
    [[nodiscard]] int getItemHeight() const { return itemHeight_; }
    [[nodiscard]] char getStartChar() const { return startChar_; }
    // How many characters of the string the map can show.
    [[nodiscard]] int getShownCount() const;

    void draw(Renderer& renderer, const AffineTransform& transform, Color4B tint) override;

protected:
    [[nodiscard]] Size naturalSize() const override;

private:
    // The cell of a character, or -1 when the map has none.
    [[nodiscard]] int cellOf(unsigned char c) const;

    std::string text_;
    std::string file_;
    RefPtr<Texture> texture_;
    int itemWidth_ = 0;
    int itemHeight_ = 0;
    char startChar_ = '0';
};

} // namespace eng
