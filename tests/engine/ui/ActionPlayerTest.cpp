/*
 * Plays timed actions from a loaded layout and checks the widgets they move. The fixture loads a
 * layout and shows it, after which actions are started by file name and action name, and time is
 * advanced by stepping. Reading a layout is what makes its actions available, so play fails for a
 * name that has not been loaded.
 */
#include "engine/ui/ActionPlayer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTest.h"

namespace eng::testing {
namespace {

// The name without its folder, which is how play, stop and isPlaying look a layout up, although it
// is loaded by its full path.
constexpr const char* kFile = "every_kind.json";

class ActionPlayerTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        root_ = LayoutReader::load("layouts/every_kind.json");
        ASSERT_TRUE(root_);
        show(root_);
        button_ = findWidget<Button>(root_.get(), "btn_start");
        icon_ = findWidget<ImageView>(root_.get(), "img_icon");
    }

    RefPtr<Widget> root_;
    // Both pointers are borrowed from the tree that root_ keeps alive.
    Button* button_ = nullptr;
    ImageView* icon_ = nullptr;
};

TEST_F(ActionPlayerTest, KeysAreInterpolatedAndTheEndValuesReached)
{
    ASSERT_TRUE(ActionPlayer::play(kFile, "use1"));
    EXPECT_TRUE(ActionPlayer::isPlaying(kFile, "use1"));
    EXPECT_FLOAT_EQ(icon_->getRotation(), 30); // before its first key the widget keeps its own value

    // Values run linearly over one second: y goes from 100 to 300, so at 0.6 s it is 100 + 0.6 *
    // 200 = 220, and opacity is 255 * 0.4 = 102.
    stepSeconds(0.6);
    EXPECT_NEAR(button_->getPositionY(), 220, 0.5);
    EXPECT_NEAR(button_->getScaleX(), 1.6, 0.01);
    EXPECT_NEAR(button_->getScaleY(), 2.2, 0.01);
    EXPECT_NEAR(button_->getOpacity(), 102, 1);
    EXPECT_FLOAT_EQ(button_->getRotation(), 0);
    EXPECT_FALSE(button_->isVisible()); // a step at 0.5 s
    EXPECT_NEAR(icon_->getRotation(), 126, 0.5);

    // Now at 1.1 s, past the end, so the final values are compared exactly where the type allows
    // it.
    stepSeconds(0.5);
    EXPECT_EQ(button_->getPosition(), Vec2(640, 300));
    EXPECT_FLOAT_EQ(button_->getScaleX(), 2);
    EXPECT_FLOAT_EQ(button_->getScaleY(), 3);
    EXPECT_FLOAT_EQ(button_->getRotation(), 90);
    EXPECT_EQ(button_->getOpacity(), 0);
    EXPECT_FLOAT_EQ(icon_->getRotation(), 180);
    EXPECT_FALSE(ActionPlayer::isPlaying(kFile, "use1"));
    // Further time must not move the widget once the action is over.
    stepSeconds(0.5);
    EXPECT_EQ(button_->getPosition(), Vec2(640, 300));
}

TEST_F(ActionPlayerTest, PlayingAgainRestartsAndLoopsKeepGoingUntilStopped)
{
    ActionPlayer::play(kFile, "use1");
    stepSeconds(0.6);
    ASSERT_TRUE(ActionPlayer::play(kFile, "use1"));
    // No time has passed since the second play, so starting an action puts its first values in
    // place at once.
    EXPECT_EQ(button_->getPosition(), Vec2(640, 100));
    // The earlier run is replaced; two at once would fight over the same properties.
    EXPECT_EQ(button_->getNumberOfRunningActions(), 1u);

    auto* title = findWidget<Text>(root_.get(), "lbl_title");
    ASSERT_TRUE(ActionPlayer::play(kFile, "pulse"));
    stepSeconds(3.25);
    EXPECT_TRUE(ActionPlayer::isPlaying(kFile, "pulse"));
    EXPECT_NEAR(title->getScaleX(), 1.25, 0.02);
    ActionPlayer::stop(kFile, "pulse");
    EXPECT_FALSE(ActionPlayer::isPlaying(kFile, "pulse"));
    stepSeconds(0.1);
    EXPECT_NEAR(title->getScaleX(), 1.25, 0.02); // stopped where it was
}

TEST_F(ActionPlayerTest, UnknownActionsAndFilesLogAndDoNothing)
{
    EXPECT_FALSE(ActionPlayer::play(kFile, "nope"));
    EXPECT_TRUE(logged("layout action: every_kind.json has no action \"nope\""));
    EXPECT_FALSE(ActionPlayer::play("Nope.json", "use1"));
    EXPECT_TRUE(logged("layout action: no loaded layout \"Nope.json\""));
    // The same file, but the lookup goes by bare file name, so the path used for loading does not
    // match.
    EXPECT_FALSE(ActionPlayer::play("layouts/every_kind.json", "use1")); // named without the folder
    EXPECT_EQ(button_->getNumberOfRunningActions(), 0u);
}

// With two trees loaded from one file, the action goes to the newer one, even though only the
// older was shown.
TEST_F(ActionPlayerTest, TheMostRecentlyLoadedLiveTreeIsAnimated)
{
    auto second = LayoutReader::load("layouts/every_kind.json");
    ASSERT_TRUE(second);
    auto* secondButton = findWidget<Button>(second.get(), "btn_start");
    ASSERT_TRUE(ActionPlayer::play(kFile, "use1"));
    EXPECT_EQ(button_->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(secondButton->getNumberOfRunningActions(), 1u);

    second.reset(); // the tree dies
    clearLog();
    // The first tree is still alive in root_, yet play does not fall back to it.
    EXPECT_FALSE(ActionPlayer::play(kFile, "use1"));
    EXPECT_TRUE(logged("no loaded layout \"every_kind.json\""));
}

} // namespace
} // namespace eng::testing
