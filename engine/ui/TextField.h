#pragma once

#include "engine/scene/Label.h"
#include "engine/ui/Widget.h"

#include <cstddef>
#include <functional>
#include <string>

namespace eng {

class EventListener;

// One line of keyboard input. A touch released on the field attaches it (only
// one field is attached at a time); a touch that begins elsewhere, the Enter key
// or leaving the screen detaches it. While attached it takes the text of the
// "text_input" custom event (userData: a NUL-terminated UTF-8 string; invalid
// bytes and control characters are dropped) and the Backspace key, which
// removes the last whole character. Lengths count UTF-8 characters, not bytes.
// The placeholder is shown, greyed, while the text is empty.
class TextField : public Widget {
public:
    enum class EventType { AttachWithIME = 0, DetachWithIME = 1, InsertText = 2, DeleteBackward = 3 };
    using EventCallback = std::function<void(Ref* sender, EventType type)>;

    static RefPtr<TextField> create();
    static RefPtr<TextField> create(const std::string& placeholder, const std::string& fontPath, float fontSize);
    TextField();
    ~TextField() override;
    bool init() override;
    bool init(const std::string& placeholder, const std::string& fontPath, float fontSize);

    // Set from code: cleaned like typed text and cut to the maximum length.
    void setString(const std::string& text);
    [[nodiscard]] const std::string& getString() const { return text_; }
    // Number of characters in the text.
    [[nodiscard]] size_t getStringLength() const;
    void setPlaceHolder(const std::string& text);
    [[nodiscard]] const std::string& getPlaceHolder() const { return placeholder_; }
    void setPlaceHolderColor(Color4B color);
    void setTextColor(Color4B color);
    void setFontName(const std::string& fontPath);
    [[nodiscard]] const std::string& getFontName() const { return font_; }
    void setFontSize(float size);
    [[nodiscard]] float getFontSize() const { return fontSize_; }

    // 0: no limit.
    void setMaxLength(size_t characters);
    [[nodiscard]] size_t getMaxLength() const { return maxLength_; }
    void setPasswordEnabled(bool enabled);
    [[nodiscard]] bool isPasswordEnabled() const { return password_; }
    // The character shown for each one typed in password mode.
    void setPasswordStyleText(char c);

    void attachWithIME();
    void detachWithIME();
    [[nodiscard]] bool isAttached() const { return attached_ == this; }

    // What the field shows now (placeholder, text or its mask).
    [[nodiscard]] std::string getDisplayedText() const;
    [[nodiscard]] Label* getLabel() const { return label_.get(); }

    void addEventListener(EventCallback callback) { eventCallback_ = std::move(callback); }

    // Input entry points, also used by the listeners.
    void insertText(const char* utf8);
    void deleteBackward();

    void draw(Renderer& renderer, const AffineTransform& transform, Color4B tint) override;
    void onExit() override;

protected:
    [[nodiscard]] Size naturalSize() const override;
    void onTouchReleased(const Vec2& worldPoint, bool inside) override;

private:
    void refreshLabel();
    void fire(EventType type);
    void removeInputListeners();

    static TextField* attached_;

    std::string text_;
    std::string placeholder_;
    std::string font_;
    float fontSize_ = 24;
    Color4B textColor_{255, 255, 255, 255};
    Color4B placeholderColor_{166, 166, 166, 255};
    size_t maxLength_ = 0;
    bool password_ = false;
    char passwordChar_ = '*';
    RefPtr<Label> label_;
    EventCallback eventCallback_;
    RefPtr<EventListener> textListener_;
    RefPtr<EventListener> keyListener_;
    RefPtr<EventListener> outsideTouchListener_;
};

} // namespace eng
