#pragma once

#include "engine/anim/ArmatureAnimation.h"
#include "engine/animdata/ArmatureData.h"
#include "engine/core/Node.h"
#include "engine/scene/Sprite.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {

// A skeletal animation on the scene graph. Its content size and anchor come from
// the armature data, so its bounding box is the data's rectangle transformed like
// any node's; the bones are drawn as pictures in z order inside it. Children added
// by the game are drawn like any node's children (negative z below the bones).
class Armature : public Node {
public:
    // Empty (and a log line) when no loaded armature file holds that name.
    static RefPtr<Armature> create(const std::string& name);

    using Node::init;
    bool init(const std::string& name);

    [[nodiscard]] ArmatureAnimation* getAnimation() const { return animation_.get(); }
    [[nodiscard]] const ArmatureData& getArmatureData() const { return *data_; }
    [[nodiscard]] const std::string& getArmatureName() const { return data_->name(); }

    // A bone's origin as a transform from bone space to this node's space; empty for an
    // unknown bone.
    [[nodiscard]] std::optional<AffineTransform> getBoneTransform(const std::string& boneName) const;
    // The bone's displayed opacity (0..255) after its ancestors', or -1 for an unknown bone.
    [[nodiscard]] int getBoneOpacity(const std::string& boneName) const;
    // The picture the bone shows now, empty when it shows none.
    [[nodiscard]] std::string getBoneDisplay(const std::string& boneName) const;

    // The box around the pictures the current pose shows, in this node's space; empty without any.
    [[nodiscard]] Rect getPictureBounds() const;

    // An owner that runs the animation itself (update), in step with clocks of its own,
    // takes it off the frame's updates; by default the armature animates every frame.
    void setAnimatedByOwner(bool byOwner);
    [[nodiscard]] bool isAnimatedByOwner() const { return animatedByOwner_; }

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& transform, Color4B tint) override;

private:
    void updateBoneTransforms() const;

    std::shared_ptr<const ArmatureData> data_;
    std::unique_ptr<ArmatureAnimation> animation_;
    std::vector<RefPtr<Sprite>> displays_; // by display index; null when the picture is missing
    mutable std::vector<AffineTransform> boneTransforms_;
    mutable std::vector<float> boneOpacity_;
    mutable std::uint64_t transformsVersion_ = ~std::uint64_t{0};
    bool animatedByOwner_ = false;
};

} // namespace eng
