// The units' movement clocks, with no scene; and that a clock reports exactly what
// the engine's armature animation fires for the same data, frame for frame.
#include "game/battle/model/Motions.h"
#include "engine/anim/Armature.h"
#include "engine/animdata/ArmatureDataManager.h"
#include "engine/base/FileUtils.h"
#include "engine/core/Director.h"
#include "game/battle/ArmatureTimings.h"
#include "tests/support/HeadlessTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The probe armature (tests/fixtures/armatures/probe.ExportJson), 24 frames a second:
//   walk   10 frames, loops, "step" at 2 and "step2" at 7
//   strike 12 frames, once, "swing" 3, "hurt" 6, "recover" 9
//   fade   4 frames at 8 a second, once, no events
class MotionsTest : public eng::testing::HeadlessTest {
protected:
    void SetUp() override
    {
        // The base fixture has to be set up before the director and its file utilities are used.
        HeadlessTest::SetUp();
        auto& director = eng::Director::getInstance();
        director.getFileUtils().addSearchPath(fixturesDir(), true);
        ASSERT_TRUE(director.getArmatureDataManager().addArmatureFileInfo("armatures/probe.ExportJson"));
        armature = eng::Armature::create("probe");
        ASSERT_TRUE(armature);
        // Keeps a pointer to the set stored inside motions, not to the temporary built from the
        // armature. It is what add_unit hands to every body in the tests using this fixture, and
        // it is good only as long as motions is.
        timings = &motions.keep_timings("probe", timings_of(armature->getArmatureData()));
    }

    // A unit with the probe's body, joined outside any frame.
    int add_unit(Motions::Pass pass = Motions::Pass::AfterEncounters)
    {
        motions.add_unit();
        // Units are numbered by the order they join, so the newest is always the last index.
        const int u = static_cast<int>(motions.size() - 1);
        // The 0 is the frame of joining. Steps are numbered from 1, so a unit joined with 0 moves
        // in the very next step of its pass.
        motions.set_body(u, timings, 0, pass);
        // The pairing differs from the unit number, so a report that mixed up the two would show.
        motions.listen(u, 10 + u);
        return u;
    }

    // Gives both sides one spelling to compare, such as "frame:strike@hurt" or "complete:strike".
    // The reactions in the table are matched against this same text.
    static std::string text(MotionEvent::Kind kind, std::string_view movement, std::string_view name)
    {
        // Indexed by the number of the kind, so the words must stay in the order of
        // MotionEvent::Kind.
        static const char* const kinds[] = {"start", "frame", "complete", "loop"};
        std::string t = std::string(kinds[static_cast<int>(kind)]) + ":" + std::string(movement);
        return name.empty() ? t : t + "@" + std::string(name);
    }

    eng::RefPtr<eng::Armature> armature;
    Motions motions;
    const MotionSet* timings = nullptr;
};

} // namespace

TEST_F(MotionsTest, AClockReportsWhatTheArmatureFiresFrameForFrame)
{
    // What a report leads to: the battle restarts, pauses and replaces movements from its hooks.
    struct Reaction {
        std::string on; // a report's text
        // The reaction is handed the means to play and pause instead of an object. The same row
        // can so act on the armature in one callback and on the clock in the other.
        std::function<void(const std::function<void(const std::string&, int)>& play,
                           const std::function<void()>& pause)>
            then;
    };
    const struct {
        const char* name;
        std::string movement;
        int loop;
        // Step lengths choose what is passed at once. A strike lasts 12 / 24 = 0.5 s, so one step
        // of 2 s crosses its three events and its end; the fade lasts 4 / 8 = 0.5 s, which four
        // steps of 0.125 hit exactly.
        std::vector<float> frames; // seconds
        std::vector<Reaction> reactions;
        int pause_at = -1; // pauses before this frame and resumes three frames later
    } cases[] = {
        {"a strike at an even pace", "strike", 0, std::vector<float>(30, 1.0f / 60), {}},
        {"uneven frames", "strike", 0, {0.01f, 0.2f, 0.004f, 0.05f, 0.3f, 1.0f / 30, 0.1f}, {}},
        {"a long frame passes every event and the end", "strike", 0, {0.0f, 2.0f, 0.1f}, {}},
        {"a walk loops as its file says", "walk", -1, std::vector<float>(40, 1.0f / 30), {}},
        {"a loop over several ends in one frame", "walk", 1, {1.0f / 60, 1.3f, 0.02f}, {}},
        {"a once-played walk ends", "walk", 0, std::vector<float>(25, 1.0f / 30), {}},
        {"a step that lands on the last frame exactly ends it", "fade", 0, std::vector<float>(6, 0.125f), {}},
        {"paused and resumed", "strike", 0, std::vector<float>(20, 1.0f / 60), {}, 4},
        {"the hurt frame replaces the strike",
         "strike",
         0,
         std::vector<float>(20, 1.0f / 24),
         {{"frame:strike@hurt", [](auto& play, auto&) { play("walk", 1); }}}},
        {"the hurt frame pauses it",
         "strike",
         0,
         {1.0f / 24, 0.3f, 1.0f / 24},
         {{"frame:strike@hurt", [](auto&, auto& pause) { pause(); }}}},
        {"the end of a strike starts another",
         "strike",
         0,
         std::vector<float>(40, 1.0f / 24),
         {{"complete:strike", [](auto& play, auto&) { play("strike", 0); }}}},
        {"a start that replaces itself",
         "fade",
         0,
         std::vector<float>(12, 1.0f / 20),
         {{"start:fade", [](auto& play, auto&) { play("walk", 0); }}}},
    };
    // Both the clock and the armature are made anew for each case, so no movement, pause or
    // leftover time carries over.
    for (const auto& c : cases) {
        Motions clocks;
        clocks.add_unit();
        clocks.set_body(0, &clocks.keep_timings("probe", timings_of(armature->getArmatureData())), 0,
                        Motions::Pass::AfterEncounters);
        clocks.listen(0, 7);
        auto body = eng::Armature::create("probe");
        eng::ArmatureAnimation& animation = *body->getAnimation();

        std::vector<std::string> fired;
        std::vector<std::string> reported;
        // Called from inside the callbacks, so a new movement or a pause arrives in the middle of
        // an update. Events still ahead in that same step must then come out alike on both sides.
        const auto react = [&](const std::string& what, const std::function<void(const std::string&, int)>& play,
                               const std::function<void()>& pause) {
            for (const Reaction& r : c.reactions) {
                if (r.on == what) {
                    r.then(play, pause);
                }
            }
        };
        const std::function<void(const std::string&, int)> play_body = [&](const std::string& m, int loop) {
            animation.play(m, -1, loop);
        };
        const std::function<void()> pause_body = [&] { animation.pause(); };
        const std::function<void(const std::string&, int)> play_clock = [&](const std::string& m, int loop) {
            clocks.play(0, m, loop);
        };
        const std::function<void()> pause_clock = [&] { clocks.pause(0); };
        animation.setMovementEventCallback([&](eng::Armature*, eng::MovementEventType type, const std::string& id) {
            // Translates by position from the engine's start, complete, loop complete. The numbers
            // cannot be cast across, since MotionEvent::Kind has Frame in second place.
            static const MotionEvent::Kind kinds[] = {MotionEvent::Kind::Start, MotionEvent::Kind::Complete,
                                                      MotionEvent::Kind::LoopComplete};
            fired.push_back(text(kinds[static_cast<int>(type)], id, {}));
            react(fired.back(), play_body, pause_body);
        });
        animation.setFrameEventCallback([&](const std::string&, const std::string& event, int, int) {
            // The frame callback does not name the movement, so it is read from the animation.
            // This must happen before the reaction, which may put another movement in its place.
            fired.push_back(text(MotionEvent::Kind::Frame, animation.getCurrentMovementID(), event));
            react(fired.back(), play_body, pause_body);
        });
        const Motions::Sink sink = [&](const MotionEvent& e) {
            EXPECT_EQ(e.unit, 0);
            EXPECT_EQ(e.pairing, 7);
            reported.push_back(text(e.kind, e.movement, e.name));
            react(reported.back(), play_clock, pause_clock);
        };

        animation.play(c.movement, -1, c.loop);
        clocks.play(0, c.movement, c.loop);
        for (size_t f = 0; f < c.frames.size(); ++f) {
            // Without a pause the value is -1, which no frame equals. With 4, frames 4, 5 and 6
            // are stepped while paused and the movement runs on from frame 7.
            if (static_cast<int>(f) == c.pause_at) {
                animation.pause();
                clocks.pause(0);
            } else if (c.pause_at >= 0 && static_cast<int>(f) == c.pause_at + 3) {
                animation.resume();
                clocks.resume(0);
            }
            animation.update(c.frames[f]);
            // Frame numbers start at 1 because the body joined in frame 0, and a clock sits out
            // the frame it joined in.
            clocks.step(c.frames[f], f + 1, Motions::Pass::AfterEncounters, sink);
            // Compares everything reported since the start, after every frame, and stops at the
            // first difference. The frame named in the message is therefore the one where the two
            // parted.
            ASSERT_EQ(reported, fired) << c.name << ", frame " << f;
            ASSERT_EQ(clocks.movement(0), animation.getCurrentMovementID()) << c.name << ", frame " << f;
            ASSERT_EQ(clocks.paused(0), animation.isPaused()) << c.name << ", frame " << f;
        }
        // Two silent sides would also agree, so at least one event must have been fired.
        EXPECT_FALSE(fired.empty()) << c.name;
    }
}

TEST_F(MotionsTest, EachPassStepsItsOwnUnitsInJoinOrderAndAJoinWaitsOutItsFrame)
{
    // The tower is unit 0 and the soldier unit 1. Their passes differ, so a step of one pass must
    // leave the other's clock alone.
    const int tower = add_unit(Motions::Pass::BeforeEncounters);
    const int soldier = add_unit();
    std::vector<std::string> order;
    const Motions::Sink sink = [&](const MotionEvent& e) {
        order.push_back(std::to_string(e.unit) + " " + text(e.kind, e.movement, e.name));
        // A unit that joins during a report moves from the next frame on.
        if (e.unit == soldier && e.kind == MotionEvent::Kind::Start) {
            // This adds to the units while a step is still going through them, so the step has to
            // bear the list growing under it. The newcomer gets joining frame 0 and still does not
            // move in the running pass.
            const int late = add_unit();
            motions.play(late, "fade", 0);
        }
    };
    // The soldier is started before the tower, yet the tower reports first: the order comes from
    // the passes, not from the calls to play.
    motions.play(soldier, "strike", 0);
    motions.play(tower, "strike", 0);

    motions.step(0.01f, 1, Motions::Pass::BeforeEncounters, sink);
    EXPECT_EQ(order, (std::vector<std::string>{"0 start:strike"}));
    motions.step(0.01f, 1, Motions::Pass::AfterEncounters, sink);
    EXPECT_EQ(order, (std::vector<std::string>{"0 start:strike", "1 start:strike"}));
    order.clear();
    // The soldier's strike is only 0.02 s in, about half a frame, and its first event is at frame
    // 3. What remains is the start of the unit that joined during frame 1.
    motions.step(0.01f, 2, Motions::Pass::AfterEncounters, sink);
    EXPECT_EQ(order, (std::vector<std::string>{"2 start:fade"}));

    // A unit joined while frame 3 runs waits for frame 4; one joined outside moves in the next.
    order.clear();
    motions.add_unit();
    const int joined_in_frame = static_cast<int>(motions.size() - 1);
    // Joined with frame number 3, so the step for frame 3 passes it by although its movement has
    // already been set.
    motions.set_body(joined_in_frame, timings, 3, Motions::Pass::AfterEncounters);
    motions.listen(joined_in_frame, 0);
    motions.play(joined_in_frame, "walk", 1);
    motions.step(0.01f, 3, Motions::Pass::AfterEncounters, sink);
    EXPECT_TRUE(order.empty());
    // Its body is its own: a second one changes neither its frame nor its pass.
    motions.set_body(joined_in_frame, timings, 4, Motions::Pass::BeforeEncounters);
    // Had the second body been taken, this step would report the walk or the unit would sit out
    // frame 4. The walk's start appearing in the other pass below rules out both.
    motions.step(0.01f, 4, Motions::Pass::BeforeEncounters, sink);
    EXPECT_TRUE(order.empty());
    motions.step(0.01f, 4, Motions::Pass::AfterEncounters, sink);
    EXPECT_EQ(order, (std::vector<std::string>{"3 start:walk"}));
}

TEST_F(MotionsTest, ReportsGoToTheFightLastListenedToAndUnknownMovementsChangeNothing)
{
    motions.add_unit();
    motions.set_body(0, timings, 0, Motions::Pass::AfterEncounters);
    motions.add_unit(); // a wall: no body, no clock to play
    std::vector<int> pairings;
    const Motions::Sink sink = [&](const MotionEvent& e) { pairings.push_back(e.pairing); };

    motions.play(0, "walk", 1);
    // Half a second carries the walk past its events at frames 2 and 7. The clock runs without a
    // listener, and what it passes is not saved up for the one who comes later.
    motions.step(0.5f, 1, Motions::Pass::AfterEncounters, sink);
    EXPECT_TRUE(pairings.empty()) << "no fight listens yet";
    motions.listen(0, 3);
    motions.play(0, "strike", 0);
    motions.step(0.01f, 2, Motions::Pass::AfterEncounters, sink);
    // Changes the listener in mid-strike without restarting it: the start went to 3, and the rest
    // of the same movement goes to 5.
    motions.listen(0, 5);
    // One second is twice the strike's length, so swing, hurt, recover and the end all come in
    // this step.
    motions.step(1.0f, 3, Motions::Pass::AfterEncounters, sink);
    EXPECT_EQ(pairings, (std::vector<int>{3, 5, 5, 5, 5})) << "start, swing, hurt, recover, complete";

    motions.play(0, "walk", 1);
    // An unknown name leaves the walk in place, and the start still to be reported stays the
    // walk's.
    motions.play(0, "no such movement", 0);
    EXPECT_EQ(motions.movement(0), "walk");
    // Unit 1 has no body, so playing does nothing and its movement stays empty.
    motions.play(1, "walk", 1);
    EXPECT_EQ(motions.movement(1), "");
    // The clocks point into an armature's timings: a second set of that name is not taken.
    EXPECT_EQ(&motions.keep_timings("probe", {}), timings);
    EXPECT_EQ(motions.movement(0), "walk");
    pairings.clear();
    // At 0.01 s the walk is still short of its first event at frame 2. A single report shows that
    // neither the unknown movement nor the refused second set started the clock again.
    motions.step(0.01f, 4, Motions::Pass::AfterEncounters, sink);
    EXPECT_EQ(pairings, (std::vector<int>{5})) << "only the walk's start";
}
