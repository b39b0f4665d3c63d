/*
 * Tests the sound switches and preloading, the touch mask behind dialogs and the rising hint text.
 * Sound is checked through recorded calls, compared as text and in order, while touches and time
 * are supplied by the tests themselves. The fixture puts a running scene in place first, which the
 * mask and hint tests fill with their own nodes.
 */
#include "engine/core/Director.h"
#include "engine/core/EventListener.h"
#include "engine/core/Scene.h"
#include "engine/core/Touch.h"
#include "engine/scene/Layer.h"
#include "game/widgets/LayerZheZhao.h"
#include "game/widgets/MusicManger.h"
#include "game/widgets/TextTishi.h"
#include "tests/support/HeadlessTest.h"

#include <fstream>

namespace {

class SoundAndHintsTest : public eng::testing::HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        scene_ = eng::Scene::create();
        eng::Director::getInstance().runWithScene(scene_);
        stepFrames(1);
    }

    static void setSwitch(const char* key, int value) { MusicManger::getinstance()->set_switch(key, value); }

    eng::RefPtr<eng::Scene> scene_;
};

TEST_F(SoundAndHintsTest, SwitchesDecideWhatPlays)
{
    struct Case {
        int music1;
        int music2;
        int kind;
        std::string expected; // the recorded call, or "" for silence
    };
    // A switch set to 1 silences its kind: music1 governs kind 0, the looping background music,
    // and music2 governs kind 1, the effects. Neither affects the other, and kind 2 plays nothing
    // even with both at 0.
    const Case cases[] = {
        {0, 0, 0, "playBackgroundMusic music/city.mp3 loop=1"},
        {1, 0, 0, ""},
        {0, 1, 0, "playBackgroundMusic music/city.mp3 loop=1"},
        {0, 0, 1, "playEffect music/city.mp3 loop=0 pitch=1.00 pan=0.00 gain=1.00"},
        {0, 1, 1, ""},
        {1, 0, 1, "playEffect music/city.mp3 loop=0 pitch=1.00 pan=0.00 gain=1.00"},
        {0, 0, 2, ""},
    };
    for (const auto& c : cases) {
        setSwitch("music1", c.music1);
        setSwitch("music2", c.music2);
        // Cleared after the switches are set, so that only calls made by playMusic are counted.
        audio().clear();
        MusicManger::getinstance()->playMusic(c.kind, "music/city.mp3");
        if (c.expected.empty()) {
            EXPECT_TRUE(audio().calls().empty()) << c.music1 << c.music2 << c.kind;
        } else {
            ASSERT_EQ(audio().calls().size(), 1u);
            EXPECT_EQ(audio().calls()[0], c.expected);
        }
    }
}

TEST_F(SoundAndHintsTest, LoadMusicPreloadsByTheNamesInTheList)
{
    audio().clear();
    MusicManger::getinstance()->loadMusic();
    // The order counts, and fight.mp3 is expected twice: repeated names in the list are preloaded
    // again, not merged.
    const std::vector<std::string> expected = {
        "preloadBackgroundMusic music/bg.mp3",
        "preloadBackgroundMusic music/city.mp3",
        "preloadEffect music/fight.mp3",
        "preloadEffect music/fight.mp3",
    };
    EXPECT_EQ(audio().calls(), expected);
}

TEST_F(SoundAndHintsTest, MaskSwallowsTouchesBeneathADialog)
{
    int beneath = 0;
    int dialog = 0;
    auto screen = eng::Layer::create();
    auto under = eng::EventListenerTouchOneByOne::create();
    // Claims every touch it gets, so the counter staying at 0 proves that none came through the
    // mask.
    under->onTouchBegan = [&](eng::Touch*) { return ++beneath, true; };
    eng::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(under, screen.get());
    scene_->addChild(screen);

    auto mask = LayerZheZhao::create();
    auto button = eng::LayerColor::create(eng::Color4B(255, 255, 255), 100, 100);
    button->setPosition(600, 350);
    auto onButton = eng::EventListenerTouchOneByOne::create();
    onButton->setSwallowTouches(true);
    onButton->onTouchBegan = [&](eng::Touch* t) {
        // The button covers x 600 to 700 and y 350 to 450, so (650, 400) hits it and (100, 100)
        // does not. Returning false for a miss lets the touch travel on to the mask.
        bool inside = button->getBoundingBox().containsPoint(t->getLocation());
        dialog += inside ? 1 : 0;
        return inside;
    };
    eng::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(onButton, button.get());
    // The order of adding matters: with scene graph priority, nodes drawn on top are asked first.
    // The button must come after the mask to get its touch, and the mask after the screen to cover
    // it.
    scene_->addChild(mask);
    scene_->addChild(button);

    tap({650, 400}); // on the dialog's button
    tap({100, 100}); // elsewhere
    EXPECT_EQ(dialog, 1);
    EXPECT_EQ(beneath, 0);
}

TEST_F(SoundAndHintsTest, HintRisesEightyPointsInTwoSecondsAndGoes)
{
    TextTishi::show(scene_.get(), 17);
    ASSERT_EQ(scene_->getChildrenCount(), 1u);
    auto* label = dynamic_cast<eng::Label*>(scene_->getChildren()[0].get());
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->getString().empty());
    EXPECT_EQ(label->getChildrenCount(), 0u);
    stepSeconds(1.0);
    // Half of the two seconds gives half of the 80 points: from 400 up to 440, with a tolerance of
    // 2 for frame steps.
    EXPECT_NEAR(label->getPositionY(), 440, 2);
    // Brings the total to 2.1 seconds, just past the end of the rise, when the label has to have
    // removed itself.
    stepSeconds(1.1);
    EXPECT_EQ(scene_->getChildrenCount(), 0u);

    // Builds a hint with an icon without showing it, so its starting position can be read before
    // any movement.
    TextTishi withIcon;
    withIcon.icon_path = "ui/img_TiLi.png";
    auto iconic = withIcon.createTextTishi("x", 30, eng::Color3B{255, 255, 255});
    ASSERT_TRUE(iconic);
    EXPECT_EQ(iconic->getPosition(), eng::Vec2(640, 400));
    EXPECT_EQ(iconic->getAnchorPoint(), eng::Vec2(0.5f, 0.0f));
}

} // namespace
