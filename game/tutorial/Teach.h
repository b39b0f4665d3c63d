#pragma once

#include "engine/base/Ref.h"

#include <string>
#include <vector>

// The tutorial registry: which step scripts exist, on which screen each one
// runs and which of them the player has completed. One per process, read from
// "teacher/teach.json" on first use.
class Teach : public eng::Ref {
public:
    // Screen types that ask for a script.
    static constexpr int kMainCity = 0;
    static constexpr int kLevelSelection = 1;
    static constexpr int kLoadout = 4;
    static constexpr int kBattle = 5;

    static Teach* getIstance();
    static eng::RefPtr<Teach> create();
    bool init();

    // Reads the registry file again (a new writable directory, a changed file).
    void reload();

    void set_ui_type(int t) { ui_type = t; }
    [[nodiscard]] int get_ui_type() const { return ui_type; }
    // The step-script path due on the current screen type, or "-1".
    std::string check(int zhangjie, int guanka);
    [[nodiscard]] int get_which_i() const { return which_i; }
    // Marks entry i completed and stores the completion list.
    void modify_is_use_vector(int i);
    void modify_is_use_json();

    [[nodiscard]] size_t entry_count() const { return ui_id.size(); }
    [[nodiscard]] bool is_completed(int i) const;

private:
    int which_i = 0;
    std::string teach_path = "teacher/teach.json";
    std::vector<std::string> ui_id;
    std::vector<std::string> type;
    std::vector<std::string> is_have;
    std::vector<std::string> is_use;
    std::vector<std::string> teach_id;
    std::vector<std::string> zhangjie;
    std::vector<std::string> guanka;
    int ui_type = -1;
    // The writable directory the registry was read for.
    std::string read_for;
};
