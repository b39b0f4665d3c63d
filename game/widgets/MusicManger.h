#pragma once

#include "engine/base/Ref.h"

#include <string>

// The one way the game plays sound. Honours the two player switches of
// "data/gameinit.json": "music1" for background music, "music2" for effects,
// where 0 means on. Kind 0 is background music, kind 1 a sound effect.
class MusicManger : public eng::Ref {
public:
    static MusicManger* getinstance();

    void preLoadMusic(int kind, const std::string& path);
    void playMusic(int kind, const std::string& path);
    // Stores a switch ("music1" or "music2", 0 on) in the settings; playing follows it from now on.
    void set_switch(const std::string& key, int value);
    // Preloads the sounds named in "allMusic.txt".
    void loadMusic();

    static MusicManger* musicManger;

private:
    // The switches are read once per writable directory, not on every sound.
    void read_switches();

    std::string switches_read_for;
    bool switches_read = false;
    int music_switch = 0;
    int effect_switch = 0;
};
