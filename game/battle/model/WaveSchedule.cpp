#include "game/battle/model/WaveSchedule.h"

#include <algorithm>
#include <utility>

namespace {

// Entries further apart than this start a new run.
constexpr int kRunGap = 3;
// How many entries of one run come out: the first and two more.
constexpr int kMoreOfARun = 2;

} // namespace

std::vector<std::size_t> WaveSchedule::kept_entries(const std::vector<int>& seconds)
{
    std::vector<std::size_t> kept;
    int previous = 0;
    int cluster = 0;
    for (std::size_t i = 0; i < seconds.size(); ++i) {
        bool keep = true;
        if (seconds[i] - previous > kRunGap) {
            cluster = 0;
        } else {
            cluster += 1;
            keep = cluster <= kMoreOfARun;
        }
        previous = seconds[i];
        if (keep) {
            kept.push_back(i);
        }
    }
    return kept;
}

WaveSchedule::WaveSchedule(std::vector<LevelWave> waves, bool first_level)
    : waves_(std::move(waves)), first_level_(first_level)
{
}

bool WaveSchedule::loaded(int type) const
{
    return std::find(loaded_types_.begin(), loaded_types_.end(), type) != loaded_types_.end();
}

WaveTick WaveSchedule::tick(int second, int next_wave, bool guide_holds_troops)
{
    WaveTick out;
    out.second = second;
    out.next_wave = next_wave;
    if (second == 0) {
        out.enemy_coming = !first_level_ && !started_;
        // The index carries over from the last battle: the battle's first tick starts it again,
        // once, so that a wave at 0 does not come out again while the guide holds the clock.
        if (!started_) {
            out.next_wave = 0;
        }
    }
    started_ = true;
    // Compared before the clock moves on: the hint comes the tick after the last wave.
    out.last_wave = !waves_.empty() && second == waves_.back().time && !first_level_;
    if (!(first_level_ && guide_holds_troops)) {
        out.second += 1;
    }
    while (out.next_wave >= 0 && static_cast<std::size_t>(out.next_wave) < waves_.size()) {
        const LevelWave& wave = waves_[static_cast<std::size_t>(out.next_wave)];
        if (wave.time != out.second) {
            break;
        }
        for (std::size_t j = 0; j < wave.types.size() && j < wave.lanes.size(); ++j) {
            const int lane = wave.lanes[j];
            if (lane >= 1 && lane <= 4 && loaded(wave.types[j])) {
                out.spawns.push_back({wave.types[j], lane});
            }
        }
        out.next_wave += 1;
    }
    return out;
}
