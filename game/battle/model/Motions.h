#pragma once

#include "game/battle/model/MotionTiming.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// What a unit's movement reports while it plays: its start, each frame event it
// passes, its end (or the end of a loop).
struct MotionEvent {
    enum class Kind { Start, Frame, Complete, LoopComplete };
    Kind kind = Kind::Start;
    int unit = -1;
    int pairing = -1;          // the fight the unit's movements report to
    std::string_view movement; // the movement's name
    std::string_view name;     // a frame event's name; empty otherwise
};

// Each unit's movement clock: which movement it plays and how far in, advanced by
// the frame with the arithmetic of the armature that shows it, so the rules' strikes
// fall on the same frames as the picture's. Clock i belongs to unit i of the model.
//
// A frame steps the clocks in two passes: the units on the field before the battle
// began (the towers) before the frame's encounters, the others after them, each pass
// in the order the units joined. A unit that joined while a frame ran first moves in
// the next one. A movement starts on the first step after it is played; when what a
// report leads to plays, pauses or replaces the unit's movement, the rest of that
// step is over for the unit.
class Motions {
public:
    using Sink = std::function<void(const MotionEvent&)>;
    enum class Pass : std::uint8_t { BeforeEncounters, AfterEncounters };

    // One armature's timings, kept once by its name (a second set of that name is not
    // taken); null when not kept yet.
    [[nodiscard]] const MotionSet* timings(const std::string& armature) const;
    const MotionSet& keep_timings(const std::string& armature, MotionSet set);

    void add_unit() { clocks_.emplace_back(); }
    // The unit's body times its movements by `timings` (kept here); it joined during
    // `frame` and steps in `pass`. A unit has one body: a second call changes nothing.
    void set_body(int u, const MotionSet* timings, std::uint64_t frame, Pass pass);

    // loop: -1 as the file says, 0 once, more than 0 looping. A name the body does not
    // have keeps what it plays, as the armature does.
    void play(int u, const std::string& movement, int loop);
    void pause(int u) { clock(u).paused = true; }
    void resume(int u) { clock(u).paused = false; }
    // From now on the unit's movements report to this fight (until told another).
    void listen(int u, int pairing);

    [[nodiscard]] bool paused(int u) const { return clock(u).paused; }
    // Empty before its first movement.
    [[nodiscard]] const std::string& movement(int u) const;
    [[nodiscard]] std::size_t size() const { return clocks_.size(); }

    // One pass of a frame of dt seconds, frame being the frame's number; reports go to sink
    // as they happen. A display that keeps in step is moved by `before` just ahead of each
    // clock that runs, so it sees every play and pause at the same point of its time.
    void step(float dt, std::uint64_t frame, Pass pass, const Sink& sink, const std::function<void(int)>& before = {});

private:
    // Small and side by side: a crowded field's frame walks every one of them.
    struct Clock {
        const MotionSet* timings = nullptr;
        const MotionTiming* movement = nullptr; // one of timings
        std::uint64_t joined_frame = 0;
        float time = 0; // frames into the current loop
        int pairing = -1;
        std::uint32_t next_event = 0;
        std::uint32_t generation = 0; // bumped by every play, so a report knows it was replaced
        bool listening = false;
        bool loop = false;
        bool playing = false;
        bool paused = false;
        bool start_pending = false;
    };

    Clock& clock(int u) { return clocks_[static_cast<std::size_t>(u)]; }
    [[nodiscard]] const Clock& clock(int u) const { return clocks_[static_cast<std::size_t>(u)]; }
    void step_clock(int u, float dt, const Sink& sink);
    // Reports and says whether the clock goes on with this step.
    bool report(int u, MotionEvent::Kind kind, std::string_view name, std::uint32_t generation, const Sink& sink);

    // A report may add a unit and so move the clocks: a step looks its clock up after each one.
    std::vector<Clock> clocks_;
    // The units with a body, in the order they joined, by pass.
    std::vector<int> passes_[2];
    std::unordered_map<std::string, MotionSet> timings_;
};
