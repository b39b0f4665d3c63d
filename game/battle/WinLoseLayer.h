#pragma once

#include "engine/scene/Layer.h"
#include "game/battle/Bounce.h"

#include <string>

// The win screen: advances the campaign frontier, credits the level's rewards
// to the player row and lists them.
class WinLoseLayer : public eng::Layer {
public:
    static eng::RefPtr<WinLoseLayer> create();
    bool init() override;
    ~WinLoseLayer() override;

    void get_data_from();
    void nime(const std::string& text);
    // The settlement; returns the status s that chose the screen.
    int over(int zhangjie, int guanka);
    void createWinLayer(int show_units);
    void tishi(int text);
    // What a reward is called: the resource's name, the item's or the unit's.
    [[nodiscard]] static std::string reward_name(const Bounce::Reward& reward);

    [[nodiscard]] int get_fight_time() const { return fight_time; }
    void set_fight_time(int v) { fight_time = v; }
    [[nodiscard]] int get_start_numes() const { return start_numes; }
    void set_start_numes(int v) { start_numes = v; }
    [[nodiscard]] int get_status() const { return status; }

private:
    int zhangjie = 0;
    int guanka = 0;
    int fight_time = 0;
    int start_numes = 0;
    int status = -1;
    eng::RefPtr<Bounce> bounce;
};
