#pragma once

#include "game/units/Sold.h"

// A unit of the army list: its definition and whether the player owns it.
class JunDuiSold : public Sold {
public:
    static eng::RefPtr<JunDuiSold> create(int kind, int level);
    JunDuiSold(int kind, int level) : Sold(kind, level) {}

    void set_is_have(bool have) { is_have = have; }
    [[nodiscard]] bool get_is_have() const { return is_have; }

private:
    bool is_have = false;
};
