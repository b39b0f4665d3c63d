/*
 * Runs a movement clock for each unit and reports what it passes to a sink. A unit needs
 * add_unit(), then set_body() with kept timings, before play() has any effect. step() chooses the
 * clocks of one pass, step_clock() moves each through its frames, and report() calls the sink. The
 * sink may play, pause or add units in the middle of a step, so report() afterwards checks the
 * generation and the pause to say whether the step goes on.
 */
#include "game/battle/model/Motions.h"

#include <algorithm>
#include <cmath>

const MotionSet* Motions::timings(const std::string& armature) const
{
    const auto found = timings_.find(armature);
    return found == timings_.end() ? nullptr : &found->second;
}

const MotionSet& Motions::keep_timings(const std::string& armature, MotionSet set)
{
    // The first stays: clocks point into it.
    if (const auto found = timings_.find(armature); found != timings_.end()) {
        return found->second;
    }
    // An unordered_map does not move its elements when it grows, so the address handed out here
    // stays good for the clocks.
    return timings_.emplace(armature, std::move(set)).first->second;
}

void Motions::set_body(int u, const MotionSet* timings, std::uint64_t frame, Pass pass)
{
    Clock& c = clock(u);
    // Taking a body once also keeps the unit from entering a pass twice, which would step its
    // clock twice a frame.
    if (c.timings || !timings) {
        return;
    }
    c.timings = timings;
    c.joined_frame = frame;
    passes_[static_cast<std::size_t>(pass)].push_back(u);
}

void Motions::play(int u, const std::string& movement, int loop)
{
    Clock& c = clock(u);
    if (!c.timings) {
        return;
    }
    const auto found = std::find_if(c.timings->begin(), c.timings->end(),
                                    [&movement](const MotionTiming& m) { return m.name == movement; });
    if (found == c.timings->end()) {
        return;
    }
    c.movement = &*found;
    c.loop = loop < 0 ? found->loop : loop > 0;
    c.time = 0;
    c.next_event = 0;
    c.playing = true;
    c.paused = false;
    c.start_pending = true;
    // Playing the same movement again counts as a replacement too, and ends a step in progress.
    ++c.generation;
}

void Motions::listen(int u, int pairing)
{
    Clock& c = clock(u);
    c.listening = true;
    c.pairing = pairing;
}

const std::string& Motions::movement(int u) const
{
    static const std::string kNone;
    const Clock& c = clock(u);
    return c.movement ? c.movement->name : kNone;
}

void Motions::step(float dt, std::uint64_t frame, Pass pass, const Sink& sink, const std::function<void(int)>& before)
{
    if (!std::isfinite(dt) || dt < 0) {
        return;
    }
    // Units added by a report wait for the next frame.
    const std::vector<int>& units = passes_[static_cast<std::size_t>(pass)];
    const std::size_t count = units.size();
    // Goes by index because a report that calls set_body() may grow this vector and move its
    // elements.
    for (std::size_t i = 0; i < count; ++i) {
        const int u = units[i];
        const Clock& c = clock(u);
        if (c.joined_frame != frame && c.playing && !c.paused) {
            if (before) {
                before(u);
            }
            step_clock(u, dt, sink);
        }
    }
}

bool Motions::report(int u, MotionEvent::Kind kind, std::string_view name, std::uint32_t generation, const Sink& sink)
{
    if (clock(u).listening && sink) {
        MotionEvent e;
        e.kind = kind;
        e.unit = u;
        e.pairing = clock(u).pairing;
        e.movement = movement(u);
        e.name = name;
        sink(e);
    }
    // Looked up after the sink has run, which may have moved the clocks or changed this one.
    const Clock& c = clock(u);
    return c.generation == generation && !c.paused;
}

void Motions::step_clock(int u, float dt, const Sink& sink)
{
    Clock* c = &clock(u);
    const std::uint32_t generation = c->generation;
    if (c->start_pending) {
        c->start_pending = false;
        if (!report(u, MotionEvent::Kind::Start, {}, generation, sink)) {
            return;
        }
        c = &clock(u);
    }
    // The timings are kept by name and do not move when units join.
    const MotionTiming& m = *c->movement;
    const float duration = static_cast<float>(m.duration);
    float target = c->time + dt * m.frame_rate; // frames into the current loop; may pass its end
    for (;;) {
        const float reached = std::min(target, duration);
        // An event fires once the clock is past its frame, not on it: a step that ends exactly on
        // frame 5 leaves that event for the next step.
        while (c->next_event < m.events.size() && static_cast<float>(m.events[c->next_event].frame) < reached) {
            const MotionTiming::Event& e = m.events[c->next_event++];
            // Set before the report, so a pause made there holds the clock on the event's frame
            // and the rest of dt is dropped.
            c->time = static_cast<float>(e.frame);
            if (!report(u, MotionEvent::Kind::Frame, e.name, generation, sink)) {
                return;
            }
            c = &clock(u);
        }
        if (target < duration) {
            c->time = target;
            return;
        }
        if (!c->loop) {
            c->time = duration;
            // Cleared before the report, so a play() made in answer to Complete is not switched
            // off again.
            c->playing = false;
            report(u, MotionEvent::Kind::Complete, {}, generation, sink);
            return;
        }
        // The frames past the end carry over: with duration 10, a target of 23 reports two loops
        // and stops at frame 3.
        target -= duration;
        c->time = 0;
        c->next_event = 0;
        if (!report(u, MotionEvent::Kind::LoopComplete, {}, generation, sink)) {
            return;
        }
        c = &clock(u);
    }
}
