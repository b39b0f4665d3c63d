// What the hero's skill does at its "hurt" frame, with no scene: the lanes of its
// pattern, the area around the hero, the side it is for, damage and healing.
#include "game/battle/model/HeroSkillCast.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using namespace HeroSkillCast;

// Skill 1 of hero 401: 200 wide, 100 damage to the enemy.
Skill skill(int h_type = 0)
{
    return {h_type, 200, 1, kDamage, 100};
}

// Defaults describe a living target on side 1 with full health of 200, level with a hero whose y
// is 450. Tests for the other side or the dead change those fields afterwards.
Target enemy(int unit, int lane, float x, float y = 450, int hp = 200)
{
    return {unit, 1, lane, x, y, hp, 200, false};
}

// Keeps the order of the hits, so comparing the result also checks that targets are reported in
// field order.
std::vector<int> hit_units(const Outcome& out)
{
    std::vector<int> units;
    for (const Hit& h : out.hits) {
        units.push_back(h.unit);
    }
    return units;
}

} // namespace

TEST(HeroSkillCast, TheSkillHitsTheLanesOfItsPattern)
{
    const struct {
        int pattern, lane;
        std::vector<int> hit;
    } cases[] = {
        {0, 2, {2}}, {1, 2, {2, 3}},    {1, 4, {4}},    {2, 3, {2, 3}},
        {2, 1, {1}}, {3, 2, {1, 2, 3}}, {3, 1, {1, 2}}, {4, 3, {1, 2, 3, 4}},
    };
    // One target per lane, numbered like its lane, so the list of units hit reads as a list of
    // lanes. At x 1050 all four are within the 100 either side of the hero at 1000, which leaves
    // the lane to decide.
    std::vector<Target> field;
    for (int lane = 1; lane <= 4; ++lane) {
        field.push_back(enemy(lane, lane, 1050));
    }
    // Pattern 0 takes the hero's own lane, 1 adds the next, 2 the one before, 3 both and 4 takes
    // all. Lanes outside 1 to 4 drop out: pattern 1 from lane 4 hits lane 4 alone.
    for (const auto& c : cases) {
        EXPECT_EQ(hit_units(hurt(skill(c.pattern), 1000, 450, c.lane, field)), c.hit)
            << "pattern " << c.pattern << " from lane " << c.lane;
    }
}

TEST(HeroSkillCast, TheSkillReachesHalfItsWidthEachWayAndOnlyTheSideItIsFor)
{
    const struct {
        float dx, dy;
        bool hit;
    } cases[] = {{-100, 0, true}, {100, 0, true},  {0, 0, true},    {-101, 0, false},
                 {101, 0, false}, {0, 430, false}, {30, -300, true}};
    std::vector<Target> field;
    std::vector<int> expected;
    // The unit number is the row's index, and the expected list is built from the same table, so
    // adding a row needs no renumbering. A width of 200 reaches 100 each way, edges included.
    for (const auto& c : cases) {
        const int unit = static_cast<int>(field.size());
        field.push_back(enemy(unit, 3, 1000 + c.dx, 450 + c.dy));
        if (c.hit) {
            expected.push_back(unit);
        }
    }
    // The ally and the fallen enemy both stand well within the area, so only their side and their
    // death can keep them out of the list.
    Target own = enemy(static_cast<int>(field.size()), 3, 1010);
    own.side = 0;
    field.push_back(own);
    Target fallen = enemy(static_cast<int>(field.size()), 3, 1000);
    fallen.dead = true;
    field.push_back(fallen);
    EXPECT_EQ(hit_units(hurt(skill(), 1000, 450, 3, field)), expected) << "spares its own side and the dead";
}

TEST(HeroSkillCast, DamageToExactlyNothingKillsAndHealingStopsAtFullHealth)
{
    const struct {
        const char* what;
        int hurttype, hp;
        Hit hit;
    } cases[] = {
        {"damage to nothing", kDamage, 100, {0, 0, 0, true}},
        {"damage leaving one", kDamage, 101, {0, 1, 0, false}},
        {"damage leaving half", kDamage, 150, {0, 50, 25, false}},
        {"damage past nothing", kDamage, 40, {0, -60, 0, true}},
        {"a heal", kHeal, 50, {0, 150, 75, false}},
        {"a heal up to the limit", kHeal, 150, {0, 200, 100, false}},
    };
    // A hit holds the unit, its new health, the percentage left and whether it died. From 150, 100
    // damage leaves 50 of 200, or 25 percent. Health may go below zero, 40 to -60, while the
    // percentage stops at 0; healing 150 by 100 stops at 200.
    for (const auto& c : cases) {
        Skill s = skill();
        s.hurttype = c.hurttype;
        const std::vector<Target> field{enemy(0, 2, 1000, 450, c.hp)};
        const Outcome out = hurt(s, 1000, 450, 2, field);
        // Has to stop the test on failure, because the next line reads the first hit.
        ASSERT_EQ(out.hits.size(), 1U) << c.what;
        EXPECT_EQ(out.hits[0], c.hit) << c.what;
        EXPECT_FALSE(out.readies_cards) << c.what;
    }
}

TEST(HeroSkillCast, AWarCryReadiesTheCardsAndHurtsNobody)
{
    Skill s = skill();
    s.hurttype = kReadyCards;
    // This enemy stands where a damaging skill would hit it, so the empty list comes from the
    // skill's kind and not from the distance.
    const std::vector<Target> field{enemy(0, 2, 1000)};
    const Outcome out = hurt(s, 1000, 450, 2, field);
    EXPECT_TRUE(out.readies_cards);
    EXPECT_TRUE(out.hits.empty());
    s.hurttype = 2;
    EXPECT_TRUE(hurt(s, 1000, 450, 2, field).hits.empty()) << "an unknown kind does nothing";
}
