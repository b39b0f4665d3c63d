#pragma once

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/actions/Action.h"
#include "tests/support/HeadlessTest.h"

#include <vector>

namespace eng::testing {

// A running scene to put nodes on, and frames of exact lengths.
class ActionStage : public HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        scene_ = Scene::create();
        Director::getInstance().runWithScene(scene_);
        frame(0);
    }
    void TearDown() override
    {
        scene_.reset();
        HeadlessTest::TearDown();
    }

    RefPtr<Node> addNode()
    {
        auto node = Node::create();
        scene_->addChild(node);
        return node;
    }
    // Runs the action and plays the frame that starts its clock.
    void start(Node& node, const RefPtr<Action>& action)
    {
        node.runAction(action);
        frame(0);
    }
    void frame(float dt) { platform().stepFrame(dt); }
    void frames(const std::vector<float>& dts)
    {
        for (float dt : dts) {
            frame(dt);
        }
    }

    RefPtr<Scene> scene_;
};

} // namespace eng::testing
