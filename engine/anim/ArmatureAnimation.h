#pragma once

#include "engine/animdata/ArmatureData.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Armature;

enum class MovementEventType { Start = 0, Complete = 1, LoopComplete = 2 };

// Plays an armature's movements. Time advances only through update(), which the
// owning Armature receives from the scheduler each frame, so a paused Director or a
// paused node stops it; every event is delivered from inside update(), on the main
// thread. A long frame delivers every frame event it passes, once each and in order.
class ArmatureAnimation {
public:
    using MovementEventCallback =
        std::function<void(Armature* armature, MovementEventType type, const std::string& movementId)>;
    using FrameEventCallback = std::function<void(const std::string& boneName, const std::string& eventName,
                                                  int originFrameIndex, int currentFrameIndex)>;

    struct BonePose {
        ArmatureData::Transform local;
        int display = ArmatureData::kNoDisplay;
    };

    ArmatureAnimation(Armature& owner, std::shared_ptr<const ArmatureData> data);

    // durationTo: frames of cross-fade from the current pose, -1 for the movement's own.
    // loop: -1 as the file says, 0 once, more than 0 looping. An unknown name logs and
    // keeps the current movement.
    void play(const std::string& name, int durationTo = -1, int loop = -1);
    void playWithIndex(int index, int durationTo = -1, int loop = -1);
    void pause();
    void resume();
    // Ends the movement where it is, without events.
    void stop();

    void setSpeedScale(float scale);
    [[nodiscard]] float getSpeedScale() const { return speedScale_; }
    [[nodiscard]] const std::string& getCurrentMovementID() const;
    [[nodiscard]] int getMovementCount() const;
    // In seconds at speed 1; 0 (and a log line) for an unknown movement.
    [[nodiscard]] float getMovementDuration(const std::string& name) const;
    [[nodiscard]] bool isPlaying() const { return playing_ && !paused_; }
    [[nodiscard]] bool isPaused() const { return paused_; }
    // A movement played once has reached its last frame.
    [[nodiscard]] bool isComplete() const { return complete_; }
    [[nodiscard]] bool isLooping() const { return loop_; }
    // Whole frames into the current movement (within the current loop).
    [[nodiscard]] int getCurrentFrameIndex() const { return static_cast<int>(time_); }

    void setMovementEventCallback(MovementEventCallback callback) { movementCallback_ = std::move(callback); }
    void setFrameEventCallback(FrameEventCallback callback) { frameCallback_ = std::move(callback); }

    void update(float dt);

    // The pose of every bone, indexed like the data's bones. Worked out when asked for:
    // a battle that nobody draws needs it only where it measures pictures.
    [[nodiscard]] const std::vector<BonePose>& pose() const;
    // Bumped whenever the pose changes, so that the owner can cache what it derives from it.
    [[nodiscard]] std::uint64_t poseVersion() const { return poseVersion_; }

private:
    // The pose follows the playback state: it is worked out again on the next pose().
    void applyPose();
    void evaluatePose() const;
    // Runs a callback; false when it started, stopped or paused playback, which ends this update.
    bool fireMovementEvent(MovementEventType type, std::uint64_t generation);
    bool fireFrameEvent(const ArmatureData::FrameEvent& event, int currentFrame, std::uint64_t generation);

    Armature& owner_;
    std::shared_ptr<const ArmatureData> data_;
    const ArmatureData::Movement* movement_ = nullptr;
    mutable std::vector<BonePose> pose_;
    mutable bool poseStale_ = false;
    std::vector<BonePose> blendFrom_;
    float blendFrames_ = 0;
    float blendElapsed_ = 0;
    float time_ = 0; // frames into the current loop
    size_t nextEvent_ = 0;
    float speedScale_ = 1;
    bool loop_ = false;
    bool playing_ = false;
    bool paused_ = false;
    bool complete_ = false;
    bool startPending_ = false;
    std::uint64_t generation_ = 0;
    std::uint64_t poseVersion_ = 0;
    MovementEventCallback movementCallback_;
    FrameEventCallback frameCallback_;
};

} // namespace eng
