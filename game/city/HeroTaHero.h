#pragma once

#include "game/units/Sold.h"

// A hero as the hero tower lists it: its unit definition and whether the
// player holds it under a running contract.
class HeroTaHero : public Sold {
public:
    static eng::RefPtr<HeroTaHero> create(int level) { return eng::RefPtr<HeroTaHero>(new HeroTaHero(level)); }
    explicit HeroTaHero(int level) : Sold(2, level) {}

    void set_is_have(bool value) { is_have = value; }
    [[nodiscard]] bool get_is_have() const { return is_have; }

private:
    bool is_have = false;
};
