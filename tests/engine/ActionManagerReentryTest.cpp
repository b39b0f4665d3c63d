/*
 * Fills the action manager with actions that own nodes, then drops them all at once, by resetting
 * the Director or by removeAllActions. The tests expect no values; they pass by getting through
 * the teardown.
 */
#include "engine/core/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "tests/support/Drift.h"
#include "tests/support/HeadlessTest.h"

namespace eng {
namespace {
class Holding : public ActionInterval {
public:
    std::vector<RefPtr<Node>> held;
    bool init() { return initWithDuration(100.0f); }
};
class ActionManagerReentry : public testing::HeadlessTest {};
TEST_F(ActionManagerReentry, ActionsHoldingNodesAtReset)
{
    for (int i = 0; i < 200; ++i) {
        auto a = Node::create();
        auto b = Node::create();
        b->runAction(testing::Drift::create(100, 1));
        auto act = makeInitialized<Holding>();
        // Freeing this action can free b, whose own Drift is also registered, while the manager is
        // still clearing.
        act->held = {a, b};
        a->runAction(act);
    }
    Director::resetInstance();
}
TEST_F(ActionManagerReentry, ActionsHoldingNodesRemoveAll)
{
    for (int i = 0; i < 200; ++i) {
        auto a = Node::create();
        auto b = Node::create();
        b->runAction(testing::Drift::create(100, 1));
        auto act = makeInitialized<Holding>();
        act->held = {a, b};
        a->runAction(act);
    }
    director().getActionManager().removeAllActions();
}
} // namespace
} // namespace eng
