#include "engine/core/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/core/EventListener.h"
#include "engine/core/Scene.h"
#include "engine/core/Touch.h"
#include "engine/core/actions/MoveTo.h"
#include "engine/scene/Layer.h"
#include "game/tutorial/LayerFlowMe.h"
#include "game/tutorial/Teach.h"
#include "tests/support/HeadlessTest.h"

#include <filesystem>
#include <fstream>

namespace {

// A registry and step scripts of the test's own, as the writable copies the JSON store reads first.
class Tutorial : public eng::testing::HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        director().getFileUtils().setSearchPaths({assetsDir(), writableDir()});
        runScene(eng::Scene::create());
        screen = eng::Layer::create();
        director().getRunningScene()->addChild(screen);
    }

    void write(const std::string& path, const std::string& text) const
    {
        std::filesystem::create_directories(std::filesystem::path(writableDir() + path).parent_path());
        std::ofstream(writableDir() + path) << text;
    }

    Teach& registry(const std::string& text)
    {
        write("teacher/teach.json", text);
        Teach::getIstance()->reload();
        return *Teach::getIstance();
    }

    // A script with one lesson for screen 0 made of the given steps.
    LayerFlowMe* guide(const std::string& steps)
    {
        registry(R"({"ui_id":"0","type":"0","is_have":"1","is_use":"0","teach_id":"7","zhangjie":"0","guanka":"0"})");
        write("teacher/teach7.json", R"({"teach":[)" + steps + "]}");
        auto made = LayerFlowMe::start_for_screen(Teach::kMainCity);
        if (made) {
            screen->addChild(made);
        }
        return made.get();
    }

    // A touch that reaches the screen below the guide.
    int reached = 0;
    void listen_below()
    {
        auto listener = eng::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](eng::Touch*) {
            ++reached;
            return true;
        };
        director().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, screen.get());
    }

    eng::RefPtr<eng::Layer> screen;
};

const char* kRect = R"("click_x":100,"click_y":200,"radius_x":81,"radius_y":40)";

std::string step(const std::string& keys)
{
    return std::string("{") + kRect + (keys.empty() ? "" : ",") + keys + "}";
}

TEST_F(Tutorial, CheckAnswersTheFirstUncompletedEntryOfTheScreen)
{
    struct Case {
        const char* registry;
        int ui_type, chapter, level;
        const char* answer;
        int which;
    } cases[] = {
        // the first uncompleted entry of the screen decides, even when it does not match
        {R"({"ui_id":"5,5","type":"1,1","is_have":"1,1","is_use":"0,0","teach_id":"0,0","zhangjie":"1,1","guanka":"2,1"})",
         5, 1, 1, "-1", 0},
        {R"({"ui_id":"5","type":"0","is_have":"1","is_use":"0","teach_id":"3","zhangjie":"0","guanka":"0"})", 5, 4, 9,
         "teacher/teach3.json", 0},
        // a completed entry is skipped
        {R"({"ui_id":"5,5","type":"1,1","is_have":"1,1","is_use":"1,0","teach_id":"0,0","zhangjie":"1,1","guanka":"2,1"})",
         5, 1, 1, "teacher/teach1_1.json", 1},
        {R"({"ui_id":"0,1,4","type":"0,0,0","is_have":"1,1,1","is_use":"0,0,0","teach_id":"1,2,3","zhangjie":"0,0,0","guanka":"0,0,0"})",
         4, -1, -1, "teacher/teach3.json", 2},
        {R"({"ui_id":"0","type":"0","is_have":"1","is_use":"0","teach_id":"1","zhangjie":"0","guanka":"0"})", 1, -1, -1,
         "-1", 0},
        // lists of different lengths: no lesson anywhere
        {R"({"ui_id":"0,1","type":"0","is_have":"1","is_use":"0","teach_id":"1","zhangjie":"0","guanka":"0"})", 0, -1,
         -1, "-1", 0},
        // a changed copy that no longer parses gives way to the shipped registry
        {R"({"ui_id":"0", "type":)", 0, -1, -1, "teacher/teach1.json", 0},
    };
    for (const Case& c : cases) {
        Teach& teach = registry(c.registry);
        teach.set_ui_type(c.ui_type);
        EXPECT_EQ(teach.check(c.chapter, c.level), c.answer) << c.registry;
        EXPECT_EQ(teach.get_which_i(), c.which) << c.registry;
    }
    EXPECT_EQ(countLogged("lists differ in length"), 1);
}

TEST_F(Tutorial, CompletionIsStoredAndReadBackAndALearntLessonNeverComesBack)
{
    Teach& teach = registry(
        R"({"ui_id":"0,1","type":"0,0","is_have":"1,1","is_use":"0,0","teach_id":"1,2","zhangjie":"0,0","guanka":"0,0"})");
    teach.modify_is_use_vector(0);
    teach.modify_is_use_vector(7); // no such entry: nothing
    teach.reload();
    EXPECT_TRUE(teach.is_completed(0));
    EXPECT_FALSE(teach.is_completed(1));
    teach.set_ui_type(0);
    EXPECT_EQ(teach.check(-1, -1), "-1");
}

TEST_F(Tutorial, TheRectangleSwallowsTouchesOutsideAndIsThroughDecidesInside)
{
    listen_below();
    LayerFlowMe* flow = guide(step(R"("is_through":0,"in_next_type":2)") + "," +
                              step(R"("is_through":1,"in_next_type":1)") + "," + step(R"("in_next_type":-1)"));
    ASSERT_NE(flow, nullptr);
    EXPECT_EQ(flow->get_the_rect(), eng::Rect(60, 180, 81, 40));
    tap({10, 10});
    EXPECT_EQ(reached, 0);
    tap({100, 200}); // is_through 0: on to the screen; step 0 waits for the game
    EXPECT_EQ(reached, 1);
    EXPECT_EQ(flow->get_teach_id(), 1);
    flow->check_chufa_create_layer(flow->get_teach_id());
    EXPECT_EQ(flow->get_teach_id(), 2);
    EXPECT_EQ(flow->get_next_type(), -1);
    tap({100, 200}); // is_through 1: the guide takes it and the tap ends the step
    EXPECT_EQ(reached, 1);
    EXPECT_EQ(flow->get_teach_id(), 3);
    EXPECT_EQ(flow->get_next_type(), -1); // at the end: the last step's
    tap({700, 700});
    EXPECT_EQ(reached, 1);
    eng::RefPtr<LayerFlowMe> held(flow);
    tap({100, 200}); // the final step: completed, closed, and the touch goes on
    EXPECT_EQ(reached, 2);
    EXPECT_EQ(held->get_teach_id(), -1);
    EXPECT_EQ(held->getParent(), nullptr);
    EXPECT_TRUE(Teach::getIstance()->is_completed(0));
    tap({10, 10});
    EXPECT_EQ(reached, 3);
}

TEST_F(Tutorial, StepKeysDrawMirrorPauseAndHoldTheTroops)
{
    auto mover = eng::Node::create();
    screen->addChild(mover);
    mover->runAction(eng::MoveTo::create(10, {100, 0}));
    LayerFlowMe* flow = guide(
        step(
            R"("index":0,"xiaoZhuShou_scalex":-1,"is_paser_game":2,"is_chubing_in":1,"is_chubing_out":3,"in_next_type":1,"is_through":1,"donhua_id":2,"donhua_pianyi_x":30,"donhua_pianyi_y":40,"txt":"one")") +
        "," +
        step(
            R"("index":1,"xiaoZhuShou_scalex":0,"is_paser_game":0,"is_chubing_in":0,"in_next_type":1,"is_through":1,"donhua_id":-1,"txt":"two")") +
        "," + step(R"("the_type":2)"));
    ASSERT_NE(flow, nullptr);
    EXPECT_EQ(flow->get_assistant_sprite()->getLocalZOrder(), 1);
    EXPECT_EQ(flow->get_prompt_box_sprite()->getLocalZOrder(), 2);
    EXPECT_EQ(flow->get_assistant_sprite()->getScaleX(), -1);
    EXPECT_EQ(flow->get_text_label()->getString(), "one");
    EXPECT_TRUE(flow->get_guide_armature()->isVisible());
    EXPECT_EQ(flow->get_guide_armature()->getPosition(), eng::Vec2(30, 40));
    EXPECT_EQ(flow->get_chubing(), 1);
    EXPECT_EQ(flow->paused_count(), 1u); // is_paser_game 2 pauses as 1 does
    stepSeconds(1);
    EXPECT_EQ(mover->getPositionX(), 0);
    tap({100, 200});
    EXPECT_EQ(flow->get_assistant_sprite()->getLocalZOrder(), 2);
    EXPECT_EQ(flow->get_prompt_box_sprite()->getLocalZOrder(), 1);
    EXPECT_EQ(flow->get_assistant_sprite()->getScaleX(), 1);
    EXPECT_EQ(flow->get_text_label()->getString(), "two");
    EXPECT_FALSE(flow->get_guide_armature()->isVisible());
    EXPECT_EQ(flow->get_chubing(), 0);
    stepSeconds(1);
    EXPECT_GT(mover->getPositionX(), 0);
    // "the_type" 2 shows nothing: step two stays, chubing is its "is_chubing_out"
    tap({100, 200});
    EXPECT_EQ(flow->get_text_label()->getString(), "two");
    EXPECT_EQ(flow->get_teach_id(), 2);
}

TEST_F(Tutorial, DelaysTimersAndTheEndOfTheScript)
{
    LayerFlowMe* flow =
        guide(step(R"("the_type":1,"the_time":2,"hidden_type":1,"in_next_type":0,"in_next_time":3)") + "," +
              step(R"("the_type":1,"the_time":1,"hidden_type":0,"in_next_type":1,"is_through":1)"));
    ASSERT_NE(flow, nullptr);
    // A delayed first step hides nothing that is not made yet and takes no touch while it waits.
    EXPECT_EQ(flow->get_assistant_sprite(), nullptr);
    listen_below();
    tap({10, 10});
    EXPECT_EQ(reached, 1);
    stepSeconds(2.1);
    ASSERT_NE(flow->get_assistant_sprite(), nullptr);
    EXPECT_EQ(flow->get_teach_id(), 1);
    stepSeconds(3.1); // the step's timer triggers step 1, which hides the guide while it waits
    EXPECT_FALSE(flow->isVisible());
    tap({10, 10}); // a hidden guide is no mask
    EXPECT_EQ(reached, 2);
    stepSeconds(1.1);
    EXPECT_TRUE(flow->isVisible());
    EXPECT_EQ(flow->get_teach_id(), 2);
    // A tap past the last step closes the guide rather than keep its mask.
    eng::RefPtr<LayerFlowMe> held(flow);
    tap({100, 200});
    EXPECT_EQ(held->get_teach_id(), -1);
    EXPECT_EQ(held->getParent(), nullptr);
}

TEST_F(Tutorial, AScriptWithoutStepsShowsNoGuide)
{
    for (const char* script : {R"({"teach":[]})", R"({"teach":)", R"({"other":1})"}) {
        registry(R"({"ui_id":"0","type":"0","is_have":"1","is_use":"0","teach_id":"7","zhangjie":"0","guanka":"0"})");
        write("teacher/teach7.json", script);
        EXPECT_EQ(LayerFlowMe::start_for_screen(Teach::kMainCity), nullptr) << script;
        EXPECT_FALSE(Teach::getIstance()->is_completed(0)) << script;
    }
}

} // namespace
