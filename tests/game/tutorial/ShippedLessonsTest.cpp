/*
 * Checks the shipped lesson data rather than the guide's behaviour. It asks Teach for the script
 * of each screen, loads those scripts through TeachJson and measures every step against the real
 * images, font and hand animation. Failures name the script and the step, so a wrong entry can be
 * found from the message alone.
 */
#include "engine/animdata/ArmatureDataManager.h"
#include "engine/core/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/tutorial/Teach.h"
#include "game/tutorial/TeachJson.h"
#include "tests/support/HeadlessTest.h"

#include <set>

namespace {

class ShippedLessons : public eng::testing::HeadlessTest {};

// Every lesson the registry names has a script whose steps the player can read and follow.
TEST_F(ShippedLessons, EveryStepFitsTheScreenItsTextFitsItsBoxAndTheLastStepEndsTheLesson)
{
    Teach& teach = *Teach::getIstance();
    ASSERT_EQ(teach.entry_count(), 4u);
    const std::set<std::string> scripts = {"teacher/teach1.json", "teacher/teach2.json", "teacher/teach3.json",
                                           "teacher/teach1_1.json"};
    // Battle lessons are picked by chapter and level, so the battle asks for 1 and 1; the other
    // screens pass -1 for both.
    const std::pair<int, int> asks[] = {
        {Teach::kMainCity, -1}, {Teach::kLevelSelection, -1}, {Teach::kLoadout, -1}, {Teach::kBattle, 1}};
    std::set<std::string> answered;
    for (const auto& [screen, level] : asks) {
        teach.set_ui_type(screen);
        answered.insert(teach.check(level, level));
    }
    // Comparing whole sets catches an unexpected answer, such as the "-1" for no lesson, as well
    // as a script that was never offered.
    EXPECT_EQ(answered, scripts);
    director().getArmatureDataManager().addArmatureFileInfo("teacher/YinDXK.ExportJson");
    const auto hand = director().getArmatureDataManager().getArmatureData("YinDXK");
    ASSERT_NE(hand, nullptr);
    for (const std::string& path : scripts) {
        Json::Value root;
        std::string error;
        ASSERT_TRUE(TeachJson::load(path, root, error)) << path << ": " << error;
        const Json::Value& steps = root["teach"];
        ASSERT_TRUE(steps.isArray() && !steps.empty()) << path;
        for (Json::ArrayIndex i = 0; i < steps.size(); ++i) {
            const Json::Value& s = steps[i];
            const std::string where = path + " step " + std::to_string(i);
            auto box = eng::Sprite::create("teacher/tsk_" + std::to_string(s["tiShiKuang_id"].asInt()) + ".png");
            ASSERT_NE(box, nullptr) << where;
            EXPECT_NE(eng::Sprite::create("teacher/xzs_" + std::to_string(s["xiaoZhuShou_id"].asInt()) + ".png"),
                      nullptr)
                << where;
            auto text = eng::Label::createWithTTF(s["txt"].asString(), "ui/fonts/msyh.ttf", 25);
            const eng::Size b = box->getContentSize();
            // Keeps 30 px free at the right edge: in a box 400 wide, text starting at 40 may be at
            // most 330 wide.
            EXPECT_LE(s["txt_x"].asFloat() + text->getContentSize().width, b.width - 30) << where;
            // A box's parchment face runs from 29 px above its bottom edge to 15 px below its top.
            EXPECT_GE(s["txt_y"].asFloat(), 29) << where;
            EXPECT_LE(s["txt_y"].asFloat() + text->getContentSize().height, b.height - 15) << where;
            const float cx = s["click_x"].asFloat(), cy = s["click_y"].asFloat();
            EXPECT_TRUE(cx >= 0 && cx <= 1280 && cy >= 0 && cy <= 800) << where;
            EXPECT_GT(s["radius_x"].asInt(), 0) << where;
            EXPECT_GT(s["radius_y"].asInt(), 0) << where;
            // -1 means the step shows no hand. Other numbers name a movement, so 2 needs "use2" in
            // the armature.
            if (s["donhua_id"].asInt() != -1) {
                EXPECT_NE(hand->findMovement("use" + std::to_string(s["donhua_id"].asInt())), nullptr) << where;
            }
            // Comparing the two conditions checks both directions: an earlier step with -1 would
            // end the lesson too soon, and a last step without it would not end it.
            EXPECT_EQ(s["in_next_type"].asInt() == -1, i + 1 == steps.size())
                << where << ": only the last step ends it";
        }
    }
}

} // namespace
