/*
 * Builds a widget tree and its editor actions from a JSON layout document. load and loadFromString
 * meet in readLayout, which runs one Reader and registers the finished tree with ActionPlayer. The
 * Reader works top down: readWidget checks a node, builds it by kind, applies the common
 * properties and recurses into the children. Actions are read last, because their tracks are
 * checked against the finished tree. A failed check logs its place and unwinds through empty or
 * false results, so a partly read tree is neither returned nor registered.
 */
#include "engine/ui/LayoutReader.h"

#include "engine/base/FileUtils.h"
#include "engine/base/JsonReader.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/ui/ActionPlayer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/TextBMFont.h"
#include "engine/ui/TextField.h"

#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {

namespace {

// What a kind name in the document stands for. A new entry also needs a row in kinds() and a case
// in Reader::build.
enum class Kind {
    Widget,
    Layout,
    Button,
    ImageView,
    Text,
    TextField,
    TextAtlas,
    TextBMFont,
    LoadingBar,
    Slider,
    CheckBox,
    ScrollView,
    ListView,
    PageView
};

// Ties a kind's name to the properties it accepts. The list is what readWidget checks against, so
// a property that build reads but this list lacks is refused as unknown.
struct KindInfo {
    const char* name;
    Kind kind;
    std::vector<std::string> properties; // besides the common ones
};

// Accepted for every kind. Most are read by applyCommon; \"kind\" and \"name\" are read in
// readWidget and \"children\" in readChildren.
const std::vector<std::string>& commonProperties()
{
    static const std::vector<std::string> names = {
        "kind",    "name",  "tag",    "position",     "anchor",  "size",   "scale",          "rotation", "visible",
        "opacity", "color", "zOrder", "touchEnabled", "enabled", "bright", "swallowTouches", "children"};
    return names;
}

// Joins the lists in order and keeps duplicates, which do no harm as the result is only searched.
std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// Built once on first use. kindNamed hands out pointers into the table, so it must not change
// afterwards. The shared lists stand before it because its rows copy them. A PageView takes the
// panel properties but not the scroll ones, so \"bounce\" on it is an unknown property.
const std::vector<KindInfo>& kinds()
{
    static const std::vector<std::string> panel = {"backgroundColor", "backgroundOpacity", "backgroundImage",
                                                   "backgroundImageStretched", "clipping"};
    static const std::vector<std::string> scroll = {"direction", "innerSize", "bounce", "inertia"};
    static const std::vector<KindInfo> table = {
        {"Widget", Kind::Widget, {}},
        {"Layout", Kind::Layout, panel},
        {"Button",
         Kind::Button,
         {"normal", "pressed", "disabled", "title", "titleFont", "titleFontSize", "titleColor", "pressedZoom"}},
        {"ImageView", Kind::ImageView, {"image"}},
        {"Text",
         Kind::Text,
         {"text", "font", "fontSize", "textColor", "areaSize", "hAlign", "vAlign", "outlineColor", "outlineWidth"}},
        {"TextField",
         Kind::TextField,
         {"text", "placeholder", "font", "fontSize", "textColor", "placeholderColor", "maxLength", "password",
          "passwordChar"}},
        {"TextAtlas", Kind::TextAtlas, {"text", "charMap", "itemWidth", "itemHeight", "startChar"}},
        {"TextBMFont", Kind::TextBMFont, {"text", "fntFile"}},
        {"LoadingBar", Kind::LoadingBar, {"image", "percent", "direction"}},
        {"Slider", Kind::Slider, {"bar", "progress", "thumb", "thumbPressed", "thumbDisabled", "percent"}},
        {"CheckBox", Kind::CheckBox, {"background", "cross", "backgroundDisabled", "crossDisabled", "selected"}},
        {"ScrollView", Kind::ScrollView, joined({panel, scroll})},
        {"ListView", Kind::ListView, joined({panel, scroll, {"itemsMargin", "gravity"}})},
        {"PageView", Kind::PageView, joined({panel, {"currentPage", "forwardSwipeLimit"}})},
    };
    return table;
}

// The match is exact, including case: \"button\" finds nothing and gives null.
const KindInfo* kindNamed(const std::string& name)
{
    for (const auto& info : kinds()) {
        if (name == info.name) {
            return &info;
        }
    }
    return nullptr;
}

bool contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string quoted(const std::string& s)
{
    return "\"" + s + "\"";
}

// For messages only: %g drops trailing zeros and keeps six significant digits, so 2.50 reads as
// 2.5. Its longest output fits the buffer.
std::string number(double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

// Goes by the stored type, so true or a string such as \"5\" does not pass for a number.
bool isNumber(const Json::Value& v)
{
    return v.type() == Json::intValue || v.type() == Json::uintValue || v.type() == Json::realValue;
}

using Choices = std::initializer_list<std::pair<const char*, int>>;

// Reads one document. Every check names where it failed; the first failure is
// logged and ends the reading.
class Reader {
public:
    // The name serves the log lines only; the Reader opens no file itself.
    explicit Reader(std::string file) : file_(std::move(file)) {}

    // On failure the result is empty, but actions may already hold the entries read before the bad
    // one; the caller has to ignore them, as readLayout does.
    RefPtr<Widget> readDocument(const std::string& text, std::vector<LayoutAction>& actions)
    {
        Json::Value doc;
        if (!parse(text, doc)) {
            return {};
        }
        if (!doc.isObject()) {
            fail("the document must be a JSON object");
            return {};
        }
        // Unknown entries are refused rather than skipped, so a misspelt name is reported instead
        // of silently having no effect.
        for (const auto& key : doc.getMemberNames()) {
            if (key != "version" && key != "root" && key != "actions") {
                fail("unknown top-level entry " + quoted(key));
                return {};
            }
        }
        // The version may be left out; when given it must be 1. The value is checked and not used
        // further.
        std::optional<int> version;
        if (!getInt(doc, "version", version, 1, 1)) {
            return {};
        }
        if (!doc.isMember("root")) {
            fail("no \"root\" widget");
            return {};
        }
        // \"root\" starts the path used in messages: the third child of the root is
        // root.children[2].
        RefPtr<Widget> root = readWidget(doc["root"], "root");
        if (!root) {
            return {};
        }
        // Needs the whole tree, because readTrack looks up the widgets it names.
        if (doc.isMember("actions") && !readActions(doc["actions"], *root, actions)) {
            return {};
        }
        return root;
    }

private:
    // Returns false in every case, so a check can end with \"return fail(...)\". A log line reads:
    // layout: file: place: fault, with the place left out when where_ is empty.
    bool fail(const std::string& what)
    {
        const std::string line = "layout: " + file_ + ": " + (where_.empty() ? "" : where_ + ": ") + what;
        // The line goes in as an argument, not as the format, because it can hold text from the
        // document with percent signs in it.
        log("%s", line.c_str());
        return false;
    }

    bool parse(const std::string& text, Json::Value& doc)
    {
        std::string why;
        if (JsonReader::parse(text, doc, why, JsonReader::Mode::Strict)) {
            return true;
        }
        return fail("bad JSON: " + why);
    }

    // ------------------------------------------------------------ typed getters
    // Each leaves `out` empty when the key is absent and fails on a bad value.

    bool getBool(const Json::Value& o, const char* key, std::optional<bool>& out)
    {
        if (!o.isMember(key)) {
            return true;
        }
        if (!o[key].isBool()) {
            return fail(quoted(key) + " must be true or false");
        }
        out = o[key].asBool();
        return true;
    }

    // The default bounds are the limits of a float, so the final cast cannot overflow. They also
    // choose the message: -1 for \"itemsMargin\" is told \"at least 0\", and 120 for \"percent\"
    // is told \"from 0 to 100\".
    bool getNumber(const Json::Value& o, const char* key, std::optional<float>& out,
                   double lo = -std::numeric_limits<float>::max(), double hi = std::numeric_limits<float>::max())
    {
        if (!o.isMember(key)) {
            return true;
        }
        const Json::Value& v = o[key];
        // The type is tested first, since asking JsonCpp for the double of an array or object is
        // an error. The 0 is just a filler; the next test fails a non-number anyway.
        const double d = isNumber(v) ? v.asDouble() : 0;
        if (!isNumber(v) || !std::isfinite(d) || d < lo || d > hi) {
            const bool bounded = lo > -std::numeric_limits<float>::max() || hi < std::numeric_limits<float>::max();
            if (!bounded) {
                return fail(quoted(key) + " must be a number");
            }
            if (hi >= std::numeric_limits<float>::max()) {
                return fail(quoted(key) + " must be a number of at least " + number(lo));
            }
            return fail(quoted(key) + " must be a number from " + number(lo) + " to " + number(hi));
        }
        out = static_cast<float>(d);
        return true;
    }

    bool getInt(const Json::Value& o, const char* key, std::optional<int>& out,
                int lo = std::numeric_limits<int>::min(), int hi = std::numeric_limits<int>::max())
    {
        if (!o.isMember(key)) {
            return true;
        }
        const Json::Value& v = o[key];
        // isInt goes by value, so 3.0 passes while 3.5 and 5000000000 do not. It must come before
        // asInt, which cannot convert a number outside the int range.
        if (!isNumber(v) || !v.isInt() || v.asInt() < lo || v.asInt() > hi) {
            if (lo == std::numeric_limits<int>::min() && hi == std::numeric_limits<int>::max()) {
                return fail(quoted(key) + " must be a whole number");
            }
            if (hi == std::numeric_limits<int>::max()) {
                return fail(quoted(key) + " must be a whole number of at least " + std::to_string(lo));
            }
            return fail(quoted(key) + " must be a whole number from " + std::to_string(lo) + " to " +
                        std::to_string(hi));
        }
        out = v.asInt();
        return true;
    }

    bool getString(const Json::Value& o, const char* key, std::optional<std::string>& out)
    {
        if (!o.isMember(key)) {
            return true;
        }
        if (!o[key].isString()) {
            return fail(quoted(key) + " must be a string");
        }
        out = o[key].asString();
        // Only members that name files are checked, so a \"text\" of \"../x\" is fine. An empty
        // path is let through because it means no picture.
        if (namesAFile(key) && !out->empty() && !FileUtils::staysInside(*out)) {
            // Emptied again so that the refused path is not left behind in out.
            out.reset();
            return fail(quoted(key) + " names a file outside the game's folders");
        }
        return true;
    }

    // The string members that name pictures and fonts, resolved through the search paths.
    static bool namesAFile(const char* key)
    {
        // A new property that names a file must be added here as well, or its path goes unchecked.
        // std::less<> lets the set be searched with a string_view, without building a string.
        static const std::set<std::string, std::less<>> kFileKeys = {
            "image",         "fntFile",    "bar",      "progress",           "thumb",         "thumbPressed",
            "thumbDisabled", "background", "cross",    "backgroundDisabled", "crossDisabled", "backgroundImage",
            "normal",        "pressed",    "disabled", "titleFont",          "font",          "charMap"};
        return kFileKeys.count(std::string_view(key)) > 0;
    }

    // Accepts exactly two finite numbers, each below 1e9 in size. a and b may already be written
    // when the range test fails, so callers use them only on true.
    static bool pair(const Json::Value& v, double& a, double& b)
    {
        if (!v.isArray() || v.size() != 2 || !isNumber(v[0]) || !isNumber(v[1])) {
            return false;
        }
        a = v[0].asDouble();
        b = v[1].asDouble();
        return std::isfinite(a) && std::isfinite(b) && std::abs(a) < 1e9 && std::abs(b) < 1e9;
    }

    bool getVec2(const Json::Value& o, const char* key, std::optional<Vec2>& out)
    {
        if (!o.isMember(key)) {
            return true;
        }
        double x = 0;
        double y = 0;
        // \"anchor\" and \"position\" both come through here, so negative values and fractions are
        // allowed.
        if (!pair(o[key], x, y)) {
            return fail(quoted(key) + " must be [x, y] with two numbers");
        }
        out = Vec2(static_cast<float>(x), static_cast<float>(y));
        return true;
    }

    bool getSize(const Json::Value& o, const char* key, std::optional<Size>& out)
    {
        if (!o.isMember(key)) {
            return true;
        }
        double w = 0;
        double h = 0;
        // Zero is a valid width or height; only negative ones are refused.
        if (!pair(o[key], w, h) || w < 0 || h < 0) {
            return fail(quoted(key) + " must be [width, height] with two numbers of at least 0");
        }
        out = Size(static_cast<float>(w), static_cast<float>(h));
        return true;
    }

    // A number for both axes, or [x, y].
    bool getScale(const Json::Value& o, const char* key, std::optional<Vec2>& out)
    {
        if (!o.isMember(key)) {
            return true;
        }
        const Json::Value& v = o[key];
        double x = 0;
        double y = 0;
        // 2 gives (2, 2) and [1, -1] gives (1, -1). A single number that is too large falls
        // through to pair, which refuses it because it is not an array.
        if (isNumber(v) && std::isfinite(v.asDouble()) && std::abs(v.asDouble()) < 1e9) {
            x = y = v.asDouble();
        } else if (!pair(v, x, y)) {
            return fail(quoted(key) + " must be a number or [x, y] with two numbers");
        }
        out = Vec2(static_cast<float>(x), static_cast<float>(y));
        return true;
    }

    bool getColor(const Json::Value& o, const char* key, std::optional<Color4B>& out, bool alpha)
    {
        if (!o.isMember(key)) {
            return true;
        }
        const Json::Value& v = o[key];
        // A fourth entry is accepted only where the caller can use an alpha; elsewhere [255, 0, 0,
        // 128] is an error rather than having its alpha dropped.
        const bool sized = v.isArray() && (v.size() == 3 || (alpha && v.size() == 4));
        bool ok = sized;
        // ok guards the loop, so a value that is not an array of the right length is not indexed,
        // and the first bad entry ends the check.
        for (Json::ArrayIndex i = 0; ok && i < v.size(); ++i) {
            ok = isNumber(v[i]) && v[i].isInt() && v[i].asInt() >= 0 && v[i].asInt() <= 255;
        }
        if (!ok) {
            return fail(quoted(key) + (alpha ? " must be [r, g, b] or [r, g, b, a]" : " must be [r, g, b]") +
                        " with whole numbers from 0 to 255");
        }
        auto channel = [&v](Json::ArrayIndex i) { return static_cast<std::uint8_t>(v[i].asInt()); };
        // Three entries mean opaque: [255, 0, 0] becomes (255, 0, 0, 255).
        out = Color4B(channel(0), channel(1), channel(2), v.size() == 4 ? channel(3) : 255);
        return true;
    }

    // Enum values travel as ints so that one getter serves the different enums; the caller casts
    // back. Names must match exactly, and anything else, a non-string included, gets the list of
    // valid names.
    bool getChoice(const Json::Value& o, const char* key, std::optional<int>& out, Choices choices)
    {
        if (!o.isMember(key)) {
            return true;
        }
        const Json::Value& v = o[key];
        if (v.isString()) {
            for (const auto& [name, value] : choices) {
                if (v.asString() == name) {
                    out = value;
                    return true;
                }
            }
        }
        std::string list;
        for (const auto& [name, value] : choices) {
            list += (list.empty() ? "" : ", ") + quoted(name);
        }
        return fail(quoted(key) + " must be one of " + list);
    }

    // One printable ASCII character, as a string.
    bool getChar(const Json::Value& o, const char* key, std::optional<char>& out)
    {
        if (!o.isMember(key)) {
            return true;
        }
        const Json::Value& v = o[key];
        // The size counts bytes, so an accented letter in UTF-8 takes two and is refused. The
        // range runs from the space to the tilde and shuts out control characters.
        if (!v.isString() || v.asString().size() != 1 || v.asString()[0] < 0x20 || v.asString()[0] > 0x7E) {
            return fail(quoted(key) + " must be a string of one ASCII character");
        }
        out = v.asString()[0];
        return true;
    }

    // ------------------------------------------------------------ widgets

    RefPtr<Widget> readWidget(const Json::Value& v, const std::string& path)
    {
        // Until the name is known the position in the tree has to do, such as \"widget at
        // root.children[2]\".
        where_ = "widget at " + path;
        if (!v.isObject()) {
            fail("must be a JSON object");
            return {};
        }
        // Read ahead of the remaining checks so that their messages can give the name.
        std::optional<std::string> name;
        if (!getString(v, "name", name)) {
            return {};
        }
        if (name) {
            where_ = "widget " + quoted(*name);
        }
        if (!v.isMember("kind")) {
            fail("has no \"kind\"");
            return {};
        }
        if (!v["kind"].isString()) {
            fail("\"kind\" must be a string");
            return {};
        }
        const KindInfo* info = kindNamed(v["kind"].asString());
        if (!info) {
            fail("unknown kind " + quoted(v["kind"].asString()));
            return {};
        }
        // Checked before anything is built, so a node with a misspelt property loads no pictures
        // of its own.
        for (const auto& key : v.getMemberNames()) {
            if (!contains(commonProperties(), key) && !contains(info->properties, key)) {
                fail("unknown property " + quoted(key) + " for a " + info->name);
                return {};
            }
        }
        // The common properties come second so that an explicit \"size\" overrides the size build
        // took from a picture.
        RefPtr<Widget> widget = build(info->kind, v);
        if (!widget || !applyCommon(*widget, v, name)) {
            return {};
        }
        // Reading the children overwrites where_, so this widget's place is kept for the checks
        // that follow them.
        const std::string self = where_;
        if (!readChildren(*widget, info->kind, v, path)) {
            return {};
        }
        where_ = self;
        // Has to wait until readChildren has added the pages; before that there is no page to turn
        // to. The cast holds because build makes a PageView for this kind.
        if (info->kind == Kind::PageView) {
            std::optional<int> page;
            if (!getInt(v, "currentPage", page, 0)) {
                return {};
            }
            if (page) {
                static_cast<PageView&>(*widget).setCurrentPageIndex(*page);
            }
        }
        return widget;
    }

    // Reads the whole set before setting anything, so a bad value leaves the widget as build made
    // it. What is absent keeps the widget's own default: a Button without \"touchEnabled\" stays
    // touchable.
    bool applyCommon(Widget& widget, const Json::Value& v, const std::optional<std::string>& name)
    {
        std::optional<int> tag, opacity, zOrder;
        std::optional<Vec2> position, anchor, scale;
        std::optional<Size> size;
        std::optional<float> rotation;
        std::optional<bool> visible, touchEnabled, enabled, bright, swallow;
        std::optional<Color4B> color;
        if (!getInt(v, "tag", tag) || !getVec2(v, "position", position) || !getVec2(v, "anchor", anchor) ||
            !getSize(v, "size", size) || !getScale(v, "scale", scale) || !getNumber(v, "rotation", rotation) ||
            !getBool(v, "visible", visible) || !getInt(v, "opacity", opacity, 0, 255) ||
            !getColor(v, "color", color, false) || !getInt(v, "zOrder", zOrder) ||
            !getBool(v, "touchEnabled", touchEnabled) || !getBool(v, "enabled", enabled) ||
            !getBool(v, "bright", bright) || !getBool(v, "swallowTouches", swallow)) {
            return false;
        }
        if (name) {
            widget.setName(*name);
        }
        if (tag) {
            widget.setTag(*tag);
        }
        if (anchor) {
            widget.setAnchorPoint(*anchor);
        }
        if (size) {
            // Adapting is switched off first; otherwise the widget would go on taking its size
            // from its content and not keep the one given here.
            widget.ignoreContentAdaptWithSize(false);
            widget.setContentSize(*size);
        }
        if (position) {
            widget.setPosition(*position);
        }
        if (scale) {
            widget.setScaleX(scale->x);
            widget.setScaleY(scale->y);
        }
        if (rotation) {
            widget.setRotation(*rotation);
        }
        if (visible) {
            widget.setVisible(*visible);
        }
        if (opacity) {
            // The cast loses nothing, as getInt has already limited the value to 0 to 255.
            widget.setOpacity(static_cast<std::uint8_t>(*opacity));
        }
        if (color) {
            widget.setColor(color->rgb());
        }
        if (zOrder) {
            widget.setLocalZOrder(*zOrder);
        }
        if (touchEnabled) {
            widget.setTouchEnabled(*touchEnabled);
        }
        if (enabled) {
            widget.setEnabled(*enabled);
        }
        if (bright) {
            widget.setBright(*bright);
        }
        if (swallow) {
            widget.setSwallowTouches(*swallow);
        }
        return true;
    }

    // Children are added in the document's order, and how depends on the parent's kind. No
    // children at all is fine.
    bool readChildren(Widget& parent, Kind kind, const Json::Value& v, const std::string& path)
    {
        if (!v.isMember("children")) {
            return true;
        }
        const Json::Value& children = v["children"];
        if (!children.isArray()) {
            return fail("\"children\" must be an array");
        }
        for (Json::ArrayIndex i = 0; i < children.size(); ++i) {
            // The path grows with the depth, as in root.children[0].children[3]. A failure deep
            // down has already logged its line, so it is just passed up.
            RefPtr<Widget> child = readWidget(children[i], path + ".children[" + std::to_string(i) + "]");
            if (!child) {
                return false;
            }
            if (kind == Kind::PageView) {
                // Tests the built object, not the kind name, so whatever derives from Layout can
                // be a page. where_ still names the child at this point, so the message points at
                // the child and not at the page view.
                auto page = dynamicPointerCast<Layout>(child);
                if (!page) {
                    return fail("a page view holds only panels (Layout, ScrollView, ListView or PageView)");
                }
                // Pages and list items go in through their container's own methods rather than
                // addChild.
                static_cast<PageView&>(parent).addPage(page);
            } else if (kind == Kind::ListView) {
                static_cast<ListView&>(parent).pushBackCustomItem(child);
            } else {
                parent.addChild(child);
            }
        }
        return true;
    }

    // Makes the widget with the properties of its kind. An empty result means that the reason is
    // already logged, so readWidget adds no message.
    RefPtr<Widget> build(Kind kind, const Json::Value& v)
    {
        switch (kind) {
        case Kind::Widget: return Widget::create();
        case Kind::Layout: return withPanel(Layout::create(), v);
        case Kind::ScrollView: {
            auto view = ScrollView::create();
            // The empty pointer is typed because both arms of the conditional must have a common
            // type.
            return applyPanel(*view, v) && applyScroll(*view, v, false) ? view : RefPtr<ScrollView>();
        }
        case Kind::ListView: {
            auto list = ListView::create();
            // The checks run left to right and stop at the first failure, so one line is logged
            // and the half-set list is dropped.
            return applyPanel(*list, v) && applyScroll(*list, v, true) && applyList(*list, v) ? list
                                                                                              : RefPtr<ListView>();
        }
        case Kind::PageView: {
            auto pages = PageView::create();
            std::optional<int> limit;
            // \"currentPage\" is accepted for this kind but read in readWidget, once the pages are
            // in.
            if (!applyPanel(*pages, v) || !getInt(v, "forwardSwipeLimit", limit, 0)) {
                return {};
            }
            if (limit) {
                pages->setForwardSwipeLimit(*limit);
            }
            return pages;
        }
        case Kind::Button: return buildButton(v);
        case Kind::ImageView: {
            std::optional<std::string> image;
            if (!getString(v, "image", image)) {
                return {};
            }
            return image ? ImageView::create(*image) : ImageView::create();
        }
        case Kind::Text: return buildText(v);
        case Kind::TextField: return buildTextField(v);
        case Kind::TextAtlas: return buildTextAtlas(v);
        case Kind::TextBMFont: {
            std::optional<std::string> text, fntFile;
            if (!getString(v, "text", text) || !getString(v, "fntFile", fntFile)) {
                return {};
            }
            // The font file is required, while a missing \"text\" just means an empty string.
            if (!fntFile) {
                fail("a TextBMFont needs \"fntFile\"");
                return {};
            }
            return TextBMFont::create(text.value_or(""), *fntFile);
        }
        case Kind::LoadingBar: {
            std::optional<std::string> image;
            std::optional<float> percent;
            std::optional<int> direction;
            if (!getString(v, "image", image) || !getNumber(v, "percent", percent, 0, 100) ||
                !getChoice(v, "direction", direction,
                           {{"leftToRight", static_cast<int>(LoadingBar::Direction::LeftToRight)},
                            {"rightToLeft", static_cast<int>(LoadingBar::Direction::RightToLeft)}})) {
                return {};
            }
            // A bar without \"percent\" starts at 0, and one without \"direction\" keeps the
            // class's default.
            auto bar = LoadingBar::create(image.value_or(""), percent.value_or(0));
            if (direction) {
                bar->setDirection(static_cast<LoadingBar::Direction>(*direction));
            }
            return bar;
        }
        case Kind::Slider: {
            std::optional<std::string> bar, progress, thumb, thumbPressed, thumbDisabled;
            std::optional<int> percent;
            if (!getString(v, "bar", bar) || !getString(v, "progress", progress) || !getString(v, "thumb", thumb) ||
                !getString(v, "thumbPressed", thumbPressed) || !getString(v, "thumbDisabled", thumbDisabled) ||
                !getInt(v, "percent", percent, 0, 100)) {
                return {};
            }
            // Created without a thumb, because the line below loads the three thumb pictures
            // together.
            auto slider = Slider::create(bar.value_or(""), progress.value_or(""), "");
            slider->loadThumbTextures(thumb.value_or(""), thumbPressed.value_or(""), thumbDisabled.value_or(""));
            slider->setPercent(percent.value_or(0));
            return slider;
        }
        case Kind::CheckBox: {
            std::optional<std::string> background, cross, backgroundDisabled, crossDisabled;
            std::optional<bool> selected;
            if (!getString(v, "background", background) || !getString(v, "cross", cross) ||
                !getString(v, "backgroundDisabled", backgroundDisabled) ||
                !getString(v, "crossDisabled", crossDisabled) || !getBool(v, "selected", selected)) {
                return {};
            }
            auto box = CheckBox::create(background.value_or(""), cross.value_or(""));
            // An absent property becomes an empty path, which leaves the slot without a picture,
            // so the box draws its normal pictures when disabled.
            box->loadTextureBackGroundDisabled(backgroundDisabled.value_or(""));
            box->loadTextureFrontCrossDisabled(crossDisabled.value_or(""));
            // setSelected does not call the listener, so loading a ticked box reports nothing.
            box->setSelected(selected.value_or(false));
            return box;
        }
        }
        // Reached only by a kind without a case above.
        return {};
    }

    // Wraps applyPanel for the plain Layout, which has no further properties of its own to read.
    RefPtr<Widget> withPanel(const RefPtr<Layout>& layout, const Json::Value& v)
    {
        return applyPanel(*layout, v) ? layout : RefPtr<Layout>();
    }

    // Shared by Layout, ScrollView, ListView and PageView. Like applyCommon, it reads the whole
    // set before it changes the panel.
    bool applyPanel(Layout& layout, const Json::Value& v)
    {
        std::optional<Color4B> color;
        std::optional<int> opacity;
        std::optional<std::string> image;
        std::optional<bool> stretched, clipping;
        if (!getColor(v, "backgroundColor", color, false) || !getInt(v, "backgroundOpacity", opacity, 0, 255) ||
            !getString(v, "backgroundImage", image) || !getBool(v, "backgroundImageStretched", stretched) ||
            !getBool(v, "clipping", clipping)) {
            return false;
        }
        // Naming a colour is what turns the fill on. \"backgroundOpacity\" alone is stored but
        // draws nothing, since the type stays None.
        if (color) {
            layout.setBackGroundColorType(Layout::BackGroundColorType::Solid);
            layout.setBackGroundColor(color->rgb());
        }
        if (opacity) {
            layout.setBackGroundColorOpacity(static_cast<std::uint8_t>(*opacity));
        }
        if (image) {
            // The result is ignored on purpose of the format: a picture that cannot be loaded
            // leaves the panel without one and does not fail the layout.
            layout.setBackGroundImage(*image);
        }
        if (stretched) {
            layout.setBackGroundImageStretched(*stretched);
        }
        if (clipping) {
            layout.setClippingEnabled(*clipping);
        }
        return true;
    }

    // list is true for a ListView, which must run one way: \"both\" and \"none\" are then refused,
    // and the message offers just the two valid names.
    bool applyScroll(ScrollView& view, const Json::Value& v, bool list)
    {
        std::optional<int> direction;
        std::optional<Size> inner;
        std::optional<bool> bounce, inertia;
        const auto vertical = std::make_pair("vertical", static_cast<int>(ScrollView::Direction::Vertical));
        const auto horizontal = std::make_pair("horizontal", static_cast<int>(ScrollView::Direction::Horizontal));
        const bool directionOk = list ? getChoice(v, "direction", direction, {vertical, horizontal})
                                      : getChoice(v, "direction", direction,
                                                  {vertical,
                                                   horizontal,
                                                   {"both", static_cast<int>(ScrollView::Direction::Both)},
                                                   {"none", static_cast<int>(ScrollView::Direction::None)}});
        if (!directionOk || !getSize(v, "innerSize", inner) || !getBool(v, "bounce", bounce) ||
            !getBool(v, "inertia", inertia)) {
            return false;
        }
        if (direction) {
            view.setDirection(static_cast<ScrollView::Direction>(*direction));
        }
        if (inner) {
            view.setInnerContainerSize(*inner);
        }
        if (bounce) {
            view.setBounceEnabled(*bounce);
        }
        if (inertia) {
            view.setInertiaScrollEnabled(*inertia);
        }
        return true;
    }

    // The gravity is not compared with the direction, so \"top\" is accepted for a vertical list
    // too.
    bool applyList(ListView& list, const Json::Value& v)
    {
        std::optional<float> margin;
        std::optional<int> gravity;
        if (!getNumber(v, "itemsMargin", margin, 0) ||
            !getChoice(v, "gravity", gravity,
                       {{"left", static_cast<int>(ListView::Gravity::Left)},
                        {"right", static_cast<int>(ListView::Gravity::Right)},
                        {"centerHorizontal", static_cast<int>(ListView::Gravity::CenterHorizontal)},
                        {"top", static_cast<int>(ListView::Gravity::Top)},
                        {"bottom", static_cast<int>(ListView::Gravity::Bottom)},
                        {"centerVertical", static_cast<int>(ListView::Gravity::CenterVertical)}})) {
            return false;
        }
        if (margin) {
            list.setItemsMargin(*margin);
        }
        if (gravity) {
            list.setGravity(static_cast<ListView::Gravity>(*gravity));
        }
        return true;
    }

    // Pictures that fail to load do not fail the button; only a badly typed or out-of-range
    // property does.
    RefPtr<Widget> buildButton(const Json::Value& v)
    {
        std::optional<std::string> normal, pressed, disabled, title, font;
        std::optional<float> fontSize;
        std::optional<Color4B> color;
        std::optional<bool> zoom;
        if (!getString(v, "normal", normal) || !getString(v, "pressed", pressed) ||
            !getString(v, "disabled", disabled) || !getString(v, "title", title) || !getString(v, "titleFont", font) ||
            !getNumber(v, "titleFontSize", fontSize, 1, 1000) || !getColor(v, "titleColor", color, false) ||
            !getBool(v, "pressedZoom", zoom)) {
            return {};
        }
        auto button = Button::create(normal.value_or(""), pressed.value_or(""), disabled.value_or(""));
        // Size and colour first, then font, then text: Button makes no label until it has both
        // font and text, so it is built once, by setTitleText, with the values already in place.
        if (fontSize) {
            button->setTitleFontSize(*fontSize);
        }
        if (color) {
            button->setTitleColor(color->rgb());
        }
        if (font) {
            button->setTitleFontName(*font);
        }
        if (title) {
            button->setTitleText(*title);
        }
        if (zoom) {
            button->setPressedActionEnabled(*zoom);
        }
        return button;
    }

    // \"areaSize\", the alignments and the outline are optional and are passed on only when
    // present.
    RefPtr<Widget> buildText(const Json::Value& v)
    {
        std::optional<std::string> text, font;
        std::optional<float> fontSize;
        std::optional<Color4B> color, outlineColor;
        std::optional<Size> area;
        std::optional<int> hAlign, vAlign, outlineWidth;
        if (!getString(v, "text", text) || !getString(v, "font", font) ||
            !getNumber(v, "fontSize", fontSize, 1, 1000) || !getColor(v, "textColor", color, true) ||
            !getSize(v, "areaSize", area) ||
            !getChoice(v, "hAlign", hAlign,
                       {{"left", static_cast<int>(TextHAlignment::Left)},
                        {"center", static_cast<int>(TextHAlignment::Center)},
                        {"right", static_cast<int>(TextHAlignment::Right)}}) ||
            !getChoice(v, "vAlign", vAlign,
                       {{"top", static_cast<int>(TextVAlignment::Top)},
                        {"center", static_cast<int>(TextVAlignment::Center)},
                        {"bottom", static_cast<int>(TextVAlignment::Bottom)}}) ||
            !getColor(v, "outlineColor", outlineColor, true) || !getInt(v, "outlineWidth", outlineWidth, 0, 64)) {
            return {};
        }
        auto label = Text::create();
        // Everything that shapes the text before the font, so the label is made once.
        label->setFontSize(fontSize.value_or(24));
        label->setString(text.value_or(""));
        if (area) {
            label->setTextAreaSize(*area);
        }
        if (hAlign) {
            label->setTextHorizontalAlignment(static_cast<TextHAlignment>(*hAlign));
        }
        if (vAlign) {
            label->setTextVerticalAlignment(static_cast<TextVAlignment>(*vAlign));
        }
        if (color) {
            label->setTextColor(*color);
        }
        // \"outlineColor\" alone draws no outline; a width above 0 is needed. A width without a
        // colour gives opaque black.
        if (outlineWidth && *outlineWidth > 0) {
            label->enableOutline(outlineColor.value_or(Color4B(0, 0, 0, 255)), *outlineWidth);
        }
        if (font) {
            label->setFontName(*font);
        }
        return label;
    }

    // Both colours may carry an alpha here, unlike a button's title colour.
    RefPtr<Widget> buildTextField(const Json::Value& v)
    {
        std::optional<std::string> text, placeholder, font;
        std::optional<float> fontSize;
        std::optional<Color4B> color, placeholderColor;
        std::optional<int> maxLength;
        std::optional<bool> password;
        std::optional<char> passwordChar;
        if (!getString(v, "text", text) || !getString(v, "placeholder", placeholder) || !getString(v, "font", font) ||
            !getNumber(v, "fontSize", fontSize, 1, 1000) || !getColor(v, "textColor", color, true) ||
            !getColor(v, "placeholderColor", placeholderColor, true) || !getInt(v, "maxLength", maxLength, 0) ||
            !getBool(v, "password", password) || !getChar(v, "passwordChar", passwordChar)) {
            return {};
        }
        auto field = TextField::create();
        field->setFontSize(fontSize.value_or(24));
        field->setPlaceHolder(placeholder.value_or(""));
        if (maxLength) {
            // getInt has refused negative lengths, which this cast would turn into huge ones.
            field->setMaxLength(static_cast<size_t>(*maxLength));
        }
        if (password) {
            field->setPasswordEnabled(*password);
        }
        if (passwordChar) {
            field->setPasswordStyleText(*passwordChar);
        }
        if (color) {
            field->setTextColor(*color);
        }
        if (placeholderColor) {
            field->setPlaceHolderColor(*placeholderColor);
        }
        // Set after the length limit and the password mode, so both are in place when the text
        // arrives. The font comes last, as in buildText.
        field->setString(text.value_or(""));
        if (font) {
            field->setFontName(*font);
        }
        return field;
    }

    RefPtr<Widget> buildTextAtlas(const Json::Value& v)
    {
        std::optional<std::string> text, charMap;
        std::optional<int> width, height;
        std::optional<char> start;
        if (!getString(v, "text", text) || !getString(v, "charMap", charMap) || !getInt(v, "itemWidth", width, 1) ||
            !getInt(v, "itemHeight", height, 1) || !getChar(v, "startChar", start)) {
            return {};
        }
        // Without the picture and the size of one character there is nothing to cut characters
        // from, so these three are required. A text may be absent, and \"startChar\" falls back to
        // '0'.
        if (!charMap || !width || !height) {
            fail("a TextAtlas needs \"charMap\", \"itemWidth\" and \"itemHeight\"");
            return {};
        }
        return TextAtlas::create(text.value_or(""), *charMap, *width, *height, start.value_or('0'));
    }

    // ------------------------------------------------------------ editor actions

    bool readActions(const Json::Value& list, Widget& root, std::vector<LayoutAction>& out)
    {
        // where_ still names the root widget, which would be misleading in a message about the
        // actions list.
        where_.clear();
        if (!list.isArray()) {
            return fail("\"actions\" must be an array");
        }
        for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
            where_ = "action at actions[" + std::to_string(i) + "]";
            LayoutAction action;
            if (!readAction(list[i], root, action)) {
                return false;
            }
            // play finds an action by name and stops at the first match, so a second one of the
            // same name could not be reached. where_ holds the action's name by now, which
            // completes the message.
            for (const auto& earlier : out) {
                if (earlier.name == action.name) {
                    return fail("is defined twice");
                }
            }
            out.push_back(std::move(action));
        }
        return true;
    }

    // Fills action step by step; after a failure it is left half filled and readActions throws it
    // away.
    bool readAction(const Json::Value& a, Widget& root, LayoutAction& action)
    {
        if (!a.isObject()) {
            return fail("must be a JSON object");
        }
        std::optional<std::string> name;
        if (!getString(a, "name", name)) {
            return false;
        }
        if (!name || name->empty()) {
            return fail("has no \"name\"");
        }
        action.name = *name;
        // From here on messages use the name instead of the position in the list.
        where_ = "action " + quoted(*name);
        for (const auto& key : a.getMemberNames()) {
            if (key != "name" && key != "duration" && key != "loop" && key != "tracks") {
                return fail("unknown entry " + quoted(key));
            }
        }
        std::optional<float> duration;
        std::optional<bool> loop;
        if (!getNumber(a, "duration", duration, 0) || !getBool(a, "loop", loop)) {
            return false;
        }
        action.loop = loop.value_or(false);
        // The array must be there but may be empty; without a \"duration\" such an action lasts 0
        // s.
        if (!a.isMember("tracks") || !a["tracks"].isArray()) {
            return fail("\"tracks\" must be an array");
        }
        const std::string self = where_;
        float lastKey = 0;
        const Json::Value& tracks = a["tracks"];
        for (Json::ArrayIndex i = 0; i < tracks.size(); ++i) {
            where_ = self + ": track " + std::to_string(i);
            LayoutAction::Track track;
            if (!readTrack(tracks[i], root, track)) {
                return false;
            }
            // back() is the track's latest key, since readTrack keeps keys in time order, and it
            // exists, since a track has at least one.
            lastKey = std::max(lastKey, track.keys.back().time);
            action.tracks.push_back(std::move(track));
        }
        where_ = self;
        // With the last key at 1.5 and a duration of 1, the keys past 1 s would not be reached, so
        // this is an error. A duration longer than the last key is fine; the final values then
        // hold.
        if (duration && lastKey > *duration) {
            return fail("a key at " + number(lastKey) + " s is past the duration " + number(*duration) + " s");
        }
        // Without a duration the action ends with its latest key: tracks ending at 0.5 and 1.2 s
        // give 1.2.
        action.duration = duration.value_or(lastKey);
        return true;
    }

    bool readTrack(const Json::Value& t, Widget& root, LayoutAction::Track& track)
    {
        if (!t.isObject()) {
            return fail("must be a JSON object");
        }
        for (const auto& key : t.getMemberNames()) {
            if (key != "widget" && key != "keys") {
                return fail("unknown entry " + quoted(key));
            }
        }
        std::optional<std::string> widget;
        if (!getString(t, "widget", widget)) {
            return false;
        }
        if (!widget) {
            return fail("has no \"widget\"");
        }
        // Catches a misspelt name while loading. The track stores the name and not the widget, so
        // play looks it up again and copes with a tree that has changed since.
        if (!Widget::seekWidgetByName(&root, *widget)) {
            return fail("no widget named " + quoted(*widget) + " in the layout");
        }
        track.widget = *widget;
        if (!t.isMember("keys") || !t["keys"].isArray() || t["keys"].empty()) {
            return fail("\"keys\" must be an array of at least one key");
        }
        const std::string self = where_;
        const Json::Value& keys = t["keys"];
        for (Json::ArrayIndex i = 0; i < keys.size(); ++i) {
            // Messages then read like: action \"open\": track 0 (\"door\") key 2: has no time
            // \"t\".
            where_ = self + " (" + quoted(*widget) + ") key " + std::to_string(i);
            const Json::Value& k = keys[i];
            if (!k.isObject()) {
                return fail("must be a JSON object");
            }
            for (const auto& key : k.getMemberNames()) {
                if (key != "t" && key != "position" && key != "scale" && key != "rotation" && key != "opacity" &&
                    key != "visible") {
                    return fail("unknown entry " + quoted(key));
                }
            }
            LayoutAction::Key key;
            std::optional<float> time, rotation, opacity;
            if (!getNumber(k, "t", time, 0) || !getVec2(k, "position", key.position) ||
                !getScale(k, "scale", key.scale) || !getNumber(k, "rotation", rotation) ||
                !getNumber(k, "opacity", opacity, 0, 255) || !getBool(k, "visible", key.visible)) {
                return false;
            }
            if (!time) {
                return fail("has no time \"t\"");
            }
            // Equal times are allowed and make a jump: with 10 and then 50 both at 1 s, the value
            // moves towards 10 before 1 s and is 50 from 1 s on. Going backwards is refused
            // because sampling depends on the order.
            if (!track.keys.empty() && *time < track.keys.back().time) {
                return fail("is earlier than the key before it");
            }
            key.time = *time;
            key.rotation = rotation;
            key.opacity = opacity;
            // A key with nothing but a time is accepted. It moves no property but can lengthen an
            // action that has no \"duration\".
            track.keys.push_back(key);
        }
        where_ = self;
        return true;
    }

    // The path as given by the caller, shown in each log line.
    std::string file_;
    // The place being read, put into messages. Code that descends into children, tracks or keys
    // saves it first and restores it afterwards.
    std::string where_;
};

// Registers the tree only when the whole document was read. The registry keeps a plain pointer, so
// the returned reference is what keeps the tree alive. The name loses its folder: \"ui/Shop.json\"
// is played as \"Shop.json\", and a file of the same name from another folder takes its place.
RefPtr<Widget> readLayout(const std::string& text, const std::string& path)
{
    std::vector<LayoutAction> actions;
    RefPtr<Widget> root = Reader(path).readDocument(text, actions);
    if (root) {
        ActionPlayer::registerLayout(ActionPlayer::fileNameOf(path), root.get(), std::move(actions));
    }
    return root;
}

} // namespace

RefPtr<Widget> LayoutReader::load(const std::string& path)
{
    auto text = Director::getInstance().getFileUtils().readText(path);
    // An unreadable file is told apart from an empty one, which goes on to the parser.
    if (!text) {
        log("layout: %s: cannot read the file", path.c_str());
        return {};
    }
    return readLayout(*text, path);
}

// path is not opened here. It names the document in messages, and its last part is the name that
// ActionPlayer::play expects.
RefPtr<Widget> LayoutReader::loadFromString(const std::string& text, const std::string& path)
{
    return readLayout(text, path);
}

} // namespace eng
