#pragma once

#include "engine/base/Geometry.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {

// One skeleton with its movements, as read from an armature file (docs/formats.md,
// "Armature files"). Built once, by the main thread or the loader thread, and never
// changed afterwards, so any number of Armature nodes share it.
class ArmatureData {
public:
    // A bone's local transform relative to its parent bone: position, clockwise
    // degrees, scale, and opacity 0..255 (kept as float so that it interpolates).
    struct Transform {
        float x = 0;
        float y = 0;
        float rotation = 0;
        float scaleX = 1;
        float scaleY = 1;
        float opacity = 255;
    };

    static constexpr int kNoDisplay = -1;   // the bone shows nothing
    static constexpr int kKeepDisplay = -2; // a keyframe that does not change the picture

    struct Bone {
        std::string name;
        int parent = -1; // index of an earlier bone, -1 for a root
        int z = 0;
        int display = kNoDisplay; // index into displays()
        Vec2 pivot{0.5f, 0.5f};   // point of the picture on the bone's origin, fractions from bottom-left
        Transform rest;
    };

    enum class Ease { Linear, In, Out, InOut };

    // Offsets from the bone's rest pose: x, y and rotation add, scales multiply;
    // opacity is absolute.
    struct Keyframe {
        int frame = 0;
        Transform delta;
        int display = kKeepDisplay;
        bool tween = true; // false: hold this pose until the next keyframe
        Ease ease = Ease::Linear;
    };

    struct FrameEvent {
        int frame = 0;
        std::string name;
        std::string bone;
    };

    struct Movement {
        std::string name;
        int duration = 1; // frames
        float frameRate = 24;
        bool loop = false;
        int blendFrames = 0;                       // cross-fade from the previous pose when played
        std::vector<std::vector<Keyframe>> tracks; // one per bone, sorted by frame; empty = rest pose
        std::vector<FrameEvent> events;            // sorted by frame
        [[nodiscard]] float seconds() const { return static_cast<float>(duration) / frameRate; }
    };

    // Parses a whole armature file. On failure the list is empty and error names the fault.
    static std::vector<std::shared_ptr<const ArmatureData>> parseFile(const std::string& text, std::string& error);

    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] Size contentSize() const { return contentSize_; }
    // Also where the skeleton's origin sits inside the content rectangle.
    [[nodiscard]] Vec2 anchorPoint() const { return anchor_; }
    [[nodiscard]] float frameRate() const { return frameRate_; }
    [[nodiscard]] const std::vector<Bone>& bones() const { return bones_; }
    // Bone indices in drawing order: by z, then by declaration.
    [[nodiscard]] const std::vector<int>& drawOrder() const { return drawOrder_; }
    // Picture paths relative to the assets root; bones and keyframes refer to them by index.
    [[nodiscard]] const std::vector<std::string>& displays() const { return displays_; }
    [[nodiscard]] const std::vector<Movement>& movements() const { return movements_; }
    // -1 when there is none of that name.
    [[nodiscard]] int boneIndex(const std::string& name) const;
    [[nodiscard]] int movementIndex(const std::string& name) const;
    [[nodiscard]] const Movement* findMovement(const std::string& name) const;

private:
    friend class ArmatureFileReader;

    std::string name_;
    Size contentSize_;
    Vec2 anchor_;
    float frameRate_ = 24;
    std::vector<Bone> bones_;
    std::vector<int> drawOrder_;
    std::vector<std::string> displays_;
    std::vector<Movement> movements_;
};

} // namespace eng
