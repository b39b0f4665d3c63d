#pragma once

#include "engine/anim/Armature.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "game/tutorial/FlowMe.h"

#include <string>
#include <vector>

// The guide layer: shows the steps of one tutorial script one after another
// (assistant, speech box, text, pointing hand) and swallows every touch
// outside the step's rectangle. Steps end by a timer, a tap, or when the game
// advances the guide; the last one completes the lesson.
class LayerFlowMe : public eng::Layer {
public:
    static eng::RefPtr<LayerFlowMe> create();
    bool init() override;
    ~LayerFlowMe() override;
    void cleanup() override;

    // What every screen does when it is built: asks the registry for a script
    // of screen type ui_type and, when one is due, makes its guide at the
    // origin, reads it and shows its first step. Null when no lesson is due
    // (or its script has no step to show); the screen adds the guide on top.
    static eng::RefPtr<LayerFlowMe> start_for_screen(int ui_type, int zhangjie = -1, int guanka = -1);

    void set_teach_which_i(int i) { teach_which_i = i; }
    [[nodiscard]] int get_teach_which_i() const { return teach_which_i; }
    void set_the_teach_json(const std::string& path);
    [[nodiscard]] const std::string& get_the_teach_json() const { return the_teach_json; }
    void read_flowMe_json();
    // Leaves the step on show and triggers step k.
    void check_chufa_create_layer(int k);
    // Shows step k.
    void create_FlowMe_layer(int k);
    void set_the_rect(int cx, int cy, int w, int h);
    [[nodiscard]] eng::Rect get_the_rect() const { return the_rect; }
    [[nodiscard]] int get_teach_id() const { return teach_id; }
    [[nodiscard]] int get_next_type() const;
    [[nodiscard]] int get_chubing() const { return chubing; }
    void close_ui();
    void Jishiqi(float dt);
    void Jishiqi2(float dt);
    void the_layer_Listener(eng::Node* node);

    [[nodiscard]] const std::vector<eng::RefPtr<FlowMe>>& get_steps() const { return steps; }
    // The step on show, null before the first one has shown or once closed.
    [[nodiscard]] FlowMe* step_on_show() const;
    [[nodiscard]] eng::Layer* get_flow_layer() const { return flow_layer.get(); }
    [[nodiscard]] eng::Sprite* get_assistant_sprite() const { return assistant_sprite.get(); }
    [[nodiscard]] eng::Sprite* get_prompt_box_sprite() const { return prompt_box_sprite.get(); }
    [[nodiscard]] eng::Label* get_text_label() const { return text_label.get(); }
    [[nodiscard]] eng::Armature* get_guide_armature() const { return guide_armature.get(); }
    [[nodiscard]] size_t paused_count() const { return paused_nodes.size(); }

private:
    // The element a step's "hidden_type" names, null for none (or not made yet).
    [[nodiscard]] eng::Node* element(int hidden_type);
    void resume_paused();
    bool touch_began(eng::Vec2 point);
    void touch_ended(eng::Vec2 point);

    int teach_which_i = 0;
    std::vector<eng::RefPtr<eng::Node>> paused_nodes;
    int teach_id = 0;
    std::string the_teach_json;
    std::vector<eng::RefPtr<FlowMe>> steps;
    eng::RefPtr<eng::Sprite> assistant_sprite;
    eng::RefPtr<eng::Sprite> prompt_box_sprite;
    eng::RefPtr<eng::Label> text_label;
    eng::Rect the_rect;
    eng::RefPtr<eng::Armature> guide_armature;
    int chubing = 0;
    eng::RefPtr<eng::Layer> flow_layer;
    bool listening = false;
};
