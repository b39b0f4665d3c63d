#pragma once

#include "engine/core/Node.h"
#include "engine/core/actions/PercentageTarget.h"
#include "engine/scene/Sprite.h"

namespace eng {

// Shows part of a sprite's picture: a pie slice growing clockwise from twelve
// o'clock (radial), or a bar growing from a midpoint along the axes of its
// change rate (bar). The percentage runs from 0 to 100.
class ProgressTimer : public Node, public PercentageTarget {
public:
    enum class Type { Radial, Bar };

    static RefPtr<ProgressTimer> create(const RefPtr<Sprite>& sprite);
    bool init(const RefPtr<Sprite>& sprite);
    using Node::init;

    void setType(Type type) { type_ = type; }
    [[nodiscard]] Type getType() const { return type_; }
    void setPercentage(float percentage) override;
    [[nodiscard]] float getPercentage() const override { return percentage_; }
    // Radial only: grow counter-clockwise instead.
    void setReverseDirection(bool reverse) { reverse_ = reverse; }
    [[nodiscard]] bool isReverseDirection() const { return reverse_; }
    // Bar: where the bar starts, in 0..1 of the picture (0,0 bottom-left).
    void setMidpoint(const Vec2& midpoint) { midpoint_ = midpoint; }
    [[nodiscard]] const Vec2& getMidpoint() const { return midpoint_; }
    // Bar: 1 on an axis grows along it, 0 keeps it whole. (1,0) is a horizontal bar.
    void setBarChangeRate(const Vec2& rate) { barChangeRate_ = rate; }
    [[nodiscard]] const Vec2& getBarChangeRate() const { return barChangeRate_; }
    void setSprite(const RefPtr<Sprite>& sprite);
    [[nodiscard]] Sprite* getSprite() const { return sprite_.get(); }

    void draw(Renderer& renderer, const AffineTransform& transform, Color4B tint) override;

private:
    // Maps a point in 0..1 picture space to a vertex.
    struct Corner {
        float x;
        float y;
    };
    void drawRadial(Renderer& renderer, const AffineTransform& transform, Color4B tint);
    void drawBar(Renderer& renderer, const AffineTransform& transform, Color4B tint);
    [[nodiscard]] Vec2 uvAt(Corner c) const;

    RefPtr<Sprite> sprite_;
    Type type_ = Type::Radial;
    float percentage_ = 0;
    bool reverse_ = false;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 barChangeRate_{1, 1};
};

} // namespace eng
