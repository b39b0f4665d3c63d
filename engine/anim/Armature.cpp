/*
 * Turns the poses of an ArmatureAnimation into pictures on screen and answers questions about
 * single bones. The scheduler, or an owner that took over, calls update to move the animation on;
 * nothing is derived from the pose until a draw or a bone query needs it. The local poses are then
 * chained from parent to child into transforms and opacities in this node's space, and kept until
 * the animation's pose version changes. Drawing and measuring both walk the data's draw order and
 * pick sprites by display index.
 */
#include "engine/anim/Armature.h"

#include <algorithm>
#include <cmath>

#include "engine/animdata/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/render/TextureCache.h"

namespace eng {

RefPtr<Armature> Armature::create(const std::string& name)
{
    return makeInitialized<Armature>(name);
}

bool Armature::init(const std::string& name)
{
    auto& director = Director::getInstance();
    data_ = director.getArmatureDataManager().getArmatureData(name);
    if (!data_) {
        log("armature: no loaded armature named \"%s\"", name.c_str());
        return false;
    }
    auto& textures = director.getTextureCache();
    // One entry for each path, missing pictures included: a pose names its picture by index, so
    // skipping one would shift those after it.
    displays_.reserve(data_->displays().size());
    for (const auto& path : data_->displays()) {
        displays_.push_back(Sprite::createWithTexture(textures.getTexture(path)));
    }
    animation_ = std::make_unique<ArmatureAnimation>(*this, data_);
    setContentSize(data_->contentSize());
    setAnchorPoint(data_->anchorPoint());
    setName(name);
    return true;
}

void Armature::onEnter()
{
    Node::onEnter();
    // Clean-up drops the per-frame update; an armature added again gets it back.
    if (!animatedByOwner_ && !Director::getInstance().getScheduler().isUpdateScheduled(this)) {
        scheduleUpdate();
    }
}

// Outside a running scene nothing is scheduled here when the flag is cleared; onEnter does it
// later. The scheduler is asked first so that an update already scheduled is not requested again.
void Armature::setAnimatedByOwner(bool byOwner)
{
    animatedByOwner_ = byOwner;
    if (byOwner) {
        unscheduleUpdate();
    } else if (isRunning() && !Director::getInstance().getScheduler().isUpdateScheduled(this)) {
        scheduleUpdate();
    }
}

void Armature::update(float dt)
{
    RefPtr<Armature> keepAlive(this); // event handlers may remove and release this armature
    animation_->update(dt);
}

// Rebuilds the cached transforms and opacities if the pose version moved. The version kept here
// starts at the largest value while the animation's starts at 0, so the first call computes.
void Armature::updateBoneTransforms() const
{
    if (transformsVersion_ == animation_->poseVersion() && !boneTransforms_.empty()) {
        return;
    }
    const auto& bones = data_->bones();
    const auto& pose = animation_->pose();
    boneTransforms_.resize(bones.size());
    boneOpacity_.resize(bones.size());
    // Root bones hang from the anchor point, not from the lower corner: a width of 200 with anchor
    // 0.5 puts them at x 100.
    const Vec2 origin{data_->anchorPoint().x * data_->contentSize().width,
                      data_->anchorPoint().y * data_->contentSize().height};
    const AffineTransform root = AffineTransform::translation(origin.x, origin.y);
    // A single pass is enough only because a parent stands before its children in the data; a
    // child listed earlier would read an entry not yet computed for this pose.
    for (size_t b = 0; b < bones.size(); ++b) {
        const auto& local = pose[b].local;
        // Scale applies first, then rotation, then the offset, so a bone turns about its own
        // origin.
        const AffineTransform own = AffineTransform::translation(local.x, local.y) *
                                    AffineTransform::rotationDegrees(local.rotation) *
                                    AffineTransform::scaling(local.scaleX, local.scaleY);
        const int parent = bones[b].parent;
        const float opacity = local.opacity / 255.0f;
        if (parent >= 0) {
            boneTransforms_[b] = boneTransforms_[static_cast<size_t>(parent)] * own;
            boneOpacity_[b] = boneOpacity_[static_cast<size_t>(parent)] * opacity;
        } else {
            boneTransforms_[b] = root * own;
            boneOpacity_[b] = opacity;
        }
    }
    transformsVersion_ = animation_->poseVersion();
}

std::optional<AffineTransform> Armature::getBoneTransform(const std::string& boneName) const
{
    const int b = data_->boneIndex(boneName);
    if (b < 0) {
        return std::nullopt;
    }
    updateBoneTransforms();
    return boneTransforms_[static_cast<size_t>(b)];
}

// Opacities multiply down the chain: 102 (0.4) under a parent at 51 (0.2) gives 0.08, which is
// reported as 20.
int Armature::getBoneOpacity(const std::string& boneName) const
{
    const int b = data_->boneIndex(boneName);
    if (b < 0) {
        return -1;
    }
    updateBoneTransforms();
    return static_cast<int>(std::lround(boneOpacity_[static_cast<size_t>(b)] * 255.0f));
}

std::string Armature::getBoneDisplay(const std::string& boneName) const
{
    const int b = data_->boneIndex(boneName);
    if (b < 0) {
        return {};
    }
    const int display = animation_->pose()[static_cast<size_t>(b)].display;
    return display >= 0 ? data_->displays()[static_cast<size_t>(display)] : std::string();
}

// Skips bones without a picture and fully transparent ones. The opacity of the node itself plays
// no part.
Rect Armature::getPictureBounds() const
{
    updateBoneTransforms();
    const auto& bones = data_->bones();
    const auto& pose = animation_->pose();
    bool any = false;
    float x0 = 0;
    float y0 = 0;
    float x1 = 0;
    float y1 = 0;
    for (int b : data_->drawOrder()) {
        const auto index = static_cast<size_t>(b);
        const int display = pose[index].display;
        if (display < 0 || !displays_[static_cast<size_t>(display)] || boneOpacity_[index] <= 0) {
            continue;
        }
        const Size& size = displays_[static_cast<size_t>(display)]->getContentSize();
        const Vec2& pivot = bones[index].pivot;
        // The pivot is a fraction of the picture's size: at 0.5 a picture 40 wide starts 20 left
        // of the bone's origin.
        const AffineTransform picture =
            boneTransforms_[index] * AffineTransform::translation(-pivot.x * size.width, -pivot.y * size.height);
        // All four corners are needed, since rotation can make any of them the outermost.
        for (const Vec2 corner :
             {Vec2{0, 0}, Vec2{size.width, 0}, Vec2{size.width, size.height}, Vec2{0, size.height}}) {
            const Vec2 p = picture.apply(corner);
            // The first corner sets the box; starting from zeros would wrongly pull the node's
            // origin into it.
            x0 = any ? std::min(x0, p.x) : p.x;
            y0 = any ? std::min(y0, p.y) : p.y;
            x1 = any ? std::max(x1, p.x) : p.x;
            y1 = any ? std::max(y1, p.y) : p.y;
            any = true;
        }
    }
    return any ? Rect(x0, y0, x1 - x0, y1 - y0) : Rect();
}

void Armature::draw(Renderer& renderer, const AffineTransform& transform, Color4B tint)
{
    updateBoneTransforms();
    const auto& bones = data_->bones();
    const auto& pose = animation_->pose();
    for (int b : data_->drawOrder()) {
        const auto index = static_cast<size_t>(b);
        const int display = pose[index].display;
        if (display < 0) {
            continue;
        }
        // Several bones may show the same display, so the placement and tint are passed with each
        // draw instead of being stored in the sprite.
        Sprite* sprite = displays_[static_cast<size_t>(display)].get();
        const float opacity = boneOpacity_[index] * static_cast<float>(tint.a);
        // Below 0.5 the alpha would round to 0, so there is nothing to see.
        if (!sprite || opacity < 0.5f) {
            continue;
        }
        const Size& size = sprite->getContentSize();
        const Vec2& pivot = bones[index].pivot;
        const AffineTransform picture = transform * boneTransforms_[index] *
                                        AffineTransform::translation(-pivot.x * size.width, -pivot.y * size.height);
        Color4B boneTint = tint;
        boneTint.a = static_cast<std::uint8_t>(std::lround(opacity));
        sprite->draw(renderer, picture, boneTint);
    }
}

} // namespace eng
