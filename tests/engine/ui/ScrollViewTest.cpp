/*
 * Checks how a scroll view turns touches, jumps and timed scrolls into movement of its inner
 * container, and which events it reports. The fixture logs the button's touches and the view's
 * scroll events side by side, so a test can tell whether a gesture went to the button, to the
 * view, or from one to the other. y grows upwards: the inner y runs from -600, showing the top, to
 * 0, showing the bottom, and moving the finger up raises it. The tests step time themselves to let
 * inertia, timed scrolls and bounces run.
 */
#include "engine/ui/ScrollView.h"
#include "engine/ui/Button.h"
#include "tests/engine/ui/UiTest.h"

namespace eng::testing {
namespace {

using Type = Widget::TouchEventType;
using Scroll = ScrollView::EventType;

// A 400 x 300 view at (100, 100) over a 400 x 900 inner container, showing its
// top (inner y = -600), with a button whose centre is at (300, 300) on screen.
class ScrollViewTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        view_ = ScrollView::create();
        view_->setContentSize({400, 300});
        view_->setPosition(100, 100);
        view_->setInnerContainerSize({400, 900});
        button_ = Button::create("ui/button_normal.png");
        // With the inner container at -600 this is 800 - 600 = 200 up in the view, and the view's
        // own (100, 100) makes it (300, 300) on screen.
        button_->setPosition(200, 800);
        view_->addChild(button_);
        show(view_);
        buttonLog_.attach(*button_);
        // Attached last, so that scrolling caused by the set-up stays out of the log.
        view_->addEventListener([this](Ref*, Scroll type) { scrollEvents_.push_back(type); });
    }

    [[nodiscard]] int scrollCount(Scroll type) const
    {
        return static_cast<int>(std::count(scrollEvents_.begin(), scrollEvents_.end(), type));
    }

    RefPtr<ScrollView> view_;
    RefPtr<Button> button_;
    TouchLog buttonLog_;
    std::vector<Scroll> scrollEvents_;
};

TEST_F(ScrollViewTest, DragStartingOnAButtonScrollsTheViewAndCancelsTheButton)
{
    // Keeps the content from coasting, so the position after release is that of the drag alone.
    view_->setInertiaScrollEnabled(false);
    touchDown({300, 300});
    // Ten moves of 10 take the content from -600 to -500. The first one stays below the threshold,
    // yet its distance is not lost: the content has caught up by the end.
    for (int i = 1; i <= 10; ++i) {
        touchMove({300, 300.0f + 10.0f * i});
        stepFrames(1);
    }
    EXPECT_FLOAT_EQ(view_->getInnerContainerPosition().y, -500); // the content followed the finger
    touchUp({300, 400});
    stepFrames(5);
    // One move within the threshold reaches the button; the next one goes past it.
    EXPECT_EQ(buttonLog_.events, (std::vector<Type>{Type::Began, Type::Moved, Type::Canceled}));
    EXPECT_FLOAT_EQ(view_->getInnerContainerPosition().y, -500);
    // Cancelling must also clear the pressed look, since no Ended follows to do it.
    EXPECT_FALSE(button_->isHighlighted());
}

TEST_F(ScrollViewTest, TapAndSmallJitterStillClickTheButton)
{
    tap({300, 300});
    touchDown({300, 300});
    // 4 across and 6 up is about 7.2 in all.
    touchMove({304, 306}); // within the threshold
    touchUp({304, 306});
    EXPECT_EQ(buttonLog_.events, (std::vector<Type>{Type::Began, Type::Ended, Type::Began, Type::Moved, Type::Ended}));
    EXPECT_FLOAT_EQ(view_->getInnerContainerPosition().y, -600);
    EXPECT_EQ(scrollCount(Scroll::ContainerMoved), 0);
}

TEST_F(ScrollViewTest, DragAcrossTheScrollAxisLeavesTheButtonPressed)
{
    // Only movement along the scroll axis may take the touch from the button. The release at y 315
    // is still on the 40-high button, which reaches up to 320, so it ends as a click.
    view_->setDirection(ScrollView::Direction::Horizontal);
    touchDown({300, 300});
    touchMove({300, 315}); // past the threshold, but vertically
    touchUp({300, 315});
    EXPECT_EQ(buttonLog_.events, (std::vector<Type>{Type::Began, Type::Moved, Type::Ended}));
    EXPECT_EQ(scrollCount(Scroll::ContainerMoved), 0);
}

TEST_F(ScrollViewTest, ViewThatTakesNoTouchesIsNotDraggedThroughItsButtons)
{
    view_->setTouchEnabled(false);
    // Released 5 from the button's centre, this one is a click. The next drag ends 100 away, and
    // its Canceled comes from where the finger lifts, not from the view taking over.
    drag({300, 300}, {300, 305}, 1);
    drag({300, 300}, {300, 400});
    EXPECT_FLOAT_EQ(view_->getInnerContainerPosition().y, -600);
    EXPECT_EQ(buttonLog_.count(Type::Ended), 1);
    EXPECT_EQ(buttonLog_.count(Type::Canceled), 1); // released off the button
}

TEST_F(ScrollViewTest, DragOnTheBackgroundScrollsToo)
{
    view_->setInertiaScrollEnabled(false);
    // The start point is clear of the button, so the view has the touch from the beginning: -600 +
    // 200 = -400.
    drag({150, 150}, {150, 350});
    EXPECT_FLOAT_EQ(view_->getInnerContainerPosition().y, -400);
    EXPECT_TRUE(buttonLog_.events.empty());
}

TEST_F(ScrollViewTest, ContainerMovedIsReportedForDragsInertiaAndJumps)
{
    drag({150, 150}, {150, 250}); // quick enough to keep going
    const int afterDrag = scrollCount(Scroll::ContainerMoved);
    EXPECT_GE(afterDrag, 9);
    // During a drag each container move comes with a Scrolling event, so the two counts match.
    EXPECT_EQ(scrollCount(Scroll::Scrolling), afterDrag);
    const float released = view_->getInnerContainerPosition().y;

    stepSeconds(0.2);
    const float coasting = view_->getInnerContainerPosition().y;
    EXPECT_GT(coasting, released); // inertia carries on upwards
    EXPECT_GT(scrollCount(Scroll::ContainerMoved), afterDrag);
    // A second span of equal length: the content must cover less distance in it than in the first.
    stepSeconds(0.2);
    EXPECT_LT(view_->getInnerContainerPosition().y - coasting, coasting - released); // and slows down
    // Long enough for the coasting to die out, which must be reported exactly once.
    stepSeconds(5);
    EXPECT_EQ(scrollCount(Scroll::AutoscrollEnded), 1);

    scrollEvents_.clear();
    // A jump reports the movement first and then the edge it reached; 0 percent is the top.
    view_->jumpToPercentVertical(0);
    EXPECT_EQ(scrollEvents_, (std::vector<Scroll>{Scroll::ContainerMoved, Scroll::ScrollToTop}));
    EXPECT_EQ(static_cast<int>(Scroll::ContainerMoved), 9);
}

TEST_F(ScrollViewTest, WithoutInertiaTheContentStopsWithTheFinger)
{
    view_->setInertiaScrollEnabled(false);
    drag({150, 150}, {150, 250});
    const float released = view_->getInnerContainerPosition().y;
    // Half a second would show any coasting.
    stepSeconds(0.5);
    EXPECT_FLOAT_EQ(view_->getInnerContainerPosition().y, released);
}

TEST_F(ScrollViewTest, JumpsGoToTheirPercentOfTheRange)
{
    // 1000 x 900 of content in a 400 x 300 view leaves a range of 600 on both axes.
    view_->setInnerContainerSize({1000, 900});
    view_->setDirection(ScrollView::Direction::Both);
    struct Case {
        bool vertical;
        float percent;
        float expected;
    };
    // Vertical percent counts from the top, so y = -600 + 600 * percent / 100 and 50 gives -300.
    // Horizontal percent counts from the left, so x = -600 * percent / 100 and 25 gives -150.
    // Values outside 0 to 100 are clamped: 150 lands where 100 does, and -5 where 0 does.
    const Case cases[] = {
        {true, 0, -600}, {true, 50, -300},  {true, 100, 0},     {true, 150, 0},     {true, -5, -600},
        {false, 0, 0},   {false, 25, -150}, {false, 100, -600}, {false, 250, -600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.vertical ? "vertical " : "horizontal ") << c.percent);
        if (c.vertical) {
            view_->jumpToPercentVertical(c.percent);
            EXPECT_FLOAT_EQ(view_->getInnerContainerPosition().y, c.expected);
            // Reading the percent back gives the clamped value; the tolerance allows for rounding
            // on the way through the position.
            EXPECT_NEAR(view_->getScrolledPercentVertical(), std::clamp(c.percent, 0.0f, 100.0f), 1e-3);
        } else {
            view_->jumpToPercentHorizontal(c.percent);
            EXPECT_FLOAT_EQ(view_->getInnerContainerPosition().x, c.expected);
            EXPECT_NEAR(view_->getScrolledPercentHorizontal(), std::clamp(c.percent, 0.0f, 100.0f), 1e-3);
        }
    }
}

TEST_F(ScrollViewTest, AnimatedScrollArrivesOnTimeAndReportsTheEdge)
{
    view_->scrollToPercentVertical(100, 0.5f, true);
    stepSeconds(0.25);
    // Midway only bounds are checked, so the shape of the curve is left open. The edge event must
    // not come before the edge is reached.
    const float halfway = view_->getInnerContainerPosition().y;
    EXPECT_GT(halfway, -600);
    EXPECT_LT(halfway, 0);
    EXPECT_EQ(scrollCount(Scroll::ScrollToBottom), 0);
    // 0.25 + 0.3 = 0.55 s, just past the 0.5 s the scroll takes.
    stepSeconds(0.3);
    EXPECT_FLOAT_EQ(view_->getInnerContainerPosition().y, 0);
    EXPECT_EQ(scrollCount(Scroll::ScrollToBottom), 1);
    EXPECT_EQ(scrollCount(Scroll::AutoscrollEnded), 1);
    EXPECT_FALSE(view_->isScrolling());
}

TEST_F(ScrollViewTest, TouchHoldsAMovingViewStill)
{
    view_->scrollToPercentVertical(100, 1.0f, false);
    stepSeconds(0.2);
    // The touch alone must stop the scroll, which has about 0.8 s left to run; the finger never
    // moves.
    touchDown({150, 150});
    const float held = view_->getInnerContainerPosition().y;
    stepSeconds(0.5);
    EXPECT_FLOAT_EQ(view_->getInnerContainerPosition().y, held);
    touchUp({150, 150});
}

TEST_F(ScrollViewTest, EdgesStopTheContentUnlessItBounces)
{
    // Pulling down at the top: without bounce nothing moves.
    drag({150, 350}, {150, 150});
    stepSeconds(0.5);
    // The finger went 200 down, which would have meant -800. The view must not even report a move
    // that it did not make.
    EXPECT_FLOAT_EQ(view_->getInnerContainerPosition().y, -600);
    EXPECT_EQ(scrollCount(Scroll::ContainerMoved), 0);

    // From the middle, 500 down: 300 to reach the top, then 200 more against resistance.
    view_->setBounceEnabled(true);
    // Leaves the bounce as the only thing that can move the content after release.
    view_->setInertiaScrollEnabled(false);
    view_->jumpToPercentVertical(50);
    // Drops the events of the jump, so that the counts below belong to the pull.
    scrollEvents_.clear();
    // The finger travels from 390 to -110, well outside the view, and the drag must go on all the
    // same.
    touchDown({150, 390});
    for (int i = 1; i <= 10; ++i) {
        touchMove({150, 390.0f - 50.0f * i});
        stepFrames(1);
    }
    const float pulled = view_->getInnerContainerPosition().y;
    // Without resistance the content would reach -300 - 500 = -800, so the position must lie
    // strictly between that and the edge.
    EXPECT_LT(pulled, -600);
    EXPECT_GT(pulled, -800);
    touchUp({150, -110});
    EXPECT_EQ(scrollCount(Scroll::BounceTop), 1);
    stepSeconds(1);
    EXPECT_FLOAT_EQ(view_->getInnerContainerPosition().y, -600);
    // The edge is reported once for the whole pull, not once on passing it and again on coming
    // back.
    EXPECT_EQ(scrollCount(Scroll::ScrollToTop), 1);
}

TEST_F(ScrollViewTest, ChildrenLiveInTheInnerContainer)
{
    auto extra = Node::create();
    view_->addChild(extra, 3, "extra");
    // Children added to the view go to its inner container, as they would not move with the
    // content otherwise. Order and name pass through, and finding or removing by name looks there
    // too.
    EXPECT_EQ(extra->getParent(), view_->getInnerContainer());
    EXPECT_EQ(extra->getLocalZOrder(), 3);
    EXPECT_EQ(view_->getChildByName("extra"), extra.get());
    view_->removeChildByName("extra");
    EXPECT_EQ(extra->getParent(), nullptr);
    // Clears the content but must spare the inner container, which is the view's one direct child.
    view_->removeAllChildren();
    EXPECT_EQ(view_->getInnerContainer()->getChildrenCount(), 0u);
    EXPECT_EQ(view_->getChildrenCount(), 1u);
    EXPECT_EQ(view_->getInnerContainer()->getParent(), view_.get());

    // A size below the view's is raised to it on each axis, so the scroll range becomes zero and
    // not negative.
    view_->setInnerContainerSize({100, 100});
    EXPECT_EQ(view_->getInnerContainerSize(), Size(400, 300));
}

TEST_F(ScrollViewTest, GrowingTheInnerContainerKeepsTheTopInView)
{
    // Growth keeps the top edge in place: 300 - 1500 = -1200. Leaving y at -600 would show the
    // middle of the content instead.
    view_->setInnerContainerSize({400, 1500});
    EXPECT_FLOAT_EQ(view_->getInnerContainerPosition().y, -1200);
    view_->jumpToPercentVertical(100);
    // The new range is -300 to 0, so a view at the bottom can stay at 0.
    view_->setInnerContainerSize({400, 600});
    EXPECT_FLOAT_EQ(view_->getInnerContainerPosition().y, 0);
}

} // namespace
} // namespace eng::testing
