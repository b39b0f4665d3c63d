#pragma once

#include "engine/render/Texture.h"
#include "engine/ui/Widget.h"

#include <functional>
#include <string>

namespace eng {

// A horizontal slider: the bar picture, the progress picture over it up to the
// percent, and the thumb picture centred at the percent. Touching or dragging
// along the bar (or on the thumb) moves it there and reports PercentChanged;
// setting the percent from code reports nothing. Its drags are its own: they
// are not passed on to enclosing scroll containers. Touch enabled from the start.
class Slider : public Widget {
public:
    enum class EventType { PercentChanged = 0 };
    using EventCallback = std::function<void(Ref* sender, EventType type)>;

    static RefPtr<Slider> create();
    static RefPtr<Slider> create(const std::string& bar, const std::string& progress, const std::string& thumb);
    Slider();
    bool init() override;
    bool init(const std::string& bar, const std::string& progress, const std::string& thumb);

    bool loadBarTexture(const std::string& path);
    bool loadProgressBarTexture(const std::string& path);
    bool loadThumbTextures(const std::string& normal, const std::string& pressed = "",
                           const std::string& disabled = "");
    [[nodiscard]] const std::string& getBarFile() const { return barFile_; }
    [[nodiscard]] const std::string& getProgressBarFile() const { return progressFile_; }
    [[nodiscard]] const std::string& getThumbFile() const { return thumbFile_; }

    // Clamped to 0..100.
    void setPercent(int percent);
    [[nodiscard]] int getPercent() const { return percent_; }

    void addEventListener(EventCallback callback) { eventCallback_ = std::move(callback); }

    [[nodiscard]] bool hitTest(const Vec2& worldPoint) const override;
    void draw(Renderer& renderer, const AffineTransform& transform, Color4B tint) override;

protected:
    [[nodiscard]] Size naturalSize() const override;
    void onTouchPressed(const Vec2& worldPoint) override;
    void onTouchDragged(const Vec2& worldPoint) override;

private:
    void slideTo(const Vec2& worldPoint);
    [[nodiscard]] Rect thumbRect() const;
    [[nodiscard]] Texture* shownThumb() const;

    std::string barFile_;
    std::string progressFile_;
    std::string thumbFile_;
    RefPtr<Texture> bar_;
    RefPtr<Texture> progress_;
    RefPtr<Texture> thumb_;
    RefPtr<Texture> thumbPressed_;
    RefPtr<Texture> thumbDisabled_;
    int percent_ = 0;
    EventCallback eventCallback_;
};

} // namespace eng
