/*
 * Plays movements on a clock counted in frames and works out each bone's pose for the current
 * time. Starting a movement resets the clock and notes the old pose for a cross-fade; update then
 * advances time, stops at each frame event on the way and handles the end of the movement or loop.
 * Changes only mark the pose stale, and pose() evaluates it on demand. Callbacks may start or stop
 * playback in the middle of an update, so a generation number tells the running update to give up.
 */
#include "engine/anim/ArmatureAnimation.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

float eased(ArmatureData::Ease ease, float u)
{
    switch (ease) {
    case ArmatureData::Ease::In: return u * u;
    case ArmatureData::Ease::Out: return u * (2 - u);
    case ArmatureData::Ease::InOut: return u < 0.5f ? 2 * u * u : -1 + (4 - 2 * u) * u;
    case ArmatureData::Ease::Linear: break;
    }
    return u;
}

// Rotation is mixed as a plain number, so going from 0 to 720 makes two full turns.
ArmatureData::Transform lerp(const ArmatureData::Transform& a, const ArmatureData::Transform& b, float u)
{
    auto mix = [u](float p, float q) { return p + (q - p) * u; };
    return {mix(a.x, b.x),           mix(a.y, b.y),           mix(a.rotation, b.rotation),
            mix(a.scaleX, b.scaleX), mix(a.scaleY, b.scaleY), mix(a.opacity, b.opacity)};
}

// The pose of one bone at `time` frames: the rest pose moved by the track's offsets.
ArmatureAnimation::BonePose evaluate(const ArmatureData::Bone& bone, const std::vector<ArmatureData::Keyframe>& track,
                                     float time)
{
    ArmatureAnimation::BonePose pose{bone.rest, bone.display};
    if (track.empty()) {
        return pose;
    }
    // Last keyframe at or before time (the first one when time is before all).
    auto after = std::upper_bound(track.begin(), track.end(), time, [](float t, const ArmatureData::Keyframe& k) {
        return t < static_cast<float>(k.frame);
    });
    // With keyframes at 0, 10 and 20, time 10 selects the second and time 4 the first.
    const size_t i = after == track.begin() ? 0 : static_cast<size_t>(after - track.begin()) - 1;
    ArmatureData::Transform delta = track[i].delta;
    // Without a tween the offsets hold until the next keyframe. The time test also keeps a time
    // before the first keyframe from giving negative progress. Past it, the next frame lies beyond
    // time, so the span cannot be zero.
    if (i + 1 < track.size() && track[i].tween && time > static_cast<float>(track[i].frame)) {
        const float span = static_cast<float>(track[i + 1].frame - track[i].frame);
        // From frame 10 to 20 at time 15 progress is 0.5; with Ease::In that becomes 0.25, so an x
        // offset going from 0 to 8 stands at 2.
        const float u = eased(track[i].ease, (time - static_cast<float>(track[i].frame)) / span);
        delta = lerp(track[i].delta, track[i + 1].delta, u);
    }
    // The picture of the latest keyframe that sets one (before the first keyframe, the first's).
    for (size_t k = i + 1; k-- > 0;) {
        if (track[k].display != ArmatureData::kKeepDisplay) {
            pose.display = track[k].display;
            break;
        }
    }
    // Position and rotation add to the rest pose and scale multiplies it, but opacity replaces the
    // rest value.
    pose.local.x += delta.x;
    pose.local.y += delta.y;
    pose.local.rotation += delta.rotation;
    pose.local.scaleX *= delta.scaleX;
    pose.local.scaleY *= delta.scaleY;
    pose.local.opacity = delta.opacity;
    return pose;
}

} // namespace

// Filling in the rest pose makes pose() usable before any movement plays, and gives evaluatePose,
// which writes by index, its full size.
ArmatureAnimation::ArmatureAnimation(Armature& owner, std::shared_ptr<const ArmatureData> data)
    : owner_(owner), data_(std::move(data))
{
    pose_.reserve(data_->bones().size());
    for (const auto& bone : data_->bones()) {
        pose_.push_back({bone.rest, bone.display});
    }
}

void ArmatureAnimation::play(const std::string& name, int durationTo, int loop)
{
    const int index = data_->movementIndex(name);
    if (index < 0) {
        log("armature \"%s\": no movement \"%s\"; keeps \"%s\"", data_->name().c_str(), name.c_str(),
            getCurrentMovementID().c_str());
        return;
    }
    playWithIndex(index, durationTo, loop);
}

void ArmatureAnimation::playWithIndex(int index, int durationTo, int loop)
{
    if (index < 0 || index >= getMovementCount()) {
        log("armature \"%s\": no movement number %d; keeps \"%s\"", data_->name().c_str(), index,
            getCurrentMovementID().c_str());
        return;
    }
    const std::vector<BonePose>& from = pose(); // the pose of the movement that is left, before it changes
    movement_ = &data_->movements()[static_cast<size_t>(index)];
    loop_ = loop < 0 ? movement_->loop : loop > 0;
    blendFrames_ = static_cast<float>(durationTo < 0 ? movement_->blendFrames : durationTo);
    blendElapsed_ = 0;
    // A copy is needed because the reference points at the vector that the next evaluation
    // overwrites. Leaving a movement in mid-fade copies the mixed pose, so the picture does not
    // jump.
    if (blendFrames_ > 0) {
        blendFrom_ = from;
    }
    time_ = 0;
    nextEvent_ = 0;
    playing_ = true;
    paused_ = false;
    complete_ = false;
    // Start is delivered by the next update, not from inside this call.
    startPending_ = true;
    // Makes an update that is running a callback right now stop instead of going on with the old
    // movement's state.
    ++generation_;
    applyPose();
}

void ArmatureAnimation::pause()
{
    paused_ = true;
}

void ArmatureAnimation::resume()
{
    paused_ = false;
}

// The pose stays as it is, and a Start event still waiting is dropped.
void ArmatureAnimation::stop()
{
    playing_ = false;
    paused_ = false;
    startPending_ = false;
    ++generation_;
}

// A negative scale becomes 0, which freezes time, and a value that is not finite becomes 1.
void ArmatureAnimation::setSpeedScale(float scale)
{
    speedScale_ = std::isfinite(scale) ? std::max(0.0f, scale) : 1.0f;
}

const std::string& ArmatureAnimation::getCurrentMovementID() const
{
    static const std::string kNone;
    return movement_ ? movement_->name : kNone;
}

int ArmatureAnimation::getMovementCount() const
{
    return static_cast<int>(data_->movements().size());
}

float ArmatureAnimation::getMovementDuration(const std::string& name) const
{
    const auto* movement = data_->findMovement(name);
    if (!movement) {
        log("armature \"%s\": no movement \"%s\" to measure", data_->name().c_str(), name.c_str());
        return 0;
    }
    return movement->seconds();
}

bool ArmatureAnimation::fireMovementEvent(MovementEventType type, std::uint64_t generation)
{
    if (movementCallback_) {
        auto callback = movementCallback_; // it may replace itself
        // Copied because the callback may start another movement, which changes movement_.
        const std::string id = movement_->name;
        callback(&owner_, type, id);
    }
    return generation == generation_ && !paused_;
}

bool ArmatureAnimation::fireFrameEvent(const ArmatureData::FrameEvent& event, int currentFrame,
                                       std::uint64_t generation)
{
    if (frameCallback_) {
        auto callback = frameCallback_;
        callback(event.bone, event.name, event.frame, currentFrame);
    }
    return generation == generation_ && !paused_;
}

// Zero dt is accepted and still delivers a waiting Start event.
void ArmatureAnimation::update(float dt)
{
    if (!playing_ || paused_ || !movement_ || !std::isfinite(dt) || dt < 0) {
        return;
    }
    const std::uint64_t generation = generation_;
    if (startPending_) {
        startPending_ = false;
        if (!fireMovementEvent(MovementEventType::Start, generation)) {
            return;
        }
    }
    // Seconds become frames: 0.1 s at 30 frames a second and speed 2 is 6 frames.
    const float step = dt * movement_->frameRate * speedScale_;
    blendElapsed_ += step;
    const float duration = static_cast<float>(movement_->duration);
    const auto& events = movement_->events;
    float target = time_ + step; // frames into the current loop; may pass its end
    // One pass for each loop touched. With duration 20, time 18 and step 5 the target is 23: the
    // first pass runs to 20 and reports the loop, the second runs to 3.
    for (;;) {
        const float reached = std::min(target, duration);
        const int currentFrame = static_cast<int>(reached);
        // Events must be sorted by frame. The comparison is strict, so when time lands exactly on
        // an event's frame, the event waits until time moves past it.
        while (nextEvent_ < events.size() && static_cast<float>(events[nextEvent_].frame) < reached) {
            // The index advances before the callback, so an event whose handler pauses playback is
            // not fired again after resume.
            const auto& event = events[nextEvent_++];
            // Callbacks see the pose at the event's own frame.
            time_ = static_cast<float>(event.frame);
            applyPose();
            if (!fireFrameEvent(event, currentFrame, generation)) {
                return;
            }
        }
        if (target < duration) {
            time_ = target;
            break;
        }
        if (!loop_) {
            // The final state is set before Complete fires, so a handler that plays the next
            // movement does not have it overwritten.
            time_ = duration;
            playing_ = false;
            complete_ = true;
            applyPose();
            fireMovementEvent(MovementEventType::Complete, generation);
            return;
        }
        target -= duration;
        time_ = 0;
        nextEvent_ = 0;
        applyPose();
        if (!fireMovementEvent(MovementEventType::LoopComplete, generation)) {
            return;
        }
    }
    applyPose();
}

// Only marks the pose, so several calls in one update cost a single evaluation unless a callback
// asks in between. Without a movement the rest pose stands.
void ArmatureAnimation::applyPose()
{
    if (movement_) {
        poseStale_ = true;
        ++poseVersion_;
    }
}

const std::vector<ArmatureAnimation::BonePose>& ArmatureAnimation::pose() const
{
    if (poseStale_) {
        evaluatePose();
    }
    return pose_;
}

void ArmatureAnimation::evaluatePose() const
{
    poseStale_ = false;
    const auto& bones = data_->bones();
    // A fade of 10 frames with 4 elapsed gives 0.4 of the new pose. No fade means full weight,
    // which also avoids dividing by zero.
    const float weight = blendFrames_ > 0 ? std::min(1.0f, blendElapsed_ / blendFrames_) : 1.0f;
    for (size_t b = 0; b < bones.size(); ++b) {
        BonePose target = evaluate(bones[b], movement_->tracks[b], time_);
        if (weight < 1.0f && b < blendFrom_.size()) {
            // Only the transform is mixed; the picture switches to the new movement's at once.
            target.local = lerp(blendFrom_[b].local, target.local, weight);
        }
        pose_[b] = target;
    }
}

} // namespace eng
