#pragma once

#include <string>

// Starts battles without the campaign map: the result layer's Retry and Next.
class BattleLauncher {
public:
    // What the loadout hands to the battle, in the texts of its four notifications.
    struct Loadout {
        std::string units;  // unit ids of the filled slots, comma-separated
        std::string levels; // their start levels
        std::string gold;   // the player's gold
        std::string hero;   // the hero notification's number
    };

    // Sets the battle's level statics and level file, as the campaign map does.
    static void choose_level(int chapter, int level);
    // The battle of the chosen level, its loadout already made: it starts at once.
    static void start_with(const Loadout& loadout);
    // The chosen level's loadout screen, for the player record read again from the save.
    static void open_loadout();
    // The level after (chapter, level) when the save has opened it: false when it is still locked.
    static bool next_open_level(int chapter, int level, int& next_chapter, int& next_level);
};
