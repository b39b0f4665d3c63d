#pragma once

#include "engine/core/Node.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

class FightScene;

// What the battle's HUD tells beyond the design's widgets: the level's name,
// the battle clock, the wave out of the level's waves and the time to the next
// one, both walls' health as numbers on their bars, a frame on the mini-map
// around what the screen shows (a tap on the mini-map moves the field there),
// the seconds left of the hero's skill, and the speed button (keys 1, 2, 3).
// It reads the battle every frame and changes nothing in it but the scrolling
// and the speed.
class BattleHud : public eng::Node {
public:
    static eng::RefPtr<BattleHud> create(FightScene* battle);
    bool init() override;
    void update(float dt) override;

    // "1-4": the level the battle is for.
    [[nodiscard]] static std::string level_name(int chapter, int level);
    // Seconds as m:ss.
    [[nodiscard]] static std::string clock_text(int seconds);
    // "Wave 2/6 · next 0:12", from the waves released, the waves kept and the seconds to the next
    // (below 0: no wave is left to come).
    [[nodiscard]] std::string wave_text(int released, int count, int seconds_to_next) const;

    void set_speed(int speed);
    // Centres the battlefield on the point of the mini-map at x (mini-map coordinates).
    void jump_to_minimap_x(float x);
    // Once the battle is decided: the controls that no longer apply go.
    void battle_decided();

    [[nodiscard]] const std::string& get_wave_line() const { return wave_line; }
    [[nodiscard]] const std::string& get_clock_line() const { return clock_line; }
    [[nodiscard]] const std::string& get_skill_line() const { return skill_line; }
    [[nodiscard]] eng::Node* get_view_frame() const { return view_frame.get(); }

private:
    void build_info_plate();
    void build_wall_numbers();
    void build_view_frame();
    void build_speed_button();
    void listen_to_keys_and_minimap();
    void refresh_waves();
    void refresh_walls();
    void refresh_view_frame();
    void refresh_skill();
    // From a map x to the mini-map's x, as the markers are placed.
    [[nodiscard]] float to_minimap(float map_x) const;

    FightScene* battle = nullptr;
    eng::RefPtr<eng::Text> name_label;
    eng::RefPtr<eng::Text> clock_label;
    eng::RefPtr<eng::Text> wave_label;
    eng::RefPtr<eng::Text> player_wall_label;
    eng::RefPtr<eng::Text> enemy_wall_label;
    eng::RefPtr<eng::Text> skill_label;
    eng::RefPtr<eng::Node> view_frame;
    eng::RefPtr<eng::Button> speed_button;
    // The battle layout's hint line and its plate, looked up once.
    eng::RefPtr<eng::Text> hint_line;
    eng::RefPtr<eng::Widget> hint_plate;
    std::string wave_line;
    std::string clock_line;
    std::string skill_line;
    bool decided = false;
    std::string wave_format;
    std::string next_format;
    std::string last_format;
};
