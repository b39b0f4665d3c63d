#pragma once

#include "engine/render/Texture.h"
#include "engine/ui/Widget.h"

#include <functional>
#include <string>

namespace eng {

// A box that a touch released on it ticks or unticks, reporting Selected or
// Unselected. The cross is drawn over the background while it is selected;
// setSelected from code reports nothing. Touch enabled from the start.
class CheckBox : public Widget {
public:
    enum class EventType { Selected = 0, Unselected = 1 };
    using EventCallback = std::function<void(Ref* sender, EventType type)>;

    static RefPtr<CheckBox> create();
    static RefPtr<CheckBox> create(const std::string& background, const std::string& cross);
    CheckBox();
    bool init() override;
    bool init(const std::string& background, const std::string& cross);

    bool loadTextureBackGround(const std::string& path);
    bool loadTextureFrontCross(const std::string& path);
    // Shown instead while the box is not enabled.
    bool loadTextureBackGroundDisabled(const std::string& path);
    bool loadTextureFrontCrossDisabled(const std::string& path);
    [[nodiscard]] const std::string& getBackGroundFile() const { return backgroundFile_; }
    [[nodiscard]] const std::string& getFrontCrossFile() const { return crossFile_; }

    void setSelected(bool selected) { selected_ = selected; }
    [[nodiscard]] bool isSelected() const { return selected_; }

    void addEventListener(EventCallback callback) { eventCallback_ = std::move(callback); }

    void draw(Renderer& renderer, const AffineTransform& transform, Color4B tint) override;

protected:
    [[nodiscard]] Size naturalSize() const override;
    void onTouchReleased(const Vec2& worldPoint, bool inside) override;

private:
    std::string backgroundFile_;
    std::string crossFile_;
    RefPtr<Texture> background_;
    RefPtr<Texture> cross_;
    RefPtr<Texture> backgroundDisabled_;
    RefPtr<Texture> crossDisabled_;
    bool selected_ = false;
    EventCallback eventCallback_;
};

} // namespace eng
