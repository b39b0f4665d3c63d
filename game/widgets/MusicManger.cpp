/*
 * Plays and preloads sound through the Director's audio engine, subject to two switches kept in
 * the settings file. Playing and setting a switch both go through read_switches, which fills the
 * cached values; set_switch then writes the file and the cache together, so the next sound needs
 * no reread. Preloading ignores the switches. A kind other than 0 or 1 does nothing.
 */
#include "game/widgets/MusicManger.h"

#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "game/data/MySelfFunction.h"
#include "game/data/ReadStaticJson.h"

#include <fstream>
#include <sstream>

MusicManger* MusicManger::musicManger = nullptr;

MusicManger* MusicManger::getinstance()
{
    if (!musicManger) {
        musicManger = new MusicManger();
        musicManger->retain(); // lives for the rest of the process
    }
    return musicManger;
}

void MusicManger::preLoadMusic(int kind, const std::string& path)
{
    auto& audio = eng::Director::getInstance().getAudioEngine();
    if (kind == 0) {
        audio.preloadBackgroundMusic(path);
    } else if (kind == 1) {
        audio.preloadEffect(path);
    }
}

void MusicManger::read_switches()
{
    const std::string writable = eng::Director::getInstance().getFileUtils().writablePath();
    // The cache is tied to the writable directory: once that path changes, the next call reads
    // both switches again instead of keeping those of the former directory.
    if (switches_read && writable == switches_read_for) {
        return;
    }
    ReadStaticJson settings("data/gameinit.json");
    MySelfFunction helper;
    music_switch = helper.stringToNum(settings.select_x_from_Json("music1", 0));
    effect_switch = helper.stringToNum(settings.select_x_from_Json("music2", 0));
    switches_read_for = writable;
    switches_read = true;
}

void MusicManger::set_switch(const std::string& key, int value)
{
    // Filling the cache first marks it as read, so a later playMusic does not reread over the
    // value set below, and the switch not being set here is loaded too.
    read_switches();
    ReadStaticJson("data/gameinit.json").update_x_to_Json(key, 0, std::to_string(value));
    if (key == "music1") {
        music_switch = value;
    } else if (key == "music2") {
        effect_switch = value;
    }
}

void MusicManger::playMusic(int kind, const std::string& path)
{
    read_switches();
    auto& audio = eng::Director::getInstance().getAudioEngine();
    if (kind == 0 && music_switch == 0) {
        audio.playBackgroundMusic(path, true);
    } else if (kind == 1 && effect_switch == 0) {
        audio.playEffect(path, false, 1.0f, 0.0f, 1.0f);
    }
}

void MusicManger::loadMusic()
{
    // The list ships with the assets; a copy beside the process (the working
    // directory) is read first, as it always was.
    std::string text;
    if (std::ifstream local("allMusic.txt"); local) {
        std::ostringstream out;
        out << local.rdbuf();
        text = out.str();
    } else if (auto shipped = eng::Director::getInstance().getFileUtils().readText("allMusic.txt")) {
        text = *shipped;
    } else {
        return;
    }
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // std::getline cuts at the line feed only, so a list with CRLF endings would otherwise
        // leave a carriage return at the end of each path.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        for (const char* name : {"bg.mp3", "city.mp3"}) {
            if (line.find(name) != std::string::npos) {
                preLoadMusic(0, line);
            } else if (line.find("fight.mp3") != std::string::npos) {
                preLoadMusic(1, line);
            }
        }
    }
}
