#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Value.h"

#include <string>

// One scripted wave: the battle second it comes out, and each unit's type and lane.
class GuanKaSoldGo : public eng::Ref {
public:
    static eng::RefPtr<GuanKaSoldGo> create();

    [[nodiscard]] int get_time() const { return time; }
    void set_time(int v) { time = v; }
    [[nodiscard]] eng::ValueVector get_line() const { return line; }
    void set_line(const std::string& text);
    [[nodiscard]] eng::ValueVector get_sold() const { return sold; }
    void set_sold(const std::string& text);

    // "3,1" -> [3, 1]; "" -> [0]; "2,,5" -> [2, 0, 5].
    static eng::ValueVector split_ints(const std::string& text);

private:
    int time = 0;
    eng::ValueVector line;
    eng::ValueVector sold;
};
