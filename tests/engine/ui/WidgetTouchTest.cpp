/*
 * Checks which widget receives a touch and which events it reports from press to release. The
 * tests place 80 x 40 buttons at one shared point, send touches through the fixture's helpers and
 * compare a TouchLog with the expected sequence. They cover release outside, stacked and hidden
 * widgets, a button disabled or removed while held, and a second finger. The last test leaves
 * touch aside and searches a widget tree by name, tag and type.
 */
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "tests/engine/ui/UiTest.h"

#include <functional>

namespace eng::testing {
namespace {

using Type = Widget::TouchEventType;
constexpr Vec2 kCentre{200, 200}; // the button covers 160..240 x 180..220

class WidgetTouchTest : public UiTest {
protected:
    RefPtr<Button> makeButton()
    {
        auto button = Button::create("ui/button_normal.png", "ui/button_pressed.png", "ui/button_disabled.png");
        button->setPosition(kCentre);
        return button;
    }

    // Down at the first point, moves through the middle ones, up (or cancelled) at the last.
    void play(const std::vector<Vec2>& path, bool cancel)
    {
        touchDown(path.front());
        // The last point gets no move of its own, only the release or cancel. A path of two points
        // therefore sends no move, and one of three sends a single move. The path must not be
        // empty.
        for (size_t i = 1; i + 1 < path.size(); ++i) {
            touchMove(path[i]);
        }
        if (cancel) {
            touchCancel(path.back());
        } else {
            touchUp(path.back());
        }
    }
};

TEST_F(WidgetTouchTest, ButtonReportsWhatAPlayerExpects)
{
    struct Case {
        const char* name;
        std::vector<Vec2> path;
        bool cancel;
        std::vector<Type> expected;
    };
    // Leaving the button does not end the touch: moves outside are still reported, and a finger
    // that comes back before release gives Ended, not Canceled. A touch that begins outside is
    // never picked up later. The corner (240, 220) counts as inside.
    const Case cases[] = {
        {"tap inside", {kCentre, kCentre}, false, {Type::Began, Type::Ended}},
        {"drag within, release inside",
         {kCentre, {230, 210}, {210, 200}},
         false,
         {Type::Began, Type::Moved, Type::Ended}},
        {"release outside", {kCentre, {300, 300}, {300, 300}}, false, {Type::Began, Type::Moved, Type::Canceled}},
        {"leave and come back",
         {kCentre, {300, 300}, {205, 200}, {205, 200}},
         false,
         {Type::Began, Type::Moved, Type::Moved, Type::Ended}},
        {"begin outside, release inside", {{300, 300}, kCentre}, false, {}},
        {"cancelled by the platform", {kCentre, kCentre}, true, {Type::Began, Type::Canceled}},
        {"on the edge", {{240, 220}, {240, 220}}, false, {Type::Began, Type::Ended}},
    };
    auto* button = show(makeButton());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TouchLog log;
        log.attach(*button);
        play(c.path, c.cancel);
        EXPECT_EQ(log.events, c.expected);
        // The same button serves all the cases, so a highlight left over from one would carry into
        // the next.
        EXPECT_FALSE(button->isHighlighted());
    }
}

TEST_F(WidgetTouchTest, WidgetsThatCannotBeTouchedGetNothingAndLetTheTouchThrough)
{
    struct Case {
        const char* name;
        std::function<void(Button&, Layout&)> setup;
    };
    const Case cases[] = {
        {"disabled", [](Button& b, Layout&) { b.setEnabled(false); }},
        {"touch disabled", [](Button& b, Layout&) { b.setTouchEnabled(false); }},
        {"hidden", [](Button& b, Layout&) { b.setVisible(false); }},
        {"inside a hidden panel", [](Button&, Layout& p) { p.setVisible(false); }},
        // The panel clips to 0..190 x 0..400: the point (200, 200) is on the button but outside the clip.
        {"outside a clipping panel", [](Button&, Layout& p) { p.setClippingEnabled(true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // This button lies under the other at the same place. Its full Began and Ended pair proves
        // that the touch went through and was not just lost.
        auto below = makeButton();
        TouchLog belowLog;
        belowLog.attach(*below);
        show(below);
        auto panel = Layout::create();
        // The panel ends at x 190 while its button reaches from 160 to 240, so the tap at 200
        // would hit the button if the panel did not clip.
        panel->setContentSize({190, 400});
        auto button = makeButton();
        TouchLog log;
        log.attach(*button);
        panel->addChild(button);
        show(panel);
        c.setup(*button, *panel);

        tap(kCentre);

        EXPECT_TRUE(log.events.empty());
        EXPECT_EQ(belowLog.events, (std::vector<Type>{Type::Began, Type::Ended}));
        // Clear the scene, or the next case would stack its buttons on top of these.
        scene().removeAllChildren();
    }
}

TEST_F(WidgetTouchTest, TopmostSwallowingWidgetTakesTheTouchAlone)
{
    auto below = makeButton();
    auto above = makeButton();
    TouchLog belowLog;
    TouchLog aboveLog;
    belowLog.attach(*below);
    aboveLog.attach(*above);
    show(below);
    // The node added last lies on top and is offered the touch first.
    show(above);

    tap(kCentre);
    EXPECT_EQ(aboveLog.count(Type::Ended), 1);
    EXPECT_TRUE(belowLog.events.empty());

    // Without swallowing, the upper button still gets the touch and the lower one gets it too, so
    // the counts become 2 and 1.
    above->setSwallowTouches(false);
    tap(kCentre);
    EXPECT_EQ(aboveLog.count(Type::Ended), 2);
    EXPECT_EQ(belowLog.count(Type::Ended), 1);
}

TEST_F(WidgetTouchTest, ButtonShowsPressedPictureOnlyWhileHeldOverIt)
{
    auto* button = show(makeButton());
    Texture* normal = button->getShownTexture();
    touchDown(kCentre);
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_NE(button->getShownTexture(), normal);
    EXPECT_EQ(button->getShownTexture()->width(), 80);
    // Still held, but off the button: the normal picture returns at once, and the pressed one
    // comes back when the finger does.
    touchMove({400, 400});
    EXPECT_EQ(button->getShownTexture(), normal);
    touchMove(kCentre);
    EXPECT_NE(button->getShownTexture(), normal);
    touchUp(kCentre);
    EXPECT_EQ(button->getShownTexture(), normal);

    Texture* pressed = nullptr;
    touchDown(kCentre);
    pressed = button->getShownTexture();
    touchUp(kCentre);
    button->setEnabled(false);
    // The disabled look is a third picture, different from both the normal and the pressed one.
    EXPECT_NE(button->getShownTexture(), normal);
    EXPECT_NE(button->getShownTexture(), pressed);
}

TEST_F(WidgetTouchTest, DisablingWhileHeldTurnsTheReleaseIntoCancel)
{
    auto* button = show(makeButton());
    TouchLog log;
    log.attach(*button);
    touchDown(kCentre);
    button->setEnabled(false);
    // The release is on the button, yet it must not count as a click, since the button was
    // disabled in the meantime. The Began already reported still gets its closing event.
    touchUp(kCentre);
    EXPECT_EQ(log.events, (std::vector<Type>{Type::Began, Type::Canceled}));
}

TEST_F(WidgetTouchTest, ButtonTakenAwayAndPutBackStillTakesTouches)
{
    // Holding the reference here keeps the button alive between removal and return. The log is
    // attached once, so its callback has to survive the clean-up, and touch handling has to be set
    // up again when the button is shown.
    auto button = makeButton();
    TouchLog log;
    log.attach(*button);
    show(button);
    button->removeFromParent(); // with clean-up: its listener goes
    show(button);
    tap(kCentre);
    EXPECT_EQ(log.events, (std::vector<Type>{Type::Began, Type::Ended}));
}

TEST_F(WidgetTouchTest, ButtonRemovedWhileHeldLetsGoAndTakesTheNextTouch)
{
    auto button = makeButton();
    TouchLog log;
    log.attach(*button);
    show(button);
    touchDown(kCentre);
    button->removeFromParentAndCleanup(false);
    touchUp(kCentre);
    // Removal while held reports neither Ended nor Canceled. The button must still forget the
    // finger, or it would refuse the next tap as a second touch.
    EXPECT_EQ(log.events, (std::vector<Type>{Type::Began}));
    show(button);
    tap(kCentre);
    EXPECT_EQ(log.events, (std::vector<Type>{Type::Began, Type::Began, Type::Ended}));
}

TEST_F(WidgetTouchTest, SecondFingerOnAHeldButtonIsNotTaken)
{
    auto* button = show(makeButton());
    TouchLog log;
    log.attach(*button);
    touchDown(kCentre, 1);
    touchDown(kCentre, 2);
    touchUp(kCentre, 2);
    touchUp(kCentre, 1);
    // One Began and one Ended for two fingers: the second press and its release must add nothing.
    EXPECT_EQ(log.events, (std::vector<Type>{Type::Began, Type::Ended}));
}

TEST_F(WidgetTouchTest, ButtonScaledToNothingCannotBeHit)
{
    auto* button = show(makeButton());
    button->setPosition(30, 10);
    // A scale of 0 cannot be inverted, so the touch point has no counterpart in the button's own
    // coordinates and has to count as a miss.
    button->setScale(0); // as at the start of a pop-in animation
    TouchLog log;
    log.attach(*button);
    tap({30, 10});
    EXPECT_TRUE(log.events.empty());
    button->setScale(1);
    tap({30, 10});
    EXPECT_EQ(log.events, (std::vector<Type>{Type::Began, Type::Ended}));
}

TEST_F(WidgetTouchTest, SeekFindsWidgetsAnywhereInTheTree)
{
    auto root = Layout::create();
    auto plain = Node::create(); // not a widget: searched through
    auto image = ImageView::create("ui/image.png");
    image->setName("icon");
    image->setTag(7);
    auto button = Button::create("ui/button_normal.png");
    button->setName("icon"); // same name, later in the tree
    plain->addChild(image);
    root->addChild(plain);
    root->addChild(button);

    // The search goes depth first in child order: the image inside the plain node is found before
    // the button, though the button sits nearer the root.
    EXPECT_EQ(Widget::seekWidgetByName(root.get(), "icon"), image.get());
    EXPECT_EQ(Widget::seekWidgetByTag(root.get(), 7), image.get());
    EXPECT_EQ(Widget::seekWidgetByName(root.get(), "none"), nullptr);
    // The typed lookup does not stop at the image, which has the right name but the wrong type; it
    // goes on until it finds a button.
    EXPECT_EQ(findWidget<Button>(root.get(), "icon"), button.get());
    EXPECT_EQ(findWidget<ImageView>(root.get(), "icon"), image.get());
}

} // namespace
} // namespace eng::testing
