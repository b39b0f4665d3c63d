/*
 * Loads a text font description and answers lookups of glyphs, kerning and page textures from it.
 * init finds and reads the file, parse fills the tables line by line and checks that the page
 * numbers agree, and loadPages fetches the pictures and holds the glyph rectangles against their
 * real sizes. The first problem is logged and makes init return false, so after a successful init
 * each page has a texture and each glyph lies on an existing page. The lookups only read the
 * tables.
 */
#include "engine/render/BitmapFont.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"

#include <charconv>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {

namespace {

// More pages than this is a broken file, not a font.
constexpr int kMaxPages = 256;
// Largest code point in Unicode; readCodePoint refuses anything above it.
constexpr int kMaxCodePoint = 0x10FFFF;

// One line of the file: a tag and its key=value fields (values may be "quoted").
struct Line {
    // The tag and fields are views into the text being parsed, so a Line must not outlive that
    // text.
    std::string_view tag;
    std::vector<std::pair<std::string_view, std::string_view>> fields;

    // The first of several equal keys wins. Null means the key is absent, while a key with an
    // empty value is still found.
    [[nodiscard]] const std::string_view* find(std::string_view key) const
    {
        for (const auto& [k, v] : fields) {
            if (k == key) {
                return &v;
            }
        }
        return nullptr;
    }
};

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Cuts a line such as char id=65 x=2 into the tag char and the fields id and x, replacing what
// line held before. A blank line succeeds with an empty tag, which parse passes over.
bool splitLine(std::string_view text, Line& line, std::string& error)
{
    size_t i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() && isBlank(text[i])) {
            ++i;
        }
    };
    skipBlanks();
    size_t start = i;
    while (i < text.size() && !isBlank(text[i])) {
        ++i;
    }
    line.tag = text.substr(start, i - start);
    line.fields.clear();
    for (;;) {
        skipBlanks();
        if (i >= text.size()) {
            return true;
        }
        size_t keyStart = i;
        while (i < text.size() && text[i] != '=' && !isBlank(text[i])) {
            ++i;
        }
        std::string_view key = text.substr(keyStart, i - keyStart);
        // Refuses a bare word, a blank before the equals sign and a value without a key. The
        // message quotes at most 24 characters, starting at the key.
        if (key.empty() || i >= text.size() || text[i] != '=') {
            error = "expected key=value at \"" + std::string(text.substr(keyStart, 24)) + "\"";
            return false;
        }
        ++i;
        std::string_view value;
        // Quotes let a value contain blanks. There is no escape character, so the next quote ends
        // the value.
        if (i < text.size() && text[i] == '"') {
            size_t close = text.find('"', i + 1);
            if (close == std::string_view::npos) {
                error = "unterminated quote in " + std::string(key);
                return false;
            }
            value = text.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            // An unquoted value ends at the next blank and may be empty, as in x= at the end of a
            // line; readInt refuses that for numbers.
            size_t valueStart = i;
            while (i < text.size() && !isBlank(text[i])) {
                ++i;
            }
            value = text.substr(valueStart, i - valueStart);
        }
        line.fields.emplace_back(key, value);
    }
}

// Reads the named whole number; a missing one is an error only when required.
bool readInt(const Line& line, std::string_view key, bool required, int& out, std::string& error)
{
    const std::string_view* value = line.find(key);
    if (!value) {
        if (required) {
            error = std::string(line.tag) + " line has no " + std::string(key);
            return false;
        }
        // out is left untouched, so the caller's default stands: a char line without xoffset keeps
        // 0.
        return true;
    }
    int parsed = 0;
    const char* end = value->data() + value->size();
    auto [stop, ec] = std::from_chars(value->data(), end, parsed);
    // The whole value has to be the number. 12px stops early and is refused, as is a value too
    // large for int; a minus sign is accepted, a plus sign is not.
    if (value->empty() || ec != std::errc() || stop != end) {
        error = "bad number " + std::string(key) + "=\"" + std::string(*value) + "\"";
        return false;
    }
    out = parsed;
    return true;
}

bool readCodePoint(const Line& line, std::string_view key, char32_t& out, std::string& error)
{
    int value = 0;
    if (!readInt(line, key, true, value, error)) {
        return false;
    }
    // Checked while the value is still signed, because the cast below would turn a negative number
    // into a huge code point.
    if (value < 0 || value > kMaxCodePoint) {
        error = std::string(key) + "=" + std::to_string(value) + " is not a code point";
        return false;
    }
    out = static_cast<char32_t>(value);
    return true;
}

// Page pictures sit beside the font (or below it): never an absolute path or a way up.
bool isPlainRelativePath(std::string_view file)
{
    if (file.empty() || file.front() == '/') {
        return false;
    }
    for (size_t start = 0;;) {
        size_t slash = file.find('/', start);
        // Compares whole path parts, so pages/../a.png is refused but a..b.png passes. For the
        // last part slash is npos, and substr cuts the oversized length down to what is left.
        if (file.substr(start, slash - start) == "..") {
            return false;
        }
        if (slash == std::string_view::npos) {
            return true;
        }
        start = slash + 1;
    }
}

std::uint64_t kerningKey(char32_t first, char32_t second)
{
    // The first code point fills the upper 32 bits and the second the lower, so order matters: A
    // before V (65, 86) gives 0x0000004100000056, and V before A gives a different key.
    return (static_cast<std::uint64_t>(first) << 32) | second;
}

} // namespace

RefPtr<BitmapFont> BitmapFont::create(const std::string& fntPath, const FileUtils& files, TextureCache& textures)
{
    return makeInitialized<BitmapFont>(fntPath, files, textures);
}

bool BitmapFont::init(const std::string& fntPath, const FileUtils& files, TextureCache& textures)
{
    path_ = fntPath;
    std::string full = files.fullPathForFilename(fntPath);
    std::optional<std::string> text;
    if (!full.empty()) {
        text = files.readText(full);
    }
    // Reached with no text both when the name does not resolve and when the file cannot be read.
    if (!text) {
        log("bitmap font \"%s\": no such file", fntPath.c_str());
        return false;
    }
    // loadPages relies on the page numbers parse has checked, so it runs only after parse
    // succeeds. Pages are sought beside the resolved file, not beside the path as the caller wrote
    // it.
    return parse(*text, FileUtils::directoryOf(full)) && loadPages(textures);
}

bool BitmapFont::parse(const std::string& text, const std::string& folder)
{
    std::string_view rest(text);
    // A UTF-8 byte order mark would otherwise stick to the first tag, and that line would match
    // none of the names below.
    if (rest.starts_with("\xEF\xBB\xBF")) {
        rest.remove_prefix(3);
    }
    int lineNumber = 0;
    auto fail = [&](const std::string& why) {
        log("bitmap font \"%s\" line %d: %s", path_.c_str(), lineNumber, why.c_str());
        return false;
    };

    bool haveCommon = false;
    int pageTotal = 0;
    std::map<int, std::string> pageFiles;
    Line line;
    std::string error;
    while (!rest.empty()) {
        size_t newline = rest.find('\n');
        std::string_view raw = rest.substr(0, newline);
        // A last line without a newline empties rest, which ends the loop.
        rest.remove_prefix(newline == std::string_view::npos ? rest.size() : newline + 1);
        ++lineNumber;
        // Files with Windows line ends keep a carriage return here; it would become part of the
        // last value and spoil a number.
        if (!raw.empty() && raw.back() == '\r') {
            raw.remove_suffix(1);
        }
        if (!splitLine(raw, line, error)) {
            return fail(error);
        }
        // The info line is optional: without it the face stays empty and the size 0.
        if (line.tag == "info") {
            if (const auto* face = line.find("face")) {
                face_ = std::string(*face);
            }
            if (!readInt(line, "size", false, size_, error)) {
                return fail(error);
            }
        } else if (line.tag == "common") {
            // Page and char lines may come before this one, so their page numbers are compared
            // with pageTotal only after the loop.
            if (haveCommon) {
                return fail("a second common line");
            }
            if (!readInt(line, "lineHeight", true, lineHeight_, error) || !readInt(line, "base", true, base_, error) ||
                !readInt(line, "scaleW", true, scaleW_, error) || !readInt(line, "scaleH", true, scaleH_, error) ||
                !readInt(line, "pages", true, pageTotal, error)) {
                return fail(error);
            }
            if (lineHeight_ <= 0) {
                return fail("lineHeight must be positive");
            }
            // Bounds the count before it is used to size pages_.
            if (pageTotal < 1 || pageTotal > kMaxPages) {
                return fail("pages=" + std::to_string(pageTotal) + " is out of range");
            }
            haveCommon = true;
        } else if (line.tag == "page") {
            int id = 0;
            if (!readInt(line, "id", true, id, error)) {
                return fail(error);
            }
            const auto* file = line.find("file");
            if (!file) {
                return fail("page line has no file");
            }
            if (!isPlainRelativePath(*file)) {
                return fail("page file \"" + std::string(*file) +
                            "\" must be a relative path inside the font's folder");
            }
            // Folder and file are joined with nothing between them, so folder has to end in its
            // own separator. emplace keeps the first entry and reports a repeated id.
            if (!pageFiles.emplace(id, folder + std::string(*file)).second) {
                return fail("page " + std::to_string(id) + " is listed twice");
            }
        } else if (line.tag == "char") {
            Glyph glyph;
            if (!readCodePoint(line, "id", glyph.id, error) || !readInt(line, "x", true, glyph.x, error) ||
                !readInt(line, "y", true, glyph.y, error) || !readInt(line, "width", true, glyph.width, error) ||
                !readInt(line, "height", true, glyph.height, error) ||
                !readInt(line, "xoffset", false, glyph.xoffset, error) ||
                !readInt(line, "yoffset", false, glyph.yoffset, error) ||
                !readInt(line, "xadvance", false, glyph.xadvance, error) ||
                !readInt(line, "page", false, glyph.page, error)) {
                return fail(error);
            }
            // A width or height of zero is allowed, as a space may have nothing to draw. Offsets
            // and advance are not checked, since they may be negative.
            if (glyph.x < 0 || glyph.y < 0 || glyph.width < 0 || glyph.height < 0) {
                return fail("char " + std::to_string(static_cast<unsigned>(glyph.id)) + " has a negative rectangle");
            }
            // A repeated char replaces the earlier one, and a repeated kerning pair does the same
            // below; only a second page or common line is an error.
            glyphs_[glyph.id] = glyph;
        } else if (line.tag == "kerning") {
            char32_t first = 0;
            char32_t second = 0;
            int amount = 0;
            if (!readCodePoint(line, "first", first, error) || !readCodePoint(line, "second", second, error) ||
                !readInt(line, "amount", true, amount, error)) {
                return fail(error);
            }
            kernings_[kerningKey(first, second)] = amount;
        }
        // Other lines (chars count=, kernings count=, tags of newer writers) carry nothing we use.
    }

    if (!haveCommon) {
        log("bitmap font \"%s\": no common line", path_.c_str());
        return false;
    }
    // Together with the loop after it, this makes the ids run from 0 to pageTotal - 1 without a
    // gap. With pages=2, ids 0 and 2 fail here, while id 0 alone fails below.
    for (const auto& [id, file] : pageFiles) {
        if (id < 0 || id >= pageTotal) {
            log("bitmap font \"%s\": page id %d is outside pages=%d", path_.c_str(), id, pageTotal);
            return false;
        }
    }
    pages_.resize(static_cast<size_t>(pageTotal));
    for (int id = 0; id < pageTotal; ++id) {
        auto it = pageFiles.find(id);
        if (it == pageFiles.end()) {
            log("bitmap font \"%s\": page %d has no page line", path_.c_str(), id);
            return false;
        }
        pages_[static_cast<size_t>(id)].path = it->second;
    }
    // loadPages uses glyph.page as an index without a check of its own, so a wrong number has to
    // be caught here. A char line without a page field is on page 0.
    for (const auto& [id, glyph] : glyphs_) {
        if (glyph.page < 0 || glyph.page >= pageTotal) {
            log("bitmap font \"%s\": char %u is on page %d, which does not exist", path_.c_str(),
                static_cast<unsigned>(id), glyph.page);
            return false;
        }
    }
    return true;
}

bool BitmapFont::loadPages(TextureCache& textures)
{
    for (size_t i = 0; i < pages_.size(); ++i) {
        // All pages are fetched first, because the rectangle check below needs their sizes.
        pages_[i].texture = textures.getTexture(pages_[i].path);
        if (!pages_[i].texture) {
            log("bitmap font \"%s\": page %zu \"%s\" cannot be loaded", path_.c_str(), i, pages_[i].path.c_str());
            return false;
        }
    }
    // A rectangle past the picture's edge would draw whatever lies beyond it.
    for (const auto& [id, glyph] : glyphs_) {
        const Texture& page = *pages_[static_cast<size_t>(glyph.page)].texture;
        // The sum is made in long long because two large ints could overflow. Touching the edge is
        // allowed: on a page 256 wide, x=250 with width 6 fits and width 7 does not. The limit is
        // the loaded picture's size, not scaleW or scaleH from the file.
        if (static_cast<long long>(glyph.x) + glyph.width > page.width() ||
            static_cast<long long>(glyph.y) + glyph.height > page.height()) {
            log("bitmap font \"%s\": char %u (%d,%d %dx%d) lies outside its %dx%d page", path_.c_str(),
                static_cast<unsigned>(id), glyph.x, glyph.y, glyph.width, glyph.height, page.width(), page.height());
            return false;
        }
    }
    return true;
}

std::string BitmapFont::pagePath(int page) const
{
    return page >= 0 && page < pageCount() ? pages_[static_cast<size_t>(page)].path : std::string();
}

RefPtr<Texture> BitmapFont::pageTexture(int page) const
{
    // An index out of range gives an empty reference, so callers can pass a page number without
    // checking it first.
    return page >= 0 && page < pageCount() ? pages_[static_cast<size_t>(page)].texture : RefPtr<Texture>();
}

const BitmapFont::Glyph* BitmapFont::glyph(char32_t codePoint) const
{
    auto it = glyphs_.find(codePoint);
    // The pointer leads into glyphs_ and must not be kept longer than the font.
    return it == glyphs_.end() ? nullptr : &it->second;
}

int BitmapFont::kerning(char32_t first, char32_t second) const
{
    // find adds no entry for an unknown pair, so kerningCount stays the number of pairs read from
    // the file.
    auto it = kernings_.find(kerningKey(first, second));
    return it == kernings_.end() ? 0 : it->second;
}

} // namespace eng
