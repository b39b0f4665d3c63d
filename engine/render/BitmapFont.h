#pragma once

#include "engine/base/Ref.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class FileUtils;
class TextureCache;

// A bitmap font in the BMFont text format: glyph rectangles on page pictures
// plus the line metrics and pair kerning a label lays text out with. Pages are
// named relative to the .fnt's folder and come from the texture cache it is given.
class BitmapFont : public Ref {
public:
    struct Glyph {
        char32_t id = 0;
        // Rectangle on the page, in pixels from the page's top-left corner.
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        // Where the rectangle's top-left goes: right of the pen, below the line's top.
        int xoffset = 0;
        int yoffset = 0;
        int xadvance = 0;
        int page = 0;
    };

    // Logs a line naming the file and returns empty when it is missing or malformed
    // or one of its pages cannot be loaded.
    static RefPtr<BitmapFont> create(const std::string& fntPath, const FileUtils& files, TextureCache& textures);
    bool init(const std::string& fntPath, const FileUtils& files, TextureCache& textures);

    [[nodiscard]] const std::string& path() const { return path_; }
    [[nodiscard]] const std::string& face() const { return face_; }
    [[nodiscard]] int size() const { return size_; }
    [[nodiscard]] int lineHeight() const { return lineHeight_; }
    // Distance from the line's top to the baseline.
    [[nodiscard]] int base() const { return base_; }
    [[nodiscard]] int scaleW() const { return scaleW_; }
    [[nodiscard]] int scaleH() const { return scaleH_; }

    [[nodiscard]] int pageCount() const { return static_cast<int>(pages_.size()); }
    // The page's path as loaded (the .fnt's folder joined with its file name); empty if out of range.
    [[nodiscard]] std::string pagePath(int page) const;
    [[nodiscard]] RefPtr<Texture> pageTexture(int page) const;

    // Null when the font has no glyph for the code point.
    [[nodiscard]] const Glyph* glyph(char32_t codePoint) const;
    [[nodiscard]] size_t glyphCount() const { return glyphs_.size(); }
    // Extra advance between two glyphs (usually negative); 0 for pairs without kerning.
    [[nodiscard]] int kerning(char32_t first, char32_t second) const;
    [[nodiscard]] size_t kerningCount() const { return kernings_.size(); }

private:
    struct Page {
        std::string path;
        RefPtr<Texture> texture;
    };

    bool parse(const std::string& text, const std::string& folder);
    bool loadPages(TextureCache& textures);

    std::string path_;
    std::string face_;
    int size_ = 0;
    int lineHeight_ = 0;
    int base_ = 0;
    int scaleW_ = 0;
    int scaleH_ = 0;
    std::vector<Page> pages_;
    std::unordered_map<char32_t, Glyph> glyphs_;
    std::unordered_map<std::uint64_t, int> kernings_;
};

} // namespace eng
