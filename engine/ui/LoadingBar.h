#pragma once

#include "engine/render/Texture.h"
#include "engine/ui/Widget.h"

#include <string>

namespace eng {

// A progress bar: the part of its picture up to the percent, filling from the
// left or from the right. The picture is cropped (not squeezed) as it shrinks.
class LoadingBar : public Widget {
public:
    enum class Direction { LeftToRight, RightToLeft };

    static RefPtr<LoadingBar> create();
    static RefPtr<LoadingBar> create(const std::string& path, float percent = 0);
    LoadingBar();
    bool init() override;
    bool init(const std::string& path, float percent);

    bool loadTexture(const std::string& path);
    [[nodiscard]] const std::string& getFile() const { return file_; }
    void setDirection(Direction direction) { direction_ = direction; }
    [[nodiscard]] Direction getDirection() const { return direction_; }
    // Clamped to 0..100.
    void setPercent(float percent);
    [[nodiscard]] float getPercent() const { return percent_; }

    void draw(Renderer& renderer, const AffineTransform& transform, Color4B tint) override;

protected:
    [[nodiscard]] Size naturalSize() const override;

private:
    std::string file_;
    RefPtr<Texture> texture_;
    Direction direction_ = Direction::LeftToRight;
    float percent_ = 0;
};

} // namespace eng
