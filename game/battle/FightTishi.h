#pragma once

#include <list>
#include <string>
#include <vector>

// The hint lines of one battle: the entries of "fight_tishi.json" the player
// may see at this point of the campaign, hints written for other levels first
// (in file order), then the hints of this very level.
class FightTishi {
public:
    // One entry of the hint file.
    struct tishi {
        int id = 0;
        int guankaid_1 = 0; // the campaign level the hint is written for
        int guankaid_2 = 0; // the first campaign level it may be shown in
        int sort = 0;       // order among the hints of one level
        std::string txt;
    };

    // Campaign position of the level being fought: (chapter - 1) * 14 + level.
    static int the_guanka;

    // Sets the_guanka and reads the hints open at that position, in file
    // order. False (logged) when the file cannot be read or holds no list.
    bool init(int chapter, int level);
    // Puts the hints in showing order.
    void create();
    // Whether a goes before b.
    static bool cmp(const tishi& a, const tishi& b);

    [[nodiscard]] std::list<tishi> get_tishi_list() const { return tishi_list; }
    // The texts, in list order.
    [[nodiscard]] std::vector<std::string> texts() const;
    [[nodiscard]] const std::string& get_path() const { return path; }

private:
    std::string path = "fight_tishi.json";
    std::list<tishi> tishi_list;
};
