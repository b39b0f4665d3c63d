/*
 * Turns touches, key presses and text events into an edited line of UTF-8 text shown by a Label. A
 * touch released inside the field attaches it and registers three listeners, which feed
 * insertText(), deleteBackward() and detachWithIME(). Changes to the text or its look go through
 * refreshLabel(), which updates the label and then the widget's size. A static pointer holds the
 * attached field, so attaching one detaches another first. Event callbacks run last, once the
 * field's own state is up to date.
 */
#include "engine/ui/TextField.h"

#include "engine/base/Utf8.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/Touch.h"

#include <cstdint>
#include <vector>

namespace eng {

namespace {

// The characters of UTF-8 text that a one-line field can show: well formed
// and not control characters.
std::vector<std::string> cleanCharacters(const std::string& text)
{
    std::vector<std::string> out;
    for (auto& c : splitUtf8(text)) {
        const bool control = c.code < 0x20 || c.code == 0x7F || (c.code >= 0x80 && c.code < 0xA0);
        if (!control) {
            out.push_back(std::move(c.bytes));
        }
    }
    return out;
}

size_t countCharacters(const std::string& text)
{
    size_t count = 0;
    for (unsigned char c : text) {
        // Counts the bytes that are not continuation bytes (10xxxxxx). An e with an acute accent
        // is C3 A9: C3 counts, A9 does not, so the result is 1.
        count += (c & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

} // namespace

// Shared by all fields, null when none is attached. It owns nothing, so a field must clear it
// before it goes away.
TextField* TextField::attached_ = nullptr;

RefPtr<TextField> TextField::create()
{
    return makeInitialized<TextField>();
}

RefPtr<TextField> TextField::create(const std::string& placeholder, const std::string& fontPath, float fontSize)
{
    return makeInitialized<TextField>(placeholder, fontPath, fontSize);
}

TextField::TextField()
{
    ignoreContentAdaptWithSize(true);
}

TextField::~TextField()
{
    if (attached_ == this) {
        attached_ = nullptr;
        removeInputListeners(); // the touch one is not tied to this node
    }
}

bool TextField::init()
{
    setTouchEnabled(true);
    return true;
}

bool TextField::init(const std::string& placeholder, const std::string& fontPath, float fontSize)
{
    init();
    placeholder_ = placeholder;
    fontSize_ = fontSize;
    // Comes last because it builds the label from the placeholder and size stored above.
    setFontName(fontPath);
    return true;
}

size_t TextField::getStringLength() const
{
    return countCharacters(text_);
}

void TextField::setString(const std::string& text)
{
    const auto characters = cleanCharacters(text); // before clearing: text may be text_ itself
    text_.clear();
    for (const auto& c : characters) {
        if (maxLength_ > 0 && countCharacters(text_) >= maxLength_) {
            break;
        }
        text_ += c;
    }
    refreshLabel();
}

void TextField::setPlaceHolder(const std::string& text)
{
    placeholder_ = text;
    refreshLabel();
}

void TextField::setPlaceHolderColor(Color4B color)
{
    placeholderColor_ = color;
    refreshLabel();
}

void TextField::setTextColor(Color4B color)
{
    textColor_ = color;
    refreshLabel();
}

void TextField::setFontName(const std::string& fontPath)
{
    font_ = fontPath;
    // Dropping the label makes refreshLabel() build a new one with this font. With an empty path
    // the field is left without a label and draws nothing.
    label_.reset();
    refreshLabel();
}

void TextField::setFontSize(float size)
{
    fontSize_ = size;
    if (label_) {
        label_->setFontSize(size);
    }
    refreshLabel();
}

void TextField::setMaxLength(size_t characters)
{
    maxLength_ = characters;
    if (maxLength_ > 0 && countCharacters(text_) > maxLength_) {
        // Reuses the cutting in setString(): a limit of 3 turns "abcde" into "abc". No event is
        // fired for it.
        setString(text_);
    }
}

void TextField::setPasswordEnabled(bool enabled)
{
    password_ = enabled;
    refreshLabel();
}

void TextField::setPasswordStyleText(char c)
{
    // A control character or half of a UTF-8 sequence would not show.
    passwordChar_ = (c >= 0x20 && c < 0x7F) ? c : '*';
    refreshLabel();
}

std::string TextField::getDisplayedText() const
{
    // The placeholder is shown as it is, even in password mode.
    if (text_.empty()) {
        return placeholder_;
    }
    // One mark per character, not per byte, so a two-byte letter shows a single mark.
    return password_ ? std::string(countCharacters(text_), passwordChar_) : text_;
}

void TextField::refreshLabel()
{
    // Tried again on each refresh while a font is set but no label exists.
    if (!label_ && !font_.empty()) {
        label_ = Label::createWithTTF(getDisplayedText(), font_, fontSize_);
        if (label_) {
            label_->setAnchorPoint({0, 0});
        }
    }
    if (label_) {
        label_->setString(getDisplayedText());
        label_->setTextColor(text_.empty() ? placeholderColor_ : textColor_);
    }
    updateContentSize();
}

Size TextField::naturalSize() const
{
    return label_ ? label_->getContentSize() : Size();
}

void TextField::insertText(const char* utf8)
{
    if (!utf8) {
        return;
    }
    bool inserted = false;
    for (const auto& c : cleanCharacters(utf8)) {
        if (maxLength_ > 0 && countCharacters(text_) >= maxLength_) {
            break;
        }
        text_ += c;
        // However many characters arrive, one call fires one event, and none if everything was
        // dropped or the field was full.
        inserted = true;
    }
    if (inserted) {
        refreshLabel();
        fire(EventType::InsertText);
    }
}

void TextField::deleteBackward()
{
    if (text_.empty()) {
        return;
    }
    size_t start = text_.size() - 1;
    // Steps back over continuation bytes to the lead byte. For the bytes 61 C3 A9, start goes from
    // 2 to 1 and the erase leaves 61.
    while (start > 0 && (static_cast<unsigned char>(text_[start]) & 0xC0) == 0x80) {
        --start;
    }
    text_.erase(start);
    refreshLabel();
    fire(EventType::DeleteBackward);
}

void TextField::attachWithIME()
{
    if (attached_ == this) {
        return;
    }
    if (attached_) {
        // Must run before attached_ is overwritten, since detachWithIME() does nothing for a field
        // that is not the attached one.
        attached_->detachWithIME();
    }
    attached_ = this;
    auto& events = Director::getInstance().getEventDispatcher();

    textListener_ = EventListenerCustom::create("text_input", [this](void* data) {
        if (attached_ == this) {
            insertText(static_cast<const char*>(data));
        }
    });
    events.addEventListenerWithSceneGraphPriority(textListener_, this);

    auto keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [this](KeyCode key) {
        if (attached_ != this) {
            return;
        }
        if (key == KeyCode::Backspace) {
            deleteBackward();
        } else if (key == KeyCode::Enter) {
            detachWithIME();
        }
    };
    keyListener_ = keys;
    events.addEventListenerWithSceneGraphPriority(keyListener_, this);

    // Sees every touch first and never claims it: one beginning off the field detaches it.
    auto outside = EventListenerTouchOneByOne::create();
    outside->onTouchBegan = [this](Touch* touch) {
        // A hidden field counts as not touched, so a touch at its place detaches it too.
        if (attached_ == this && !(hitTest(touch->getLocation()) && isVisibleInTree())) {
            detachWithIME();
        }
        return false;
    };
    outsideTouchListener_ = outside;
    events.addEventListenerWithFixedPriority(outsideTouchListener_, -1);

    // Fired with the listeners in place, so a callback that detaches the field removes them
    // properly.
    fire(EventType::AttachWithIME);
}

void TextField::detachWithIME()
{
    if (attached_ != this) {
        return;
    }
    // Cleared before the event, so the callback sees the field as detached and may attach this or
    // another one.
    attached_ = nullptr;
    removeInputListeners();
    fire(EventType::DetachWithIME);
}

void TextField::removeInputListeners()
{
    auto& events = Director::getInstance().getEventDispatcher();
    // Iterates over the addresses of the members, so that reset() empties the members themselves
    // and not copies.
    for (auto* listener : {&textListener_, &keyListener_, &outsideTouchListener_}) {
        if (*listener) {
            events.removeEventListener(listener->get());
            listener->reset();
        }
    }
}

void TextField::onExit()
{
    if (attached_ == this) {
        attached_ = nullptr;
        removeInputListeners(); // quietly: the field is leaving the screen
    }
    Widget::onExit();
}

void TextField::onTouchReleased(const Vec2& worldPoint, bool inside)
{
    if (inside) {
        attachWithIME();
    }
}

void TextField::fire(EventType type)
{
    if (eventCallback_) {
        // Works on a copy, so the callback may replace eventCallback_ while it runs.
        auto callback = eventCallback_;
        callback(this, type);
    }
}

void TextField::draw(Renderer& renderer, const AffineTransform& transform, Color4B tint)
{
    if (!label_) {
        return;
    }
    // Vertically centred when the field is bigger than its text.
    const float y = (getContentSize().height - label_->getContentSize().height) / 2;
    // A 40 high field with a 24 high label puts it at y = 8. Text taller than the field starts at
    // 0 instead of going below it.
    label_->setPosition(0, y > 0 ? y : 0);
    // The label is kept as a member and not as a child node, so it is drawn from here with the
    // field's transform and tint.
    label_->visit(renderer, transform, tint.a, tint.rgb());
}

} // namespace eng
