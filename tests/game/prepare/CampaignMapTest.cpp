/*
 * Plays the campaign map from outside: progress is written to the player's row, the city scene is
 * run, and nodes are found by name and tapped. Progress is a chapter (zhangjie) and a level
 * (guanka), which the map turns into one running count of 14 levels to a chapter. Seven chapters
 * make 98 levels, and a count of 99 stands for a finished campaign. Level buttons have numbers of
 * their own that skip four between chapters, so tests must not take a button number for a level
 * count.
 */
#include "engine/ui/Button.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Text.h"
#include "game/app/MainCityScreen.h"
#include "game/battle/FightScene.h"
#include "game/prepare/LockedLevelHint.h"
#include "game/prepare/XuanGuanLayer.h"
#include "tests/game/battle/BattleFixture.h"

namespace {

class CampaignMap : public battle_testing::BattleTest {
protected:
    // Progress has to be in the database before the scene is created, because the map takes its
    // state from there. The result is null when the map did not open, so callers check it first.
    XuanGuanLayer* open(int chapter, int level)
    {
        sql("update user set zhangjie=" + std::to_string(chapter) + ", guanka=" + std::to_string(level));
        runScene(MainCityScreen::createSceneMain(1));
        // The map layer is reached as the parent of its named ui node; the lookup is tested first
        // so that a missing node gives null instead of a crash.
        return dynamic_cast<XuanGuanLayer*>(findNode("xuan_guan_ui") ? findNode("xuan_guan_ui")->getParent() : nullptr);
    }

    // A button that cannot be found counts as not enabled.
    bool enabled(int k) const
    {
        auto* b = dynamic_cast<eng::Button*>(findNode("btn_" + std::to_string(k)));
        return b && b->isEnabled();
    }
};

TEST_F(CampaignMap, LevelsUpToTheFrontierArePlayableAndTheMapOpensOnItsChapter)
{
    // For 2-3 the count is 14 + 3 = 17 and the page index 1, as pages count from 0. Its button is
    // 18 + 3 = 21, so 22 is still locked, as are 32 and 37, the end of chapter 2 and the start of
    // chapter 3. At 8-1 the count is 7 * 14 + 1 = 99, and the page stays at 6, the last there is.
    const struct {
        int chapter, level, reached, page;
        std::vector<int> on, off;
    } cases[] = {
        {1, 1, 1, 0, {1}, {2, 14, 19}}, {2, 3, 17, 1, {1, 14, 19, 20, 21}, {22, 32, 37}}, {1, 14, 14, 0, {1, 14}, {19}},
        {7, 14, 98, 6, {1, 122}, {}},   {8, 1, 99, 6, {1, 14, 19, 109, 122}, {}}, // 7-14 won: the campaign is complete
    };
    for (const auto& c : cases) {
        XuanGuanLayer* map = open(c.chapter, c.level);
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->get_reached_count(), c.reached);
        EXPECT_EQ(map->get_page_view()->getCurrentPageIndex(), c.page);
        EXPECT_EQ(map->getLocalZOrder(), 3);
        for (int k : c.on) {
            EXPECT_TRUE(enabled(k)) << "btn_" << k;
        }
        for (int k : c.off) {
            EXPECT_FALSE(enabled(k)) << "btn_" << k;
        }
        EXPECT_TRUE(logged("xuanguanlayer player_id:1"));
        auto* complete = dynamic_cast<eng::Text*>(findNode("campaign_complete"));
        // At 7-14 the count is 98 and that level is still to be won, so the message must wait for
        // 99.
        EXPECT_EQ(complete != nullptr, c.reached == 99) << c.chapter << "-" << c.level;
        if (complete) {
            EXPECT_EQ(complete->getString(), "Campaign complete: all 98 levels won");
            EXPECT_EQ(map->create_djz_string(map->get_page_view()->getCurrentPageIndex()), map->create_djz_string(6));
        }
    }
}

TEST_F(CampaignMap, LevelButtonsShowTheirSoldierMirroredExceptTheChaptersLast)
{
    XuanGuanLayer* map = open(1, 1);
    ASSERT_NE(map, nullptr);
    auto* first = dynamic_cast<eng::Button*>(findNode("btn_1"));
    auto* last = dynamic_cast<eng::Button*>(findNode("btn_14"));
    // A horizontal scale of -1 mirrors the picture without changing its size.
    EXPECT_FLOAT_EQ(first->getScaleX(), -1);
    EXPECT_FLOAT_EQ(last->getScaleX(), 1);
    const struct {
        int code, picture;
    } codes[] = {{0, 10}, {4, 14}, {5, 20}, {12, 32}, {19, 44}};
    // The rows follow (code / 5 + 1) * 10 + code % 5 in whole numbers: code 12 gives 3 * 10 + 2 =
    // 32, and code 19 gives 4 * 10 + 4 = 44.
    for (const auto& c : codes) {
        EXPECT_EQ(XuanGuanLayer::soldier_picture(c.code), c.picture);
    }
    // Levels count from 0 here and buttons from 1, with four numbers left out after each 14
    // levels. Level 14 becomes 14 + 1 + 4 = 19, and level 30, in the third chapter, 30 + 1 + 8 =
    // 39.
    EXPECT_EQ(XuanGuanLayer::button_of_level(0), 1);
    EXPECT_EQ(XuanGuanLayer::button_of_level(13), 14);
    EXPECT_EQ(XuanGuanLayer::button_of_level(14), 19);
    EXPECT_EQ(XuanGuanLayer::button_of_level(30), 39);
}

TEST_F(CampaignMap, ChapterTitlesSpellTheChapterNumber)
{
    XuanGuanLayer* map = open(1, 1);
    ASSERT_NE(map, nullptr);
    const struct {
        int page;
        const char* title;
    } cases[] = {{0, "Chapter I"},    {3, "Chapter IV"},   {9, "Chapter X"},    {10, "Chapter XI"},
                 {13, "Chapter XIV"}, {18, "Chapter XIX"}, {19, "Chapter IIX"}, {22, "Chapter IIXIII"}};
    for (const auto& c : cases) {
        EXPECT_EQ(map->create_djz_string(c.page), c.title);
    }
    // The title is drawn in the chapter font, one picture per glyph of "Chapter I".
    eng::Node* title = findNode("djz_title");
    ASSERT_NE(title, nullptr);
    // Nine children for nine characters: the space between the words has a node too.
    EXPECT_EQ(title->getChildrenCount(), 9u);
    EXPECT_GT(title->getContentSize().width, 0);

    // Every chapter of the map has a name under its number, every letter of it in the chapter font
    // (a missing glyph is dropped), and both lines fit the banner's plate.
    const int pages = static_cast<int>(map->get_page_view()->getPages().size());
    ASSERT_EQ(pages, 7);
    for (int page = 0; page < pages; ++page) {
        map->show_page(page, 0);
        const std::string name = map->chapter_title(page);
        EXPECT_FALSE(name.empty()) << "chapter " << page + 1 << " has no name";
        // Looked up after show_page for each page, so the check sees the labels that belong to the
        // page now shown.
        eng::Node* line = findNode("djz_name");
        ASSERT_NE(line, nullptr) << page;
        EXPECT_EQ(line->getChildrenCount(), name.size()) << name;
        float height = 0;
        for (const char* label : {"djz_title", "djz_name"}) {
            eng::Node* node = findNode(label);
            ASSERT_NE(node, nullptr);
            // getContentSize leaves out the node's own scale, so the drawn size is the product of
            // both.
            EXPECT_LE(node->getContentSize().width * node->getScale(), 320.0f) << name << " " << label;
            height += node->getContentSize().height * node->getScale();
        }
        EXPECT_LE(height, 52.0f) << name;
    }
    EXPECT_EQ(map->chapter_title(20), "") << "past the names' range txt.json holds other texts";
}

TEST_F(CampaignMap, TouchingAPlayableLevelStartsItsBattleWithTheLoadout)
{
    XuanGuanLayer* map = open(2, 6);
    ASSERT_NE(map, nullptr);
    // Button 23 is level 2-5, one before the frontier 2-6. The values below therefore show that
    // the tapped level is started and not the furthest one.
    ASSERT_TRUE(tapNode("btn_23"));
    stepFrames(2);
    EXPECT_EQ(FightScene::zhangjie, 2);
    EXPECT_EQ(FightScene::guanka, 5);
    EXPECT_EQ(FightScene::guanka_path, "guanka/levelSold2-5.json");
    EXPECT_NE(battle(), nullptr);
    FightPeiZhiLayer* peizhi = findLoadout();
    ASSERT_NE(peizhi, nullptr);
    EXPECT_EQ(peizhi->get_unit_list().size(), 2u) << "the loadout got the player record";
}

TEST_F(CampaignMap, ALockedLevelDoesNotReactAndCloseTakesTheMapAway)
{
    XuanGuanLayer* map = open(1, 2);
    ASSERT_NE(map, nullptr);
    tapNode("btn_5");
    stepFrames(2);
    EXPECT_EQ(battle(), nullptr);
    ASSERT_TRUE(tapNode("btn_close"));
    EXPECT_EQ(findNode("xuan_guan_ui"), nullptr);
    EXPECT_EQ(findNode("XuanGuan_z_zhao"), nullptr);
}

TEST_F(CampaignMap, TheCitysBattleButtonOpensTheMap)
{
    // With 0 the city opens without the map, where open() passes 1 to get it at once.
    runScene(MainCityScreen::createSceneMain(0));
    EXPECT_EQ(findNode("xuan_guan_ui"), nullptr);
    ASSERT_TRUE(tapNode("btn_chuzheng"));
    EXPECT_NE(findNode("xuan_guan_ui"), nullptr);
}

} // namespace

namespace {

class LockedLevels : public battle_testing::BattleTest {};

TEST_F(LockedLevels, ATapOnALockedLevelSaysWhatToWinFirst)
{
    sql("update user set zhangjie=1, guanka=3");
    runScene(MainCityScreen::createSceneMain(1));
    auto* map = dynamic_cast<XuanGuanLayer*>(findNode("xuan_guan_ui")->getParent());
    ASSERT_NE(map, nullptr);
    // Captures the variable map by reference because the test later points it at a new map; a copy
    // would go on searching the old one. The first label among the map's direct children is taken
    // as the hint, and an empty string means there is none.
    auto hint_shown = [&map]() -> std::string {
        for (const auto& child : map->getChildren()) {
            if (auto* label = dynamic_cast<eng::Label*>(child.get())) {
                return label->getString();
            }
        }
        return "";
    };
    ASSERT_TRUE(tapNode("btn_3")); // open: the battle begins, no hint
    EXPECT_NE(dynamic_cast<FightScene*>(director().getRunningScene()->getChildren().front().get()), nullptr);

    // The battle has replaced the city scene, so the map is opened anew and its pointer fetched
    // again before the next tap.
    runScene(MainCityScreen::createSceneMain(1));
    map = dynamic_cast<XuanGuanLayer*>(findNode("xuan_guan_ui")->getParent());
    ASSERT_TRUE(tapNode("btn_5"));
    // The hint names the frontier 1-3, not 1-4, the level just before the one tapped.
    EXPECT_EQ(hint_shown(), "Win level 1-3 first to open this level.");
    EXPECT_NE(findNode("xuan_guan_ui"), nullptr); // still on the map

    // The tables of the hint itself: the frontier's level, or the chapter before a locked chapter.
    EXPECT_EQ(LockedLevelHint::hint_for(1, 3, 3), "");
    EXPECT_EQ(LockedLevelHint::hint_for(1, 9, 3), "Win level 1-3 first to open this level.");
    // A count of 14 means 1-14 is still to be won, so the whole of chapter 2 is closed and the
    // hint speaks of the chapter.
    EXPECT_EQ(LockedLevelHint::hint_for(2, 1, 14), "Finish chapter 1 first to open this chapter.");
    // A count of 17 is level 2-3, yet the hint names chapter 3, the one before the chapter asked
    // for, not the one being played.
    EXPECT_EQ(LockedLevelHint::hint_for(4, 2, 17), "Finish chapter 3 first to open this chapter.");
    // Same count, but within the open chapter: 17 - 14 = 3 gives level 2-3.
    EXPECT_EQ(LockedLevelHint::hint_for(2, 5, 17), "Win level 2-3 first to open this level.");
}

} // namespace
