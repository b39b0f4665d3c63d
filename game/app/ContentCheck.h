#pragma once

#include <json/json.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace game {

// Reads every document, level, map, layout and animation the game uses from an
// assets folder, follows the references between them and checks the limits the
// battle relies on. Each fault is one line naming the file, the entry and the
// field, so that whoever edits the content can find it:
//
//     guanka/levelSold2-3.json: SoldInfo[4]: Line: lane 5 is not one of 1..4
//
// Layouts and maps are loaded through the engine (a Director must exist);
// documents and animations are parsed directly.
class ContentCheck {
public:
    static constexpr int kChapters = 7;
    static constexpr int kLevelsPerChapter = 14;

    explicit ContentCheck(std::string assets_root);

    // Runs every check; the faults found, in the order found (empty: the content is sound).
    std::vector<std::string> run();
    // How many files were read.
    [[nodiscard]] int files_checked() const { return static_cast<int>(read.size()); }

private:
    void fault(const std::string& file, const std::string& entry, const std::string& field, const std::string& what);
    // The document, or nothing (with a fault) when it is missing or does not parse.
    std::optional<Json::Value> document(const std::string& path, const std::string& who = "");
    // A comma list of whole numbers; nothing (with a fault) when the value is not one.
    std::optional<std::vector<int>> ints(const Json::Value& value, const std::string& file, const std::string& entry,
                                         const std::string& field);
    bool expect_file(const std::string& path, const std::string& file, const std::string& entry,
                     const std::string& field);
    // An armature file that parses and holds `name` with every movement listed; false with a fault otherwise.
    bool expect_armature(const std::string& path, const std::string& name, const std::vector<std::string>& movements,
                         const std::string& file, const std::string& entry, const std::string& field);

    void check_texts();
    void check_settings();
    void check_skills();
    void check_soldiers();
    void check_heroes();
    void check_buildings();
    void check_walls();
    void check_commander();
    void check_hints();
    void check_levels();
    void check_level_waves(int chapter, int level);
    void check_level_rewards(int chapter, int level);
    void check_level_maps(int chapter, int level);
    void check_layouts();
    void check_animations();
    // Every other document under the assets parses.
    void check_other_documents();

    [[nodiscard]] bool exists(const std::string& path) const;

    std::string root;
    std::vector<std::string> faults;
    std::set<std::string> read;
    std::set<std::string> armatures_checked;
    std::set<std::string> maps_checked;
    int passive_skills = 0;
    int effects = 0;
    int hero_skills = 0;
    std::vector<std::string> map_names; // "guankaMap" of the settings
};

} // namespace game
