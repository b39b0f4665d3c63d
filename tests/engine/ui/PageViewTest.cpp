/*
 * Checks when a page view turns its pages, where the strip of pages comes to rest and which events
 * are reported. The fixture counts page turns in turns_ and container movement in moves_, through
 * two separate listeners. Swipes are simulated touches and need time to settle before positions
 * are compared, while setCurrentPageIndex places a page at once and reports no turn. The counters
 * run on through a whole test, so the table-driven tests reset the ones they check for each case.
 */
#include "engine/ui/PageView.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "tests/engine/ui/UiTest.h"

namespace eng::testing {
namespace {

using Type = Widget::TouchEventType;

// Ten 400 x 300 pages in a view at (100, 100).
class PageViewTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        pages_ = PageView::create();
        pages_->setContentSize({400, 300});
        pages_->setPosition(100, 100);
        // The pages get no size here; the view gives them its own 400 x 300.
        for (int i = 0; i < 10; ++i) {
            auto page = Layout::create();
            page->setName("page" + std::to_string(i));
            pages_->addPage(page);
        }
        // Attached once the pages are in, so adding them cannot count as a turn. The event's
        // numeric value is checked as well.
        pages_->addEventListener([this](Ref*, PageView::EventType type) {
            EXPECT_EQ(static_cast<int>(type), 0);
            ++turns_;
        });
        // The qualified name picks ScrollView's registration, which reports container movement,
        // rather than the page view's, which reports turns. Other scroll events are passed over.
        pages_->ScrollView::addEventListener([this](Ref*, ScrollView::EventType type) {
            moves_ += type == ScrollView::EventType::ContainerMoved ? 1 : 0;
        });
        show(pages_);
    }

    // A horizontal swipe through the middle of the view, `frames` frames long.
    void swipe(float dx, int frames)
    {
        // The start is the view's centre, (100 + 400 / 2, 100 + 300 / 2). Fewer frames over the
        // same distance make a faster swipe, which is how the tests tell a flick from a slow drag.
        drag({300, 250}, {300 + dx, 250}, frames);
        stepSeconds(0.5); // let the page settle
    }

    // The strip stands at -400 * i when page i is shown.
    [[nodiscard]] float x() const { return pages_->getInnerContainerPosition().x; }

    RefPtr<PageView> pages_;
    int turns_ = 0;
    int moves_ = 0;
};

TEST_F(PageViewTest, SwipesTurnOnePageWhenPastHalfOrFlicked)
{
    struct Case {
        const char* name;
        int start;
        float dx;
        int frames;
        int expected;
    };
    // Half a page is 200. A slow swipe of 250 turns the page and one of 100 does not, while 60
    // within 3 frames turns it by speed alone. A negative dx leads to a later page. A swipe turns
    // one page at most and stops at the first and last.
    const Case cases[] = {
        {"slow, past half, left", 0, -250, 60, 1}, {"slow, past half, right", 4, 250, 60, 3},
        {"slow, short", 4, -100, 60, 4},           {"fast flick, short", 4, -60, 3, 5},
        {"fast flick back", 4, 60, 3, 3},          {"long swipe still one page", 4, -900, 60, 5},
        {"past the first page", 0, 300, 10, 0},    {"past the last page", 9, -300, 10, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pages_->setCurrentPageIndex(c.start);
        // Still holds the previous case's count at this point.
        turns_ = 0;
        swipe(c.dx, c.frames);
        EXPECT_EQ(pages_->getCurrentPageIndex(), c.expected);
        EXPECT_EQ(turns_, c.expected != c.start ? 1 : 0);
        // A swipe that turns nothing must also bring the strip back exactly onto its page, such as
        // -1600 for page 4.
        EXPECT_FLOAT_EQ(x(), -400.0f * static_cast<float>(c.expected));
    }
}

TEST_F(PageViewTest, ForwardSwipeLimitStopsSwipesTowardsLaterPagesOnly)
{
    struct Case {
        int start;
        int limit;
        float dx;
        int expected;
        bool containerMoves;
    };
    // The limit counts pages from 1, while start and expected are indices from 0: a limit of 7
    // lets a swipe reach index 6.
    const Case cases[] = {
        {6, 7, -300, 6, false}, // the next page would be the 8th: ignored
        {6, 7, 300, 5, true},   // back is never limited
        {5, 7, -300, 6, true},  // the 7th page is still within reach
        {6, 0, -300, 7, true},  // no limit
        {8, 7, -300, 8, false}, // already past it (scrolled there): still no further
        {8, 7, 300, 7, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "page " << c.start << " limit " << c.limit << " dx " << c.dx);
        pages_->setForwardSwipeLimit(c.limit);
        // Index 8 can be set under a limit of 7, because the limit binds swipes and not this call.
        pages_->setCurrentPageIndex(c.start);
        turns_ = 0;
        // Cleared after the page is placed, so that only movement caused by the drag below is
        // counted.
        moves_ = 0;
        touchDown({300, 250});
        for (int i = 1; i <= 10; ++i) {
            touchMove({300 + c.dx * static_cast<float>(i) / 10, 250});
            stepFrames(1);
        }
        // Read before the finger lifts, because settling can move the container too. A limited
        // swipe must not even drag the strip, so checking the final page alone would not be
        // enough.
        EXPECT_EQ(moves_ > 0, c.containerMoves);
        touchUp({300 + c.dx, 250});
        stepSeconds(0.5);
        EXPECT_EQ(pages_->getCurrentPageIndex(), c.expected);
        EXPECT_EQ(turns_, c.expected != c.start ? 1 : 0);
    }
}

TEST_F(PageViewTest, ProgrammaticTurnsIgnoreTheLimit)
{
    pages_->setForwardSwipeLimit(7);
    pages_->setCurrentPageIndex(3);
    EXPECT_EQ(turns_, 0); // quiet
    EXPECT_FLOAT_EQ(x(), -1200);

    // The index and the event change at once, while the strip is still travelling. Its position is
    // compared only after the turn time, with 0.05 s to spare: -400 * 9 = -3600.
    pages_->scrollToPage(9);
    EXPECT_EQ(pages_->getCurrentPageIndex(), 9);
    EXPECT_EQ(turns_, 1);
    stepSeconds(PageView::kTurnTime + 0.05);
    EXPECT_FLOAT_EQ(x(), -3600);
    // An index past the end leaves the last page shown and reports no turn.
    pages_->scrollToPage(42);
    EXPECT_EQ(pages_->getCurrentPageIndex(), 9);
    EXPECT_EQ(turns_, 1);
}

TEST_F(PageViewTest, SwipeStartingOnAButtonTurnsThePageAndCancelsTheButton)
{
    auto button = Button::create("ui/button_normal.png");
    button->setPosition(200, 150); // the page's centre: (300, 250) on screen
    pages_->getPage(0)->addChild(button);
    TouchLog log;
    log.attach(*button);

    tap({300, 250});
    EXPECT_EQ(log.events, (std::vector<Type>{Type::Began, Type::Ended}));
    log.events.clear();
    // The button receives the touch first and loses it once the swipe takes over. An Ended here
    // would mean that turning the page also clicked the button.
    swipe(-300, 10);
    EXPECT_EQ(log.events.front(), Type::Began);
    EXPECT_EQ(log.events.back(), Type::Canceled);
    EXPECT_EQ(log.count(Type::Ended), 0);
    EXPECT_EQ(pages_->getCurrentPageIndex(), 1);
}

TEST_F(PageViewTest, AListOnAPageScrollsVerticallyAndTheSwipeTurnsPages)
{
    auto list = ListView::create();
    list->setContentSize({400, 300});
    // Ten rows of 100 in a 300-high list start at the top with an inner y of 300 - 1000 = -700.
    for (int i = 0; i < 10; ++i) {
        auto row = Layout::create();
        row->setContentSize({400, 100});
        list->pushBackCustomItem(row);
    }
    pages_->getPage(0)->addChild(list);
    list->setInertiaScrollEnabled(false);

    drag({300, 150}, {300, 350}, 10);
    stepSeconds(0.5);
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, -700 + 200);
    EXPECT_EQ(pages_->getCurrentPageIndex(), 0);

    // This swipe starts on the same list, but its direction hands it to the page view, so the list
    // keeps its -500.
    swipe(-300, 10);
    EXPECT_EQ(pages_->getCurrentPageIndex(), 1);
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, -500);
}

TEST_F(PageViewTest, AddingAndRemovingPagesKeepsTheShownPage)
{
    pages_->setCurrentPageIndex(4);
    // The page is followed by pointer because its index changes: removing a page before it makes
    // it 3, and inserting one at 0 makes it 4 again. The current index and the strip must move
    // along with it.
    Layout* shown = pages_->getPage(4);
    pages_->removePageAtIndex(0);
    EXPECT_EQ(pages_->getPage(pages_->getCurrentPageIndex()), shown);
    pages_->insertPage(Layout::create(), 0);
    EXPECT_EQ(pages_->getPage(pages_->getCurrentPageIndex()), shown);
    EXPECT_FLOAT_EQ(x(), -400.0f * static_cast<float>(pages_->getCurrentPageIndex()));
    EXPECT_EQ(pages_->getPages().size(), 10u);
    EXPECT_EQ(pages_->getInnerContainerSize(), Size(4000, 300));
    EXPECT_EQ(shown->getContentSize(), Size(400, 300));

    // With no pages left the index falls back to 0 and the container to the size of the view. None
    // of these edits counts as a turn, even where the index changed.
    pages_->removeAllPages();
    EXPECT_EQ(pages_->getCurrentPageIndex(), 0);
    EXPECT_EQ(pages_->getInnerContainerSize(), Size(400, 300));
    EXPECT_EQ(turns_, 0);
}

} // namespace
} // namespace eng::testing
