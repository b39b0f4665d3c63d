/*
 * Drives a slider and a check box with simulated touches and compares their state with the events
 * they report. Both fixtures build their widget in SetUp and collect its events through a
 * listener, so a test can tell a change made by touch, which is reported, from one made by code,
 * which is not. The slider tests add the widget to the scene themselves, because one of them needs
 * it inside a scroll view; the check box is shown by its fixture.
 */
#include "engine/ui/CheckBox.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "tests/engine/ui/UiTest.h"

namespace eng::testing {
namespace {

class SliderTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        slider_ = Slider::create("ui/bar.png", "ui/progress.png", "ui/thumb.png"); // 200 x 20
        slider_->setPosition(300, 200);                                            // the bar covers 200..400 x 190..210
        // The percent is read back inside the callback, so the slider has to store the new value
        // before it reports the change.
        slider_->addEventListener([this](Ref*, Slider::EventType type) {
            EXPECT_EQ(type, Slider::EventType::PercentChanged);
            reported_.push_back(slider_->getPercent());
        });
    }

    RefPtr<Slider> slider_;
    std::vector<int> reported_;
};

TEST_F(SliderTest, TouchAndDragSetThePercentAndReportEachChange)
{
    show(slider_);
    tap({250, 200});
    EXPECT_EQ(reported_, std::vector<int>{25});
    // The percent is already 25 where the drag starts, so touching down adds no report. The four
    // steps land on x 275, 300, 325 and 350, which is 37.5, 50, 62.5 and 75 percent; the halves
    // round up to 38 and 63.
    drag({250, 200}, {350, 200}, 4);
    EXPECT_EQ(reported_, (std::vector<int>{25, 38, 50, 63, 75}));
    drag({350, 200}, {900, 200}, 2); // past the end
    EXPECT_EQ(slider_->getPercent(), 100);
    drag({400, 200}, {-50, 200}, 1);
    EXPECT_EQ(slider_->getPercent(), 0);
    EXPECT_EQ(reported_.back(), 0);
}

TEST_F(SliderTest, SettingThePercentFromCodeIsQuietAndClamped)
{
    show(slider_);
    slider_->setPercent(40);
    slider_->setPercent(170);
    EXPECT_EQ(slider_->getPercent(), 100);
    slider_->setPercent(-3);
    EXPECT_EQ(slider_->getPercent(), 0);
    tap({200, 200}); // where it already is
    EXPECT_TRUE(reported_.empty());
}

TEST_F(SliderTest, TheThumbIsTouchableWhereItStandsOutOfTheBar)
{
    show(slider_);
    slider_->setPercent(50);
    // The percent follows the x of the touch, even on the thumb: (306 - 200) / 200 gives 53.
    tap({306, 211}); // above the bar, on the 24-high thumb
    EXPECT_EQ(reported_, std::vector<int>{53});
    EXPECT_TRUE(slider_->hitTest({300, 211}));
    EXPECT_FALSE(slider_->hitTest({250, 211})); // above the bar, away from the thumb
}

TEST_F(SliderTest, DraggingASliderInsideAScrollViewMovesTheSliderNotTheView)
{
    auto view = ScrollView::create();
    view->setDirection(ScrollView::Direction::Horizontal);
    view->setContentSize({600, 400});
    view->setInnerContainerSize({1800, 400});
    slider_->setPosition(300, 200);
    view->addChild(slider_);
    show(view);
    // The content is 1800 wide in a 600 wide view, so this sideways drag could scroll it as well;
    // the slider has to keep the touch for itself.
    drag({250, 200}, {350, 200}, 5);
    EXPECT_EQ(slider_->getPercent(), 75);
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().x, 0);
}

class CheckBoxTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        box_ = CheckBox::create("ui/check_bg.png", "ui/check_cross.png");
        box_->setPosition(500, 500); // 484..516
        box_->addEventListener([this](Ref*, CheckBox::EventType type) { events_.push_back(type); });
        show(box_);
    }

    RefPtr<CheckBox> box_;
    std::vector<CheckBox::EventType> events_;
};

TEST_F(CheckBoxTest, ReleasingOnTheBoxTogglesIt)
{
    using E = CheckBox::EventType;
    tap({500, 500});
    EXPECT_TRUE(box_->isSelected());
    tap({510, 490});
    EXPECT_FALSE(box_->isSelected());
    drag({500, 500}, {600, 600}, 2); // released off the box
    EXPECT_FALSE(box_->isSelected());
    EXPECT_EQ(events_, (std::vector<E>{E::Selected, E::Unselected}));

    box_->setSelected(true); // quiet
    box_->setEnabled(false);
    // The disabled box ignores the tap, so it stays selected and the event count stays at two.
    tap({500, 500});
    EXPECT_TRUE(box_->isSelected());
    EXPECT_EQ(events_.size(), 2u);
    EXPECT_EQ(box_->getContentSize(), Size(32, 32));
}

} // namespace
} // namespace eng::testing
