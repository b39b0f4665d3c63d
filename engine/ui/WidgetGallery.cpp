/*
 * Builds a demo screen in a single pass of init(). Small painter functions compute each picture
 * pixel by pixel, and picture() stores the result in the texture cache under a path-like key; the
 * widgets are then created from those keys, so the painting has to come first. The widgets hang
 * below one root layout at fixed coordinates, with y growing upwards. Their listeners funnel into
 * report(), which writes to the status label. The listeners and the scheduled callback hold raw
 * pointers to widgets that the node tree keeps alive.
 */
#include "engine/ui/WidgetGallery.h"

#include "engine/core/Director.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/TextField.h"

#include <cmath>
#include <functional>

namespace eng {

namespace {

using Painter = std::function<Color4B(int x, int y)>;

// Paints a picture and puts it in the texture cache under `key`, once.
std::string picture(const std::string& key, int width, int height, const Painter& paint)
{
    auto& cache = Director::getInstance().getTextureCache();
    Image image;
    image.width = width;
    image.height = height;
    // Four bytes per pixel, in the order r, g, b, a. The widening to size_t comes before the
    // multiplication, so the product is not formed in int. A 160 x 48 button takes 30720 bytes.
    image.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Color4B c = paint(x, y);
            // Rows lie one after another without padding: in a picture 160 wide, pixel (5, 2)
            // starts at byte (2 * 160 + 5) * 4 = 1300.
            auto* p = &image.pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    // The image is moved into the texture, so its pixels must not be used after this line.
    // Returning the key lets callers paint a picture and name it for a widget in one expression.
    cache.addTexture(key, Texture::create(std::move(image)));
    return key;
}

// Gives the painter of a filled rectangle with a frame two pixels thick. At width 160 the columns
// 0, 1, 158 and 159 belong to the frame. The lambda captures by value because it outlives the
// parameters of this call.
Painter framed(Color4B fill, Color4B frame, int width, int height)
{
    return [=](int x, int y) {
        const bool edge = x < 2 || y < 2 || x >= width - 2 || y >= height - 2;
        return edge ? frame : fill;
    };
}

std::string box(const std::string& key, int width, int height, Color4B fill, Color4B frame)
{
    return picture(key, width, height, framed(fill, frame, width, height));
}

// 3 x 5 digit shapes, row by row.
constexpr const char* kDigits[10] = {"111101101101111", "010110010010111", "111001111100111", "111001111001111",
                                     "101101111001001", "111100111001111", "111100111101111", "111001001001001",
                                     "111101111101111", "111101111001111"};

// Ten 12 x 20 cells in one row, white digits on nothing.
std::string digitAtlas()
{
    // Each shape pixel becomes a 2 x 2 block, so a digit covers columns 3 to 8 and rows 5 to 14 of
    // its cell. The tests for x % 12 >= 3 and y >= 5 are needed because integer division rounds
    // towards zero: column 2 would also give gx 0. The range tests stand before the lookup, so
    // kDigits is never indexed outside a shape. Pixel (30, 5) is cell 2, gx 1, gy 0, which is lit.
    return picture("gallery/digits.png", 120, 20, [](int x, int y) {
        const int cell = x / 12;
        const int gx = (x % 12 - 3) / 2;
        const int gy = (y - 5) / 2;
        const bool on = x % 12 >= 3 && y >= 5 && gx < 3 && gy < 5 && kDigits[cell][gy * 3 + gx] == '1';
        return on ? Color4B(255, 230, 120, 255) : Color4B(0, 0, 0, 0);
    });
}

} // namespace

// The caller gets a scene even when the gallery could not be initialized; it is then simply empty.
RefPtr<Scene> WidgetGallery::createScene(const std::string& fontPath)
{
    auto scene = Scene::create();
    if (auto gallery = makeInitialized<WidgetGallery>(fontPath)) {
        scene->addChild(gallery);
    }
    return scene;
}

// Does nothing until init() has created the status label, which happens near its end. The label
// belongs to the root layout; status_ merely points to it.
void WidgetGallery::report(const std::string& what)
{
    if (status_) {
        status_->setString(what);
    }
}

// The order of the steps matters: pictures before the widgets that name them, the loading bar and
// counter before the slider that drives them, and the pages before the button that jumps to one.
bool WidgetGallery::init(const std::string& fontPath)
{
    if (!Layer::init()) {
        return false;
    }
    font_ = fontPath;
    const std::string buttonNormal = box("gallery/button.png", 160, 48, {50, 110, 210, 255}, {20, 40, 90, 255});
    const std::string buttonPressed = box("gallery/button_down.png", 160, 48, {30, 70, 150, 255}, {20, 40, 90, 255});
    const std::string buttonDisabled = box("gallery/button_off.png", 160, 48, {120, 120, 120, 255}, {70, 70, 70, 255});
    const std::string small = box("gallery/small.png", 96, 40, {200, 130, 40, 255}, {110, 60, 10, 255});
    const std::string bar = box("gallery/bar.png", 300, 20, {60, 60, 60, 255}, {30, 30, 30, 255});
    const std::string fill = box("gallery/fill.png", 300, 20, {60, 190, 80, 255}, {30, 110, 40, 255});
    const std::string checkBack = box("gallery/check.png", 36, 36, {235, 235, 235, 255}, {90, 90, 90, 255});
    // Two diagonals, each five pixels wide along a row, cut off at columns 6 and 29 to leave a
    // margin. Pixel (10, 12) is on because its coordinates differ by 2; (10, 13) is off, being 3
    // away from one diagonal and 12 from the other.
    const std::string cross = picture("gallery/cross.png", 36, 36, [](int x, int y) {
        const bool on = (std::abs(x - y) <= 2 || std::abs(x - (35 - y)) <= 2) && x >= 6 && x <= 29;
        return on ? Color4B(30, 170, 60, 255) : Color4B(0, 0, 0, 0);
    });
    // A disc around 13.5, the middle of the pixel indices 0 to 27. Corner (0, 0) has a squared
    // distance of 364.5, above the limit of 182.25, and stays transparent.
    const std::string thumb = picture("gallery/thumb.png", 28, 28, [](int x, int y) {
        const float dx = static_cast<float>(x) - 13.5f;
        const float dy = static_cast<float>(y) - 13.5f;
        return dx * dx + dy * dy <= 13.5f * 13.5f ? Color4B(245, 245, 245, 255) : Color4B(0, 0, 0, 0);
    });
    // Squares of 16 pixels: (20, 5) falls in column 1, row 0, an odd sum, and gets the second
    // colour.
    const std::string checker = picture("gallery/checker.png", 64, 64, [](int x, int y) {
        return (x / 16 + y / 16) % 2 == 0 ? Color4B(230, 180, 40, 255) : Color4B(60, 60, 160, 255);
    });
    const std::string digits = digitAtlas();

    auto root = Layout::create();
    root->setContentSize(Director::getInstance().getVisibleSize());
    root->setBackGroundColorType(Layout::BackGroundColorType::Solid);
    root->setBackGroundColor({28, 32, 40});
    addChild(root);

    // Anchors the text at the middle of its left edge, so `at` stays the left end whatever the
    // text's length. The root layout holds the label, so callers may drop the returned pointer.
    // The lambda refers to the local `root` and must not be kept beyond init().
    auto label = [this, &root](const std::string& text, Vec2 at, float size = 20) {
        auto t = Text::create(text, font_, size);
        t->setAnchorPoint({0, 0.5f});
        t->setPosition(at);
        root->addChild(t);
        return t;
    };
    label("Widget gallery", {40, 760}, 30);

    // --- buttons: live, disabled, dimmed
    auto live = Button::create(buttonNormal, buttonPressed, buttonDisabled);
    live->setName("gallery_button");
    live->setTitleFontName(font_);
    live->setTitleFontSize(20);
    live->setTitleText("Press me");
    live->setPressedActionEnabled(true);
    live->setPosition(120, 690);
    live->addTouchEventListener([this](Ref*, Widget::TouchEventType type) {
        // Indexed by the enum value, so the names must stay in the order in which TouchEventType
        // declares them.
        static constexpr const char* kNames[] = {"Began", "Moved", "Ended", "Canceled"};
        report(std::string("Button: ") + kNames[static_cast<int>(type)]);
    });
    root->addChild(live);
    auto disabled = Button::create(buttonNormal, buttonPressed, buttonDisabled);
    disabled->setTitleFontName(font_);
    disabled->setTitleText("Disabled");
    disabled->setEnabled(false);
    disabled->setPosition(300, 690);
    root->addChild(disabled);
    // Bright and enabled are separate states: this button is drawn grey, yet isEnabled() stays
    // true for it, unlike the one above.
    auto dimmed = Button::create(buttonNormal, buttonPressed);
    dimmed->setTitleFontName(font_);
    dimmed->setTitleText("Not bright");
    dimmed->setBright(false);
    dimmed->setPosition(120, 630);
    root->addChild(dimmed);

    // --- check box
    auto check = CheckBox::create(checkBack, cross);
    check->setName("gallery_check");
    check->setPosition(228, 630);
    check->addEventListener([this](Ref*, CheckBox::EventType type) {
        report(type == CheckBox::EventType::Selected ? "CheckBox: selected" : "CheckBox: unselected");
    });
    root->addChild(check);
    label("check", {254, 630});

    // --- slider driving a loading bar and an atlas counter
    auto loading = LoadingBar::create(fill, 30);
    loading->setName("gallery_loading");
    loading->setPosition(190, 520);
    root->addChild(loading);
    auto counter = TextAtlas::create("30", digits, 12, 20, '0');
    counter->setName("gallery_atlas");
    counter->setAnchorPoint({0, 0.5f});
    counter->setScale(1.5f);
    counter->setPosition(350, 520);
    root->addChild(counter);
    auto slider = Slider::create(bar, fill, thumb);
    slider->setName("gallery_slider");
    // The bar, the counter and the slider are each given 30 by hand, since the listener that links
    // them is attached further down. Change the three values together.
    slider->setPercent(30);
    slider->setPosition(190, 570);
    // Raw pointers for the listener: the slider stores it, so a RefPtr to the slider inside would
    // make the slider keep itself alive. The bar and the counter must stay in the tree as long as
    // the slider can fire.
    Slider* sliderPtr = slider.get();
    LoadingBar* loadingPtr = loading.get();
    TextAtlas* counterPtr = counter.get();
    slider->addEventListener([this, sliderPtr, loadingPtr, counterPtr](Ref*, Slider::EventType) {
        const int percent = sliderPtr->getPercent();
        loadingPtr->setPercent(static_cast<float>(percent));
        counterPtr->setString(std::to_string(percent));
        report("Slider: " + std::to_string(percent) + "%");
    });
    root->addChild(slider);
    auto backwards = LoadingBar::create(fill, 70);
    backwards->setDirection(LoadingBar::Direction::RightToLeft);
    backwards->setPosition(190, 480);
    root->addChild(backwards);

    // --- text field
    auto fieldBack = Layout::create();
    fieldBack->setContentSize({300, 40});
    fieldBack->setPosition(40, 400);
    fieldBack->setBackGroundColorType(Layout::BackGroundColorType::Solid);
    fieldBack->setBackGroundColor({60, 66, 80});
    root->addChild(fieldBack);
    auto field = TextField::create("type here", font_, 20);
    field->setName("gallery_field");
    // Keeps the size set on the next line. Otherwise the field would follow its text, and the area
    // that reacts to a touch would change while typing.
    field->ignoreContentAdaptWithSize(false);
    field->setContentSize({290, 40});
    field->setAnchorPoint({0, 0});
    field->setPosition(5, 0);
    field->setMaxLength(16);
    field->addEventListener([this](Ref* sender, TextField::EventType) {
        report("TextField: " + static_cast<TextField*>(sender)->getString());
    });
    fieldBack->addChild(field);

    // --- image and a clipping panel
    auto image = ImageView::create(checker);
    image->setPosition(80, 300);
    root->addChild(image);
    auto clip = Layout::create();
    clip->setContentSize({150, 100});
    clip->setPosition(170, 250);
    clip->setClippingEnabled(true);
    clip->setBackGroundImage(checker);
    clip->setBackGroundImageStretched(true);
    auto clipped = ImageView::create(small);
    clipped->setPosition(140, 50); // half of it outside the panel
    clip->addChild(clipped);
    root->addChild(clip);
    label("clipped", {170, 230});

    // --- scroll view of buttons
    auto scroll = ScrollView::create();
    scroll->setName("gallery_scroll");
    scroll->setContentSize({400, 300});
    scroll->setPosition(440, 420);
    scroll->setBackGroundColorType(Layout::BackGroundColorType::Solid);
    scroll->setBackGroundColor({45, 50, 62});
    scroll->setBounceEnabled(true);
    scroll->setInnerContainerSize({400, 14 * 56});
    for (int i = 0; i < 14; ++i) {
        auto b = Button::create(small, buttonPressed);
        b->setTitleFontName(font_);
        b->setTitleFontSize(16);
        b->setTitleText("row " + std::to_string(i));
        // Row 0 belongs at the top, so positions count down from the container's height of 14 * 56
        // = 784: row 0 sits at 756 and row 13 at 28.
        b->setPosition(200, static_cast<float>(14 * 56 - 28 - 56 * i));
        // The index is captured by value because the listener runs long after the loop has ended.
        b->addTouchEventListener([this, i](Ref*, Widget::TouchEventType type) {
            if (type == Widget::TouchEventType::Ended) {
                report("ScrollView: row " + std::to_string(i));
            } else if (type == Widget::TouchEventType::Canceled) {
                report("ScrollView: row " + std::to_string(i) + " cancelled by the scroll");
            }
        });
        scroll->addChild(b);
    }
    root->addChild(scroll);
    label("scroll view (bounce)", {440, 735});

    // --- horizontal list
    auto list = ListView::create();
    list->setName("gallery_list");
    list->setDirection(ScrollView::Direction::Horizontal);
    list->setContentSize({400, 120});
    list->setPosition(440, 250);
    list->setItemsMargin(12);
    list->setGravity(ListView::Gravity::CenterVertical);
    list->setBackGroundColorType(Layout::BackGroundColorType::Solid);
    list->setBackGroundColor({45, 50, 62});
    for (int i = 0; i < 9; ++i) {
        // Items alternate between 96 x 40 and 64 x 64 pictures, which makes the vertical centring
        // visible. Five of one and four of the other, with eight gaps of 12, come to 832 units,
        // more than the list's width of 400, so there is something to scroll.
        auto item = ImageView::create(i % 2 ? checker : small);
        list->pushBackCustomItem(item);
    }
    list->addEventListener([this](Ref* sender, ListView::EventType type) {
        if (type == ListView::EventType::OnSelectedItemEnd) {
            report("ListView: item " + std::to_string(static_cast<ListView*>(sender)->getCurSelectedIndex()));
        }
    });
    root->addChild(list);
    label("list view", {440, 385});

    // --- page view
    auto pages = PageView::create();
    pages->setName("gallery_pages");
    pages->setContentSize({340, 300});
    pages->setPosition(900, 420);
    const Color3B colours[] = {{150, 60, 60}, {60, 130, 70}, {60, 80, 150}, {140, 110, 40}};
    for (int i = 0; i < 4; ++i) {
        auto page = Layout::create();
        page->setBackGroundColorType(Layout::BackGroundColorType::Solid);
        page->setBackGroundColor(colours[i]);
        // Page indices start at 0 and the numbers shown at 1, here and in the listener below. The
        // number's position is half the page view's size of 340 x 300.
        auto number = TextAtlas::create(std::to_string(i + 1), digits, 12, 20, '0');
        number->setScale(3);
        number->setPosition(170, 150);
        page->addChild(number);
        pages->addPage(page);
    }
    pages->setForwardSwipeLimit(3); // the last page only by code
    pages->addEventListener([this](Ref* sender, PageView::EventType) {
        report("PageView: page " + std::to_string(static_cast<PageView*>(sender)->getCurrentPageIndex() + 1));
    });
    root->addChild(pages);
    label("page view (swipe; page 4 by button)", {900, 735}, 16);
    auto last = Button::create(small, buttonPressed);
    last->setTitleFontName(font_);
    last->setTitleFontSize(16);
    last->setTitleText("page 4");
    last->setPosition(1070, 380);
    PageView* pagesPtr = pages.get();
    last->addTouchEventListener([pagesPtr](Ref*, Widget::TouchEventType type) {
        if (type == Widget::TouchEventType::Ended) {
            // Index 3 is the fourth page, the one the button's title calls page 4.
            pagesPtr->scrollToPage(3);
        }
    });
    root->addChild(last);

    // --- status line and a breathing bar
    status_ = label("Touch something.", {40, 40}, 22).get();
    // Overwrites the 70 the bar was created with. The value follows total time and not the step
    // passed in, so it swings between 0 and 100 without adding up errors: 50 at time 0, 100 when t
    // * 2 reaches a quarter turn. The bar must stay in the tree while this is scheduled.
    schedule(
        [backwards = backwards.get()](float) {
            const double t = Director::getInstance().totalTime();
            backwards->setPercent(static_cast<float>(50 + 50 * std::sin(t * 2)));
        },
        0.0f, "breathe");
    return true;
}

} // namespace eng
