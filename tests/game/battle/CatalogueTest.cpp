/*
 * Checks that units, skills and rewards loaded by number come out with the right values and
 * picture paths, and that lane and wave-text helpers convert correctly. A unit is created from a
 * kind and a level and is filled by create_sold with its number; the getters are read after that.
 * Skills and rewards follow the same two steps through create_bdSkill and create_Bounce. Two tests
 * first write their own JSON into the writable directory, so the write has to come before the
 * load. The last two tests call static functions and need no battle fixture.
 */
#include "game/battle/Bounce.h"
#include "game/battle/FightScene.h"
#include "game/battle/GuanKaSoldGo.h"
#include "game/units/BdSkill.h"
#include "game/units/HeroSkill.h"
#include "game/units/Sold.h"
#include "tests/game/battle/BattleFixture.h"

#include <fstream>

namespace {

using battle_testing::BattleTest;

// Number pairs 20 apart share a look: kind 1 number 13 uses sold33 and kind 0 number 33 uses
// sold133, so the kind 0 picture number is 100 higher. The same holds for 0 and 20, and for 19 and
// 39.
TEST_F(BattleTest, SoldierPicturesProjectilesAndHitEffectsFollowTheUnitNumber)
{
    const struct {
        int kind, id;
        const char* armature;
        const char* arrow; // "" when the unit has no projectile
        const char* hit;
    } cases[] = {
        {0, 20, "sold110", "", "daji1"},
        {1, 0, "sold10", "", "daji1"},
        {1, 1, "sold11", "png/arrow11.png", "daji2"},
        {0, 28, "sold123", "png/arrow23.png", "daji9"},
        {1, 13, "sold33", "", "daji1"},
        {0, 33, "sold133", "", "daji1"},
        {1, 19, "sold44", "", "daji14"},
        {0, 39, "sold144", "", "daji14"},
        {1, 17, "sold42", "", "daji1"},
        {0, 38, "sold143", "", "daji2"},
        {0, 25, "sold120", "", "daji6"},
    };
    for (const auto& c : cases) {
        auto sold = Sold::create(c.kind, 1);
        sold->create_sold(c.id);
        EXPECT_EQ(sold->get_sold_armature_name(), c.armature) << c.id;
        EXPECT_EQ(sold->get_sold_armature(), std::string("action/") + c.armature + ".ExportJson") << c.id;
        EXPECT_EQ(sold->get_sold_tool_path(), c.arrow) << c.id;
        EXPECT_EQ(sold->get_actTx_name(), c.hit) << c.id;
        // Dropping the four letters of "sold" leaves the picture number: "sold110" gives "110",
        // hence png/sold110.png, png/SoldOpt110.png and music/110-1.mp3.
        const std::string n = std::string(c.armature).substr(4);
        EXPECT_EQ(sold->get_sold_touXiang(), "png/sold" + n + ".png");
        EXPECT_EQ(sold->get_sold_tuoFang(), "png/SoldOpt" + n + ".png");
        EXPECT_EQ(sold->get_act_music_path(), "music/" + n + "-1.mp3");
    }
}

TEST_F(BattleTest, SoldierStatisticsComeFromTheirEntryAndPassiveSkillsFromTheirList)
{
    auto sold = Sold::create(0, 1);
    sold->create_sold(27);
    EXPECT_EQ(sold->get_hp(), 200);
    EXPECT_EQ(sold->get_hp_limit(), 200);
    EXPECT_FLOAT_EQ(sold->get_act_jiange(), 1.0f);
    EXPECT_EQ(sold->get_name(), "soldier 27");
    // A fatal check, because the next two lines index the list and would read past its end if a
    // skill were missing.
    ASSERT_EQ(sold->get_bd_Skill().size(), 2u);
    EXPECT_EQ(sold->get_bd_Skill()[0]->get_position(), 2);
    EXPECT_EQ(sold->get_bd_Skill()[1]->get_position(), 4);

    auto skill = BdSkill::create(2, 1);
    skill->create_bdSkill();
    ASSERT_EQ(skill->get_bd_effect().size(), 2u);
    EXPECT_EQ(skill->get_bd_effect()[0]->get_effect_id(), 2);
    EXPECT_EQ(skill->get_bd_effect()[1]->get_effect_id(), 4);
    EXPECT_EQ(skill->get_bd_skill_gotype(), (eng::ValueVector{eng::Value(2.0), eng::Value(7.0)}));
    EXPECT_FLOAT_EQ(skill->get_bd_effect()[0]->get_bd_skill_param_two(), 4) << "entry 0 of the per-level list";

    // Number 40 is out of range for this kind. Loading it logs a message and leaves health at 0
    // instead of stopping the program.
    auto over = Sold::create(1, 1);
    over->create_sold(40);
    EXPECT_TRUE(logged(" sold_id chao chu le"));
    EXPECT_EQ(over->get_hp(), 0);
}

TEST_F(BattleTest, BuildingsReadTheirOwnKeys)
{
    const struct {
        int id;
        const char* armature;
        int act, range, gold, provisions;
        const char* arrow;
    } cases[] = {
        {301, "BuildH1", 0, 0, 30, 80, ""},
        {302, "BuildH7", 40, 400, 0, 0, "png/arrow24.png"},
        {303, "BuildH8", 0, 0, 0, 0, ""},
        {304, "BuildH9", 30, 350, 0, 0, "png/arrow24.png"},
    };
    for (const auto& c : cases) {
        // Kind 5 selects the buildings. The rows mix one that yields gold and provisions, two that
        // shoot and one that does neither, so a value read from the wrong key shows up as a
        // non-zero field.
        auto b = Sold::create(5, 1);
        b->create_sold(c.id);
        EXPECT_EQ(b->get_sold_armature_name(), c.armature);
        EXPECT_EQ(b->get_act(), c.act) << c.id;
        EXPECT_EQ(b->get_range(), c.range) << c.id;
        EXPECT_EQ(b->get_kouchu_golds_pre(), c.gold) << c.id;
        EXPECT_EQ(b->get_chanchu_liangcao_pre(), c.provisions) << c.id;
        EXPECT_EQ(b->get_sold_tool_path(), c.arrow) << c.id;
        EXPECT_EQ(b->get_speed(), 0);
    }
}

TEST_F(BattleTest, HeroesGetTheirPicturesAndTheSkillOfTheirLevel)
{
    // The second argument is the level, so the skill values below are those of level two. Hero 403
    // takes picture 3 and skill 3.
    auto hero = Sold::create(2, 2);
    hero->create_sold(403);
    EXPECT_EQ(hero->get_sold_armature_name(), "hero3");
    EXPECT_EQ(hero->get_hero_deadImage(), "png/hero3-4.png");
    EXPECT_EQ(hero->get_hp(), 1200);
    ASSERT_NE(hero->get_heroSkill(), nullptr);
    const HeroSkill& skill = *hero->get_heroSkill();
    EXPECT_EQ(skill.get_id(), 3);
    EXPECT_EQ(skill.get_h_type(), 4);
    EXPECT_EQ(skill.get_hurt(), 250);
    EXPECT_EQ(skill.get_cd(), 8);
    EXPECT_EQ(skill.get_describe(), "level two");
    EXPECT_EQ(skill.get_effects().size(), 2u);
    EXPECT_EQ(skill.get_skill_tubiao_name(), "hskill/hskillButton3.png");

    // A damaged changed copy gives way to the shipped file.
    std::ofstream(writableDir() + "Hero.json") << "{ broken";
    // The stream above was a temporary and closed at the end of its statement, so the broken text
    // is already on disk when this hero loads.
    auto repaired = Sold::create(2, 1);
    repaired->create_sold(402);
    EXPECT_EQ(repaired->get_sold_touXiang(), "png/hero2.png");
    EXPECT_NE(repaired->get_heroSkill(), nullptr);
}

TEST_F(BattleTest, CityWallsTakeTheirHealthFromTheCityFiles)
{
    // Walls are kind 3. Number 202 covers a wall that ends up with 0 health; the limit has to
    // follow the health there too.
    const struct {
        int id, hp;
    } cases[] = {{200, 1000}, {201, 400}, {202, 0}};
    for (const auto& c : cases) {
        auto wall = Sold::create(3, 1);
        wall->create_sold(c.id);
        EXPECT_EQ(wall->get_hp(), c.hp);
        EXPECT_EQ(wall->get_hp_limit(), c.hp);
    }
}

TEST_F(BattleTest, RewardsKeepTheirOrderSkipMinusOneAndNameTheirPictures)
{
    // An output stream does not create missing folders, so the folder must exist before the file
    // is opened.
    eng::FileUtils::createDirectory(writableDir() + "guanka");
    std::ofstream(writableDir() + "guanka/bounce9-9.json")
        << R"({"type": "0,5,4,2,1", "id": "0,33,7,0,0", "num": "10,1,2,-1,5"})";
    auto bounce = Bounce::create(9, 9);
    bounce->create_Bounce();
    const auto rewards = bounce->get_reward_vector();
    // The three lists are read column by column. The fourth column (type 2, number -1) is dropped,
    // so five columns give four rewards and the fifth column moves up to index 3.
    ASSERT_EQ(rewards.size(), 4u);
    EXPECT_EQ(rewards[0].picture, "item/res0.png");
    EXPECT_EQ(rewards[1].picture, "png/SoldOpt133.png");
    EXPECT_EQ(rewards[2].picture, "item/img_3.png");
    EXPECT_EQ(rewards[3].type, 1);
    EXPECT_EQ(rewards[3].num, 5);
}

TEST(BattleRules, LaneGeometry)
{
    // Lanes 1 to 4 lie at 150 + 100 * lane, so lane 2 is at 350. Other numbers share the fallback
    // 700.
    const struct {
        int line, pix;
    } cases[] = {{1, 250}, {2, 350}, {3, 450}, {4, 550}, {0, 700}, {5, 700}, {100, 700}};
    for (const auto& c : cases) {
        EXPECT_EQ(FightScene::change_line_line_to_pix(c.line), c.pix) << c.line;
    }
    // The way back needs an exact match: 300 lies between two lanes and gives 5. Lane 0 therefore
    // does not survive a round trip, as it becomes 700 and then 5.
    const struct {
        int pix, line;
    } back[] = {{250, 1}, {350, 2}, {450, 3}, {550, 4}, {300, 5}, {700, 5}};
    for (const auto& c : back) {
        EXPECT_EQ(FightScene::change_line_pix_to_line(c.pix), c.line) << c.pix;
    }
}

TEST(BattleRules, WaveTextsSplitAtEveryComma)
{
    // An empty piece counts as 0, so the number of values is the number of commas plus one, and an
    // empty text still yields one value.
    const struct {
        const char* text;
        std::vector<int> values;
    } cases[] = {{"3,1", {3, 1}}, {"", {0}}, {"2,,5", {2, 0, 5}}, {"101,101,102", {101, 101, 102}}};
    for (const auto& c : cases) {
        std::vector<int> got;
        for (const auto& v : GuanKaSoldGo::split_ints(c.text)) {
            got.push_back(v.asInt());
        }
        EXPECT_EQ(got, c.values) << c.text;
    }
}

} // namespace
