// The tutorial in battle: the guide the battle holds, advanced by what the
// player does on the field, and the troops it holds back.
#include "game/battle/FightScene.h"

void FightScene::advance_guide()
{
    if (flow_me_layer && flow_me_layer->get_teach_id() != -1) {
        flow_me_layer->check_chufa_create_layer(flow_me_layer->get_teach_id());
    }
    // A closed guide is never called again; one on its final step stays on screen for the touch that ends it.
    if (flow_me_layer && (flow_me_layer->get_teach_id() == -1 || flow_me_layer->get_next_type() == -1)) {
        flow_me_layer = nullptr;
    }
}

bool FightScene::guide_holds_troops() const
{
    return flow_me_layer && flow_me_layer->get_teach_id() != -1 && flow_me_layer->get_chubing() != 0;
}

bool FightScene::guide_holds_field() const
{
    const FlowMe* step = flow_me_layer ? flow_me_layer->step_on_show() : nullptr;
    return step && step->get_is_paser_game() == 1;
}

void FightScene::close_guide()
{
    flow_me_layer = nullptr;
    if (!ui1_layer) {
        return;
    }
    // Also a guide the battle has already let go of: its rectangle would swallow the touches the result waits for.
    std::vector<eng::RefPtr<LayerFlowMe>> guides;
    for (const auto& child : ui1_layer->getChildren()) {
        if (auto* guide = dynamic_cast<LayerFlowMe*>(child.get()); guide && guide->get_teach_id() != -1) {
            guides.emplace_back(guide);
        }
    }
    for (const auto& guide : guides) {
        guide->close_ui();
    }
}
