#pragma once

#include <cstddef>
#include <utility>
#include <vector>

// One wave entry of a level file: the battle second it comes out, and each unit's lane and type.
struct LevelWave {
    int time = 0;
    std::vector<int> lanes;
    std::vector<int> types;
};

// One unit a second of the wave clock releases.
struct WaveSpawn {
    int type = 0;
    int lane = 0;

    bool operator==(const WaveSpawn&) const = default;
};

// What one second of the wave clock decides.
struct WaveTick {
    int second = 0;            // the fight second after the tick
    int next_wave = 0;         // index of the next wave to release
    bool enemy_coming = false; // the first second: announce when the enemy comes
    bool last_wave = false;    // the last wave's second has come: announce it, and mark it
    std::vector<WaveSpawn> spawns;
};

// A level's scripted army as a schedule: the waves kept after filtering and the
// one-second clock's decision of what comes out.
class WaveSchedule {
public:
    // Which entries of a level file stay, given their seconds in file order: of a run of
    // entries each at most 3 s after the one before (kept or not), only the first three;
    // the first entry counts against second 0.
    static std::vector<std::size_t> kept_entries(const std::vector<int>& seconds);

    WaveSchedule() = default;
    // The kept waves, in file order. In the first level no hints are shown and the
    // clock stands still while the guide holds the troops.
    WaveSchedule(std::vector<LevelWave> waves, bool first_level);

    // The unit types the level loaded; a wave unit of any other type is skipped.
    void set_loaded_types(std::vector<int> types) { loaded_types_ = std::move(types); }

    // One second: from the fight second and the next wave's index as they stand.
    // Waves come out in list order, each only on its exact second, several in one tick
    // when they share it; a unit without a lane in 1..4 or of a type not loaded is skipped.
    [[nodiscard]] WaveTick tick(int second, int next_wave, bool guide_holds_troops);

    [[nodiscard]] const std::vector<LevelWave>& waves() const { return waves_; }
    // The second of the first wave, 0 without one: the enemy-coming hint names it.
    [[nodiscard]] int first_wave_time() const { return waves_.empty() ? 0 : waves_.front().time; }

private:
    [[nodiscard]] bool loaded(int type) const;

    std::vector<LevelWave> waves_;
    std::vector<int> loaded_types_;
    bool first_level_ = false;
    bool started_ = false; // the battle's first tick is behind
};
