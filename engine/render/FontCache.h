#pragma once

#include "engine/base/Color.h"
#include "engine/base/Ref.h"
#include "engine/render/Texture.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace eng {

class FileUtils;

// How a text is drawn into a picture.
struct TextStyle {
    enum class Align { Left, Center, Right };

    Color4B color{255, 255, 255, 255};
    Color4B outlineColor{0, 0, 0, 255};
    int outlineWidth = 0; // pixels; 0 draws no outline
    Align align = Align::Left;
    int wrapWidth = 0; // pixels; 0 breaks lines only at '\n'
};

// Open TrueType fonts by file and pixel size, and the pictures of texts drawn in
// them. The file bytes stay alive as long as the fonts made from them.
class FontCache {
public:
    // Font files are read through files, which must outlive the cache.
    explicit FontCache(const FileUtils& files);
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // False (and one log line) when the file is missing or not a font.
    bool hasFont(const std::string& path, int pixelSize);
    // The text drawn in that font; null for an empty text, and null with one log
    // line when the font is unusable or the text cannot be drawn.
    RefPtr<Texture> renderText(const std::string& path, int pixelSize, const std::string& text, const TextStyle& style);
    void clear();

private:
    struct OpenFonts;

    // Opens the font, with its outline when outline > 0; false (and one log line) as hasFont.
    bool open(const std::string& path, int pixelSize, int outline);

    const FileUtils& files_;
    std::map<std::string, std::shared_ptr<std::vector<unsigned char>>> fileBytes_;
    std::unique_ptr<OpenFonts> fonts_;
    std::map<std::string, bool> failed_;
    bool ready_ = false;
};

} // namespace eng
