/*
 * Plays a small three-movement armature and checks what a game can observe of it: event order,
 * timing, bone poses, opacity and drawn pixels. The fixture loads the armature, adds it to a
 * running scene and installs callbacks that write movement and frame events as strings into
 * events_. Tests start a movement, push time forward through the platform, then compare those
 * strings or read the bones. Time is given in frames at 24 a second, so expected values follow
 * from the frame numbers in the fixture data. Tests that must react inside a callback replace the
 * recording one.
 */
#include "engine/anim/Armature.h"
#include "engine/animdata/ArmatureDataManager.h"
#include "engine/base/FileUtils.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/OffscreenView.h"
#include "engine/render/Image.h"
#include "tests/support/HeadlessTest.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace eng {
namespace {

// The probe armature (tests/fixtures/armatures/probe.ExportJson), 24 frames a second:
//   walk   10 frames, loops, events "step" at 2 and "step2" at 7
//   strike 12 frames, once, events "swing" 3, "hurt" 6, "recover" 9; the arm turns to 90
//          degrees at frame 6 and shows another picture from 6 to 9
//   fade   4 frames at its own 8 a second, once; the body fades out, the arm is hidden
class ArmatureAnimationTest : public testing::HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        auto& director = Director::getInstance();
        director.getFileUtils().addSearchPath(fixturesDir(), true);
        // A failed ASSERT leaves SetUp at once and GoogleTest then skips the test body, so no test
        // runs with an armature_ that was not created.
        ASSERT_TRUE(director.getArmatureDataManager().addArmatureFileInfo("armatures/probe.ExportJson"));
        scene_ = Scene::create();
        director.runWithScene(scene_);
        stepFrames(1);
        // Created after the frame stepped above, so a test begins with an armature that no frame
        // has advanced yet.
        armature_ = Armature::create("probe");
        ASSERT_TRUE(armature_);
        scene_->addChild(armature_);
        record(*armature_);
    }

    // Movement events are written as "start:walk". Frame events are written as "step@2/10:body":
    // name, the event's own frame, the frame playback had reached, and the bone. An empty bone
    // name leaves a bare colon at the end, as in "recover@9/10:".
    void record(Armature& armature)
    {
        auto* animation = armature.getAnimation();
        animation->setMovementEventCallback([this](Armature*, MovementEventType type, const std::string& id) {
            // Indexed by the enum's value, so the order must stay start 0, complete 1, loop 2. A
            // further MovementEventType value needs a name here too, or the lookup runs past the
            // array.
            static const char* kNames[] = {"start", "complete", "loop"};
            events_.push_back(std::string(kNames[static_cast<int>(type)]) + ":" + id);
        });
        animation->setFrameEventCallback(
            [this](const std::string& bone, const std::string& name, int origin, int current) {
                events_.push_back(name + "@" + std::to_string(origin) + "/" + std::to_string(current) + ":" + bone);
            });
    }

    // One frame of `frames` animation frames at 24 a second.
    void advanceFrames(float frames) { platform().stepFrame(frames / 24.0f); }

    ArmatureAnimation& animation() { return *armature_->getAnimation(); }

    // Only the signs and ratio of a and b count, so a positive uniform scale does not change the
    // result. With a = 0 and b = -1, atan2 gives -90 degrees and the negation makes it 90.
    static float boneRotation(const AffineTransform& t)
    {
        // Clockwise degrees, as the node convention has them.
        return -std::atan2(t.b, t.a) * 180.0f / 3.14159265f;
    }

    RefPtr<Scene> scene_;
    // This reference keeps the node alive while a test has it out of the scene.
    RefPtr<Armature> armature_;
    // Grows over the whole test in the order the callbacks run. A test that wants just the events
    // of its next step clears it first.
    std::vector<std::string> events_;
};

TEST_F(ArmatureAnimationTest, TakesSizeAndAnchorFromTheDataAndBoxesLikeANode)
{
    EXPECT_EQ(armature_->getContentSize(), Size(100, 80));
    EXPECT_EQ(armature_->getAnchorPoint(), Vec2(0.5f, 0));
    armature_->setPosition(200, 100);
    // Anchor (0.5, 0) on a 100 x 80 size puts the left edge at 200 - 50 = 150 and the bottom at
    // 100.
    EXPECT_EQ(armature_->getBoundingBox(), Rect(150, 100, 100, 80));
    // The game mirrors units and re-anchors them; the box follows.
    armature_->setAnchorPoint({0, 0.5f});
    armature_->setScaleX(-1);
    // The anchor now sits on the left edge at half height, so the bottom is 100 - 40 = 60.
    // Mirroring swings the box from 200..300 to 100..200 in x, and its width stays positive.
    EXPECT_EQ(armature_->getBoundingBox(), Rect(100, 60, 100, 80));
    EXPECT_EQ(animation().getMovementCount(), 3);
    // 12 frames at 24 a second and 4 frames at 8 a second both last half a second, so the
    // movement's own rate has to enter the result.
    EXPECT_FLOAT_EQ(animation().getMovementDuration("strike"), 0.5f);
    EXPECT_FLOAT_EQ(animation().getMovementDuration("fade"), 0.5f);
}

TEST_F(ArmatureAnimationTest, UnknownArmatureIsEmptyAndLogged)
{
    EXPECT_FALSE(Armature::create("nobody"));
    EXPECT_TRUE(logged("no loaded armature named \"nobody\""));
}

TEST_F(ArmatureAnimationTest, LongFrameFiresEveryCrossedEventOnceInOrder)
{
    animation().play("strike");
    // A single step that crosses frames 3, 6 and 9. The events are reported in frame order, and
    // the reached frame is 10.8 cut down to 10 for all three.
    advanceFrames(10.8f);
    EXPECT_EQ(events_, (std::vector<std::string>{"start:strike", "swing@3/10:arm", "hurt@6/10:arm", "recover@9/10:"}));
    EXPECT_TRUE(animation().isPlaying());
    events_.clear();
    advanceFrames(2);
    EXPECT_EQ(events_, (std::vector<std::string>{"complete:strike"}));
    EXPECT_TRUE(animation().isComplete());
    EXPECT_FALSE(animation().isPlaying());
    // Time after completion must add nothing: "complete" is reported once, not on each later
    // frame.
    advanceFrames(30);
    EXPECT_EQ(events_.size(), 1u);
}

TEST_F(ArmatureAnimationTest, LoopingMovementRepeatsItsEventsAndReportsEveryLoop)
{
    animation().play("walk");
    advanceFrames(1);     // start, nothing crossed yet
    advanceFrames(24.5f); // to frame 25.5: two whole loops and half a third
    // The second number is the frame reached within that pass: 10 for the two passes that ran to
    // their end, 5 for the third. 25.5 less two loops of 10 leaves 5.5, which is index 5.
    EXPECT_EQ(events_, (std::vector<std::string>{"start:walk", "step@2/10:body", "step2@7/10:body", "loop:walk",
                                                 "step@2/10:body", "step2@7/10:body", "loop:walk", "step@2/5:body"}));
    EXPECT_EQ(animation().getCurrentFrameIndex(), 5);
    EXPECT_TRUE(animation().isPlaying());
    EXPECT_FALSE(animation().isComplete());
}

// The loop argument of play: -1 takes the setting from the file, 0 plays once, and a positive
// value loops without end. The 3 in the last case is therefore not a repeat count.
struct LoopCase {
    const char* movement;
    int loop;
    bool loops;
};

class ArmatureLoopFlag : public ArmatureAnimationTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(ArmatureLoopFlag, FollowsTheFileUnlessOverridden)
{
    const auto& c = GetParam();
    animation().play(c.movement, -1, c.loop);
    // 30 frames outlast both movements (10 and 12), so each case gets to either loop or complete.
    // Running on past the end also shows that a finished movement does not complete twice.
    for (int i = 0; i < 30; ++i) {
        advanceFrames(1);
    }
    const std::string id = c.movement;
    const bool sawLoop = std::count(events_.begin(), events_.end(), "loop:" + id) > 0;
    const auto completes = std::count(events_.begin(), events_.end(), "complete:" + id);
    EXPECT_EQ(sawLoop, c.loops);
    EXPECT_EQ(completes, c.loops ? 0 : 1);
    EXPECT_EQ(animation().isLooping(), c.loops);
}

INSTANTIATE_TEST_SUITE_P(Cases, ArmatureLoopFlag,
                         ::testing::Values(LoopCase{"walk", -1, true}, LoopCase{"walk", 0, false},
                                           LoopCase{"strike", -1, false}, LoopCase{"strike", 1, true},
                                           LoopCase{"strike", 3, true}));

// Calling play inside a frame event drops the rest of the current step for the old movement. The
// new movement's "start" is not reported by play itself but by the next advance, which is why
// "start:walk" is missing from the first comparison.
TEST_F(ArmatureAnimationTest, HandlersMaySwitchMovementsAndTheOldOneStopsAtOnce)
{
    animation().setFrameEventCallback([this](const std::string&, const std::string& name, int, int) {
        events_.push_back(name);
        if (name == "hurt") {
            animation().play("walk");
        }
    });
    animation().play("strike");
    advanceFrames(11);
    // recover (frame 9) belongs to the interrupted strike and never comes.
    EXPECT_EQ(events_, (std::vector<std::string>{"start:strike", "swing", "hurt"}));
    EXPECT_EQ(animation().getCurrentMovementID(), "walk");
    advanceFrames(3);
    EXPECT_EQ(events_, (std::vector<std::string>{"start:strike", "swing", "hurt", "start:walk", "step"}));
}

TEST_F(ArmatureAnimationTest, CompleteHandlerCanPlayTheIdleAgain)
{
    animation().setMovementEventCallback([this](Armature* armature, MovementEventType type, const std::string& id) {
        events_.push_back(std::to_string(static_cast<int>(type)) + id);
        if (type == MovementEventType::Complete && id == "strike") {
            armature->getAnimation()->play("walk");
        }
    });
    animation().play("strike");
    advanceFrames(13);
    advanceFrames(1);
    EXPECT_EQ(animation().getCurrentMovementID(), "walk");
    EXPECT_TRUE(animation().isPlaying());
    const std::vector<std::string> movementEvents{"0strike", "1strike", "0walk"};
    std::vector<std::string> seen;
    // The recording frame callback is still installed and also writes to events_. Movement entries
    // here begin with the enum's digit while frame events begin with a letter, so the first
    // character separates them.
    for (const auto& e : events_) {
        if (std::isdigit(static_cast<unsigned char>(e[0]))) {
            seen.push_back(e);
        }
    }
    EXPECT_EQ(seen, movementEvents);
}

// The complete handler drops the last reference to the node whose animation is calling it, so
// playback has to cope with its owner leaving in the middle of a callback.
TEST_F(ArmatureAnimationTest, EffectThatRemovesItselfWhenDoneIsGoneSafely)
{
    auto effect = Armature::create("probe");
    ASSERT_TRUE(effect);
    // Kept just to compare addresses at the end. It must not be dereferenced, since the node may
    // be gone by then.
    Armature* raw = effect.get();
    scene_->addChild(effect);
    int calls = 0;
    effect->getAnimation()->setMovementEventCallback([&calls](Armature* a, MovementEventType type, const std::string&) {
        ++calls;
        if (type == MovementEventType::Complete) {
            a->removeFromParentAndCleanup(true);
        }
    });
    effect->getAnimation()->play("fade");
    effect.reset(); // the scene holds the only reference
    // "fade" lasts 12 of these frames, so about eight more follow the removal and would raise the
    // count if the node were still updated.
    for (int i = 0; i < 20; ++i) {
        advanceFrames(1);
    }
    EXPECT_EQ(calls, 2); // start and complete, then nothing from a dead node
    for (const auto& child : scene_->getChildren()) {
        EXPECT_NE(child.get(), raw);
    }
}

// Time can be held at three levels, and each is tried alone. Frames that pass during a pause are
// not caught up on resume: playback stays at 3 and ends at 7, below walk's 10, so no wrap disturbs
// the sum.
TEST_F(ArmatureAnimationTest, PausedDirectorOrNodeOrAnimationStopsTime)
{
    animation().play("walk");
    advanceFrames(3);
    const int frame = animation().getCurrentFrameIndex();
    Director::getInstance().pause();
    advanceFrames(4);
    EXPECT_EQ(animation().getCurrentFrameIndex(), frame);
    Director::getInstance().resume();

    armature_->pause();
    advanceFrames(4);
    EXPECT_EQ(animation().getCurrentFrameIndex(), frame);
    armature_->resume();

    animation().pause();
    EXPECT_FALSE(animation().isPlaying());
    advanceFrames(4);
    EXPECT_EQ(animation().getCurrentFrameIndex(), frame);
    animation().resume();
    advanceFrames(4);
    EXPECT_EQ(animation().getCurrentFrameIndex(), frame + 4);
}

TEST_F(ArmatureAnimationTest, AnArmatureAnimatedByItsOwnerMovesOnlyWhenTheOwnerSays)
{
    animation().play("walk");
    advanceFrames(2);
    const int frame = animation().getCurrentFrameIndex();
    armature_->setAnimatedByOwner(true);
    advanceFrames(3);
    EXPECT_EQ(animation().getCurrentFrameIndex(), frame) << "the frames pass it by";
    armature_->update(3.0f / 24);
    EXPECT_EQ(animation().getCurrentFrameIndex(), frame + 3);

    // Taken out and put back, it still waits for its owner; given back, it runs with the frames.
    armature_->removeFromParent();
    // The fixture's reference carried the node through the removal. Re-entering the scene must not
    // put it back on frame updates, so the flag has to outlive leaving and joining.
    scene_->addChild(armature_);
    advanceFrames(2);
    EXPECT_EQ(animation().getCurrentFrameIndex(), frame + 3);
    armature_->setAnimatedByOwner(false);
    advanceFrames(2);
    EXPECT_EQ(animation().getCurrentFrameIndex(), frame + 5);
}

TEST_F(ArmatureAnimationTest, SpeedScaleAndStop)
{
    // Set before play, so starting a movement must not reset the speed.
    animation().setSpeedScale(2);
    animation().play("strike");
    advanceFrames(3.5f); // seven animation frames
    EXPECT_EQ(events_, (std::vector<std::string>{"start:strike", "swing@3/7:arm", "hurt@6/7:arm"}));
    animation().stop();
    EXPECT_FALSE(animation().isPlaying());
    // Stopping is not finishing: the animation is neither playing nor complete, and no "complete"
    // event is added to the three already recorded.
    EXPECT_FALSE(animation().isComplete());
    advanceFrames(10);
    EXPECT_EQ(events_.size(), 3u);
}

// A failed play call must leave the current movement and its position alone: walk is at frame 2
// before the two bad calls and at 3 one frame later. The duration of an unknown name is 0.
TEST_F(ArmatureAnimationTest, UnknownMovementIsLoggedAndTheCurrentOneGoesOn)
{
    animation().play("walk");
    advanceFrames(2);
    animation().play("fly");
    animation().playWithIndex(7);
    EXPECT_TRUE(logged("no movement \"fly\""));
    EXPECT_TRUE(logged("no movement number 7"));
    EXPECT_EQ(animation().getCurrentMovementID(), "walk");
    EXPECT_TRUE(animation().isPlaying());
    EXPECT_FLOAT_EQ(animation().getMovementDuration("fly"), 0);
    advanceFrames(1);
    EXPECT_EQ(animation().getCurrentFrameIndex(), 3);
}

TEST_F(ArmatureAnimationTest, PoseAtAnEventMatchesTheKeyframesIncludingPictureSwaps)
{
    float rotationAtHurt = 0;
    std::string pictureAtHurt;
    animation().setFrameEventCallback([&](const std::string&, const std::string& name, int, int) {
        if (name == "hurt") {
            // Read inside the handler, because once the step returns playback already stands at
            // frame 7.
            rotationAtHurt = boneRotation(*armature_->getBoneTransform("arm"));
            pictureAtHurt = armature_->getBoneDisplay("arm");
        }
    });
    EXPECT_EQ(armature_->getBoneDisplay("arm"), "armatures/arm.png");
    animation().play("strike");
    advanceFrames(7);
    EXPECT_NEAR(rotationAtHurt, 90, 0.01);
    EXPECT_EQ(pictureAtHurt, "armatures/arm_swing.png");
    advanceFrames(3); // frame 10: the picture is back, the arm on its way down
    EXPECT_EQ(armature_->getBoneDisplay("arm"), "armatures/arm.png");
    // A straight fall from 90 at frame 9 to 0 at frame 12 has a third of its way behind it at
    // frame 10, which gives 60.
    EXPECT_NEAR(boneRotation(*armature_->getBoneTransform("arm")), 60, 0.01);
    // Child bones ride on their parent: the arm's origin is 25 above the body's, which sits
    // 10 above the skeleton origin at the bottom centre of the 100 x 80 box.
    const auto arm = *armature_->getBoneTransform("arm");
    // The bottom centre of the box is x = 50, so the arm's origin lies 5 to its left. In y the
    // offsets add up to 10 + 25 = 35.
    EXPECT_NEAR(arm.tx, 45, 0.01);
    EXPECT_NEAR(arm.ty, 35, 0.01);
    // An unknown bone gives an empty result, so a caller unsure of the name must test it before
    // dereferencing.
    EXPECT_FALSE(armature_->getBoneTransform("tail"));
}

TEST_F(ArmatureAnimationTest, OpacityFadesAndEmptyPictureHidesTheBone)
{
    animation().play("fade");
    advanceFrames(6); // half of fade: 2 frames at 8 a second = 0.25 s
    EXPECT_NEAR(armature_->getBoneOpacity("body"), 128, 1);
    EXPECT_NEAR(armature_->getBoneOpacity("arm"), 128, 1); // opacity passes to child bones
    EXPECT_EQ(armature_->getBoneDisplay("arm"), "");
    // 13 frames in total pass the end at 12. The last pose stays on the bones after completion, so
    // the opacity still reads 0.
    advanceFrames(7);
    EXPECT_TRUE(animation().isComplete());
    EXPECT_EQ(armature_->getBoneOpacity("body"), 0);
}

TEST_F(ArmatureAnimationTest, BlendEasesFromThePreviousPose)
{
    // The pose is worked out when read: a blend starts from the old movement's pose
    // whether or not anything read it before the switch.
    for (bool read_before : {false, true}) {
        // The second argument is the blend length in frames and the third the loop setting. With
        // no blend, the second round starts clean from the walk that the first one left running.
        animation().play("strike", 0, 1);
        advanceFrames(6);
        if (read_before) {
            EXPECT_NEAR(boneRotation(*armature_->getBoneTransform("arm")), 90, 0.01);
        }
        animation().play("walk", 4); // arm returns to rest (0) over 4 frames
        EXPECT_NEAR(boneRotation(*armature_->getBoneTransform("arm")), 90, 0.01) << read_before;
        advanceFrames(2);
        // Halfway through the four-frame blend the arm is halfway from 90 to 0.
        EXPECT_NEAR(boneRotation(*armature_->getBoneTransform("arm")), 45, 0.01) << read_before;
        advanceFrames(2);
        EXPECT_NEAR(boneRotation(*armature_->getBoneTransform("arm")), 0, 0.01) << read_before;
    }
}

TEST_F(ArmatureAnimationTest, DrawsBonesInZOrderWhereTheSkeletonPutsThem)
{
    Director::getInstance().setView(std::make_unique<OffscreenView>("test", Size(1280, 800), true));
    armature_->setPosition(640, 400);
    armature_->setScale(4);
    const std::string shot = writableDir() + "probe.png";
    ASSERT_TRUE(platform().saveScreenshot(shot));
    std::ifstream in(shot, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
    Image image = Image::decode(bytes);
    ASSERT_FALSE(image.empty());
    // Scene y counts up from the bottom while image rows count down from the top, so y is flipped;
    // in an image 800 high, y = 450 is row 349. Scaling by the image size allows for a screenshot
    // larger than the view. Points must lie inside the 1280 x 800 area.
    auto pixel = [&](float x, float y) {
        const int px = static_cast<int>(x * image.width / 1280.0f);
        const int py = image.height - 1 - static_cast<int>(y * image.height / 800.0f);
        const auto* p = &image.pixels[(static_cast<size_t>(py) * image.width + px) * 4];
        return Color3B{p[0], p[1], p[2]};
    };
    // Body (20 x 30, pivot at its bottom centre, 10 above the origin): x 600..680, y 440..560.
    EXPECT_EQ(pixel(670, 450), (Color3B{40, 90, 200}));
    // The arm hangs from 25 above the body's origin (x 604..636, y 444..540) and is drawn
    // over the body (z 2 > 0).
    EXPECT_EQ(pixel(610, 450), (Color3B{220, 180, 120}));
    EXPECT_EQ(pixel(620, 530), (Color3B{220, 180, 120}));
    // Above the arm's top edge at 540 but inside the body, so the body shows again.
    EXPECT_EQ(pixel(620, 550), (Color3B{40, 90, 200}));
    // Outside the pictures: background.
    EXPECT_EQ(pixel(590, 450), (Color3B{0, 0, 0}));
}

} // namespace
} // namespace eng
