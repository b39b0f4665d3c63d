/*
 * Exercises who hears the back key when several screens want it. The fixture runs one scene with a
 * plain keyboard listener on it. Screens built on top register a handler that records their name,
 * so one press yields the list of those who heard it. The tests then hide, add again, detach and
 * destroy screens, and expect a single name from each press.
 */
#include "engine/core/BackHandlers.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/Scene.h"
#include "engine/scene/Layer.h"
#include "tests/support/HeadlessTest.h"

#include <string>
#include <vector>

namespace eng {
namespace {

class BackHandlersTest : public testing::HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        scene_ = Scene::create();
        runScene(scene_);
        auto keys = EventListenerKeyboard::create();
        // An entry "keys" in a result means that no screen handler took the press and it went on
        // to the ordinary listeners.
        keys->onKeyReleased = [this](KeyCode key) { heard_.push_back(key == KeyCode::Back ? "keys" : "other"); };
        Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, scene_.get());
    }
    RefPtr<Layer> screen(const std::string& name, Node* parent)
    {
        auto layer = Layer::create();
        parent->addChild(layer);
        Director::getInstance().getBackHandlers().add(layer.get(), [this, name] { heard_.push_back(name); });
        return layer;
    }
    std::vector<std::string> back()
    {
        // Cleared first, so the result describes this one press and not the earlier ones.
        heard_.clear();
        pressBack();
        return heard_;
    }
    RefPtr<Scene> scene_;
    std::vector<std::string> heard_;
};

TEST_F(BackHandlersTest, TheNewestShownScreenTakesBackAndNobodyElseHearsIt)
{
    auto city = screen("city", scene_.get());
    auto map = screen("map", city.get());
    EXPECT_EQ(back(), std::vector<std::string>{"map"});
    // A hidden screen, or one inside a hidden one, waits for its turn.
    map->setVisible(false);
    EXPECT_EQ(back(), std::vector<std::string>{"city"});
    map->setVisible(true);
    auto dialog = screen("dialog", map.get());
    city->setVisible(false);
    EXPECT_EQ(back(), std::vector<std::string>{"keys"}); // everything is under the hidden city
    city->setVisible(true);
    EXPECT_EQ(back(), std::vector<std::string>{"dialog"});
    // Adding again makes a screen the newest.
    Director::getInstance().getBackHandlers().add(city.get(), [this] { heard_.push_back("city again"); });
    EXPECT_EQ(back(), std::vector<std::string>{"city again"});
}

TEST_F(BackHandlersTest, AScreenThatGoesTakesItsHandlerAndWithNoneTheKeyListenersHearBack)
{
    auto city = screen("city", scene_.get());
    {
        auto dialog = screen("dialog", city.get());
        EXPECT_EQ(back(), std::vector<std::string>{"dialog"});
        dialog->removeFromParent(); // with clean-up
    }
    EXPECT_EQ(back(), std::vector<std::string>{"city"});
    {
        auto loose = Layer::create();
        city->addChild(loose);
        Director::getInstance().getBackHandlers().add(loose.get(), [this] { heard_.push_back("loose"); });
        city->removeChild(loose.get(), false); // not cleaned up: off the scene, so not called
        EXPECT_EQ(back(), std::vector<std::string>{"city"});
    } // destroyed: its entry goes with it
    EXPECT_EQ(Director::getInstance().getBackHandlers().size(), 1u);
    city->removeFromParent();
    EXPECT_EQ(back(), std::vector<std::string>{"keys"});
    // A handler that removes its own screen while it runs is safe.
    auto self = screen("self", scene_.get());
    // The handler holds a raw pointer because a counted one would keep the screen alive from
    // inside its own entry. Adding it replaces the handler that screen() registered, so "self" is
    // heard once.
    Director::getInstance().getBackHandlers().add(self.get(), [this, raw = self.get()] {
        heard_.push_back("self");
        raw->removeFromParent();
    });
    // With the test's reference gone the scene holds the last one, so removeFromParent() destroys
    // the layer while its handler is still running.
    self.reset();
    EXPECT_EQ(back(), std::vector<std::string>{"self"});
    EXPECT_EQ(Director::getInstance().getBackHandlers().size(), 0u);
}

} // namespace
} // namespace eng
