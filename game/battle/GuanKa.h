#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Value.h"
#include "game/battle/GuanKaSoldGo.h"

#include <string>
#include <vector>

// A level's scripted army: the waves kept after filtering and the unit types it loads.
class GuanKa : public eng::Ref {
public:
    static eng::RefPtr<GuanKa> create();

    [[nodiscard]] int get_guanka_queue_count() const { return guanka_queue_count; }
    void set_guanka_queue_count(int v) { guanka_queue_count = v; }
    [[nodiscard]] eng::ValueVector get_the_guanka_sold() const { return the_guanka_sold; }
    void set_the_guanka_sold(const std::string& text) { the_guanka_sold = GuanKaSoldGo::split_ints(text); }
    [[nodiscard]] std::vector<eng::RefPtr<GuanKaSoldGo>> get_the_guanka_queue() const { return the_guanka_queue; }
    void set_the_guanka_queue(const eng::RefPtr<GuanKaSoldGo>& wave) { the_guanka_queue.push_back(wave); }
    // Read without copying, for the once-a-second tick.
    [[nodiscard]] const std::vector<eng::RefPtr<GuanKaSoldGo>>& queue() const { return the_guanka_queue; }

private:
    int guanka_queue_count = 0;
    eng::ValueVector the_guanka_sold;
    std::vector<eng::RefPtr<GuanKaSoldGo>> the_guanka_queue;
};
