#pragma once

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace eng {

// Open TrueType fonts by file and pixel size. The file bytes stay alive as long
// as the fonts made from them.
class FontCache {
public:
    FontCache();
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // Null (and one log line) when the file is missing or not a font. An outlined font is
    // an instance of its own: switching one font's outline on and off empties its glyph cache.
    TTF_Font* font(const std::string& path, int pixelSize, int outline = 0);
    void clear();

private:
    std::map<std::string, std::shared_ptr<std::vector<unsigned char>>> files_;
    std::map<std::tuple<std::string, int, int>, TTF_Font*> fonts_;
    std::map<std::string, bool> failed_;
    bool ready_ = false;
};

} // namespace eng
