// Deployment: the deploy cards, dragging them onto the lanes, placing player
// units and the card cooldowns.
#include "engine/animdata/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventListener.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "game/battle/FightScene.h"

namespace {

// The release band of a touch y: its lane's y, or 0 when it lies in none.
int release_band_top(float y)
{
    // Both ends of each band are exclusive and 0 doubles as the "no lane" answer that callers test
    // for. A touch at y 300 fails the first test, passes the second and yields 350.
    if (y > 100 && y < 250) {
        return 250;
    }
    if (y > 250 && y < 350) {
        return 350;
    }
    if (y > 350 && y < 450) {
        return 450;
    }
    if (y > 450 && y < 550) {
        return 550;
    }
    return 0;
}

// While dragging, the lowest band starts above 150 instead of 100, so y 120 gives 0 here but 250
// from release_band_top. From 250 upwards both functions agree.
int drag_band_top(float y)
{
    return y > 150 && y < 250 ? 250 : y <= 150 ? 0 : release_band_top(y);
}

// A widget's box with its origin in screen coordinates.
eng::Rect screen_rect(const eng::Widget& widget)
{
    // The bounding box is expressed in the parent's space, while touches arrive in screen
    // coordinates. Only the origin is converted; the size is kept as it is, and a widget without a
    // parent is returned unchanged.
    eng::Rect box = widget.getBoundingBox();
    if (eng::Node* parent = widget.getParent()) {
        box.origin = parent->convertToWorldSpace(box.origin);
    }
    return box;
}

} // namespace

// Builds one card per entry of playerSold, in the same order, so a card's index also selects its
// HUD widgets, its entry in start_skill_level and its cooldown. Any from_file other than 1 uses
// the playerSold that is already loaded. Cards are appended, so player_sold_vector is not cleared
// here.
void FightScene::initSold(int from_file)
{
    if (from_file == 1) {
        readPlayerSoldJson();
    }
    for (size_t i = 0; i < playerSold.size(); ++i) {
        const int id = playerSold[i].asInt();
        eng::RefPtr<XSold> card;
        if (id <= 400) {
            // Ids 301 to 399 get type 5, which the drag code treats as a building; the other ids
            // up to 400 get type 0.
            card = XSold::create(id >= 301 && id <= 399 ? 5 : 0, 1);
            card->create_sold(id);
            // Portrait names are offset by five and cost names by one, so card 0 uses img_TouF5
            // and Num_TF1.
            if (auto* portrait = hud<eng::ImageView>("img_TouF" + std::to_string(i + 5))) {
                // The portrait itself takes no touches: the deploy listener does its own hit test
                // against the rectangle stored below. That rectangle is measured once, so it does
                // not follow the widget if it moves later.
                portrait->setTouchEnabled(false);
                portrait->loadTexture(card->get_sold_touXiang());
                card->set_touXiang_rect(screen_rect(*portrait));
            }
            if (auto* cost = hud<eng::Widget>("Num_TF" + std::to_string(i + 1))) {
                set_hud_text(cost->getName(), std::to_string(card->get_cost()));
                cost->setVisible(true);
            }
        } else {
            // The level list may be shorter than the loadout; a missing entry means level 1.
            // CreateSoldMove uses the same fallback, so card and placed unit agree on the level.
            const int level = i < start_skill_level.size() ? start_skill_level[i].asInt() : 1;
            card = XSold::create(2, level);
            card->create_sold(id);
            if (auto* portrait = hud<eng::ImageView>("img_yingxiong1")) {
                portrait->setVisible(true);
                portrait->setTouchEnabled(false);
                portrait->loadTexture(card->get_sold_touXiang());
                card->set_touXiang_rect(screen_rect(*portrait));
            }
            if (auto* skill = hud<eng::Button>("Button_here_skill")) {
                skill->setVisible(true);
                skill->setTouchEnabled(true);
                if (HeroSkill* record = card->get_heroSkill()) {
                    // One icon serves all three button looks, so the picture does not change when
                    // the button is pressed or disabled.
                    const std::string icon = record->get_skill_tubiao_name();
                    skill->loadTextureNormal(icon);
                    skill->loadTexturePressed(icon);
                    skill->loadTextureDisabled(icon);
                    // State 0 asks cd_jishiqi to start the skill's cooldown on its next call.
                    record->set_hero_skill_state(0);
                }
                card->set_hero_skill_rect(screen_rect(*skill));
                skill->addTouchEventListener([this](eng::Ref* sender, eng::Widget::TouchEventType type) {
                    litener_hero_skill_button(sender, type);
                });
            }
        }
        // An unknown id is only logged. Its card is still appended, because skipping it would
        // shift the indexes of the cards after it.
        if (!known_card(*card)) {
            eng::log("FightScene: unknown unit id %d in the loadout; its card cannot be deployed", id);
        }
        // Deploy state 0 means a cooldown is due, 1 means cd_jishiqi has taken it up, and 2 means
        // the card can be dragged out. cd_jishiqi moves 0 to 1 and advance_cooldowns moves 1 to 2.
        card->set_toufang_state(0);
        player_sold_vector.push_back(card);
    }
    colour_card_costs();
}

// Accepts ids 20 to 39, 301 to 399 and anything above 400, provided the unit has health. Id 400 is
// therefore refused. Both the touch handler and CreateSoldMove rely on this check.
bool FightScene::known_card(const XSold& card)
{
    const int id = card.get_soldid();
    const bool in_range = (id >= 20 && id <= 39) || (id >= 301 && id <= 399) || id > 400;
    // The catalogue has no entry for an id whose unit has no health.
    return in_range && card.get_hp_limit() > 0;
}

// Adds four hidden hint sprites to the map layer, then registers one touch listener on the node.
// Began picks a card and creates the dragged picture, moved snaps it to a lane and updates the
// hints, and ended places the unit. They share added_sold_body, which is 1 during a drag, and
// player_sold_vector_i, the chosen card's index.
void FightScene::Sold_TouFang_Listener(eng::Node* node)
{
    const eng::Size visible = eng::Director::getInstance().getVisibleSize();
    // Scales the lift from a screen height of 800 and drops the fraction: a drag_lift of 30
    // becomes 45 at height 1200.
    const int lift = static_cast<int>(static_cast<float>(drag_lift) * visible.height / 800);
    auto hint = [](const char* path, const char* name, eng::Vec2 anchor) {
        auto sprite = eng::Sprite::create(path);
        // A missing picture is replaced by an empty sprite, so naming, positioning and adding it
        // still work.
        if (!sprite) {
            sprite = eng::Sprite::create();
        }
        sprite->setName(name);
        sprite->setAnchorPoint(anchor);
        sprite->setVisible(false);
        return sprite;
    };
    auto can = hint("ui/build_can_toufang.png", "neijian_can_toufang_sprite", {0.5f, 0.5f});
    auto cannot = hint("ui/build_cannot_toufang.png", "neijian_cannot_toufang_sprite", {0.5f, 0.5f});
    // The row hint is anchored at its top left, so it hangs down from the lane y it is given. The
    // column hint is anchored at its bottom centre and stands up from its position, centred on the
    // finger.
    auto row = hint("ui/img_MapRowHint.png", "lin_indicate_cow", {0, 1});
    auto column = hint("ui/img_MapClounmHint.png", "lin_indicate_clounm", {0.5f, 0});
    maplayer_1->addChild(row, 1);
    maplayer_1->addChild(can, 2);
    maplayer_1->addChild(cannot, 2);
    maplayer_1->addChild(column, 2);

    // The touch handlers copy this helper, since they run long after this method has returned.
    // Passing true also hides the two building markers; false leaves them alone.
    auto hide_hints = [this](bool buildings) {
        for (const char* name : {"lin_indicate_cow", "lin_indicate_clounm"}) {
            if (eng::Node* n = maplayer_1->getChildByName(name)) {
                n->setVisible(false);
            }
        }
        if (auto* mini = hud<eng::Widget>("img_MinMapRowHint")) {
            mini->setVisible(false);
        }
        if (buildings) {
            for (const char* name : {"neijian_can_toufang_sprite", "neijian_cannot_toufang_sprite"}) {
                if (eng::Node* n = maplayer_1->getChildByName(name)) {
                    n->setVisible(false);
                }
            }
        }
    };

    auto listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this, node](eng::Touch* touch) {
        // Once the battle is decided, every touch is claimed, so that its release reaches the
        // ended handler and leaves for the city.
        if (is_win_lose) {
            return true;
        }
        eng::log("in Sold_TouFang_Listener onTouchBegan");
        const eng::Vec2 p = touch->getLocation();
        for (size_t i = 0; i < player_sold_vector.size(); ++i) {
            XSold& card = *player_sold_vector[i];
            // A card that is missed or too expensive clears the drag flag, and the search goes on
            // to the next card. Only a hit on an affordable, known card in state 2 ends the loop.
            if (!card.get_touXiang_rect().containsPoint(p)) {
                added_sold_body = 0;
                eng::log("nimei");
            } else if (!economy.affords(card.get_cost())) {
                added_sold_body = 0;
            } else if (card.get_toufang_state() == 2 && known_card(card)) {
                player_sold_vector_i = static_cast<int>(i);
                if (card.get_soldid() > 400) {
                    hero_in_player_sold_vector_i = static_cast<int>(i);
                }
                added_sold_body = 1;
                auto body = eng::Sprite::create(card.get_sold_tuoFang());
                if (!body) {
                    body = eng::Sprite::create();
                }
                body->setName("sold_body_1");
                body->setPosition(p);
                // A leftover picture of the same name goes first, because the other handlers find
                // the dragged body by name.
                node->removeChildByName("sold_body_1");
                node->addChild(body);
                return true;
            }
        }
        // Returning false leaves the touch unclaimed, so other listeners can still have it.
        return false;
    };
    listener->onTouchMoved = [this, node, lift, hide_hints](eng::Touch* touch) {
        eng::Node* body = node->getChildByName("sold_body_1");
        if (added_sold_body != 1 || !body) {
            return;
        }
        const eng::Vec2 p = touch->getLocation();
        // The picture first follows the finger freely; when the touch lies in a lane band, the
        // position is overwritten below with the snapped one.
        body->setPosition(body->getPosition() + touch->getDelta());
        if (p.y < 150 || p.y > 550) {
            is_neijian_toufang = false;
            hide_hints(true);
        }
        const int top = drag_band_top(p.y);
        if (top == 0 || player_sold_vector_i < 0 ||
            static_cast<size_t>(player_sold_vector_i) >= player_sold_vector.size()) {
            return;
        }
        // The stored band is one higher than the unit line number, which is why
        // check_neijian_is_toufang subtracts 1 before comparing.
        const int band = change_line_pix_to_line(top) + 1;
        const XSold& card = *player_sold_vector[static_cast<size_t>(player_sold_vector_i)];
        const bool building = card.get_sold_type() == 5;
        const eng::Vec2 inner = maplayer_1->getInnerContainerPosition();
        const float ft = static_cast<float>(top);
        // In both cases x follows the finger and y sticks to the lane. Only troops are raised by
        // the scaled lift.
        if (building) {
            body->setPosition(p.x + body_offset_x, ft + body_offset_y);
        } else {
            body->setPosition(p.x + body_offset_x, static_cast<float>(lift) + ft + body_offset_y);
        }
        // Measured after the snap, so the building's test rectangle matches where the picture now
        // stands.
        const eng::Rect box = body->getBoundingBox();
        if (eng::Node* column = maplayer_1->getChildByName("lin_indicate_clounm")) {
            // Subtracting the scroll offset turns a screen x into a map x: with the container at
            // -300, a touch at 200 becomes 500.
            column->setPosition(p.x - inner.x, 150);
            // Only buildings show the column, because their x is chosen by the player;
            // CreateSoldMove ignores x for troops and heroes.
            if (building) {
                column->setVisible(true);
            }
        }
        set_who_will_if_be_toufanged_vec2({p.x - inner.x, ft});
        if (building) {
            // These three values are the input of check_neijian_is_toufang, with the rectangle in
            // map coordinates.
            is_neijian_toufang = true;
            neijian_rect = eng::Rect(box.origin.x - inner.x, box.origin.y, box.size.width, box.size.height);
            neijian_line = band;
            eng::log("toufang move is_who_will_be_toufang:%d", is_who_will_be_toufang ? 1 : 0);
        }
        if (eng::Node* row = maplayer_1->getChildByName("lin_indicate_cow")) {
            row->setPosition(0, ft);
            row->setVisible(true);
        }
        if (auto* mini = hud<eng::Widget>("img_MinMapRowHint")) {
            // The small map's rows are 25 apart, starting at band 2: band 2 sits at y 0 and band 3
            // at 25.
            mini->setPosition({0, static_cast<float>((band - 2) * 25)});
            mini->setVisible(true);
        }
    };
    auto ended = [this, node, hide_hints](eng::Touch* touch) {
        if (is_win_lose) {
            leave_to_city();
            return;
        }
        const eng::Vec2 p = touch->getLocation();
        eng::log("args->getLocation().y:%f", p.y);
        if (added_sold_body != 1) {
            return;
        }
        // The drag is closed before any of the early returns below, so a release outside the lanes
        // also ends it and costs nothing.
        added_sold_body = 0;
        node->removeChildByName("sold_body_1");
        hide_hints(false);
        if (p.y > 0 && p.y < 100) {
            return;
        }
        const int top = release_band_top(p.y);
        if (top == 0 || player_sold_vector_i < 0 ||
            static_cast<size_t>(player_sold_vector_i) >= player_sold_vector.size()) {
            return;
        }
        eng::RefPtr<XSold> card = player_sold_vector[static_cast<size_t>(player_sold_vector_i)];
        const eng::Vec2 inner = maplayer_1->getInnerContainerPosition();
        if (card->get_sold_type() == 5) {
            // added_neijian_body is the verdict of check_neijian_is_toufang. When it is not 1, the
            // && stops before CreateSoldMove and nothing is placed.
            if (added_neijian_body == 1 &&
                CreateSoldMove(node, player_sold_vector_i, top, static_cast<int>(p.x - inner.x))) {
                modify_player_liangcao(0, card->get_cost());
                card->set_toufang_state(0);
            }
            is_neijian_toufang = false;
            hide_hints(true);
        } else if (CreateSoldMove(node, player_sold_vector_i, top, 0)) {
            // The cost is taken and the cooldown requested only after CreateSoldMove reports
            // success, so a refused placement leaves the card ready.
            modify_player_liangcao(0, card->get_cost());
            card->set_toufang_state(0);
            if (card->get_soldid() > 400) {
                if (auto* cover = hud<eng::Widget>("img_yxzz")) {
                    cover->setVisible(true);
                }
                hero_skill_enabled = true;
                if (auto* skill_cover = hud<eng::Widget>("img_JiNengZZ")) {
                    skill_cover->setVisible(false);
                    skill_cover->setTouchEnabled(false);
                }
                hero_run_enabled = true;
                if (auto* run = hud<eng::Widget>("btn_run")) {
                    run->setTouchEnabled(true);
                    run->setBright(true);
                    run->setEnabled(true);
                }
                // Overrides the 0 set above. cd_jishiqi ignores state 1, so no new cooldown starts
                // and the hero card cannot be dragged again unless something sets it back to 2.
                card->set_toufang_state(1);
            }
        }
    };
    listener->onTouchEnded = ended;
    // A cancelled touch runs the same code as a release, so it can place a unit too.
    listener->onTouchCancelled = ended;
    eng::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, node);
}

// Stores where the building markers go: the given point lowered by 50 at screen height 800, scaled
// with the height and cut to a whole number. At height 1200 lane 350 gives 275.
void FightScene::set_who_will_if_be_toufanged_vec2(eng::Vec2 point)
{
    const eng::Size visible = eng::Director::getInstance().getVisibleSize();
    who_will_if_be_toufanged_vec2 = {point.x,
                                     point.y + static_cast<float>(static_cast<int>(visible.height * -50 / 800))};
}

// Decides whether the dragged building's spot is taken, then shows one marker, hides the other and
// records the verdict for the release. The same index is used for fight_sold_vector and the model,
// so both must stay in step.
void FightScene::check_neijian_is_toufang()
{
    const eng::Rect& r = neijian_rect;
    bool found = false;
    for (size_t u = 0; u < model.unit_count(); ++u) {
        const FightSold& unit = *fight_sold_vector[u];
        const ModelUnit& m = model.unit(static_cast<int>(u));
        // Dead units, units of type 3, units on another line and units without a body never block
        // a building.
        if (unit.get_yes_dead_no() == 1 || unit.get_sold_type() == 3 || unit.get_line() != neijian_line - 1 ||
            !m.has_body) {
            continue;
        }
        const eng::Rect b{m.x + m.box_dx, m.y + m.box_dy, m.box_w, m.box_h};
        if (std::fabs(b.origin.x - r.origin.x) <= (b.size.width + r.size.width) / 2 &&
            std::fabs(b.origin.y - r.origin.y) <= (b.size.height + r.size.height) / 2) {
            found = true;
            break;
        }
    }
    is_who_will_be_toufang = found;
    eng::Node* can = maplayer_1->getChildByName("neijian_can_toufang_sprite");
    eng::Node* cannot = maplayer_1->getChildByName("neijian_cannot_toufang_sprite");
    if (found) {
        added_neijian_body = 0;
        if (can) {
            can->setVisible(false);
        }
        if (cannot) {
            cannot->setPosition(who_will_if_be_toufanged_vec2);
            cannot->setVisible(true);
        }
    } else {
        added_neijian_body = 1;
        added_sold_body = 1;
        if (cannot) {
            cannot->setVisible(false);
        }
        if (can) {
            can->setPosition(who_will_if_be_toufanged_vec2);
            can->setVisible(true);
        }
    }
    eng::log("check_neijian_is_toufang is_who_will_be_toufang:%d", found ? 1 : 0);
}

// Places a card's unit and starts its walk. Every check that can fail comes before the first
// change to the battle, so false means no counter, list or guide step was touched. x matters for
// buildings only; troops and heroes start at fixed places.
bool FightScene::CreateSoldMove(eng::Node*, int card_index, int lane_y, int x)
{
    if (card_index < 0 || static_cast<size_t>(card_index) >= player_sold_vector.size()) {
        return false;
    }
    const XSold& card = *player_sold_vector[static_cast<size_t>(card_index)];
    const int id = card.get_soldid();
    if (!known_card(card)) {
        return false;
    }
    auto armature = make_armature(card.get_sold_armature(), card.get_sold_armature_name());
    if (!armature) {
        eng::log("FightScene: unit %d has no armature \"%s\"; it is not placed", id,
                 card.get_sold_armature_name().c_str());
        return false;
    }
    advance_guide();
    const eng::Size visible = eng::Director::getInstance().getVisibleSize();
    hero_lift = hero_lift * visible.height / 800;
    // Raised before the name is built, so with the count at 0 the first unit is called player1.
    player_fight_sold_count += 1;
    the_armature = armature;
    the_armature->setAnchorPoint({0, 0.5f});
    the_armature->setName("player" + std::to_string(player_fight_sold_count));

    eng::RefPtr<FightSold> unit;
    // Where the unit walks and in how long.
    eng::Vec2 goal;
    float duration = 0;
    const float ly = static_cast<float>(lane_y);
    if (id > 400) {
        // Heroes 401, 402 and 405 have their own starting offsets; any other hero id starts at x
        // 0.
        int x0 = 0;
        if (id == 401) {
            x0 = sold_start_x + 210;
        } else if (id == 405) {
            x0 = sold_start_x + 260;
        } else if (id == 402) {
            x0 = sold_start_x + 60;
        }
        const int level = static_cast<size_t>(card_index) < start_skill_level.size()
                              ? start_skill_level[static_cast<size_t>(card_index)].asInt()
                              : 1;
        unit = FightSold::create(2, level);
        unit->create_sold(id);
        unit->set_type(0);
        // The negative horizontal scale mirrors the figure; heroes are also resized by hero_scale.
        the_armature->setScaleX(-hero_scale);
        the_armature->setScaleY(hero_scale);
        const float y = static_cast<float>(static_cast<int>(ly + hero_lift * hero_scale));
        the_armature->setPosition(static_cast<float>(x0), y);
        const float speed = static_cast<float>(unit->get_speed());
        // A speed of 0 would divide by zero, so such a unit gets a huge duration instead.
        duration = speed > 0 ? (map_width - static_cast<float>(x0)) / speed : 1000000.0f;
        goal = {map_width + 500 - static_cast<float>(x0), y};
        // This is the index the hero will have after the push_back further down, so nothing may be
        // added to the list in between.
        the_hero_i = static_cast<int>(fight_sold_vector.size());
    } else if (id >= 301 && id <= 399) {
        unit = FightSold::create(5, 1);
        unit->create_sold(id);
        unit->set_type(0);
        the_armature->setScaleX(-1);
        const float y = static_cast<float>(static_cast<int>(ly + build_offset_y));
        the_armature->setPosition(static_cast<float>(x), y);
        // The figure is anchored at its left edge, so its width is measured first and half of it
        // added: x 500 with a width of 80 ends up at 540.
        const float bx = static_cast<float>(x) + the_armature->getBoundingBox().size.width / 2;
        the_armature->setPosition(bx, y);
        // A building without speed still gets a walk, but of one unit over a million seconds, so
        // it practically stands still.
        if (unit->get_speed() == 0) {
            duration = 1000000.0f;
            goal = {bx + 1, y};
        } else {
            const float end = map_width - static_cast<float>(sold_start_x);
            duration = end / static_cast<float>(unit->get_speed());
            goal = {end, y};
        }
        if (id == 301) {
            // Registers the index this unit is about to receive, together with its own interval.
            economy.add_machine(static_cast<int>(fight_sold_vector.size()), unit->get_act_jiange());
            // One timer with a one-second interval serves all the machines, so it is scheduled
            // only if it is not already running.
            if (!isScheduled("liangcao_jishiqi")) {
                schedule([this](float dt) { liangcao_jishiqi(dt); }, 1.0f, "liangcao_jishiqi");
            }
        }
    } else {
        unit = FightSold::create(0, 1);
        unit->create_sold(id);
        unit->set_type(0);
        the_armature->setScaleX(-1);
        the_armature->setPosition(static_cast<float>(sold_start_x), ly);
        const float end = map_width - static_cast<float>(sold_start_x);
        const float speed = static_cast<float>(unit->get_speed());
        // Troops walk from sold_start_x to the same distance before the far edge. With a map width
        // of 2000, a start of 100 and a speed of 50, that is 1800 / 50 = 36 seconds.
        duration = speed > 0 ? (end - static_cast<float>(sold_start_x)) / speed : 1000000.0f;
        goal = {end, ly};
    }
    unit->set_fight_name(the_armature->getName());
    unit->set_line(change_line_pix_to_line(lane_y));
    unit->set_fight_sold(the_armature.get());

    const int tag = player_fight_sold_count + enemy_fight_sold_count;
    // The player count already includes this unit, so the tag is at least 1 for the first one
    // placed.
    unit->set_fight_tag(tag);
    add_buffs_at_spawn(*unit, true);
    fight_sold_vector.push_back(unit);
    join_model();
    // Taken after the push, so it is the new unit's own index, which the motion and walk calls
    // need.
    const int u = static_cast<int>(fight_sold_vector.size() - 1);
    play_motion(u, kWalk, 1);
    // The last wave's troops march at double pace.
    install_walk(u, goal.x, goal.y, duration, is_last_wave ? 2.0f : 1.0f);
    if (yes_xiangyu_player_no == 0) {
        yes_xiangyu_player_no = 1;
    }
    return true;
}

// Attaches each passive skill's effects to the unit before it enters the battle. Triggers, ids and
// effects are parallel lists matched by position; where the trigger list is shorter, the trigger
// is 0.
void FightScene::add_buffs_at_spawn(FightSold& unit, bool player)
{
    for (const auto& skill : unit.get_bd_Skill()) {
        const eng::ValueVector triggers = skill->get_bd_skill_gotype();
        const eng::ValueVector ids = skill->get_bd_effect_id();
        const auto effects = skill->get_bd_effect();
        for (size_t p = 0; p < effects.size(); ++p) {
            const SkillEffect& e = *effects[p];
            const int trigger = p < triggers.size() ? triggers[p].asInt() : 0;
            float over = 0;
            // Only player units get the override of 1, and only for effect id 9 whose first
            // parameter is 2 once its fraction is dropped.
            if (player && static_cast<int>(e.get_bd_skill_param_zero()) == 2 && p < ids.size() && ids[p].asInt() == 9) {
                over = 1.0f;
            }
            unit.add_effect(e, trigger, over, e.get_will_hit_who() == 1 ? 2 : 0, -1);
        }
    }
}

// Periodic step that starts the cooldowns that are due; the elapsed time is ignored because
// advance_cooldowns does the counting.
void FightScene::cd_jishiqi(float)
{
    for (size_t i = 0; i < player_sold_vector.size(); ++i) {
        XSold& card = *player_sold_vector[i];
        // On the first call only, card 301 is ready at once, and when zhangjie and guanka are both
        // 1 all cards and hero skills are. Setting 2 here makes the state 0 tests below skip them.
        if (cd_first_done == 0) {
            if (card.get_soldid() == 301) {
                card.set_toufang_state(2);
            }
            if (zhangjie == 1 && guanka == 1) {
                card.set_toufang_state(2);
                if (HeroSkill* skill = card.get_heroSkill()) {
                    skill->set_hero_skill_state(2);
                }
            }
        }
        if (card.get_toufang_state() == 0) {
            // The state changes before the cooldown starts, so the next call does not find 0 again
            // and restart it.
            card.set_toufang_state(1);
            go_cd(static_cast<int>(i));
        }
        if (HeroSkill* skill = card.get_heroSkill();
            skill && card.get_sold_type() == 2 && skill->get_hero_skill_state() == 0) {
            skill->set_hero_skill_state(1);
            go_hero_skill_cd(static_cast<int>(i));
        }
    }
    // Set after the loop, so that every card gets the first-call treatment.
    cd_first_done = 1;
}

// Lays a full radial cover over the card's portrait and starts its cooldown. Without the picture a
// plain node takes the cover's place, so the cooldown still runs, just unseen.
void FightScene::go_cd(int i)
{
    if (i < 0 || static_cast<size_t>(i) >= player_sold_vector.size()) {
        return;
    }
    const XSold& card = *player_sold_vector[static_cast<size_t>(i)];
    const std::string name = "progress" + std::to_string(i);
    eng::RefPtr<eng::Node> cover;
    if (auto picture = eng::Sprite::create(card.get_soldid() <= 400 ? "ui/cdProgressBG.png" : "ui/cdHProgressBG.png")) {
        picture->setOpacity(255);
        auto progress = eng::ProgressTimer::create(picture);
        progress->setType(eng::ProgressTimer::Type::Radial);
        progress->setPercentage(100);
        cover = progress;
    } else {
        cover = eng::Node::create();
    }
    cover->setName(name);
    cover->setAnchorPoint({0, 0});
    cover->setPosition(card.get_touXiang_rect().origin);
    // Removes a cover left from an earlier cooldown, so only one node carries this name.
    removeChildByName(name);
    addChild(cover, 1);
    card_cooldowns.start(i, card.get_cd());
}

// Finishes the cooldowns that have run out, making their cards deployable, then redraws the covers
// of those still cooling. The returned indexes are used unchecked: go_cd lets only valid ones in,
// so player_sold_vector must not shrink meanwhile.
void FightScene::advance_cooldowns(float dt)
{
    for (const int i : card_cooldowns.advance(dt)) {
        removeChildByName("progress" + std::to_string(i));
        player_sold_vector[static_cast<size_t>(i)]->set_toufang_state(2);
    }
    for (size_t i = 0; i < player_sold_vector.size(); ++i) {
        const int card = static_cast<int>(i);
        if (!card_cooldowns.cooling(card)) {
            continue;
        }
        if (auto* cover = dynamic_cast<eng::ProgressTimer*>(getChildByName("progress" + std::to_string(i)))) {
            // The cover shrinks as time passes: a remaining share of 0.25 shows as 25 percent.
            cover->setPercentage(100 * card_cooldowns.left(card));
        }
    }
}
