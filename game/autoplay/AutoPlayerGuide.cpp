// The scripted player and the tutorial: it reads the guide on screen as a
// player does (where the hand points, where a touch is taken) and touches there.
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/battle/FightScene.h"
#include "game/tutorial/LayerFlowMe.h"

namespace game {

namespace {

// Frames to read a step before touching, and between two tries of the same step.
constexpr int kReadingFrames = 40;
constexpr int kRetryFrames = 60;

// A guide showing a step, on screen: it and everything above it visible.
LayerFlowMe* visible_guide(eng::Node* node)
{
    if (!node || !node->isVisible()) {
        return nullptr;
    }
    if (auto* guide = dynamic_cast<LayerFlowMe*>(node); guide && guide->step_on_show()) {
        return guide;
    }
    for (const auto& child : node->getChildren()) {
        if (LayerFlowMe* found = visible_guide(child.get())) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

bool AutoPlayer::follow_guide()
{
    LayerFlowMe* guide = visible_guide(eng::Director::getInstance().getRunningScene());
    if (!guide) {
        guide_step = -1;
        return false;
    }
    eng::Scene* scene = eng::Director::getInstance().getRunningScene();
    auto* battle = scene && !scene->getChildren().empty()
                       ? dynamic_cast<FightScene*>(scene->getChildren().front().get())
                       : nullptr;
    if (battle && (step == Step::City || step == Step::Map)) {
        // The guide led from the city through the map into this battle.
        step = Step::Loadout;
        chapter = FightScene::zhangjie;
        level = FightScene::guanka;
    }
    const eng::Rect r = guide->get_the_rect();
    if (guide->get_teach_id() != guide_step || r != guide_rect) {
        guide_step = guide->get_teach_id();
        guide_rect = r;
        wait_frames = kReadingFrames;
        return true;
    }
    const eng::Vec2 at{r.midX(), r.midY()};
    wait_frames = kRetryFrames;
    if (battle && battle->get_clocks_running()) {
        const auto& cards = battle->get_player_sold_vector();
        for (size_t i = 0; i < cards.size(); ++i) {
            if (!cards[i]->get_touXiang_rect().containsPoint(at)) {
                continue;
            }
            // A card the guide points at goes onto a lane: a machine near the wall, the rest to the middle.
            const int id = cards[i]->get_soldid();
            if (id == 301) {
                drag({at.x, at.y}, {460, static_cast<float>(FightScene::change_line_line_to_pix(1) - 50)});
                ++machines;
            } else {
                drag({at.x, at.y}, {640, static_cast<float>(FightScene::change_line_line_to_pix(2) - 50)});
                push_lane = id > 400 ? 2 : push_lane;
            }
            return true;
        }
    }
    tap(at);
    return true;
}

} // namespace game
