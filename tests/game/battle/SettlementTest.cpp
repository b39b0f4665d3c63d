/*
 * Checks how a won battle is written to the player row: the move of the frontier, the rewards, the
 * status code that reports the outcome, and the gold writes made in the background during a
 * battle. The settlement cases set the row by SQL, settle a win and read the columns back.
 * Progress and rewards stand or fall together, so a failed write has to leave both as they were.
 * Gold spent in battle goes through a writer whose pending values must land before the reward is
 * added.
 */
#include "engine/base/RefString.h"
#include "engine/ui/ListView.h"
#include "game/battle/GoldWriter.h"
#include "game/battle/WinLoseLayer.h"
#include "game/data/SqliteData.h"
#include "tests/game/battle/BattleFixture.h"

#include <sqlite3.h>

namespace {

using battle_testing::BattleTest;

class Settlement : public BattleTest {
protected:
    // Settles a win on an empty scene, with no battle behind it. The row has to be prepared first,
    // because the result depends on how the played level compares with the stored frontier.
    eng::RefPtr<WinLoseLayer> settle(int chapter, int level)
    {
        runScene(eng::Scene::create());
        auto win = WinLoseLayer::create();
        director().getRunningScene()->addChild(win);
        win->over(chapter, level);
        return win;
    }

    int listedRewards(WinLoseLayer& win) const
    {
        auto* list = dynamic_cast<eng::ListView*>(win.findDescendantByName("ListView_43"));
        // -1 keeps a missing list apart from an empty one.
        return list ? static_cast<int>(list->getItems().size()) : -1;
    }
};

TEST_F(Settlement, TheFrontierMovesOnByOneLevelAndFromTheFourteenthToTheNextChapter)
{
    const struct {
        int stored_chapter, stored_level, chapter, level;
        int new_chapter, new_level, status;
    } cases[] = {
        {1, 13, 1, 13, 1, 14, 5}, // first win, gold written
        {1, 14, 1, 14, 2, 1, 5},  // last level of a chapter
        {2, 5, 1, 3, 2, 5, 6},    // a replay credits again, progress stays
        {2, 1, 2, 1, 2, 2, 1},    // items only: nothing written
    };
    for (const auto& c : cases) {
        // The values a case depends on are reset, since the settlement before it has changed the
        // row.
        sql("update user set zhangjie=" + std::to_string(c.stored_chapter) +
            ", guanka=" + std::to_string(c.stored_level) + ", gold=0, havedSold='301,25'");
        auto win = settle(c.chapter, c.level);
        EXPECT_EQ(win->get_status(), c.status) << c.chapter << "-" << c.level;
        EXPECT_EQ(intColumn("zhangjie"), c.new_chapter) << c.chapter << "-" << c.level;
        EXPECT_EQ(intColumn("guanka"), c.new_level) << c.chapter << "-" << c.level;
    }
}

TEST_F(Settlement, NumericRewardsAddUpAndUnitRewardsAreAddedOnce)
{
    sql("update user set zhangjie=1, guanka=2, gold=0, rmb=0, stone=0");
    settle(1, 2); // 10 + 20 + 30 gold, 5 premium, 1 stone
    EXPECT_EQ(intColumn("gold"), 60);
    EXPECT_EQ(intColumn("rmb"), 5);
    EXPECT_EQ(intColumn("stone"), 1);

    // 1-3 grants unit 27. It is appended when not yet owned; in the second case it is owned, so
    // the text stays unchanged, leading comma included. The result lists it both times.
    const struct {
        const char* owned;
        const char* after;
    } cases[] = {{"301,25", "301,25,27"}, {",301,27,25", ",301,27,25"}};
    for (const auto& c : cases) {
        sql(std::string("update user set zhangjie=1, guanka=3, havedSold='") + c.owned + "'");
        auto win = settle(1, 3);
        EXPECT_EQ(column("havedSold"), c.after);
        EXPECT_EQ(win->get_status(), 5);
        EXPECT_EQ(listedRewards(*win), 2) << "a first win lists unit rewards";
    }
    sql("update user set zhangjie=2, guanka=5");
    auto replay = settle(1, 3);
    EXPECT_EQ(replay->get_status(), 6);
    EXPECT_EQ(listedRewards(*replay), 1) << "a replay hides unit rewards";
}

TEST_F(Settlement, AFailedRewardWriteIsReportedInTheStatus)
{
    sql("update user set zhangjie=1, guanka=2");
    // The trigger stops updates that set gold and no others, so it is the reward that fails and
    // not the frontier.
    sql("create trigger no_gold before update of gold on user begin select raise(abort, 'refused'); end");
    auto win = settle(1, 2);
    EXPECT_EQ(win->get_status(), 8);
    // Progress and rewards land together: the frontier stays where it was.
    EXPECT_EQ(intColumn("guanka"), 2);
    EXPECT_TRUE(logged("the settlement of 1-2 was not saved"));
}

TEST_F(Settlement, AWinInterruptedAtAnyWriteKeepsTheOldProgressWhole)
{
    // From 1-13 a win of 1-14 writes the frontier, the next chapter, its first level and every reward.
    const std::string before = "zhangjie=1, guanka=13, gold=100, rmb=0, stone=0, havedSold='301,25'";
    auto row = [this] {
        return column("zhangjie") + "-" + column("guanka") + " gold " + column("gold") + " rmb " + column("rmb") +
               " units " + column("havedSold");
    };
    // The fault is armed right before over and switched off right after it, so writes made while
    // the battle starts are not counted and the next reset of the row is not hit. With -1 nothing
    // fails.
    auto win = [this, &before](int fault_at) {
        sql("update user set " + before);
        FightScene* scene = startBattle(1, 14, {0});
        ASSERT_NE(scene, nullptr);
        SqliteData::inject_write_fault(fault_at);
        scene->over();
        SqliteData::inject_write_fault(-1);
    };
    sql("update user set " + before);
    const std::string old_row = row();
    win(-1);
    const std::string new_row = row();
    // The space belongs to the match: comparing just the first three characters would let 2-10
    // pass as well.
    ASSERT_EQ(new_row.substr(0, 4), "2-1 ");
    int interrupted = 0;
    // Moves the fault one write further each round. A row equal to the old one means that
    // everything was rolled back, one equal to the new one that the fault came too late; a mixture
    // of the two fails.
    for (int fault_at = 0; fault_at < 20; ++fault_at) {
        clearLog();
        win(fault_at);
        const std::string after = row();
        if (after == new_row) {
            break; // the fault fell after the last write
        }
        EXPECT_EQ(after, old_row) << "interrupted at write " << fault_at;
        EXPECT_TRUE(logged("SqliteTransaction: rolled back")) << fault_at;
        ++interrupted;
    }
    EXPECT_GE(interrupted, 4) << "the frontier, the chapter, its first level and the rewards";
}

TEST_F(Settlement, BeyondTheFourteenthLevelNothingMovesOn)
{
    // Stored and played level agree, so it is the limit of 14 that stops the move and not a
    // replay.
    sql("update user set zhangjie=1, guanka=15");
    auto win = settle(1, 15);
    EXPECT_TRUE(logged("chuli_4 error chuan client guanka >14"));
    EXPECT_EQ(win->get_status(), 0);
    EXPECT_EQ(intColumn("guanka"), 15);
}

TEST_F(Settlement, TheResultTextCarriesTimeStarsChapterAndLevel)
{
    sql("update user set zhangjie=1, guanka=7");
    runScene(eng::Scene::create());
    auto win = WinLoseLayer::create();
    director().getRunningScene()->addChild(win);
    auto text = eng::RefString::create("95,3,1,7");
    director().getNotificationCenter().postNotification("fs", text.get());
    EXPECT_EQ(win->get_fight_time(), 95);
    EXPECT_EQ(win->get_start_numes(), 3);
    EXPECT_EQ(intColumn("guanka"), 8);
    // Posted again, the result is not settled twice.
    director().getNotificationCenter().postNotification("fs", text.get());
    EXPECT_EQ(intColumn("guanka"), 8);
}

TEST_F(Settlement, EveryGoldWriteLandsInOrderAndTheWriterDrainsBeforeItGoes)
{
    {
        GoldWriter writer(dbPath());
        for (int gold = 1; gold <= 200; ++gold) {
            writer.post(gold);
        }
        writer.drain();
        EXPECT_EQ(writer.finished(), 200);
        EXPECT_EQ(intColumn("gold"), 200);
        for (int gold = 300; gold <= 400; ++gold) {
            writer.post(gold);
        }
    } // leaving the scope joins the writer after its last write
    EXPECT_EQ(intColumn("gold"), 400);
    EXPECT_FALSE(logged("FightScene::save_golds()"));
}

TEST_F(Settlement, GoldPostedWhileAWriteWaitsFoldsIntoTheNewestValue)
{
    sqlite3* holder = nullptr;
    ASSERT_EQ(SqliteData::open_db(dbPath(), &holder), SQLITE_OK);
    // An exclusive transaction on a second connection holds up the writer until the commit. The
    // commit has to come before drain, because no write can go through while the lock is held.
    ASSERT_EQ(sqlite3_exec(holder, "begin exclusive", nullptr, nullptr, nullptr), SQLITE_OK);
    GoldWriter writer(dbPath());
    for (int gold = 1; gold <= 200; ++gold) {
        writer.post(gold);
    }
    // While the row is locked at most the first value is on its way; the rest wait as one.
    sqlite3_exec(holder, "commit", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    writer.drain();
    // All 200 posts count as finished although at most two writes were made: one that may have
    // been under way, and one with the newest value, 200.
    EXPECT_EQ(writer.finished(), 200);
    EXPECT_EQ(intColumn("gold"), 200);
    EXPECT_LE(countLogged("is_ok"), 2);
}

TEST_F(Settlement, AGoldWriteThatFailsIsLoggedAndTheNextOnesStillLand)
{
    GoldWriter writer(dbPath());
    sql("create trigger no_gold before update of gold on user when new.gold = 13 begin select raise(abort, 'refused'); "
        "end");
    for (int gold : {12, 13, 14}) {
        writer.post(gold);
        writer.drain(); // one at a time, so 13 is not folded into 14
    }
    EXPECT_TRUE(logged("FightScene::save_golds() refused"));
    EXPECT_EQ(intColumn("gold"), 14);
}

TEST_F(Settlement, TheSettlementComesAfterEveryGoldWriteOfTheBattle)
{
    // A machine spends gold all battle long; the win's gold reward must not be overwritten by a late write.
    sql("update user set zhangjie=1, guanka=2, gold=10000");
    FightScene* scene = startBattle(1, 2, {0, 1});
    stepFrames(8);
    drag(battle_testing::cardPoint(0), {700, 300}, 6);
    drag(battle_testing::cardPoint(0), {700, 400}, 6);
    stepSeconds(4);
    drag(battle_testing::cardPoint(0), {700, 500}, 6);
    stepSeconds(3);
    drag(battle_testing::cardPoint(1), {400, 300}, 6);
    ASSERT_TRUE(stepUntil([scene] { return scene->get_is_win_lose(); }, 60));
    // Shows that gold was really spent, so the battle had writes that could come late. The reward
    // of 1-2 is 10 + 20 + 30 = 60; a late write would put the battle's own amount back and lose
    // it.
    EXPECT_LT(scene->get_player_golds(), 10000);
    EXPECT_EQ(intColumn("gold"), scene->get_player_golds() + 60);
}

} // namespace
