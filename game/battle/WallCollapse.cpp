/*
 * Plays the fall of a city wall on the battle field. The wall's unit is looked up among the
 * fighting units to get its front picture, the scroll view is turned to that end, and the pictures
 * sharing the front one's position then run the same shake and fall.
 */
#include "game/battle/WallCollapse.h"

#include "engine/core/actions/FadeTo.h"
#include "engine/core/actions/MoveBy.h"
#include "engine/core/actions/Sequence.h"
#include "engine/core/actions/Spawn.h"
#include "engine/core/actions/TintTo.h"
#include "engine/scene/Sprite.h"
#include "game/battle/FightScene.h"
#include "game/widgets/MusicManger.h"

void WallCollapse::play(FightScene& battle, int side)
{
    eng::ScrollView* field = battle.get_maplayer_1();
    eng::Sprite* front = nullptr;
    for (const auto& unit : battle.get_fight_sold_vector()) {
        if (unit->get_sold_type() == 3 && unit->get_type() == side) {
            front = unit->get_fight_wall();
        }
    }
    // Without a field or a wall picture neither the animation nor the sound starts.
    if (!field || !front) {
        return;
    }
    field->stopScrolling();
    field->jumpToPercentHorizontal(side == 0 ? 0.0f : 100.0f);
    // Both pictures of the wall stand at the same place: the one before the units and the one behind.
    const eng::Vec2 at = front->getPosition();
    eng::Node* inner = front->getParent();
    if (!inner) {
        return;
    }
    for (const auto& child : inner->getChildren()) {
        auto* picture = dynamic_cast<eng::Sprite*>(child.get());
        // The comparison is exact, so a picture set even slightly off stays standing.
        if (!picture || picture->getPosition() != at) {
            continue;
        }
        // The moves add up to 0, so the wall sinks from its own place, and they last 0.4 s, which
        // leaves 1.2 of the 1.6 s for the fall.
        auto shake = eng::Sequence::create(eng::MoveBy::create(0.05f, {8, 0}), eng::MoveBy::create(0.1f, {-16, 0}),
                                           eng::MoveBy::create(0.1f, {16, 0}), eng::MoveBy::create(0.1f, {-16, 0}),
                                           eng::MoveBy::create(0.05f, {8, 0}));
        auto fall = eng::Spawn::create(eng::MoveBy::create(kSeconds - 0.4f, {0, -260}),
                                       eng::FadeTo::create(kSeconds - 0.4f, 110),
                                       eng::TintTo::create(kSeconds - 0.4f, {120, 108, 96}));
        picture->runAction(eng::Sequence::create(shake, fall));
    }
    MusicManger::getinstance()->playMusic(1, "music/wall_fall.mp3");
}
