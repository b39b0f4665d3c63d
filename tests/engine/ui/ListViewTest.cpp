/*
 * Checks how a list view lays out its rows, keeps their order and reports which row was touched.
 * Each test starts from a fresh 300 x 200 list at (100, 100), which SetUp puts on screen, and
 * fills it with rows of known size so that positions can be worked out by hand. y grows upwards,
 * so the first row of a vertical list has the highest y, and a list taller than its view shows its
 * top at a negative inner container y. Touch points are in screen coordinates and include the
 * list's offset of 100.
 */
#include "engine/ui/ListView.h"
#include "engine/ui/Button.h"
#include "tests/engine/ui/UiTest.h"

namespace eng::testing {
namespace {

using Gravity = ListView::Gravity;

RefPtr<Layout> row(float width, float height, const std::string& name = "")
{
    auto item = Layout::create();
    item->setContentSize({width, height});
    item->setName(name);
    return item;
}

// Lower-left corner of an item in the inner container.
Vec2 corner(const Widget& item)
{
    return item.getBoundingBox().origin;
}

class ListViewTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        list_ = ListView::create();
        list_->setContentSize({300, 200});
        list_->setPosition(100, 100);
        show(list_);
    }

    RefPtr<ListView> list_;
};

TEST_F(ListViewTest, VerticalItemsStackFromTheTopWithMarginAndGravity)
{
    struct Case {
        Gravity gravity;
        float x; // of the 100-wide item
    };
    // The narrow row leaves 300 - 100 = 200 free across the list; gravity puts none, all or half
    // of that on its left.
    const Case cases[] = {
        {Gravity::Left, 0},
        {Gravity::Right, 200},
        {Gravity::CenterHorizontal, 100},
        {Gravity::CenterVertical, 100}, // not an axis of a vertical list: centre
    };
    list_->setItemsMargin(10);
    list_->pushBackCustomItem(row(100, 80));
    list_->pushBackCustomItem(row(300, 50));
    auto third = Button::create("ui/button_normal.png"); // 80 x 40, anchored at its centre
    list_->pushBackCustomItem(third);
    // 80 + 10 + 50 + 10 + 40 = 190: shorter than the view, which it fills.
    EXPECT_EQ(list_->getInnerContainerSize(), Size(300, 200));
    for (const auto& c : cases) {
        list_->setGravity(c.gravity);
        SCOPED_TRACE(static_cast<int>(c.gravity));
        // Each y is the one above less the margin and the item's own height: 200 - 80 = 120, 120 -
        // 10 - 50 = 60, 60 - 10 - 40 = 10. Gravity works across the list only, so these must hold
        // in every case.
        EXPECT_EQ(corner(*list_->getItem(0)), Vec2(c.x, 120));
        EXPECT_EQ(corner(*list_->getItem(1)), Vec2(0, 60));
        EXPECT_FLOAT_EQ(corner(*third).y, 10);
    }

    // The total becomes 190 + 10 + 100 = 300, more than the view's 200. The inner container grows,
    // the first row moves up to 300 - 80 = 220, and the top stays in view at 200 - 300 = -100.
    list_->pushBackCustomItem(row(100, 100));
    EXPECT_EQ(list_->getInnerContainerSize(), Size(300, 300));
    EXPECT_FLOAT_EQ(corner(*list_->getItem(0)).y, 220);
    EXPECT_FLOAT_EQ(list_->getInnerContainerPosition().y, -100); // showing the top
}

TEST_F(ListViewTest, HorizontalItemsRunLeftToRight)
{
    list_->setDirection(ScrollView::Direction::Horizontal);
    list_->setGravity(Gravity::Top);
    // The width is 3 * 120 + 2 * 5 = 370 and x advances by 125 per row. Top gravity puts each row
    // at 200 less its height: 150, 100 and 180.
    list_->setItemsMargin(5);
    list_->pushBackCustomItem(row(120, 50));
    list_->pushBackCustomItem(row(120, 100));
    list_->pushBackCustomItem(row(120, 20));
    EXPECT_EQ(list_->getInnerContainerSize(), Size(370, 200));
    EXPECT_EQ(corner(*list_->getItem(0)), Vec2(0, 150));
    EXPECT_EQ(corner(*list_->getItem(1)), Vec2(125, 100));
    EXPECT_EQ(corner(*list_->getItem(2)), Vec2(250, 180));
    // A new gravity must lay out rows that are already in the list: the 20-high row drops to 0,
    // then centres at (200 - 20) / 2 = 90.
    list_->setGravity(Gravity::Bottom);
    EXPECT_FLOAT_EQ(corner(*list_->getItem(2)).y, 0);
    list_->setGravity(Gravity::CenterVertical);
    EXPECT_FLOAT_EQ(corner(*list_->getItem(2)).y, 90);

    // A list runs along one axis, so Both is refused with a log message and the earlier direction
    // stays.
    list_->setDirection(ScrollView::Direction::Both);
    EXPECT_TRUE(logged("list view"));
    EXPECT_EQ(list_->getDirection(), ScrollView::Direction::Horizontal);
}

TEST_F(ListViewTest, InsertRemoveAndIndexKeepTheListInOrder)
{
    for (const char* name : {"a", "b", "c"}) {
        list_->pushBackCustomItem(row(300, 100, name));
    }
    list_->insertCustomItem(row(300, 100, "first"), 0);
    // An index past the end appends instead of failing.
    list_->insertCustomItem(row(300, 100, "last"), 99);
    auto names = [this] {
        std::string all;
        for (const auto& item : list_->getItems()) {
            all += item->getName() + " ";
        }
        return all;
    };
    EXPECT_EQ(names(), "first a b c last ");
    // The row is followed by pointer while its neighbours change: removing "a" at index 1 moves it
    // from 2 to 1.
    Widget* b = list_->getItem(2);
    EXPECT_EQ(list_->getIndex(b), 2);
    list_->removeItem(1);
    EXPECT_EQ(list_->getIndex(b), 1);
    EXPECT_EQ(b->getParent(), list_->getInnerContainer());
    list_->removeLastItem();
    EXPECT_EQ(names(), "first b c ");
    EXPECT_EQ(list_->getInnerContainerSize(), Size(300, 300));
    EXPECT_FLOAT_EQ(corner(*b).y, 100);

    // Removing through the general child call must also drop the row from the items, or the two
    // would disagree. The pointer is not used after this.
    list_->removeChild(b);
    EXPECT_EQ(names(), "first c ");
    list_->addChild(row(300, 100, "added")); // a widget child becomes an item
    EXPECT_EQ(names(), "first c added ");
    EXPECT_EQ(list_->getIndex(nullptr), -1);
    // An empty list answers null for an item, and its inner container falls back to the view's
    // size rather than to zero.
    list_->removeAllItems();
    EXPECT_TRUE(list_->getItems().empty());
    EXPECT_EQ(list_->getItem(0), nullptr);
    EXPECT_EQ(list_->getInnerContainerSize(), Size(300, 200));
}

TEST_F(ListViewTest, AnItemGrowingIsLaidOutAgainBeforeDrawing)
{
    list_->pushBackCustomItem(row(300, 50));
    list_->pushBackCustomItem(row(300, 50));
    // Resizing a row already in the list must lead to a new layout. The heights then add up to 150
    // + 50 = 200, which puts the second row at y 0; with the old heights it would stay at 100.
    list_->getItem(0)->setContentSize({300, 150});
    RecordingRenderer renderer;
    renderer.drawTree(*list_);
    EXPECT_EQ(list_->getInnerContainerSize(), Size(300, 200));
    EXPECT_FLOAT_EQ(corner(*list_->getItem(1)).y, 0);
}

TEST_F(ListViewTest, ItemEventsReportTheTouchedItemUnlessTheListScrolled)
{
    for (int i = 0; i < 6; ++i) {
        list_->pushBackCustomItem(row(300, 100)); // rows are not touchable: the list takes the touch
    }
    // The button sits one level below the item, so a touch on it has to be traced back to the item
    // that holds it.
    auto button = Button::create("ui/button_normal.png");
    auto holder = row(300, 100);
    button->setPosition(150, 50);
    holder->addChild(button);
    list_->pushBackCustomItem(holder);
    list_->setInertiaScrollEnabled(false);
    std::vector<std::pair<ListView::EventType, int>> events;
    // The index is read inside the callback, so each event is stored with the selection as it was
    // at that moment.
    list_->addEventListener(
        [&](Ref*, ListView::EventType type) { events.emplace_back(type, list_->getCurSelectedIndex()); });

    tap({250, 150}); // the second row from the top: inner y 500..600 shows at 100..200
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], std::make_pair(ListView::EventType::OnSelectedItemStart, 1));
    EXPECT_EQ(events[1], std::make_pair(ListView::EventType::OnSelectedItemEnd, 1));

    events.clear();
    drag({250, 150}, {250, 250});
    ASSERT_EQ(events.size(), 1u); // scrolled: no end
    EXPECT_EQ(events[0].first, ListView::EventType::OnSelectedItemStart);

    // Seven rows of 100 make the last one index 6; at the bottom the inner y is 0, which brings it
    // into view.
    list_->jumpToBottom();
    events.clear();
    tap(HeadlessTest::worldCenterOf(*button)); // on a widget inside the last item
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1], std::make_pair(ListView::EventType::OnSelectedItemEnd, 6));
}

} // namespace
} // namespace eng::testing
