#pragma once

#include "engine/base/Geometry.h"
#include "game/units/Sold.h"

// A deploy card of the battle HUD.
class XSold : public Sold {
public:
    static eng::RefPtr<XSold> create(int kind, int level);
    XSold(int kind, int level) : Sold(kind, level) {}

    [[nodiscard]] eng::Rect get_touXiang_rect() const { return touXiang_rect; }
    void set_touXiang_rect(const eng::Rect& r) { touXiang_rect = r; }
    [[nodiscard]] eng::Rect get_hero_skill_rect() const { return hero_skill_rect; }
    void set_hero_skill_rect(const eng::Rect& r) { hero_skill_rect = r; }
    // 0 just deployed, 1 cooling down (hero: on the field), 2 ready.
    [[nodiscard]] int get_toufang_state() const { return toufang_state; }
    void set_toufang_state(int v) { toufang_state = v; }

private:
    eng::Rect touXiang_rect;
    eng::Rect hero_skill_rect;
    int toufang_state = 0;
};
