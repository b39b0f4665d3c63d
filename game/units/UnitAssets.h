#pragma once

#include <string>

// The pictures, animations and sounds a unit id names, by kind (0 player soldier,
// 1 enemy soldier, 2 hero, 5 building). The catalogue fills definitions from it and
// the content checks look the same files up, so the two never disagree.
struct UnitAssets {
    std::string touXiang;
    std::string tubiao_one;
    std::string tubiao_two;
    std::string tuoFang;
    std::string armature;
    std::string armature_name;
    // What a ranged unit fires and what its strikes show (soldiers and shooting buildings).
    std::string tool_path;
    std::string bd_tool_path;
    std::string actTx_path;
    std::string actTx_name;
    std::string hero_deadImage;
    std::string act_music;
    std::string dead_music;

    static UnitAssets of(int kind, int id);
    // The picture number of a soldier: 10..44 for enemy ids 0..19, 110..144 for player ids 20..39.
    static int soldier_number(int kind, int id);
    static int building_number(int id) { return id == 301 ? 1 : id - 295; }
    // The hit effect number of a soldier id; 0 beyond the soldiers.
    static int hit_effect_number(int id);
};
